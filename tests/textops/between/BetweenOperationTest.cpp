/*
 * Table-driven tests of the between-text operation: each row starts from options whose inserted
 * text is "XY", lets a mode helper fill in its mode and fields, runs applyBetween over a list of
 * lines and compares every resulting line. The mode helpers return setters that can chain one more
 * setter, so a row reads as a mode plus flags. Further tests cover line-range clamping, error
 * codes and messages that leave the input unchanged, a size limit, the sample preview, and the
 * linetext slicing, case and block helpers.
 */
#include "textops/BetweenOperation.h"
#include "textops/BetweenText.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kalmo;

namespace {

// Literals are decoded as UTF-8, so rows with Polish letters compare as real characters.
QStringList L(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

struct Row {
    const char* name;
    // The setter runs after text is set to "XY", so a row's setter may also replace the text.
    std::function<void(BetweenOptions&)> set;
    QStringList input;
    QStringList expected;
};

// Each row gets fresh options, so no flag carries over to the next row; on failure the lines are
// joined with '|' so empty lines and trailing spaces stay visible.
void runRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        BetweenOptions o;
        o.text = QStringLiteral("XY");
        row.set(o);
        const BetweenResult r = applyBetween(row.input, o);
        EXPECT_TRUE(r.ok()) << row.name << ": " << betweenErrorMessage(r.error).toStdString();
        EXPECT_EQ(r.lines, row.expected) << row.name << "\n got: " << r.lines.join(QLatin1Char('|')).toStdString();
    }
}

// The setter captures its arguments by value, and more runs last, so an extra flag can override
// what the mode set.
auto positions(int s, int e, std::function<void(BetweenOptions&)> more = {})
{
    return [=](BetweenOptions& o) {
        o.mode = BetweenMode::Positions;
        o.start = s;
        o.end = e;
        if (more)
            more(o);
    };
}

auto strings(const char* a, const char* z, std::function<void(BetweenOptions&)> more = {})
{
    return [=](BetweenOptions& o) {
        o.mode = BetweenMode::Strings;
        o.first = QString::fromUtf8(a);
        o.last = QString::fromUtf8(z);
        if (more)
            more(o);
    };
}

auto fromPosition(int n, BetweenDirection d, std::function<void(BetweenOptions&)> more = {})
{
    return [=](BetweenOptions& o) {
        o.mode = BetweenMode::FromPosition;
        o.position = n;
        o.positionDirection = d;
        if (more)
            more(o);
    };
}

auto fromString(const char* c, BetweenDirection d, std::function<void(BetweenOptions&)> more = {})
{
    return [=](BetweenOptions& o) {
        o.mode = BetweenMode::FromString;
        o.string = QString::fromUtf8(c);
        o.stringDirection = d;
        if (more)
            more(o);
    };
}

// One-flag setters meant to be passed as the more argument of the mode helpers.
const auto append = [](BetweenOptions& o) { o.append = true; };
const auto reverse = [](BetweenOptions& o) { o.reverse = true; };
const auto fill = [](BetweenOptions& o) { o.fill = true; };
const auto skipEmpty = [](BetweenOptions& o) { o.skipEmpty = true; };

