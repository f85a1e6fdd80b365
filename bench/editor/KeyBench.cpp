// What one key at the end of a big file costs in the editor, without a window system: the key
// event, the change signal's turn of the event loop, and a repaint of the view. The keys typed are
// a letter and a space by turns (KEYS=N of them, 5 unless set). The gutter shows
// line numbers. Each file is measured without colouring and with the colouring its type gets
// (a .txt file gets the Galaxy highlighter), so the difference is the colouring's share.
// Usage: bench_editor_key FILE...
#include "app/Editor.h"
#include "BenchWindow.h"
#include "syntax/HighlighterSet.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir world;
    qputenv("KALMO_SETTINGS", QFile::encodeName(world.filePath(QStringLiteral("settings.sqlite"))));
    qputenv("KALMO_DATA", QFile::encodeName(world.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    syntax::HighlighterSet highlighters;
    for (int run = 0; run < 2 * (argc - 1); ++run) {
        const int i = 1 + run / 2;
        const bool coloured = run % 2 == 1;
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        QWidget host;
        Editor editor(&host);
        QsciScintilla* sci = bench::prepareWindow(host, editor);
        const QString component = highlighters.forFileName(QString::fromLocal8Bit(argv[i]));
        if (coloured) {
            if (component.isEmpty())
                continue;
            auto* lexer = new syntax::SyntaxLexer(
                highlighters.styles(component), sci->font(), sci->color(), sci->paper(), &host);
            lexer->setLineLocal(syntax::SyntaxController::isLineLocal(component));
            sci->setLexer(lexer);
        }
        host.show();
        editor.loadFile(file);
        sci->setFocus();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(sci, &end);
        app.processEvents();
        sci->viewport()->repaint();
        std::vector<qint64> keyMs, settledMs;
        const int keys = qEnvironmentVariableIsSet("KEYS") ? qEnvironmentVariableIntValue("KEYS") : 5;
        for (int k = 0; k < keys; ++k) {
            QElapsedTimer t;
            t.start();
            const bool space = k % 2 == 1;
            QKeyEvent press(QEvent::KeyPress, space ? Qt::Key_Space : Qt::Key_X, Qt::NoModifier,
                            space ? QStringLiteral(" ") : QStringLiteral("x"));
            QCoreApplication::sendEvent(sci, &press);
            keyMs.push_back(t.elapsed());
            app.processEvents();
            sci->viewport()->repaint();
            app.processEvents();
            settledMs.push_back(t.elapsed());
        }
        std::sort(keyMs.begin(), keyMs.end());
        std::sort(settledMs.begin(), settledMs.end());
        if (auto* lexer = qobject_cast<syntax::SyntaxLexer*>(sci->lexer())) {
            // The colouring's own part of a key: what the control asks of the lexer after a
            // character typed at the end, from the start of the last line to the end.
            const long length = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            const long lastLine = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                static_cast<unsigned long>(sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1));
            qint64 best = -1;
            for (int k = 0; k < 5; ++k) {
                sci->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(length - 1), 0L);
                QElapsedTimer t;
                t.start();
                lexer->styleText(static_cast<int>(lastLine), static_cast<int>(length));
                const qint64 us = t.nsecsElapsed() / 1000;
                best = best < 0 ? us : std::min(best, us);
            }
            std::printf("%s (%s): restyling after a key at the end: %.3f ms (best of 5)\n", argv[i],
                qPrintable(component), static_cast<double>(best) / 1000.0);
        }
        std::printf("%s (%s): %lld MB, %d lines; key at the end: handled in %lld ms, painted and settled in %lld ms "
                    "(median of %d; slowest %lld ms)\n",
            argv[i], coloured ? qPrintable(component) : "no colouring", static_cast<long long>(file.size() >> 20),
            editor.lineCount(), static_cast<long long>(keyMs[keyMs.size() / 2]),
            static_cast<long long>(settledMs[settledMs.size() / 2]), keys,
            static_cast<long long>(settledMs.back()));
    }
    return 0;
}
