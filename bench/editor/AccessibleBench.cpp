// What a listening screen reader costs the editor on a big file: caret moves and keys at the end
// of the document, without a window system, first with the accessibility layer off, then on and
// off again in turns, in one run on one document. While it is on, a listener does what a screen reader does
// with each event: asks for the caret's offset and the text of its line, and takes the changed
// text. The first question after switching on builds the control's line index once; that is
// printed on its own.
// Usage: bench_editor_accessible FILE [REPEATS]
#include "app/Editor.h"
#include "BenchWindow.h"
#include "support/AccessibilitySwitch.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace kalmo;

namespace
{

long g_heard = 0;

void screenReader(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return;
    int start = 0, end = 0;
    switch (event->type()) {
    case QAccessible::TextCaretMoved:
        g_heard += text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).size();
        break;
    case QAccessible::TextInserted:
        g_heard += static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().size();
        break;
    case QAccessible::TextRemoved:
        g_heard += static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved().size();
        break;
    default:
        break;
    }
}

// This thread's processor time: the machine may be shared, and waiting for it is not the
// editor's cost.
qint64 cpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Step {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor_accessible FILE [REPEATS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir world;
    qputenv("KALMO_SETTINGS", QFile::encodeName(world.filePath(QStringLiteral("settings.sqlite"))));
    qputenv("KALMO_DATA", QFile::encodeName(world.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    const int repeats = argc > 2 ? std::max(3, atoi(argv[2])) : 21;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    QWidget host;
    Editor editor(&host);
    QsciScintilla* sci = bench::prepareWindow(host, editor);
    host.show();
    QElapsedTimer load;
    load.start();
    editor.loadFile(file);
    std::printf("%s: %lld MB, %d lines, loaded in %lld ms\n", argv[1], static_cast<long long>(file.size() >> 20),
        editor.lineCount(), static_cast<long long>(load.elapsed()));
    sci->setFocus();

    auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(sci, &event);
        app.processEvents();
        sci->viewport()->repaint();
        app.processEvents();
    };
    press(Qt::Key_End, Qt::ControlModifier, {});

    // Each step is undone by the next one, so the caret stays at the end and the text as loaded.
    const std::vector<Step> steps = {
        { "Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {} },
        { "Ctrl+End", Qt::Key_End, Qt::ControlModifier, {} },
        { "Up", Qt::Key_Up, Qt::NoModifier, {} },
        { "Down", Qt::Key_Down, Qt::NoModifier, {} },
        { "Home", Qt::Key_Home, Qt::NoModifier, {} },
        { "End", Qt::Key_End, Qt::NoModifier, {} },
        { "Left", Qt::Key_Left, Qt::NoModifier, {} },
        { "Right", Qt::Key_Right, Qt::NoModifier, {} },
        { "key x", Qt::Key_X, Qt::NoModifier, QStringLiteral("x") },
        { "Backspace", Qt::Key_Backspace, Qt::NoModifier, {} },
    };
    // Off: as before there was an interface, the control keeps no index of lines in characters.
    // Then, in turns, on and off again (the index, built once, is kept up to date in both).
    enum { Off, On, OffAgain };
    std::vector<std::vector<std::vector<qint64>>> times(3, std::vector<std::vector<qint64>>(steps.size()));
    auto round = [&](int phase) {
        if (!test::setAccessibilityActive(phase == On)) {
            std::fprintf(stderr, "the platform has no accessibility layer\n");
            std::exit(1);
        }
        for (size_t s = 0; s < steps.size(); ++s) {
            const qint64 start = cpuNs();
            press(steps[s].key, steps[s].modifiers, steps[s].text);
            times[phase][s].push_back(cpuNs() - start);
        }
    };
    QAccessible::installUpdateHandler(screenReader);
    for (int r = 0; r < repeats; ++r)
        round(Off);
    test::setAccessibilityActive(true);
    {
        // The first question builds the index of line starts in characters.
        QElapsedTimer first;
        first.start();
        const qint64 cpu = cpuNs();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(sci);
        const int caret = iface->textInterface()->cursorPosition();
        std::printf("  first question after switching on (builds the line index): %lld ms, %lld ms of processor "
                    "time; caret at %d\n",
            static_cast<long long>(first.elapsed()), static_cast<long long>((cpuNs() - cpu) / 1000000), caret);
    }
    for (int r = 0; r < repeats; ++r) {
        round(On);
        round(OffAgain);
    }
    test::setAccessibilityActive(false);
    auto median = [&](int phase, size_t s) {
        std::vector<qint64> v = times[phase][s];
        std::sort(v.begin(), v.end());
        return static_cast<double>(v[v.size() / 2]) / 1e6;
    };
    std::printf(
        "  processor time of the window's thread for the key, its events and a repaint (ms, median of %d)\n", repeats);
    std::printf("  %-10s %10s %10s %10s %14s %14s\n", "step", "off", "on", "off again", "on - off", "on - off again");
    double worst = 0;
    for (size_t s = 0; s < steps.size(); ++s) {
        const double off = median(Off, s), on = median(On, s), again = median(OffAgain, s);
        worst = std::max({ worst, on - off, on - again });
        std::printf(
            "  %-10s %10.3f %10.3f %10.3f %+14.3f %+14.3f\n", steps[s].name, off, on, again, on - off, on - again);
    }
    std::printf("  largest difference: %+.3f ms; characters the listener read: %ld\n", worst, g_heard);
    return 0;
}