TEST(BetweenPositions, InsertsReplacesPadsAndAppends)
{
    // Worked cases: positions(2, 3) on "abcd" keeps two characters and inserts, giving "abXYcd";
    // positions(1, 4) on "abcdef" replaces "bcd", giving "aXYef"; with fill, "XY" is padded to the
    // three-character gap, giving "aXY ef". A start past the line end pads with spaces up to
    // column 5, so "ab" becomes "ab   XY", and a start equal to the length counts as past the end.
    // Swapped bounds act like ordered ones unless reverse is set.
    runRows({
        {"d = 1 inserts between r and r+1", positions(2, 3), L({"abcd"}), L({"abXYcd"})},
        {"S > E reversed", positions(3, 2, reverse), L({"abcd"}), L({"abYXcd"})},
        {"S > E without the reverse option", positions(3, 2), L({"abcd"}), L({"abXYcd"})},
        {"d > 1 replaces r+1..M", positions(1, 4), L({"abcdef"}), L({"aXYef"})},
        {"fill pads W to the gap", positions(1, 4, fill), L({"abcdef"}), L({"aXY ef"})},
        {"fill with W as long as the gap", positions(1, 3, fill), L({"abcdef"}), L({"aXYdef"})},
        {"fill and reverse: padding reversed too", positions(4, 1, [](BetweenOptions& o) { o.fill = o.reverse = true; }),
         L({"abcdef"}), L({"a YXef"})},
        {"start beyond the line pads to column r", positions(5, 6), L({"ab"}), L({"ab   XY"})},
        {"append instead of padding", positions(5, 6, append), L({"ab"}), L({"abXY"})},
        {"r equal to the length counts as beyond", positions(2, 3), L({"ab"}), L({"abXY"})},
        {"empty line is padded", positions(2, 3), L({""}), L({"  XY"})},
        {"skip empty keeps an empty line", positions(2, 3, skipEmpty), L({"", "abc"}), L({"", "abXYc"})},
        {"M beyond the line end replaces the rest", positions(1, 9), L({"abc"}), L({"aXY"})},
        {"position 0 inserts at the start", positions(0, 1), L({"abc"}), L({"XYabc"})},
    });
}

TEST(BetweenPositions, SampleShowsThePaddedOrReversedText)
{
    BetweenOptions o;
    o.text = QStringLiteral("XY");
    o.start = 5;
    o.end = 1;
    o.fill = true;
    o.reverse = true;
    // The gap is 5 - 1 = 4, so fill pads "XY" to "XY  ", and reverse turns the padded text into "
    // YX".
    EXPECT_EQ(applyBetween(L({"abcdef"}), o).sample, QStringLiteral("  YX"));
    o.fill = false;
    EXPECT_EQ(positionsInsertText(o), QStringLiteral("YX"));
    o.start = 1;
    o.end = 2;  // d = 1: no fill even when asked
    o.fill = true;
    EXPECT_EQ(positionsInsertText(o), QStringLiteral("XY"));
}

TEST(BetweenStrings, ReplacesBetweenFirstAAndLastZ)
{
    // First A to last Z, with A and Z kept: in "f(a)(b)" everything from the first "(" to the last
    // ")" is replaced, giving "f(XY)". A Z that comes before A, a missing Z, or a Z that lies
    // inside A leaves the line alone unless bothOrders is set. Case is folded by default, Polish
    // letters included.
    runRows({
        {"first A, last Z", strings("(", ")"), L({"f(a)(b)"}), L({"f(XY)"})},
        {"Z before A stays", strings("(", ")"), L({")x("}), L({")x("})},
        {"both orders", strings("(", ")", [](BetweenOptions& o) { o.bothOrders = true; }), L({")x("}), L({")XY("})},
        {"missing Z", strings("(", ")"), L({"f(a"}), L({"f(a"})},
        {"empty line stays", strings("(", ")"), L({""}), L({""})},
        {"case folded by default", strings("a", "B"), L({"xAyby"}), L({"xAXYby"})},
        {"match case", strings("a", "B", [](BetweenOptions& o) { o.stringsMatchCase = true; }), L({"xAyby"}),
         L({"xAyby"})},
        {"Polish letters fold", strings("ą", "Ż"), L({"Ąabcż"}), L({"ĄXYż"})},
        // A multi-character Z is found as written, and the whole of it stays.
        {"two-character Z", strings("<", "/>"), L({"a<b/>c"}), L({"a<XY/>c"})},
        {"reversed Z is not Z", strings("<", "/>"), L({"a<b>/c"}), L({"a<b>/c"})},
        {"A and Z at the same character", strings("ab", "a"), L({"xaby"}), L({"xaby"})},
        {"same single character twice", strings("|", "|"), L({"a|b|c"}), L({"a|XY|c"})},
    });
}

