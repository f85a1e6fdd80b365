// Where opening a big file in the editor spends its time, without a window system: reading and
// converting alone, then loading into the control with its UTF-16 line index kept while loading
// or built afterwards. Usage: bench_editor_load FILE...
#include "app/Editor.h"
#include "documents/TextFile.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <cstdio>

using namespace kalmo;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        QElapsedTimer t;
        t.start();
        qint64 bytes = 0;
        EditorTextSink sink;
        sink.begin = [](qint64) {};
        sink.append = [&bytes](const char*, qsizetype n, qint64) { bytes += n; };
        readEditorText(file, EncodingChoice::Auto, sink);
        const qint64 convert = t.elapsed();

        QWidget host;
        Editor editor(&host);
        QsciScintilla* sci = editor.widget();
        t.restart();
        editor.loadFile(file);
        const qint64 withIndex = t.elapsed();

        sci->SendScintilla(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
                           QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16);
        t.restart();
        editor.loadFile(file);
        const qint64 withoutIndex = t.elapsed();
        t.restart();
        sci->SendScintilla(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX,
                           QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16);
        const qint64 indexAfter = t.elapsed();
        t.restart();
        const int length = editor.length();
        const qint64 lengthMs = t.elapsed();
        // What a save or an autosave takes from the window's thread: the text as bytes, or as a string.
        t.restart();
        const qsizetype snapshotSize = editor.utf8Text().size();
        const qint64 bytesMs = t.elapsed();
        t.restart();
        const qsizetype stringSize = editor.text().size();
        const qint64 stringMs = t.elapsed();
        std::printf("%s: snapshot of the text as %lld bytes in %lld ms, as %lld characters in %lld ms\n", argv[i],
                    static_cast<long long>(snapshotSize), static_cast<long long>(bytesMs),
                    static_cast<long long>(stringSize), static_cast<long long>(stringMs));
        std::printf("%s: %lld MB -> %lld MB UTF-8; convert only %lld ms; load with index %lld ms; load without "
                    "index %lld ms + index built after %lld ms; length %d in %lld ms\n",
                    argv[i], static_cast<long long>(file.size() >> 20), static_cast<long long>(bytes >> 20),
                    static_cast<long long>(convert), static_cast<long long>(withIndex),
                    static_cast<long long>(withoutIndex), static_cast<long long>(indexAfter), length,
                    static_cast<long long>(lengthMs));
    }
    return 0;
}
