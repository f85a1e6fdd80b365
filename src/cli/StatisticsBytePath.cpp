// The byte path of "stats": the figures straight from the file's bytes, printed as the
// operation prints them.

#include "cli/CliOperation.h"
#include "tools/TextStatistics.h"

namespace kalmo::cli
{

namespace
{

bool printStatistics(const textops::ByteDocument& doc, textops::ByteSink& sink, const CliArgs& args)
{
    const QString path = args.positional.value(0);
    const QString name
        = path.isEmpty() || path == QLatin1String("-") ? stats::fileNameText({}) : stats::fileNameText(path);
    QString text;
    for (const stats::Row& row : stats::rows(stats::compute(doc), name, QLocale::system()))
        text += row.label + QLatin1Char(' ') + row.value + QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    sink.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return true;
}

const ByteRegistrar bytePaths({ { .name = QStringLiteral("stats"), .run = printStatistics, .report = true } });

} // namespace

} // namespace kalmo::cli
