// kalmo-text pdf: the layout and the writer of "Zapisz jako PDF", with the PDF window's defaults
// (A4 portrait, Times New Roman, "Średnia", wrapping on, margins of 10 mm, the default header and
// footer).

#include "cli/CliOperation.h"
#include "output/PdfWriter.h"

#include <QFileInfo>

namespace kalmo::cli
{

namespace
{

using namespace kalmo::pdf;

// Matches font names case-insensitively, with two spellings each, so "Courier New" and "courier"
// both give CourierNew. Any other name throws status 2.
Font fontOption(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("helvetica") || n == QLatin1String("arial"))
        return Font::Arial;
    if (n == QLatin1String("courier") || n == QLatin1String("courier new"))
        return Font::CourierNew;
    if (n == QLatin1String("times") || n == QLatin1String("times new roman"))
        return Font::TimesNewRoman;
    throw CliError(QStringLiteral("Nieznana czcionka \"%1\"; dostępne: helvetica, courier, times.").arg(name), 2);
}

// Returns an index into textSizes(), not a point size. An entry matches when the value equals its
// number or, ignoring case, its caption; if entry 2 has size 12, "12" returns 2. The error lists
// only the numbers.
int textSizeOption(const QString& value)
{
    QStringList known;
    for (int i = 0; i < static_cast<int>(textSizes().size()); ++i) {
        const TextSize& t = textSizes()[i];
        if (value == QString::number(t.size) || value.compare(QString::fromUtf8(t.caption), Qt::CaseInsensitive) == 0)
            return i;
        known << QString::number(t.size);
    }
    throw CliError(
        QStringLiteral("Nieznany rozmiar czcionki \"%1\"; dostępne: %2.").arg(value, known.join(QStringLiteral(", "))),
        2);
}

// "A,B,C,..." of `count` integers within [low, high].
std::vector<int> integerList(const QString& option, const QString& value, int count, int low, int high)
{
    // Parsing stops at the first part that is not a number or is out of range, so numbers then
    // holds fewer than count. Both size checks together reject too few parts, too many and a bad
    // part: with count 4, "5,10,,20" stops at the empty part and "1,2,3,4,5" has five parts, and
    // both throw.
    const QStringList parts = value.split(QLatin1Char(','));
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < low || n > high)
            break;
        numbers.push_back(n);
    }
    if (parts.size() != count || static_cast<int>(numbers.size()) != count)
        throw CliError(QStringLiteral("Opcja --%1 wymaga %2 liczb od %3 do %4 oddzielonych przecinkami.")
                           .arg(option)
                           .arg(count)
                           .arg(low)
                           .arg(high),
            2);
    return numbers;
}

