// kalmo-text operations of the every-line tools: insert or replace between positions, remove from
// each line, and the CNC numerator. Each works on the whole text as the window does with nothing
// selected; the window's error boxes become a message on standard error and a failure status.

#include "cli/CliOperation.h"
#include "documents/TextFile.h"
#include "textops/BetweenOperation.h"
#include "textops/CncList.h"
#include "textops/RemoveFromLines.h"

#include <limits>

using namespace kalmo;

namespace kalmo::cli {
namespace {

// An option that takes a value with no integer range, so parsing accepts any text for it and the
// operation checks it itself, as lineRange does for --lines.
OptionDefinition valued(const char* name)
{
    return {QString::fromLatin1(name), true};
}

// An option without a value; a flag given on the command line is stored with an empty value, so
// only has() is meaningful for it.
OptionDefinition flag(const char* name)
{
    return {QString::fromLatin1(name), false};
}

// The windows' spin edits: positions and lines up to 99999999, removal counts up to 9999, digits only.
constexpr int kMaxPosition = 99999999;
// Upper bound for the remove-from-lines counts and positions, checked while parsing like
// kMaxPosition.
constexpr int kMaxRemoveCount = 9999;

// A position option whose value parsing checks against 0..kMaxPosition, so args.integer later only
// sees values in that range.
OptionDefinition position(const char* name)
{
    return integerOption(name, 0, kMaxPosition);
}

// A remove-from-lines option whose value parsing checks against 0..kMaxRemoveCount.
OptionDefinition removeCount(const char* name)
{
    return integerOption(name, 0, kMaxRemoveCount);
}


// Maps --direction to the enum, using def when the option is absent. "left" is accepted only when
// leftAllowed; otherwise it falls through to the usage error, whose list names left only when it
// is allowed. For example, from-string with --direction left fails with status 2 and the list
// "to-end, to-start, right". Matching is case-sensitive.
BetweenDirection direction(const CliArgs& args, const QString& def, bool leftAllowed)
{
    const QString d = args.value(QStringLiteral("direction"), def);
    if (d == QLatin1String("to-end"))
        return BetweenDirection::ToEnd;
    if (d == QLatin1String("to-start"))
        return BetweenDirection::ToStart;
    if (d == QLatin1String("right"))
        return BetweenDirection::Right;
    if (d == QLatin1String("left") && leftAllowed)
        return BetweenDirection::Left;
    throw CliError(QStringLiteral("Nieznany kierunek --direction \"%1\" (dozwolone: to-end, to-start%2, right).")
                       .arg(d, leftAllowed ? QStringLiteral(", left") : QString()),
                   2);
}

// Builds the line range from at most one of the three range options; with none given the default
// BetweenLineRange is returned unchanged. Both lines-down-from and lines-up-to give kind From,
// told apart by upward.
BetweenLineRange lineRange(const CliArgs& args)
{
    // Each has() becomes 0 or 1, so given counts how many range options were passed.
    const int given = int(args.has(QStringLiteral("lines-down-from"))) + int(args.has(QStringLiteral("lines-up-to")))
                      + int(args.has(QStringLiteral("lines")));
    if (given > 1)
        throw CliError(QStringLiteral("Podaj tylko jeden zakres linii."), 2);
    BetweenLineRange range;
    if (args.has(QStringLiteral("lines-down-from"))) {
        range.kind = BetweenLineRange::From;
        range.from = args.integer(QStringLiteral("lines-down-from"), 1);
    } else if (args.has(QStringLiteral("lines-up-to"))) {
        range.kind = BetweenLineRange::From;
        range.upward = true;
        range.from = args.integer(QStringLiteral("lines-up-to"), 1);
    } else if (args.has(QStringLiteral("lines"))) {
        // --lines is a plain valued option, so its form and bounds are checked here. "3:7" gives
        // from 3 and to 7; "3" or "3:7:9" do not split into two parts, leave both ok flags false
        // and raise the usage error.
        const QStringList parts = args.value(QStringLiteral("lines")).split(QLatin1Char(':'));
        bool okA = false;
        bool okB = false;
        if (parts.size() == 2) {
            range.from = parts[0].toInt(&okA);
            range.to = parts[1].toInt(&okB);
        }
        if (!okA || !okB || range.from < 0 || range.from > kMaxPosition || range.to < 0 || range.to > kMaxPosition)
            throw CliError(QStringLiteral("Opcja --lines wymaga postaci A:B, liczb całkowitych od 0 do %1, podano \"%2\".")
                               .arg(kMaxPosition)
                               .arg(args.value(QStringLiteral("lines"))),
                           2);
        range.kind = BetweenLineRange::FromTo;
    }
    return range;
}

// Fills BetweenOptions for the chosen --mode and applies them to every line of the text. --text
// and --mode are required; options that belong to other modes are accepted but not read. A failure
// of applyBetween becomes an error with status 1; a bad mode or direction is a usage error with
// status 2.
QString between(const QString& text, const CliArgs& args)
{
    BetweenOptions o;
    o.text = args.required(QStringLiteral("text"));
    o.range = lineRange(args);
    o.skipEmpty = args.has(QStringLiteral("skip-empty"));
    const QString mode = args.required(QStringLiteral("mode"));
    if (mode == QLatin1String("positions")) {
        o.mode = BetweenMode::Positions;
        // Defaults apply only when the option is absent: start 1, end 2.
        o.start = args.integer(QStringLiteral("start"), 1);
        o.end = args.integer(QStringLiteral("end"), 2);
        o.append = args.has(QStringLiteral("append"));
        o.reverse = args.has(QStringLiteral("reverse"));
        o.fill = args.has(QStringLiteral("fill"));
    } else if (mode == QLatin1String("strings")) {
        o.mode = BetweenMode::Strings;
        o.first = args.value(QStringLiteral("first"));
        o.last = args.value(QStringLiteral("last"));
        o.bothOrders = args.has(QStringLiteral("both-orders"));
        o.stringsMatchCase = args.has(QStringLiteral("match-case"));
        // The strings mode always clears skipEmpty, even when --skip-empty was given.
        o.skipEmpty = false;
    } else if (mode == QLatin1String("from-position")) {
        o.mode = BetweenMode::FromPosition;
        o.position = args.integer(QStringLiteral("position"), 1);
        o.positionDirection = direction(args, QStringLiteral("to-end"), true);
    } else if (mode == QLatin1String("from-string")) {
        o.mode = BetweenMode::FromString;
        o.string = args.value(QStringLiteral("string"));
        o.stringDirection = direction(args, QStringLiteral("to-start"), false);
        o.lastOccurrence = args.has(QStringLiteral("last-occurrence"));
        o.stringMatchCase = args.has(QStringLiteral("match-case"));
        // Overwriting is on unless --no-overwrite is given.
        o.overwrite = !args.has(QStringLiteral("no-overwrite"));
        o.skipEmpty = false;
    } else {
        throw CliError(
            QStringLiteral("Nieznany tryb --mode \"%1\" (dozwolone: positions, strings, from-position, from-string).")
                .arg(mode),
            2);
    }
    // The whole text is split into lines for applyBetween, and its lines are joined back with CR
    // LF, the Transform's whole-text form.
    const BetweenResult r = applyBetween(splitEditorText(text), o);
    if (!r.ok())
        throw CliError(betweenErrorMessage(r.error));
    return r.lines.join(QStringLiteral("\r\n"));
}

// Reads the one removal mode and its values and removes from every line. The pick lambda counts
// each mode option present and leaves o.mode at the last one picked; the values of every picked
// mode are read before the count is checked. For example, --leading 3 --trailing 2 gives modes 2,
// and giving no mode gives 0; both raise the usage error.
QString removeFrom(const QString& text, const CliArgs& args)
{
    RemoveOptions o;
    int modes = 0;
    auto pick = [&](const char* name, RemoveMode mode) {
        if (!args.has(QString::fromLatin1(name)))
            return false;
        ++modes;
        o.mode = mode;
        return true;
    };
    if (pick("leading", RemoveMode::Leading))
        o.count = args.integer(QStringLiteral("leading"), 0);
    if (pick("trailing", RemoveMode::Trailing))
        o.count = args.integer(QStringLiteral("trailing"), 0);
    if (pick("between-positions", RemoveMode::BetweenPositions)) {
        // Without --from or --to the defaults are 0 and 1.
        o.from = args.integer(QStringLiteral("from"), 0);
        o.to = args.integer(QStringLiteral("to"), 1);
    }
    if (pick("between-strings", RemoveMode::BetweenStrings)) {
        o.first = args.value(QStringLiteral("first"));
        o.last = args.value(QStringLiteral("last"));
        o.bothOrders = args.has(QStringLiteral("both-orders"));
    }
    if (pick("after-position", RemoveMode::AfterPosition))
        o.position = args.integer(QStringLiteral("after-position"), 1);
    if (pick("after-string", RemoveMode::AfterString))
        o.string = args.value(QStringLiteral("after-string"));
    if (modes != 1)
        throw CliError(QStringLiteral("Podaj dokładnie jedno z: --leading, --trailing, --between-positions, "
                                      "--between-strings, --after-position, --after-string."),
                       2);
    // --match-case is read whatever the mode; removeFromLines decides whether it applies.
    o.matchCase = args.has(QStringLiteral("match-case"));
    const RemoveResult r = removeFromLines(splitEditorText(text), o);
    // The error text of removeFromLines is passed on as it is, with status 1.
    if (!r.ok())
        throw CliError(r.error);
    return r.lines.join(QStringLiteral("\r\n"));
}

// Loads the text into a CncList and numbers it. An empty list stops with the window's message and
// status 1. Skipping empty and comment lines is on unless the --number-* flags turn it off.
// autoMark runs before start and step are set, and its detected values are used unless --start or
// --step is given.
QString cnc(const QString& text, const CliArgs& args)
{
    CncList list;
    list.load(cncSplit(text));
    if (list.isEmpty())
        throw CliError(QStringLiteral(
            "Nie wskazano tekstu do ponumerowania lub zawartość okna głównego programu jest pusta !!!"));
    CncOptions o;
    o.skipEmpty = !args.has(QStringLiteral("number-empty"));
    o.skipComments = !args.has(QStringLiteral("number-comments"));
    o.parenthesesAsComments = args.has(QStringLiteral("parentheses-as-comments"));
    o.indentG = args.has(QStringLiteral("indent-g"));
    o.tabWidth = args.tabWidth;
    // The window sets start and step to 1 before auto-marking detects them.
    const CncDetection detected = list.autoMark(o);
    o.start = args.has(QStringLiteral("start")) ? args.integer(QStringLiteral("start"), 1) : detected.start;
    o.step = args.has(QStringLiteral("step")) ? args.integer(QStringLiteral("step"), 1) : detected.step;
    // An explicit --step has already passed its registered range of 1..kCncMaxStep, so this check
    // matters for a step taken from detection.
    if (o.step < 1 || o.step > kCncMaxStep)
        throw CliError(QStringLiteral("Skok musi być liczbą od 1 do %1.").arg(kCncMaxStep), 2);
    list.number(o);
    return list.writeBack();
}

// A static registrar adds these three Transforms to operations() during static initialisation.
// None sets byLineBlocks, so main decodes the whole text for each. Options such as first, last and
// match-case are shared between the modes of one operation.
const CliRegistrar reg({
    {QStringLiteral("between"), QStringLiteral("Zamień/wstaw tekst pomiędzy ..."),
     QStringLiteral("--text T --mode positions|strings|from-position|from-string [--start S --end E] [--append] "
                    "[--reverse] [--fill] [--first A --last Z] [--both-orders] [--position N] [--string C] "
                    "[--direction to-end|to-start|left|right] [--last-occurrence] [--match-case] [--no-overwrite] "
                    "[--skip-empty] [--lines-down-from L | --lines-up-to L | --lines A:B]"),
     {valued("text"), valued("mode"), position("start"), position("end"), flag("append"), flag("reverse"), flag("fill"),
      valued("first"), valued("last"), flag("both-orders"), flag("match-case"), position("position"),
      valued("direction"), valued("string"), flag("last-occurrence"), flag("no-overwrite"), flag("skip-empty"),
      position("lines-down-from"), position("lines-up-to"), valued("lines")},
     between},
    {QStringLiteral("remove-from-lines"), QStringLiteral("Usuń z każdej linii ..."),
     QStringLiteral("--leading N | --trailing N | --between-positions --from S --to E | --between-strings --first A "
                    "--last Z [--both-orders] | --after-position N | --after-string C [--match-case]"),
     {removeCount("leading"), removeCount("trailing"), flag("between-positions"), removeCount("from"), removeCount("to"),
      flag("between-strings"), valued("first"), valued("last"), flag("both-orders"), removeCount("after-position"),
      valued("after-string"), flag("match-case")},
     removeFrom},
    {QStringLiteral("cnc"), QStringLiteral("CNC Numerator"),
     QStringLiteral("[--start N] [--step N] [--number-empty] [--number-comments] [--parentheses-as-comments] "
                    "[--indent-g]"),
     {integerOption("start", 0, std::numeric_limits<int>::max()), integerOption("step", 1, int(kCncMaxStep)),
      flag("number-empty"), flag("number-comments"), flag("parentheses-as-comments"),
      flag("indent-g")},
     cnc},
});

}  // namespace
}  // namespace kalmo::cli
