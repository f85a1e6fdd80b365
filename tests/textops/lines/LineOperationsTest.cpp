// The line rules: empty-line removal, sorting by collation, line numbers with padding, text at
// the start or end of every line, and the line-list edits of the caret's line.

#include "textops/LineOperations.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kalmo;
using namespace kalmo::textops;

namespace {

// Builds test strings from UTF-8 literals so the Polish letters and the emoji in the rows reach
// QString as the characters written.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Joins the parts with CR LF and adds no break after the last part, so lines({"a"}) is "a",
// lines({"", ""}) is the single "\r\n" and an empty list gives an empty string.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList l;
    for (const char* p : parts)
        l << s(p);
    return l.join(QStringLiteral("\r\n"));
}

// One row of the table: name is streamed into the failure message, and apply wraps the operation
// under test so operations that take an extra argument fit the same signature.
struct Case {
    const char* name;
    std::function<QString(const QString&)> apply;
    QString input;
    QString expected;
};

}  // namespace

TEST(EveryLine, Rules)
{
    const auto number = [](const QString& t) { return numberLines(t); };
    // Each builder takes the literal first and returns the operation on the text; the inner lambda
    // copies a pointer to a string literal, which lives for the whole program, so the returned
    // function stays valid after the builder returns.
    const auto prefix = [](const char* p) { return [p](const QString& t) { return prefixLines(t, s(p)); }; };
    const auto suffix = [](const char* p) { return [p](const QString& t) { return suffixLines(t, s(p)); }; };
    const auto first = [](const char* p) { return [p](const QString& t) { return replaceFirstChar(t, s(p)); }; };
    const auto last = [](const char* p) { return [p](const QString& t) { return replaceLastChar(t, s(p)); }; };
    // Worked rows: three lines get one-digit numbers followed by two spaces; "\r\n" holds two
    // empty lines and so gets two numbers; a "\r\n" suffix adds one break per original line,
    // turning "a","b" into "a\r\n\r\nb\r\n"; replacing the first or last character of an empty
    // line yields the replacement alone, and a one-character line is replaced whole; an emoji is
    // two UTF-16 units yet counts as one character; lines holding only a space or a tab are not
    // empty.
    const Case cases[] = {
        { "numbers, one digit", number, lines({ "a", "", "c" }), lines({ "1  a", "2  ", "3  c" }) },
        { "numbers, an empty document stays empty", number, QString(), QString() },
        { "numbers, two empty lines", number, s("\r\n"), lines({ "1  ", "2  " }) },
        { "prefix", prefix(">> "), lines({ "a", "", "b" }), lines({ ">> a", ">> ", ">> b" }) },
        { "prefix nothing", prefix(""), lines({ "a", "b" }), lines({ "a", "b" }) },
        { "prefix of an empty document", prefix("x"), QString(), QString() },
        { "suffix", suffix(";"), lines({ "a", "", "b" }), lines({ "a;", ";", "b;" }) },
        { "suffix with a line break stays per original line", suffix("\r\n"), lines({ "a", "b" }),
            lines({ "a", "", "b", "" }) },
        { "first char", first("#"), lines({ "ab", "", "c" }), lines({ "#b", "#", "#" }) },
        { "first char, longer answer", first("//"), lines({ "ąb" }), lines({ "//b" }) },
        { "first char of a surrogate pair", first("x"), lines({ "😀a" }), lines({ "xa" }) },
        { "last char", last(";"), lines({ "a,", "", "b" }), lines({ "a;", ";", ";" }) },
        { "last char of a surrogate pair", last("x"), lines({ "a😀" }), lines({ "ax" }) },
        { "remove empty lines", [](const QString& t) { return removeEmptyLines(t); }, lines({ "a", "", " ", "b" }),
            lines({ "a", " ", "b" }) },
        { "remove empty lines keeps tabs", [](const QString& t) { return removeEmptyLines(t); },
            lines({ "", "\t", "", "" }), lines({ "\t" }) },
        { "remove empty lines, all of them", [](const QString& t) { return removeEmptyLines(t); }, lines({ "", "" }),
            QString() },
        { "remove empty lines of nothing", [](const QString& t) { return removeEmptyLines(t); }, QString(), QString() },
    };
    // EXPECT rather than ASSERT, so one failing row still lets the remaining rows run and report.
    for (const Case& c : cases)
        EXPECT_EQ(c.apply(c.input), c.expected) << c.name;
}

