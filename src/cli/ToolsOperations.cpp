// kalmo-text operations of the tools: FIGlet banners, pictures turned into characters, splitting,
// statistics.

#include "cli/CliOperation.h"
#include "documents/TextFile.h"
#include "tools/Figlet.h"
#include "tools/PictureToAscii.h"
#include "tools/TextSplitter.h"
#include "tools/TextStatistics.h"

#include <QFileInfo>

namespace kalmo::cli
{

namespace
{

// The font name is required, and spacing and interline default to 1. Both are limited to 1–10 by
// the registration below.
int drawBanner(CliRun& run)
{
    const QString name = run.args.required(QStringLiteral("font"));
    const int spacing = run.args.integer(QStringLiteral("spacing"), 1);
    const int interline = run.args.integer(QStringLiteral("interline"), 1);
    const QString folder = figlet::fontFolder();
    const figlet::LoadedFont font = figlet::loadFont(folder, name);
    if (font.status == figlet::LoadStatus::Missing)
        throw CliError(figlet::missingFontMessage(name));
    // A bad font reports the loader's own refusal when it has one, and the generic format message
    // otherwise.
    if (font.status == figlet::LoadStatus::BadFormat)
        throw CliError(font.refusal.isEmpty() ? figlet::badFormatMessage(name) : font.refusal);
    // Only CR LF separates lines here. A lone LF stays inside one entry of the list passed to
    // draw.
    const QStringList input = run.readInputText().split(QStringLiteral("\r\n"));
    run.out << figlet::insertionText(figlet::draw(font.font, input, spacing, interline));
    return 0;
}

int listFonts(CliRun& run)
{
    // Prints the names in the order fontList gives them. maxPositional 0 keeps this operation from
    // taking a file argument.
    for (const QString& name : figlet::fontList(figlet::fontFolder()))
        run.out << name << '\n';
    return 0;
}

int pictureToAscii(CliRun& run)
{
    // The percentage is a multiple of 5, and scale / 5 is the position the converter takes.
    // Example: --scale 35 gives position 7, while 37 is refused. When the option is absent,
    // integer returns 0 and `has` fails, so the check still throws.
    const int scale = run.args.integer(QStringLiteral("scale"), 0);
    if (!run.args.has(QStringLiteral("scale")) || scale % 5 != 0)
        throw CliError(QStringLiteral("Opcja --scale wymaga liczby całkowitej od 5 do 250 co 5, podano \"%1\".")
                           .arg(run.args.value(QStringLiteral("scale"))),
            2);
    if (run.args.positional.isEmpty())
        throw CliError(QStringLiteral("Podaj plik z obrazkiem."), 2);
    const pic2ascii::LoadedPicture picture = pic2ascii::loadPicture(run.args.positional.first());
    if (picture.status != pic2ascii::LoadStatus::Ok)
        throw CliError(pic2ascii::loadMessage(picture.status));
    // The size limit is checked before any conversion work is done.
    if (!pic2ascii::fitsLimit(picture.image.size(), scale / 5))
        throw CliError(pic2ascii::tooLargeMessage());
    const QStringList lines = pic2ascii::convert(picture.image, scale / 5);
    // An empty result counts as too large only when both scaled sides are positive. A picture
    // scaled to zero width or height prints its empty insertion text.
    if (lines.isEmpty() && pic2ascii::scaledSide(picture.image.width(), scale / 5) > 0
        && pic2ascii::scaledSide(picture.image.height(), scale / 5) > 0)
        throw CliError(pic2ascii::tooLargeMessage());
    run.out << pic2ascii::insertionText(lines);
    return 0;
}

// Throws with code 2 when both options or neither are given, so the caller gets exactly one.
void requireOneOf(const CliArgs& args, const QString& a, const QString& b)
{
    if (args.has(a) == args.has(b))
        throw CliError(QStringLiteral("Podaj dokładnie jedną z opcji --%1 i --%2.").arg(a, b), 2);
}

// Every option is checked before the input is read. The text is then cut into boundaries, and the
// pieces are saved and listed.
int splitIntoFiles(CliRun& run)
{
    const CliArgs& a = run.args;
    requireOneOf(a, QStringLiteral("by-string"), QStringLiteral("every"));
    requireOneOf(a, QStringLiteral("prefix"), QStringLiteral("first-line-names"));

    const QString outDir = a.required(QStringLiteral("out-dir"));
    // The folder must already exist; it is not created.
    if (!QFileInfo(outDir).isDir())
        throw CliError(QStringLiteral("Folder '%1' nie istnieje.").arg(outDir), 2);
    split::SaveOptions options;
    options.folder = outDir;
    if (a.has(QStringLiteral("prefix"))) {
        options.naming = split::Naming::Iterative;
        options.prefix = a.value(QStringLiteral("prefix"));
        if (options.prefix.isEmpty())
            throw CliError(QStringLiteral("Opcja --prefix wymaga niepustej nazwy."), 2);
        if (const auto problem = split::prefixProblem(options.prefix))
            throw CliError(*problem, 2);
        // Numbering starts at 0 and steps by 1 unless --first-number and --increment say
        // otherwise.
        options.firstNumber = a.integer(QStringLiteral("first-number"), 0);
        options.increment = a.integer(QStringLiteral("increment"), 1);
    } else {
        options.naming = split::Naming::FirstLine;
    }
    if (a.has(QStringLiteral("extension"))) {
        const QString ext = a.value(QStringLiteral("extension"));
        if (ext.isEmpty())
            throw CliError(QStringLiteral("Opcja --extension wymaga niepustego rozszerzenia."), 2);
        if (const auto problem = split::extensionProblem(ext))
            throw CliError(*problem, 2);
        // The option is given without a dot, and the dot is added here: "txt" becomes ".txt".
        options.extension = QLatin1Char('.') + ext;
    } else {
        // Without --extension, extensionOf takes the extension from the input path. For standard
        // input that path is empty.
        options.extension = split::extensionOf(a.positional.value(0));
    }

    const DecodedText doc = decodeText(run.readInputBytes(), encodingChoice(a.encoding));
    // The pieces are written in the encoding that decoding settled on, so they match the input.
    options.encoding = doc.format.encoding;
    split::Boundaries boundaries;
    if (a.has(QStringLiteral("by-string"))) {
        const QString pattern = a.value(QStringLiteral("by-string"));
        if (pattern.isEmpty())
            throw CliError(QStringLiteral("Opcja --by-string wymaga niepustego tekstu."), 2);
        // The third argument is true unless --match-case is given.
        boundaries = split::byString(doc.lines, pattern, !a.has(QStringLiteral("match-case")));
    } else {
        // The fallback of 1 never applies here, because requireOneOf has already made --every
        // present on this branch.
        const int every = a.integer(QStringLiteral("every"), 1);
        boundaries = split::byCount(doc.lines, every, a.has(QStringLiteral("ignore-empty")));
    }

    // A script has nobody to ask: an existing piece is replaced only when --overwrite says so.
    const bool overwrite = a.has(QStringLiteral("overwrite"));
    // The callback answers every question about an existing file. --overwrite answers All;
    // otherwise it answers Cancel, which ends the save with the Cancelled failure.
    const split::SaveOutcome outcome = split::savePieces(doc.lines, boundaries, options, {},
        [overwrite](const QString&) { return overwrite ? split::Overwrite::All : split::Overwrite::Cancel; });
    // The written paths are printed before any failure is raised, so a failed run still lists the
    // pieces it saved.
    for (const QString& path : outcome.written)
        run.out << path << '\n';
    // Each failure kind maps to its own message. Unlike the option errors, these use CliError's
    // default exit code.
    if (outcome.failure == split::SaveOutcome::Failure::Unencodable)
        throw CliError(QStringLiteral("Fragmentu nie można zapisać w kodowaniu dokumentu: %1").arg(outcome.failedPath));
    if (outcome.failure == split::SaveOutcome::Failure::NotOurs)
        throw CliError(split::saveFailedMessage() + QLatin1Char(' ') + split::notOursMessage(outcome.failedPath));
    if (outcome.failure == split::SaveOutcome::Failure::WriteFailed)
        throw CliError(split::saveFailedMessage() + QStringLiteral(" (") + outcome.failedPath + QLatin1Char(')'));
    if (outcome.failure == split::SaveOutcome::Failure::Cancelled)
        throw CliError(QStringLiteral("Plik \"%1\" już istnieje; --overwrite pozwala go zastąpić.").arg(outcome.failedPath));
    if (outcome.failure == split::SaveOutcome::Failure::OpenDocument)
        throw CliError(split::openDocumentMessage(outcome.failedPath));
    return 0;
}

// The whole-text path of "stats" decodes the input first. It prints the same row format as the
// byte path, with the same naming for standard input.
int printStatistics(CliRun& run)
{
    const QString path = run.args.positional.value(0);
    const DecodedText doc = decodeText(run.readInputBytes(), encodingChoice(run.args.encoding));
    const QString name
        = path.isEmpty() || path == QLatin1String("-") ? stats::fileNameText({}) : stats::fileNameText(path);
    for (const stats::Row& row : stats::rows(stats::compute(doc.lines), name, QLocale::system()))
        run.out << row.label << ' ' << row.value << '\n';
    return 0;
}

// The scale range is 5 times the converter's position range, so together with the multiple-of-5
// check every accepted value maps to a valid position.
const CliRegistrar reg({
    { .name = QStringLiteral("figlet"),
        .caption = QStringLiteral("ASCII napis"),
        .usage = QStringLiteral("--font NAZWA [--spacing S] [--interline I] [PLIK]"),
        .options = { { QStringLiteral("font"), true }, integerOption("spacing", 1, 10),
            integerOption("interline", 1, 10) },
        .custom = drawBanner },
    { .name = QStringLiteral("fonts"),
        .caption = QStringLiteral("ASCII napis: czcionki"),
        .usage = QString(),
        .options = {},
        .custom = listFonts,
        .maxPositional = 0 },
    { .name = QStringLiteral("pic2ascii"),
        .caption = QStringLiteral("Obraz na ASCII"),
        .usage = QStringLiteral("--scale PROCENT OBRAZEK"),
        .options = { integerOption("scale", 5 * pic2ascii::kMinPosition, 5 * pic2ascii::kMaxPosition) },
        .custom = pictureToAscii },
    { .name = QStringLiteral("split"),
        .caption = QStringLiteral("Dzielenie plików"),
        .usage = QStringLiteral("(--by-string S [--match-case] | --every N [--ignore-empty]) --out-dir FOLDER "
                                "(--prefix P [--first-number N] [--increment K] | --first-line-names) "
                                "[--extension ROZ] [--overwrite] [PLIK]"),
        .options = { { QStringLiteral("by-string"), true }, { QStringLiteral("match-case"), false },
            integerOption("every", 1, 999999999), { QStringLiteral("ignore-empty"), false },
            { QStringLiteral("out-dir"), true }, { QStringLiteral("prefix"), true },
            integerOption("first-number", 0, 999999999), integerOption("increment", 1, 1000),
            { QStringLiteral("first-line-names"), false }, { QStringLiteral("extension"), true },
            { QStringLiteral("overwrite"), false } },
        .custom = splitIntoFiles },
    { .name = QStringLiteral("stats"),
        .caption = QStringLiteral("Statystyki"),
        .usage = QStringLiteral("[PLIK]"),
        .options = {},
        .custom = printStatistics },
});

} // namespace

} // namespace kalmo::cli
