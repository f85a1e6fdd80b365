// kalmo-text operations of search and replace and of the date and time inserts.

#include "cli/CliOperation.h"
#include "core/Cp1250.h"
#include "textops/DateFormat.h"
#include "textops/ByteConversions.h"
#include "textops/SearchEngine.h"

#include <QDateTime>
#include <algorithm>

namespace kalmo::cli {

namespace {

SearchPattern patternOf(const CliArgs& args)
{
    const QString find = args.required(QStringLiteral("find"));
    if (find.isEmpty())
        throw CliError(QStringLiteral("Nie podano tekstu do zamiany !!!"));
    SearchPattern pattern(find, {.matchCase = args.has(QStringLiteral("match-case")),
                                 .wholeWords = args.has(QStringLiteral("whole-words")),
                                 .regularExpression = args.has(QStringLiteral("regex"))});
    if (!pattern.isValid())
        throw CliError(pattern.errorString());
    return pattern;
}

QString replaceAll(const QString& text, const CliArgs& args)
{
    return patternOf(args).replaceAll(text, 0, text.size(), args.value(QStringLiteral("with"))).text;
}

bool replaceAllInPieces(const QString& text, const CliArgs& args, const std::function<void(QStringView piece)>& piece)
{
    const SearchPattern pattern = patternOf(args);
    const QString with = args.value(QStringLiteral("with"));
    // Every character of the result comes from the text or from the replacement as typed (a
    // group, an escape and a line break are made of either). Only a replacement the code page
    // cannot hold can make a result it cannot hold, and then only the whole result tells.
    if (args.documentEncoding == TextEncoding::Cp1250
        && !std::all_of(with.begin(), with.end(), Cp1250::canEncode))
        return false;
    pattern.replaceAllInto(text, 0, text.size(), with, piece);
    return true;
}

// Plain searches without whole words go over the bytes where the bytes alone decide a match.
std::optional<textops::PlainReplace> plainReplace(const CliArgs& args, TextEncoding encoding)
{
    if (args.has(QStringLiteral("regex")) || args.has(QStringLiteral("whole-words")))
        return std::nullopt;
    return textops::PlainReplace::build(args.value(QStringLiteral("find")), args.value(QStringLiteral("with")),
                                        args.has(QStringLiteral("match-case")), encoding);
}

bool replaceBytes(const textops::ByteDocument& doc, textops::ByteSink& sink, const CliArgs& args)
{
    const auto replace = plainReplace(args, doc.format.encoding);
    if (!replace)
        return false;
    replace->apply(doc, sink);
    return true;
}

// Such a search and replacement hold no line break, so no match crosses a block of lines.
bool replaceInBlocks(textops::FileBlocks& file, textops::ByteSink& sink, const CliArgs& args)
{
    const auto replace = plainReplace(args, file.format().encoding);
    if (!replace)
        return false;
    textops::writeBlocks(file, sink, [&](const textops::ByteDocument& block) { replace->apply(block, sink); });
    return true;
}

const ByteRegistrar bytePaths(
    {{.name = QStringLiteral("replace"), .run = replaceBytes, .report = false, .stream = replaceInBlocks}});

int printDateForms(CliRun& run)
{
    QDateTime at = QDateTime::currentDateTime();
    if (run.args.has(QStringLiteral("at"))) {
        at = QDateTime::fromString(run.args.value(QStringLiteral("at")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            throw CliError(QStringLiteral("Opcja --at wymaga daty w postaci \"RRRR-MM-DD gg:mm:ss\", podano \"%1\".")
                               .arg(run.args.value(QStringLiteral("at"))),
                           2);
    }
    for (const DateTimeForm& form : dateTimeForms(at))
        run.out << form.item << '\t' << form.value << '\n';
    return 0;
}

const CliRegistrar reg({
    {.name = QStringLiteral("replace"),
     .caption = QStringLiteral("Zamień"),
     .usage = QStringLiteral("--find TEKST [--with TEKST] [--regex] [--match-case] [--whole-words] [PLIK]"),
     .options = {{QStringLiteral("find"), true},
                 {QStringLiteral("with"), true},
                 {QStringLiteral("regex"), false},
                 {QStringLiteral("match-case"), false},
                 {QStringLiteral("whole-words"), false}},
     .transform = replaceAll,
     // A plain search without a line break never matches across one, nor looks past one to
     // decide a whole word.
     .byLineBlocks =
         [](const CliArgs& args) {
             return !args.has(QStringLiteral("regex")) && !args.value(QStringLiteral("find")).contains(QLatin1Char('\r'))
                    && !args.value(QStringLiteral("find")).contains(QLatin1Char('\n'));
         },
     .streamed = replaceAllInPieces},
    {.name = QStringLiteral("date-formats"),
     .caption = QStringLiteral("Data / Godzina"),
     .usage = QStringLiteral("[--at \"RRRR-MM-DD gg:mm:ss\"]"),
     .options = {{QStringLiteral("at"), true}},
     .custom = printDateForms,
     .maxPositional = 0},
});

}  // namespace

}  // namespace kalmo::cli
