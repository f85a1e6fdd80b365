/*
 * Checks removeFromLines in each removal mode used here: every row configures a default
 * RemoveOptions through a builder that sets only the fields of its mode, runs the removal on a
 * list of lines and compares the result line by line. A second test checks that a negative count
 * for Leading or Trailing is reported as an error and the lines come back unchanged.
 */
#include "textops/RemoveFromLines.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kalmo;

namespace {

// Reads each line as UTF-8 so rows with Polish letters keep them.
QStringList L(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

struct Row {
    const char* name;
    std::function<void(RemoveOptions&)> set;
    QStringList input;
    QStringList expected;
};

TEST(RemoveFromLines, EveryModeAndItsEdges)
{
    using M = RemoveMode;
    const auto leading = [](int k) { return [k](RemoveOptions& o) { o.mode = M::Leading; o.count = k; }; };
    const auto trailing = [](int k) { return [k](RemoveOptions& o) { o.mode = M::Trailing; o.count = k; }; };
    // Positions count characters from 1 and only the characters strictly between them go:
    // positions(2, 5) on "abcdefg" removes the 3rd and 4th, "c" and "d", giving "abefg";
    // positions(0, 3) removes "a" and "b"; equal, neighbouring or reversed positions remove
    // nothing, and an end past the line removes everything after the start.
    const auto positions = [](int s, int e) {
        return [s, e](RemoveOptions& o) {
            o.mode = M::BetweenPositions;
            o.from = s;
            o.to = e;
        };
    };
    // The delimiter strings stay and the text between them goes; bothOrders also accepts Z before
    // A, and matchCase defaults to false, so "x" and "y" match "X" and "Y" and Polish "ł" matches
    // "Ł".
    const auto strings = [](const char* a, const char* z, bool both = false, bool matchCase = false) {
        return [=](RemoveOptions& o) {
            o.mode = M::BetweenStrings;
            o.first = QString::fromUtf8(a);
            o.last = QString::fromUtf8(z);
            o.bothOrders = both;
            o.matchCase = matchCase;
        };
    };
    // afterPosition(3) keeps the first three characters of each line and leaves shorter lines
    // alone.
    const auto afterPosition = [](int n) { return [n](RemoveOptions& o) { o.mode = M::AfterPosition; o.position = n; }; };
    // The found string is itself cut after its first character: "code // note" with "//" becomes
    // "code /", and "REM" found case-folded for "rem" leaves "a R"; the same rule in
    // BetweenStrings turns "a<<b>c" with "<<" into "a<>c".
    const auto afterString = [](const char* c, bool matchCase = false) {
        return [=](RemoveOptions& o) {
            o.mode = M::AfterString;
            o.string = QString::fromUtf8(c);
            o.matchCase = matchCase;
        };
    };

    const Row rows[] = {
        {"leading 2", leading(2), L({"abc", "a", ""}), L({"c", "", ""})},
        {"leading 0", leading(0), L({"abc"}), L({"abc"})},
        {"trailing 1", trailing(1), L({"abc"}), L({"ab"})},
        {"trailing more than the line", trailing(5), L({"abc", ""}), L({"", ""})},
        {"between positions", positions(2, 5), L({"abcdefg"}), L({"abefg"})},
        {"between equal positions", positions(3, 3), L({"abcdefg"}), L({"abcdefg"})},
        {"between reversed positions", positions(5, 2), L({"abcdefg"}), L({"abcdefg"})},
        {"between positions from 0", positions(0, 3), L({"abcdefg"}), L({"cdefg"})},
        {"end beyond the line", positions(2, 20), L({"abcdefg"}), L({"ab"})},
        {"neighbouring positions", positions(2, 3), L({"abcd"}), L({"abcd"})},
        {"between strings", strings("<", ">"), L({"a<b>c"}), L({"a<>c"})},
        {"strings in the other order", strings("<", ">"), L({"a>b<c"}), L({"a>b<c"})},
        {"AB and BA", strings("<", ">", true), L({"a>b<c"}), L({"a><c"})},
        {"case folded", strings("x", "y"), L({"aXbYc"}), L({"aXYc"})},
        {"match case", strings("x", "y", false, true), L({"aXbYc"}), L({"aXbYc"})},
        {"one string missing", strings("<", ">"), L({"a<bc"}), L({"a<bc"})},
        {"empty A removes nothing", strings("", ">"), L({"a<b>c"}), L({"a<b>c"})},
        {"A of two characters keeps its first", strings("<<", ">"), L({"a<<b>c"}), L({"a<>c"})},
        // Same character found for A and Z: nothing is between, nothing is written twice.
        {"A equal to Z with AB and BA", strings("x", "x", true), L({"axbxc"}), L({"axbxc"})},
        {"Polish letters fold", strings("ł", "Ś"), L({"aŁbcśd"}), L({"aŁśd"})},
        {"after position", afterPosition(3), L({"abcdef", "ab", ""}), L({"abc", "ab", ""})},
        {"after a string", afterString("//"), L({"code // note", "none"}), L({"code /", "none"})},
        {"after a string, case folded", afterString("rem"), L({"a REM b"}), L({"a R"})},
        {"after a string, match case", afterString("rem", true), L({"a REM b"}), L({"a REM b"})},
        {"after an empty string", afterString(""), L({"abc"}), L({"abc"})},
    };
    // A fresh RemoveOptions per row keeps one row's settings out of the next; on failure the lines
    // are shown joined by '|' so empty lines stay visible.
    for (const Row& row : rows) {
        RemoveOptions o;
        row.set(o);
        const RemoveResult r = removeFromLines(row.input, o);
        EXPECT_TRUE(r.ok()) << row.name;
        EXPECT_EQ(r.lines, row.expected) << row.name << "\n got: " << r.lines.join(QLatin1Char('|')).toStdString();
    }
}

TEST(RemoveFromLines, NegativeCountIsAnErrorAndChangesNothing)
{
    const QStringList input = L({"abc", "de"});
    for (RemoveMode mode : {RemoveMode::Leading, RemoveMode::Trailing}) {
        RemoveOptions o;
        o.mode = mode;
        o.count = -1;
        const RemoveResult r = removeFromLines(input, o);
        // The error text is compared exactly as removeFromLines returns it.
        EXPECT_EQ(r.error, QStringLiteral("Podano nieprawidłową ilość znaków !!!"));
        EXPECT_EQ(r.lines, input);
    }
}

}  // namespace