TEST(BetweenFromPosition, EveryDirection)
{
    using D = BetweenDirection;
    // ToEnd keeps the first N characters and replaces the rest, padding a short line ("a" with N =
    // 2 becomes "a XY"). ToStart keeps from column N on, so "abcd" with N = 3 becomes "XYcd".
    // Right overwrites as many characters after N as the text has, so "abcd" with N = 1 becomes
    // "aXYd".
    runRows({
        {"to end, long line", fromPosition(2, D::ToEnd), L({"abcd"}), L({"abXY"})},
        {"to end, short line padded", fromPosition(2, D::ToEnd), L({"a"}), L({"a XY"})},
        {"to end, line of exactly N", fromPosition(2, D::ToEnd), L({"ab"}), L({"abXY"})},
        {"to start", fromPosition(3, D::ToStart), L({"abcd", "abc", "ab"}), L({"XYcd", "XYc", "XY"})},
        {"right overwrites k characters after N", fromPosition(1, D::Right), L({"abcd"}), L({"aXYd"})},
        {"right on a short line pads", fromPosition(4, D::Right), L({"ab"}), L({"ab  XY"})},
        {"right at the end", fromPosition(3, D::Right), L({"abc"}), L({"abcXY"})},
        {"left ends W at column N", fromPosition(4, D::Left), L({"abcdef"}), L({"abXYdef"})},
        {"left with W longer than N", fromPosition(1, D::Left), L({"abc"}), L({"XYabc"})},
        {"left on a short line pads to N-k", fromPosition(6, D::Left), L({"ab"}), L({"ab  XY"})},
        {"left, h = n", fromPosition(4, D::Left), L({"ab"}), L({"abXY"})},
        {"empty line treated as n = 0", fromPosition(2, D::ToEnd), L({""}), L({"  XY"})},
        {"skip empty", fromPosition(2, D::ToEnd, skipEmpty), L({""}), L({""})},
    });
}

TEST(BetweenFromString, EveryDirectionAndOption)
{
    using D = BetweenDirection;
    const auto last = [](BetweenOptions& o) { o.lastOccurrence = true; };
    // ToEnd keeps the line through the first match, or the last one with lastOccurrence. Right
    // overwrites as many characters as the text has, unless overwrite is set to false, in which
    // case it inserts. A line without the string is left unchanged.
    runRows({
        {"to end", fromString("=", D::ToEnd), L({"a=b=c"}), L({"a=XY"})},
        {"to end from the last", fromString("=", D::ToEnd, last), L({"a=b=c"}), L({"a=b=XY"})},
        {"to start", fromString("=", D::ToStart), L({"a=b=c"}), L({"XY=b=c"})},
        {"right overwrites", fromString("=", D::Right), L({"a=bcde"}), L({"a=XYde"})},
        {"right overwrite reaching the end", fromString("=", D::Right), L({"a=bc"}), L({"a=XY"})},
        {"right inserts without overwrite",
         fromString("=", D::Right, [](BetweenOptions& o) { o.overwrite = false; }), L({"a=bc"}), L({"a=XYbc"})},
        {"not found stays", fromString("#", D::ToEnd), L({"a=b"}), L({"a=b"})},
        {"empty line stays", fromString("=", D::ToEnd), L({""}), L({""})},
        {"case folded", fromString("x", D::ToEnd), L({"aXb"}), L({"aXXY"})},
        {"match case", fromString("x", D::ToEnd, [](BetweenOptions& o) { o.stringMatchCase = true; }), L({"aXb"}),
         L({"aXb"})},
        {"last occurrence of a longer string", fromString("ab", D::ToStart, last), L({"abxab"}), L({"XYab"})},
    });
}

