// Searching a folder tree for a plain word: kalmo-text grep against grep -rn and rg (ripgrep) on
// the same generated tree of text files (a third each in Windows-1250, ISO-8859-2-compatible and
// UTF-8 text), best of three warm runs each, and the time the engine takes to its first result.
// Arguments: number of files and total megabytes (default 100 000 and 1024).

#include "tools/FindInFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace kalmo;

namespace
{

struct Run {
    double seconds = 0;
    long peakKb = 0;
    qint64 outputLines = 0;
};

Run timedOnce(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/time"), QStringList { "-f", "@@%e %M" } + QStringList { program } + arguments);
    p.waitForFinished(-1);
    Run r;
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QString figures = err.mid(err.lastIndexOf(QStringLiteral("@@")) + 2).trimmed();
    r.seconds = figures.section(' ', 0, 0).toDouble();
    r.peakKb = figures.section(' ', 1, 1).toLong();
    return r;
}

qint64 countLines(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(-1);
    return p.readAllStandardOutput().count('\n');
}

Run best(const QString& program, const QStringList& arguments)
{
    Run b;
    for (int i = 0; i < 3; ++i) {
        const Run r = timedOnce(program, arguments);
        if (i == 0 || r.seconds < b.seconds)
            b.seconds = r.seconds;
        b.peakKb = std::max(b.peakKb, r.peakKb);
    }
    b.outputLines = countLines(program, arguments);
    return b;
}

// Lines of ordinary text with "żółwik" in every 500th line, in the file's encoding.
void makeTree(const QString& root, int files, qint64 totalBytes)
{
    const qint64 perFile = std::max<qint64>(64, totalBytes / files);
    const QByteArray line = "Zwykla linia tekstu o niczym szczegolnym, troche liter i cyfr 0123456789.\n";
    const QByteArray cp1250Word = "\xBF\xF3\xB3wik";
    const QByteArray utf8Word = "\xC5\xBC\xC3\xB3\xC5\x82wik";
    for (int i = 0; i < files; ++i) {
        const QString dir
            = QStringLiteral("%1/d%2/s%3").arg(root).arg(i % 100, 2, 10, QLatin1Char('0')).arg(i / 100 % 10);
        if (i < 1000)
            QDir().mkpath(dir);
        QByteArray body;
        body.reserve(int(perFile) + 200);
        int n = i;
        while (body.size() < perFile) {
            if (++n % 500 == 0)
                body += "tu jest " + (i % 3 == 2 ? utf8Word : cp1250Word) + "\n";
            else
                body += line;
        }
        QFile f(QStringLiteral("%1/plik%2.txt").arg(dir).arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(body);
    }
}

void print(const char* name, const Run& r, double reference)
{
    std::printf("  %-34s %8.2f s  %8lld lines  peak %5ld MB", name, r.seconds, r.outputLines, r.peakKb / 1024);
    if (reference > 0)
        std::printf("  %.2fx grep", r.seconds / reference);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const qint64 megabytes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 1024;
    const QString kalmoText = QCoreApplication::applicationDirPath() + QStringLiteral("/kalmo-text");
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    QElapsedTimer t;
    t.start();
    makeTree(root, files, megabytes << 20);
    std::printf("generated %d files, %lld MB in %.1f s\n", files, megabytes, t.elapsed() / 1000.0);
    // Warm the page cache once so that every tool reads the same way.
    timedOnce(QStringLiteral("/usr/bin/grep"), { "-rn", "xyzzy-nothing", root });

    // The word is searched in ASCII form by grep and rg ("wik" ends it in every encoding); kalmo
    // finds "żółwik" itself, whatever the file's encoding.
    const Run grep = best(QStringLiteral("/usr/bin/grep"), { "-rn", "wik", root });
    const Run kalmo = best(kalmoText, { "grep", "żółwik", "--dir", root, "--recursive", "--case" });
    const Run kalmoAscii = best(kalmoText, { "grep", "wik", "--dir", root, "--recursive", "--case" });
    const QString rgPath = QStandardPaths::findExecutable(QStringLiteral("rg"));
    std::printf("plain word, whole tree (best of 3):\n");
    print("grep -rn wik", grep, 0);
    if (!rgPath.isEmpty())
        print("rg -n wik", best(rgPath, { "-n", "wik", root }), grep.seconds);
    else
        std::printf("  rg not installed (Debian package ripgrep)\n");
    print("kalmo-text grep wik --case", kalmoAscii, grep.seconds);
    print("kalmo-text grep żółwik --case", kalmo, grep.seconds);
    print("kalmo-text grep żółwik (any case)", best(kalmoText, { "grep", "żółwik", "--dir", root, "--recursive" }),
        grep.seconds);

    // How long the engine takes from its start to the first result handed out.
    findinfiles::Query q;
    q.pattern = QStringLiteral("żółwik");
    q.folder = root;
    QElapsedTimer first;
    first.start();
    qint64 firstMs = -1;
    findinfiles::search(q, [&](const findinfiles::FileResult&) {
        if (firstMs < 0)
            firstMs = first.elapsed();
    });
    std::printf("engine in process: first result after %lld ms, whole search %lld ms\n", firstMs, first.elapsed());
    return 0;
}
