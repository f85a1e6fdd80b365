// What spell checking costs the editor on a big file, without a window system: the same file is
// opened with checking off and on, in turns (three rounds; a busy machine varies a lot), and for each the open (load
// and first paint), one key at the end (median of several, painted and settled) while the background pass still runs
// and after it, and the resident memory. With checking on, also when the shown lines are underlined after the open and
// how long the background pass takes over the whole document. Usage: bench_spell_editor FILE
#include "../editor/BenchWindow.h"
#include "app/Editor.h"
#include "spell/ui/SpellHighlighter.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalmo;

namespace
{

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Median and slowest of a few keys typed at the end, each painted and settled.
std::pair<qint64, qint64> keysAtEnd(QApplication& app, QsciScintilla* sci, int count)
{
    std::vector<qint64> ms;
    for (int k = 0; k < count; ++k) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(sci, &press);
        app.processEvents();
        sci->viewport()->repaint();
        app.processEvents();
        ms.push_back(t.elapsed());
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_spell_editor FILE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir world;
    qputenv("KALMO_SETTINGS", QFile::encodeName(world.filePath(QStringLiteral("settings.sqlite"))));
    qputenv("KALMO_DATA", QFile::encodeName(world.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (int round = 0; round < 6; ++round) {
        const bool checking = round % 2 == 1;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 1;
        }
        const long before = residentKb();
        QWidget host;
        Editor editor(&host);
        QsciScintilla* sci = bench::prepareWindow(host, editor);
        spell::SpellHighlighter* spell = nullptr;
        QElapsedTimer open;
        open.start();
        if (checking) {
            // As at start-up: the dictionaries load while the file does.
            spell = new spell::SpellHighlighter(editor, &host);
            spell->setEnabled(true);
        }
        host.show();
        editor.loadFile(file);
        app.processEvents();
        sci->viewport()->repaint();
        const qint64 openMs = open.elapsed();
        qint64 underlinedMs = -1;
        if (spell) {
            while (!spell->isReady())
                app.processEvents(QEventLoop::WaitForMoreEvents, 10);
            app.processEvents();
            sci->viewport()->repaint();
            underlinedMs = open.elapsed();
        }
        sci->setFocus();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(sci, &end);
        app.processEvents();
        sci->viewport()->repaint();
        const auto during = keysAtEnd(app, sci, 9);
        qint64 passMs = -1;
        if (spell) {
            QElapsedTimer pass;
            pass.start();
            while (!spell->backgroundDone())
                app.processEvents();
            passMs = pass.elapsed();
        }
        const auto after = keysAtEnd(app, sci, 9);
        std::printf("%s: %lld MB, %d lines, checking %s: open %lld ms; key at the end %lld ms (slowest %lld) "
                    "%s, %lld ms (slowest %lld) after it; memory +%ld MB",
            argv[1], static_cast<long long>(file.size() >> 20), editor.lineCount(), checking ? "on" : "off",
            static_cast<long long>(openMs), static_cast<long long>(during.first), static_cast<long long>(during.second),
            checking ? "while the background pass runs" : "at once", static_cast<long long>(after.first),
            static_cast<long long>(after.second), (residentKb() - before) / 1024);
        if (spell)
            std::printf("; shown lines underlined %lld ms after the open began; background pass %.1f s; %zu words "
                        "underlined",
                static_cast<long long>(underlinedMs), static_cast<double>(passMs) / 1000.0, spell->underlined().size());
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
