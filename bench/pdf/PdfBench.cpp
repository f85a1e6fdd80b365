// The PDF window's work on C++ texts of 2.5, 5 and 10 MB, timed apart: the layout (what the
// preview waits for), cutting the text of one page (what painting a page costs) and rendering the
// whole PDF; with the peak memory of the process. The costs must grow linearly with the text.

#include "output/PdfWriter.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <random>
#include <sys/resource.h>

using namespace kalmo::pdf;

namespace
{

// Generates C++-like lines in blocks of nine until their UTF-8 size, one newline byte per line
// included, reaches bytes; only whole blocks are added, so the text can overshoot by up to one
// block.
QStringList cppLines(qint64 bytes)
{
    // A fixed seed gives the same text on every run, so timings of one size compare between runs.
    std::mt19937 rng(17);
    QStringList lines;
    qint64 size = 0;
    for (int n = 1; size < bytes; ++n) {
        QString call;
        // rng() % 39 gives 0 to 38, so each call has 2 to 40 arguments and the return lines vary
        // widely in length.
        const int arguments = 2 + static_cast<int>(rng() % 39);
        for (int k = 0; k < arguments; ++k)
            call += (k ? QStringLiteral(", argument") : QStringLiteral("argument")) + QString::number(k);
        const QStringList block = {
            QStringLiteral("// Funkcja %1: zażółć gęślą jaźń, liczy wartość dla Łodzi i Kraków").arg(n),
            QStringLiteral("static int function%1(int a, const char* s)").arg(n),
            QStringLiteral("{"),
            QStringLiteral("\tint total = %1;").arg(rng() % 10000),
            QStringLiteral("\tfor (int i = 0; i < a; ++i)"),
            QStringLiteral("\t\ttotal += s[i] * %1;").arg(1 + rng() % 97),
            QStringLiteral("\treturn callSomething(%1);").arg(call),
            QStringLiteral("}"),
            QString(),
        };
        // Sizes are counted in UTF-8, so each Polish letter in the comment line counts as two
        // bytes.
        for (const QString& line : block)
            size += line.toUtf8().size() + 1;
        lines += block;
    }
    return lines;
}

// On Linux ru_maxrss is in kilobytes; it is the process peak so far, so later rows never show less
// than earlier ones.
long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main()
{
    std::printf(
        "%-8s %-16s %10s %10s %12s %10s %8s\n", "text", "font", "layout", "page text", "render PDF", "pages", "peak");
    for (const qint64 bytes : { 2500000LL, 5000000LL, 10000000LL }) {
        const QStringList lines = cppLines(bytes);
        // Both fonts lay out the same lines, so their columns differ only by the font.
        for (const Font font : { Font::TimesNewRoman, Font::CourierNew }) {
            LayoutOptions options;
            options.page = pageDimensions(*findPageSize(QStringLiteral("A4")), false);
            options.font = font;
            QElapsedTimer clock;
            clock.start();
            const PdfLayout layout = PdfLayout::make(lines, options);
            const qint64 layoutMs = clock.elapsed();
            clock.restart();
            // The middle page: with 10 pages, pageLines(5).
            const QStringList middle = layout.pageLines(layout.pageCount() / 2);
            // Cutting one page is short, so it is read in microseconds, not milliseconds.
            const qint64 pageUs = clock.nsecsElapsed() / 1000;
            const DocumentSettings settings = defaultSettings();
            QString error;
            clock.restart();
            const QByteArray pdf
                = renderPdf(layout, settings, labelContext(settings, QStringLiteral("/tmp/a.cpp")), &error);
            const qint64 renderMs = clock.elapsed();
            std::printf("%5.1f MB %-16s %7lld ms %7lld us %9lld ms %10d %5ld MB  (%.1f MB PDF%s)\n", bytes / 1e6,
                fontCaption(font).toUtf8().constData(), static_cast<long long>(layoutMs),
                static_cast<long long>(pageUs), static_cast<long long>(renderMs), layout.pageCount(), peakMegabytes(),
                pdf.size() / 1048576.0, middle.isEmpty() ? ", empty page" : "");
        }
    }
    return 0;
}