TEST(BetweenLineRange, SpansAndClamps)
{
    struct SpanRow {
        BetweenLineRange range;
        int lines;
        int first;
        int last;
    };
    using R = BetweenLineRange;
    // Spans are 1-based and inclusive; the flag on From takes the lines from 1 up to the given
    // line instead of from it down, and bounds outside 1..lines are clamped, so From 9 upward over
    // 3 lines gives 1..3.
    const SpanRow rows[] = {
        {{R::All}, 3, 1, 3},
        {{R::From, 2, false}, 3, 2, 3},
        {{R::From, 2, true}, 3, 1, 2},
        {{R::From, 9, true}, 3, 1, 3},
        {{R::FromTo, 2, false, 9}, 3, 2, 3},
        {{R::FromTo, 0, false, 1}, 3, 1, 1},
    };
    for (const SpanRow& row : rows) {
        const auto [first, last] = betweenLineSpan(row.range, row.lines);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(last, row.last);
    }

    BetweenOptions o;
    o.text = QStringLiteral("X");
    o.mode = BetweenMode::FromPosition;
    o.positionDirection = BetweenDirection::ToStart;
    o.position = 2;
    o.range = {R::From, 2, true};
    EXPECT_EQ(applyBetween(L({"a", "b", "c"}), o).lines, L({"X", "X", "c"}));
    o.range = {R::FromTo, 2, false, 2};
    EXPECT_EQ(applyBetween(L({"a", "b", "c"}), o).lines, L({"a", "X", "c"}));
    // A range starting after the last line changes nothing and still gives no error.
    o.range = {R::From, 5, false};
    EXPECT_EQ(applyBetween(L({"a", "b", "c"}), o).lines, L({"a", "b", "c"}));
}

TEST(BetweenErrors, LeaveTheLinesAsTheyWere)
{
    struct ErrRow {
        std::function<void(BetweenOptions&)> set;
        BetweenError error;
        const char* message;
    };
    // Each row breaks one rule; the expected messages are compared verbatim, and the lines must
    // come back exactly as given.
    const ErrRow rows[] = {
        {[](BetweenOptions& o) { o.text.clear(); }, BetweenError::NoText, "NIE PODANO TEKSTU DO WSTAWIANIA !!!!!!!!"},
        {positions(2, 2), BetweenError::ZeroDifference,
         "Różnica między indeksami początkowym i końcowym wynosi 0 i jest ona niepoprawna, tekst nie może być "
         "wstawiony (użyj innej opcji wstawiania) !!!"},
        {strings("(", ""), BetweenError::InvalidStrings, "Podano nieprawidłowe znaki (lub nie podano ich wcale) !!!"},
        {strings("", ")"), BetweenError::InvalidStrings, "Podano nieprawidłowe znaki (lub nie podano ich wcale) !!!"},
        {fromPosition(0, BetweenDirection::ToEnd), BetweenError::InvalidPosition, "Podano nieprawidłowe numer znaku !!!"},
        {fromString("", BetweenDirection::ToEnd), BetweenError::InvalidString,
         "Podano nieprawidłowy znak (lub nie podano go wcale) !!!"},
        // No text beats every mode's own check.
        {[](BetweenOptions& o) {
             o.text.clear();
             positions(2, 2)(o);
         },
         BetweenError::NoText, "NIE PODANO TEKSTU DO WSTAWIANIA !!!!!!!!"},
    };
    // The input holds a plain line, an empty line and a bracketed line, so any mode would find
    // something to change if it ran.
    const QStringList input = L({"abc", "", "(d)"});
    for (const ErrRow& row : rows) {
        BetweenOptions o;
        o.text = QStringLiteral("XY");
        row.set(o);
        const BetweenResult r = applyBetween(input, o);
        EXPECT_EQ(r.error, row.error);
        EXPECT_EQ(betweenErrorMessage(r.error), QString::fromUtf8(row.message));
        EXPECT_EQ(r.lines, input);
    }
}

TEST(BetweenErrors, HugePositionsAreRefusedNotAllocated)
{
    QStringList input;
    for (int i = 0; i < 1000; ++i)
        input << QStringLiteral("line");
    BetweenOptions o;
    o.text = QStringLiteral("XY");
    o.start = 99999999;
    o.end = 99999998;
    // Padding each of 1000 lines out near column 99999999 is refused with TooLarge before any line
    // is built, and the input comes back unchanged.
    const BetweenResult r = applyBetween(input, o);
    EXPECT_EQ(r.error, BetweenError::TooLarge);
    EXPECT_EQ(r.lines, input);
    // One such line is still fine.
    o.start = 1000000;
    o.end = 1000001;
    const BetweenResult one = applyBetween(L({"ab"}), o);
    ASSERT_TRUE(one.ok());
    // "ab" padded to column 1000000 followed by "XY" gives 1000002 characters.
    EXPECT_EQ(one.lines.first().size(), 1000000 + 2);
}