// Every number is as wide as the digit count of the line count, filled with leading zeros: 9 lines
// give "1" to "9", 10 lines give "01" to "10", 1500 lines give "0001" to "1500", each followed by
// two spaces.
TEST(EveryLine, NumbersArePaddedToTheDigitsOfTheLineCount)
{
    struct Row {
        int count;
        const char* firstNumber;
        const char* lastNumber;
    };
    for (const Row& r : {Row{9, "1  ", "9  "}, Row{10, "01  ", "10  "}, Row{12, "01  ", "12  "},
                         Row{1000, "0001  ", "1000  "}, Row{1500, "0001  ", "1500  "}}) {
        QStringList input;
        for (int i = 0; i < r.count; ++i)
            input << QStringLiteral("x");
        const QStringList out = numberLines(input.join(QStringLiteral("\r\n"))).split(QStringLiteral("\r\n"));
        // Checking the count first keeps first() and last() from reading a list of the wrong size;
        // numbering must neither add nor drop a line.
        ASSERT_EQ(out.size(), r.count);
        EXPECT_EQ(out.first(), s(r.firstNumber) + QStringLiteral("x")) << r.count;
        EXPECT_EQ(out.last(), s(r.lastNumber) + QStringLiteral("x")) << r.count;
    }
}

TEST(SortLines, IgnoresCaseAndKeepsTheLineCount)
{
    const QString out = sortLines(lines({"b", "A", "a"}), QLocale(QStringLiteral("pl_PL")));
    // "A" and "a" compare equal when case is ignored, so either order between them is accepted;
    // only "b" has a fixed place.
    EXPECT_TRUE(out == lines({ "A", "a", "b" }) || out == lines({ "a", "A", "b" })) << out.toStdString();
}

TEST(SortLines, IgnoresCaseInTheCLocaleToo)
{
    // The expected order keeps "b" ahead of "B", as they stood in the input, since the two are
    // equal once case is ignored.
    EXPECT_EQ(sortLines(lines({ "b", "C", "a", "B" }), QLocale::c()), lines({ "a", "b", "B", "C" }));
}

TEST(SortLines, FollowsPolishCollation)
{
    // By code point "ż" and "ł" would follow "z"; Polish puts ł after l and ż after ź after z.
    EXPECT_EQ(sortLines(lines({ "żaba", "zebra", "łąka", "lis", "źdźbło", "Ala", "ćma", "cel" }),
                  QLocale(QStringLiteral("pl_PL"))),
        lines({ "Ala", "cel", "ćma", "lis", "łąka", "zebra", "źdźbło", "żaba" }));
}

TEST(SortLines, EmptyLinesFirstAndSortingTwiceChangesNothing)
{
    const QLocale pl(QStringLiteral("pl_PL"));
    const QString once = sortLines(lines({"b", "", "a"}), pl);
    // An empty line in the middle sorts before every other line.
    EXPECT_EQ(once, lines({ "", "a", "b" }));
    EXPECT_EQ(sortLines(once, pl), once);
    // An empty last line stays last, and nothing gains a line.
    EXPECT_EQ(sortLines(lines({ "b", "a", "" }), pl), lines({ "a", "b", "" }));
    // An empty document stays empty instead of becoming one empty line.
    EXPECT_EQ(sortLines(QString(), pl), QString());
}

TEST(LineList, EditsOfTheCaretLine)
{
    struct Row {
        const char* name;
        std::function<bool(QStringList&, int)> edit;
        QStringList before;
        int line;
        bool changed;
        QStringList after;
    };
    const QStringList abc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const Row rows[] = {
        {"up", moveLineUp, abc, 2, true, {"b", "a", "c"}},
        {"up from line 1", moveLineUp, abc, 1, false, abc},
        {"down", moveLineDown, abc, 2, true, {"a", "c", "b"}},
        {"down from the last line", moveLineDown, abc, 3, false, abc},
        {"delete", deleteLine, abc, 2, true, {"a", "c"}},
        {"delete the only line", deleteLine, {"x"}, 1, true, QStringList()},
        {"delete in an empty document", deleteLine, {""}, 1, false, {""}},
        {"duplicate", duplicateLine, {"xy"}, 1, true, {"xy", "xy"}},
        {"beyond the end", duplicateLine, abc, 4, false, abc},
    };
    for (const Row& r : rows) {
        // Editing a copy keeps the const rows intact for the comparison that follows.
        QStringList l = r.before;
        EXPECT_EQ(r.edit(l, r.line), r.changed) << r.name;
        EXPECT_EQ(l, r.after) << r.name;
    }
}
