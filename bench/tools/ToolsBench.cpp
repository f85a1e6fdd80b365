// Prints how the statistics, the FIGlet drawing and the picture conversion scale with their input.
// Each size doubles the input; a linear engine keeps the time per unit flat.

#include "tools/Figlet.h"
#include "tools/PictureToAscii.h"
#include "tools/TextStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace kalmo;

namespace
{

// Runs f the given number of times and keeps the fastest time, the run least disturbed by other
// load.
template <typename F> double bestMs(int runs, F&& f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Appends the sample until at least the requested number of characters is made; two samples give a
// line just over 70 characters, and every seventh line is followed by an empty one, as between
// paragraphs.
QStringList prose(qint64 characters)
{
    static const QString sample = QStringLiteral("Zażółć gęślą jaźń, 1234 razy: Ala ma kota. ");
    QStringList lines;
    QString line;
    qint64 made = 0;
    while (made < characters) {
        line += sample;
        made += sample.size();
        if (line.size() > 70) {
            lines << line;
            line.clear();
            if (lines.size() % 7 == 0)
                lines << QString();
        }
    }
    // The last line is added even when it has just been emptied.
    lines << line;
    return lines;
}

void benchStatistics()
{
    std::printf("stats (engine)        characters      ms     ns/char\n");
    // The sizes double from 1 to 16 million characters; the characters counted afterwards include
    // the overshoot but no line breaks.
    for (qint64 mb : { 1, 2, 4, 8, 16 }) {
        const QStringList lines = prose(mb * 1000 * 1000);
        qint64 chars = 0;
        for (const QString& l : lines)
            chars += l.size();
        const double ms = bestMs(3, [&] { stats::compute(lines); });
        std::printf("                      %10lld %7.1f %9.2f\n", chars, ms, ms * 1e6 / double(chars));
    }
}

void benchStatisticsCli(const QString& dir)
{
    std::printf("kalmo-text stats      bytes           ms     ns/byte\n");
    for (qint64 mb : { 4, 8, 16 }) {
        const QString path = dir + QStringLiteral("/stats-%1.txt").arg(mb);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The file has CR LF line ends and is UTF-8, where each Polish letter takes two bytes, so
        // ns/byte is figured from the file's size, not from its characters.
        f.write(prose(mb * 1000 * 1000).join(QStringLiteral("\r\n")).toUtf8());
        f.close();
        // Each timing includes starting the kalmo-text process.
        const double ms = bestMs(2, [&] {
            QProcess p;
            p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kalmo-text"), { "stats", path });
            p.waitForFinished(-1);
        });
        std::printf("                      %10lld %7.1f %9.2f\n", QFile(path).size(), ms,
            ms * 1e6 / double(QFile(path).size()));
    }
}

void benchFiglet()
{
    const figlet::LoadedFont font = figlet::loadFont(figlet::fontFolder(), QStringLiteral("standard"));
    // Without the standard font, the FIGlet figures are skipped.
    if (font.status != figlet::LoadStatus::Ok) {
        std::printf("figlet: font \"standard\" not found\n");
        return;
    }
    std::printf("figlet standard       input chars     ms     ns/char   output chars\n");
    for (int k : { 25, 50, 100, 200, 400 }) {
        QStringList input;
        // k × 10 lines, each with its own six-digit number.
        for (int i = 0; i < k * 10; ++i)
            input << QStringLiteral("Kalmo 2.0 - The Best Pad! {%1}").arg(i, 6, 10, QLatin1Char('0'));
        qint64 chars = 0;
        for (const QString& l : input)
            chars += l.size();
        qint64 out = 0;
        // draw and insertionText are timed together; out keeps the size of the last result.
        const double ms = bestMs(3, [&] { out = figlet::insertionText(figlet::draw(font.font, input, 1, 1)).size(); });
        std::printf("                      %10lld %7.1f %9.1f %14lld\n", chars, ms, ms * 1e6 / double(chars), out);
    }
}

void benchPicture()
{
    QImage img(2000, 2000, QImage::Format_RGB32);
    // A fixed seed of 3 gives the same noise on each run; the top byte keeps every pixel opaque.
    QRandomGenerator random(3);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QImage smooth(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            smooth.setPixel(x, y, qRgb(x * 255 / 1999, y * 255 / 1999, (x + y) * 255 / 3998));
    std::printf("pic2ascii 2000x2000   picture         scale   ms\n");
    for (const auto& [name, picture] : { std::pair { "random noise", &img }, std::pair { "gradient", &smooth } })
        for (int position : { 20, 10 })
            std::printf("                      %-14s %4d%% %7.1f\n", name, position * 5,
                bestMs(3, [&] { pic2ascii::convert(*picture, position); }));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The folder holds only the statistics files of the command-line runs.
    QTemporaryDir dir;
    benchStatistics();
    benchStatisticsCli(dir.path());
    benchFiglet();
    benchPicture();
    return 0;
}