int writePdfFile(CliRun& run)
{
    const CliArgs& args = run.args;
    // The PDF is only ever written to a file, so -o is required.
    if (run.outputPath.isEmpty())
        throw CliError(QStringLiteral("Podaj plik PDF opcją -o."), 2);

    const QString sizeName = args.value(QStringLiteral("page-size"), QStringLiteral("A4"));
    const PageSize* size = findPageSize(sizeName);
    if (!size) {
        QStringList names;
        for (const PageSize& s : pageSizes())
            names << QString::fromLatin1(s.name);
        throw CliError(QStringLiteral("Nieznany rozmiar strony \"%1\"; dostępne: %2.")
                           .arg(sizeName, names.join(QStringLiteral(", "))),
            2);
    }
    // Wrapping is on by default, so --wrap alone changes nothing; the only check needed is that it
    // is not given together with --no-wrap.
    if (args.has(QStringLiteral("wrap")) && args.has(QStringLiteral("no-wrap")))
        throw CliError(QStringLiteral("Podaj tylko jedną z opcji --wrap i --no-wrap."), 2);

    LayoutOptions options;
    options.page = pageDimensions(*size, args.has(QStringLiteral("landscape")));
    options.font = fontOption(args.value(QStringLiteral("font"), QStringLiteral("times")));
    options.textSize = args.has(QStringLiteral("font-size")) ? textSizeOption(args.value(QStringLiteral("font-size")))
                                                             : kDefaultTextSize;
    options.wrap = !args.has(QStringLiteral("no-wrap"));

    DocumentSettings settings = defaultSettings();
    // The values are typed in the order left, top, right, bottom, each from 1 to 10000: --margins
    // 10,20,30,40 gives left 10, top 20, right 30, bottom 40.
    if (args.has(QStringLiteral("margins"))) {
        const std::vector<int> m
            = integerList(QStringLiteral("margins"), args.value(QStringLiteral("margins")), 4, 1, 10000);
        settings.margins = { .top = m[1], .left = m[0], .bottom = m[3], .right = m[2] };
    }
    // Copied after any --margins override so that the layout and the document settings use the
    // same margins.
    options.margins = settings.margins;
    const std::pair<const char*, QString*> fields[] = {
        { "title", &settings.title },
        { "author", &settings.author },
        { "subject", &settings.subject },
        { "keywords", &settings.keywords },
        { "creator", &settings.creator },
    };
    // Only the metadata options that are given overwrite their fields; the rest keep the values
    // from defaultSettings.
    for (const auto& [name, field] : fields)
        if (args.has(QLatin1String(name)))
            *field = args.value(QLatin1String(name));
    // The header is band 0 and fills headerFooter[0..2]; the footer is band 1 and fills [3..5].
    // --footer 1,0,2 sets [3]=1, [4]=0 and [5]=2. Each choice lies in 0..kChoiceCount-1.
    for (int band = 0; band < 2; ++band) {
        const QString name = band == 0 ? QStringLiteral("header") : QStringLiteral("footer");
        if (!args.has(name))
            continue;
        const std::vector<int> choices = integerList(name, args.value(name), 3, 0, kChoiceCount - 1);
        for (int i = 0; i < 3; ++i)
            settings.headerFooter[band * 3 + i] = choices[i];
    }

    const QString input = args.positional.value(0);
    const QString fileName
        = input.isEmpty() || input == QLatin1String("-") ? QString() : QFileInfo(input).absoluteFilePath();
    // The layout receives the text as lines split at "\r\n".
    QStringList lines = run.readInputText().split(QStringLiteral("\r\n"));
    const PdfLayout layout = PdfLayout::make(std::move(lines), options);
    const WriteOutcome outcome = writePdf(run.outputPath, layout, settings, labelContext(settings, fileName));
    if (!outcome.ok)
        throw CliError(outcome.message);
    return 0;
}

const CliRegistrar reg({
    { .name = QStringLiteral("pdf"),
        .caption = QStringLiteral("Zapisz jako PDF"),
        .usage = QStringLiteral("[--page-size NAZWA] [--landscape] [--font helvetica|courier|times] [--font-size N] "
                                "[--wrap|--no-wrap] [--margins L,G,P,D] [--title T] [--author A] [--subject S] "
                                "[--keywords K] [--creator K] [--header L,S,P] [--footer L,S,P] -o PLIK.pdf [PLIK]"),
        .options = { { QStringLiteral("page-size"), true }, { QStringLiteral("landscape") },
            { QStringLiteral("font"), true }, { QStringLiteral("font-size"), true }, { QStringLiteral("wrap") },
            { QStringLiteral("no-wrap") }, { QStringLiteral("margins"), true }, { QStringLiteral("title"), true },
            { QStringLiteral("author"), true }, { QStringLiteral("subject"), true },
            { QStringLiteral("keywords"), true }, { QStringLiteral("creator"), true },
            { QStringLiteral("header"), true }, { QStringLiteral("footer"), true } },
        .custom = writePdfFile,
        .writesOutputFile = true },
});

} // namespace

} // namespace kalmo::cli
