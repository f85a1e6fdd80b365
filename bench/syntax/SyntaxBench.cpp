// Opens a 50 MB C++ file in the main window the way the open-file routine does and reports how
// long the coloured pages take. Prints figures; asserts nothing.

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "documents/TextFile.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterSet.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/StyledRuns.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace kalmo;

namespace
{

// Repeats one block of C++ until at least bytes are written, so the file can end up to one block
// longer; returns an empty string when the file cannot be made.
QString makeCppFile(const QString& path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Lines end in CR LF, and the block holds a comment over two lines, a preprocessor line, a
    // line comment, a template, a hex number and a string, so styling must carry state from one
    // line to the next.
    const QByteArray block = "/* A block comment that spans\r\n   two lines. */\r\n"
                             "#include <vector>\r\n"
                             "static int counter = 0; // a line comment\r\n"
                             "template <typename T> T twice(const T& v) { return v * 2 + 0x1F; }\r\n"
                             "int main() { std::vector<int> v{1, 2, 3}; for (int x : v) counter += twice(x); return "
                             "\"done\"[0]; }\r\n\r\n";
    qint64 written = 0;
    while (written < bytes)
        written += f.write(block);
    return path;
}

// Whether the control shows a style other than plain text on the first shown line.
bool shownLineColoured(QsciScintilla* sci)
{
    // The first visible line counts display lines, so it is turned into a document line before its
    // positions are read.
    const long line = sci->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(sci->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)));
    const long start = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = sci->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // Style 0 is plain text, so any other style at one position of the line means colouring has
    // reached it.
    for (long p = start; p < end; ++p)
        if (sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(p)) != 0)
            return true;
    return false;
}

double cpuSeconds(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds of each of this process's threads, named as the kernel knows them.
QStringList threadTimes()
{
    QStringList out;
    // Clock ticks per second, the unit of the times in the stat files.
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // The thread name sits in parentheses and may itself hold spaces or parentheses, so the
        // last ')' ends it and the fields are split only after it.
        const int open = stat.indexOf('('), close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || fields.size() < 13)
            continue;
        // Counted from the field after the name, indexes 11 and 12 are stat fields 14 and 15: user
        // and system time in ticks.
        const double cpu = static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) / ticks;
        out << QStringLiteral("%1 %2 s")
                   .arg(QString::fromLatin1(stat.mid(open + 1, close - open - 1)))
                   .arg(cpu, 0, 'f', 2);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used only when none is set, so the bench can also run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir world;
    qputenv("KALMO_SETTINGS", QFile::encodeName(world.filePath(QStringLiteral("settings.sqlite"))));
    qputenv("KALMO_DATA", QFile::encodeName(world.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    // Line buffering prints each figure as soon as it is known, even when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Without an argument a file is generated: BENCH_MB megabytes, or 50 MB by default.
    const QString path = argc > 1
        ? QString::fromLocal8Bit(argv[1])
        : makeCppFile(world.filePath(QStringLiteral("big.cpp")),
            qEnvironmentVariableIntValue("BENCH_MB") > 0 ? qEnvironmentVariableIntValue("BENCH_MB") * 1048576LL
                                                         : 50LL * 1048576);
    std::printf("file: %s, %.1f MB\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1048576.0);

    // Not a first run: no question box waits for an answer.
    SettingsStore::instance().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    MainWindow window(QStringList { QStringLiteral("kalmo") });
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    QsciScintilla* sci = window.editor().widget();
    auto* controller = syntax::SyntaxController::of(&window);

    {
        // The pass's work on one thread, for comparison: every line's end state in order.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        syntax::HighlighterSet set;
        syntax::LineStyler styler(set.styles(set.forFileName(path)));
        KSyntaxHighlighting::State state;
        const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer t;
        t.start();
        // Splitting on LF leaves each line its CR; the state returned for one line is passed into
        // the next, just as the pass must do.
        for (const QByteArray& line : bytes.split('\n'))
            state = styler.styleLine(QString::fromUtf8(line), state, nullptr);
        std::printf("states of every line on one thread: %lld ms (CPU %.2f s)\n", t.elapsed(),
            cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu);
    }

    QElapsedTimer clock;
    clock.start();
    // When the window has an open routine, it is called; otherwise the same steps run here, with
    // the syntax picked from the file name before the text is loaded and applyAfterOpen last.
    if (window.documents().open) {
        window.documents().open(path, false);
    } else {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        window.syntax().pickForFile(path);
        window.editor().loadText(decodeText(f.readAll()).joined());
        window.setFileName(path);
        window.syntax().applyAfterOpen();
    }
    const qint64 opened = clock.elapsed();
    // repaint paints at once rather than scheduling a paint, so firstPaint includes drawing the
    // shown lines.
    sci->repaint();
    const qint64 firstPaint = clock.elapsed();
    std::printf("open-file routine: %lld ms; first coloured paint: %lld ms after the open started (coloured: %s)\n",
        opened, firstPaint, shownLineColoured(sci) ? "yes" : "no");

    clock.restart();
    // The caret moves to column 1 of the last line and the view scrolls to it, so the paint shows
    // lines far from those styled at the open.
    window.editor().setCaret(window.editor().lineCount(), 1);
    sci->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    sci->repaint();
    std::printf(
        "jump to the end and paint: %lld ms (coloured: %s)\n", clock.elapsed(), shownLineColoured(sci) ? "yes" : "no");

    clock.restart();
    // Process CPU time also covers the worker threads, while thread CPU time covers only the
    // window thread; their differences after the pass split the work between them.
    const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double windowThread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    // How late a 5 ms timer fires during the pass: the longest the window thread leaves input waiting.
    QElapsedTimer tick;
    tick.start();
    qint64 worstLate = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    // restart returns the time since the previous tick and resets the timer; minus the 5 ms
    // interval, a tick 37 ms after the last one counts as 32 ms late.
    QObject::connect(&probe, &QTimer::timeout, [&] { worstLate = std::max(worstLate, tick.restart() - 5); });
    probe.start(5);
    // WaitForMoreEvents sleeps between events instead of spinning, so waiting adds no CPU time to
    // the window thread; the loop ends at once when there is no lexer.
    while (controller->lexer() && !controller->lexer()->backgroundDone())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.stop();
    const qint64 pass = clock.elapsed();
    std::printf("background pass to the end: %lld ms (%d lines); CPU time %.2f s, of it the window thread %.2f s; "
                "input waited at most %lld ms\n",
        pass, window.editor().lineCount(), cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process,
        cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - windowThread, worstLate);
    // The workers did nothing else, so their times are the pass's share of each core.
    std::printf("CPU time of each thread since the start: %s\n", qPrintable(threadTimes().join(QStringLiteral(", "))));

    clock.restart();
    // One character is typed at the start of the fully styled document, and the repaint is
    // included in the time.
    window.editor().setCaret(1, 1);
    window.editor().replaceSelection(QStringLiteral("x"));
    sci->repaint();
    std::printf("keystroke at the top and paint: %lld ms\n", clock.elapsed());
    // Clears the modified flag that the typed x set, before the window is destroyed.
    window.editor().setModified(false);
    return 0;
}
