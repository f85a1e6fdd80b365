// Figures for finding files and for converting a large picture, with the peak memory of each run:
//   - find-files over a generated tree of 200 000 files: the engine in this process, kalmo-text as
//     a user runs it, and find(1) on the same tree as the reference;
//   - pic2ascii of a 4000 × 4000 picture through kalmo-text at several scales.
// Each child runs under /usr/bin/time, which reports the elapsed time and the peak resident size.

#include "tools/FindFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace kalmo;

namespace
{

// Figures of one child run: wall seconds and peak resident kilobytes as time reports them, the
// exit code, and the number of lines the child printed.
struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
    qint64 outputLines = 0;
};

Run timed(const QString& program, const QStringList& arguments)
{
    QProcess p;
    // The format prints elapsed seconds (%e) and peak resident size in KB (%M) after a @@ marker
    // on stderr; the last marker is taken, so earlier error output of the program is skipped.
    p.start(QStringLiteral("/usr/bin/time"), QStringList { "-f", "@@%e %M" } + QStringList { program } + arguments);
    // There is no timeout: the call waits as long as the child runs.
    p.waitForFinished(-1);
    Run r;
    // This is the exit code of time, which passes on the exit code of the program it ran.
    r.status = p.exitCode();
    r.outputLines = p.readAllStandardOutput().count('\n');
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QString figures = err.mid(err.lastIndexOf(QStringLiteral("@@")) + 2).trimmed();
    r.seconds = figures.section(' ', 0, 0).toDouble();
    r.peakKb = figures.section(' ', 1, 1).toLong();
    return r;
}

long selfPeakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    // On Linux, ru_maxrss is in kilobytes and is the peak so far; it never falls, so comparing it
    // before and after shows only growth above the earlier peak.
    return u.ru_maxrss;
}

void makeTree(const QString& root, int files)
{
    // 200 folders of 10 sub-folders, each holding an equal share of the files.
    const int folders = 2000;
    // File i goes to leaf folder i % 2000, so the first 2000 files make every folder once, and 200
    // 000 files put 100 in each.
    for (int i = 0; i < files; ++i) {
        const int f = i % folders;
        const QString dir = QStringLiteral("%1/d%2/s%3").arg(root).arg(f / 10, 3, 10, QLatin1Char('0')).arg(f % 10);
        if (i < folders)
            QDir().mkpath(dir);
        // Extensions cycle through txt, log and cpp, and every seventh name starts with raport_: i
        // = 7 becomes d000/s7/raport_plik7.log.
        const char* ext = (i % 3 == 0) ? "txt" : (i % 3 == 1) ? "log" : "cpp";
        QFile file(QStringLiteral("%1/%2plik%3.%4")
                       .arg(dir, (i % 7 == 0) ? QStringLiteral("raport_") : QString())
                       .arg(i)
                       .arg(QLatin1String(ext)));
        file.open(QIODevice::WriteOnly);
    }
}

void benchFindFiles(const QString& kalmoText, const QString& root)
{
    QElapsedTimer t;
    t.start();
    makeTree(root, 200000);
    std::printf("find-files: generated 200 000 files in %.1f s\n", t.elapsed() / 1000.0);

    // Warm the directory cache once so that every run reads the same way.
    timed(QStringLiteral("/usr/bin/find"), { root, "-type", "f" });

    t.restart();
    qint64 scanned = 0, matched = 0;
    const long before = selfPeakKb();
    const findfiles::Criteria criteria { QStringLiteral("raport"), QString(), findfiles::Mode::Or,
        QStringLiteral("txt") };
    QStringList all;
    // Each batch is counted, kept and filtered as it arrives; keeping every name in all means the
    // peak includes the whole list.
    findfiles::scan(root, true, [&](const QStringList& batch) {
        scanned += batch.size();
        all << batch;
        matched += findfiles::filter(batch, criteria).size();
    });
    // nsecsElapsed gives fractional milliseconds for the in-process figure.
    const double engineMs = t.nsecsElapsed() / 1e6;
    std::printf(
        "  engine scan + filter (in process)    %8.0f ms  %7lld files  %6lld matches  peak %ld MB (was %ld MB)\n",
        engineMs, scanned, matched, selfPeakKb() / 1024, before / 1024);

    // The same criteria as in the engine run, given on the command line.
    const Run cli = timed(
        kalmoText, { "find-files", "--dir", root, "--recursive", "--first", "raport", "--or", "--extension", "txt" });
    // Without criteria the tool lists every file; this run is compared with find -type f below.
    const Run cliAll = timed(kalmoText, { "find-files", "--dir", root, "--recursive" });
    const Run find = timed(QStringLiteral("/usr/bin/find"), { root, "-type", "f", "-name", "*raport*.txt" });
    const Run findAll = timed(QStringLiteral("/usr/bin/find"), { root, "-type", "f" });
    std::printf("  kalmo-text find-files (matches)      %8.0f ms  %7lld lines                  peak %ld MB\n",
        cli.seconds * 1000, cli.outputLines, cli.peakKb / 1024);
    std::printf("  kalmo-text find-files (every file)   %8.0f ms  %7lld lines                  peak %ld MB\n",
        cliAll.seconds * 1000, cliAll.outputLines, cliAll.peakKb / 1024);
    std::printf("  find -name '*raport*.txt'            %8.0f ms  %7lld lines                  peak %ld MB\n",
        find.seconds * 1000, find.outputLines, find.peakKb / 1024);
    std::printf("  find -type f                         %8.0f ms  %7lld lines                  peak %ld MB\n",
        findAll.seconds * 1000, findAll.outputLines, findAll.peakKb / 1024);
    // Ratios are printed only when the reference time is above zero.
    if (find.seconds > 0)
        std::printf("  ratio kalmo-text / find (matches): %.2f\n", cli.seconds / find.seconds);
    if (findAll.seconds > 0)
        std::printf("  ratio kalmo-text / find (every file): %.2f\n", cliAll.seconds / findAll.seconds);
}

void benchPicture(const QString& kalmoText, const QString& dir)
{
    QImage img(4000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgb(x * 255 / 3999, y * 255 / 3999, ((x / 40 + y / 40) % 2) * 255);
    }
    const QString path = dir + QStringLiteral("/obraz-4000.png");
    img.save(path);
    std::printf("pic2ascii 4000x4000 through kalmo-text (PNG %lld KB)\n", QFile(path).size() / 1024);
    std::printf("  scale   pixels converted   seconds   peak MB   status\n");
    for (int scale : { 25, 50, 100, 140, 145, 250 }) {
        const Run r = timed(kalmoText, { "pic2ascii", "--scale", QString::number(scale), path });
        // The converted side is 4000 × scale / 100, rounded: scale 145 gives 5800, so 33 640 000
        // pixels.
        const qint64 side = qint64(std::nearbyint(4000.0 * scale / 100));
        std::printf("  %4d%%   %16lld   %7.2f   %7ld   %d\n", scale, side * side, r.seconds, r.peakKb / 1024, r.status);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // kalmo-text is expected beside this program.
    const QString kalmoText = QCoreApplication::applicationDirPath() + QStringLiteral("/kalmo-text");
    QTemporaryDir dir;
    // Both runs share one temporary folder, which is removed when dir goes out of scope.
    benchPicture(kalmoText, dir.path());
    benchFindFiles(kalmoText, dir.path() + QStringLiteral("/tree"));
    return 0;
}