TEST(BetweenSample, PlaceholdersWhileTheTextIsEmpty)
{
    // With empty text the sample is a placeholder whose wording depends on the flag; non-empty
    // text is returned as given.
    EXPECT_EQ(betweenSample({}, true), QStringLiteral("#WSTAWIANY TEKST#"));
    EXPECT_EQ(betweenSample({}, false), QStringLiteral("#WSTAWIONY TEKST#"));
    EXPECT_EQ(betweenSample(QStringLiteral("ab"), true), QStringLiteral("ab"));
}

TEST(LineText, SlicesSearchesAndBlocks)
{
    using namespace linetext;
    // slice takes 1-based inclusive bounds clamped to the line: slice("abcdef", 2, 4) is "bcd", a
    // start below 1 counts as 1, an end past the length stops at it, and a start after the end
    // gives an empty string.
    const QString l = QStringLiteral("abcdef");
    EXPECT_EQ(slice(l, 2, 4), QStringLiteral("bcd"));
    EXPECT_EQ(slice(l, 4, 2), QString());
    EXPECT_EQ(slice(l, -3, 2), QStringLiteral("ab"));
    EXPECT_EQ(slice(l, 5, 99), QStringLiteral("ef"));
    EXPECT_EQ(from(l, 7), QString());
    EXPECT_EQ(spaces(-2), QString());
    EXPECT_EQ(spaces(3), QStringLiteral("   "));

    // The case helpers map Polish and other Central European letters both ways and leave
    // characters with no single-letter counterpart, such as µ, ß and ×, unchanged.
    EXPECT_EQ(upper(QString::fromUtf8("ąćęłńóśźż šťžľ µß")), QString::fromUtf8("ĄĆĘŁŃÓŚŹŻ ŠŤŽĽ µß"));
    EXPECT_EQ(lower(QString::fromUtf8("ĄĆĘŁŃÓŚŹŻ ×")), QString::fromUtf8("ąćęłńóśźż ×"));
    // Positions are 1-based: a case-folded search for "x" in "aXbx" hits the "X" at 2, a
    // case-sensitive one the "x" at 4.
    EXPECT_EQ(findFirst(QStringLiteral("aXbx"), QStringLiteral("x"), false), 2);
    EXPECT_EQ(findFirst(QStringLiteral("aXbx"), QStringLiteral("x"), true), 4);
    EXPECT_EQ(findLast(QStringLiteral("aXbX"), QStringLiteral("x"), false), 4);
    EXPECT_EQ(findFirst(QStringLiteral("abc"), QString(), false), 0);

    struct BlockRow {
        const char* text;
        QStringList lines;
        bool finalBreak;
    };
    // CRLF, LF and CR all end a line; a break at the very end sets finalBreak instead of adding an
    // empty line, so "\r\n" alone is one empty line and "" is no lines at all.
    const BlockRow rows[] = {
        {"", {}, false},
        {"a", L({"a"}), false},
        {"a\r\nb", L({"a", "b"}), false},
        {"a\r\nb\r\n", L({"a", "b"}), true},
        {"\r\n", L({""}), true},
        {"a\r\n\r\n", L({"a", ""}), true},
        {"a\nb\rc", L({"a", "b", "c"}), false},
    };
    for (const BlockRow& row : rows) {
        const LineBlock b = splitBlock(QString::fromUtf8(row.text));
        EXPECT_EQ(b.lines, row.lines) << row.text;
        EXPECT_EQ(b.finalBreak, row.finalBreak) << row.text;
    }
    // Joining a split block restores the text, including its final break and an empty line in the
    // middle.
    EXPECT_EQ(joinBlock(splitBlock(QStringLiteral("a\r\nb\r\n"))), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(joinBlock(splitBlock(QStringLiteral("a\r\n\r\nb"))), QStringLiteral("a\r\n\r\nb"));
}

}  // namespace
