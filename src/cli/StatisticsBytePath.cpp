// The byte path of "stats": the figures straight from the file's bytes, printed as the
// operation prints them.

#include "cli/CliOperation.h"
#include "tools/TextStatistics.h"

namespace kalmo::cli
{

namespace
{

// Builds the whole report as one string of "label value" lines, formatted with the system locale.
// It then hands the UTF-8 bytes to the sink in a single write.
void print(const stats::TextStatistics& figures, textops::ByteSink& sink, const CliArgs& args)
{
    const QString path = args.positional.value(0);
    // No argument or "-" means standard input, which gets the name fileNameText gives for an empty
    // path.
    const QString name
        = path.isEmpty() || path == QLatin1String("-") ? stats::fileNameText({}) : stats::fileNameText(path);
    QString text;
    for (const stats::Row& row : stats::rows(figures, name, QLocale::system()))
        text += row.label + QLatin1Char(' ') + row.value + QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    sink.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool printStatistics(const textops::ByteDocument& doc, textops::ByteSink& sink, const CliArgs& args)
{
    // The whole document is counted in one pass, so the result needs no merging.
    print(stats::compute(doc), sink, args);
    return true;
}

// Adds the figures of the lines that follow those of `sum`; the first of equal lines wins.
void add(stats::TextStatistics& sum, const stats::TextStatistics& later)
{
    const auto shifted = [&](stats::LineFigure f) {
        f.line += f.line == 0 ? 0 : sum.lineCount;
        return f;
    };
    // A later line wins only with a strictly greater or smaller length, so on a tie the earlier
    // one is kept.
    if (later.longest.line != 0 && (sum.longest.line == 0 || later.longest.length > sum.longest.length))
        sum.longest = shifted(later.longest);
    if (later.shortest.line != 0 && (sum.shortest.line == 0 || later.shortest.length < sum.shortest.length))
        sum.shortest = shifted(later.shortest);
    sum.spaces += later.spaces;
    sum.letters += later.letters;
    sum.digits += later.digits;
    sum.others += later.others;
    // lineCount is raised only after both shifts, which need the count of lines before this block.
    sum.lineCount += later.lineCount;
    sum.emptyLines += later.emptyLines;
    sum.lengthSum += later.lengthSum;
}

bool streamStatistics(textops::FileBlocks& file, textops::ByteSink& sink, const CliArgs& args)
{
    stats::TextStatistics sum;
    // Blocks are folded into the sum in the order forEach gives them. The line shifts are right
    // only if that order is the file's order.
    file.forEach([&](const textops::ByteDocument& block) { add(sum, stats::compute(block)); });
    print(sum, sink, args);
    return true;
}

const ByteRegistrar bytePaths(
    { { .name = QStringLiteral("stats"), .run = printStatistics, .report = true, .stream = streamStatistics } });

} // namespace

} // namespace kalmo::cli
