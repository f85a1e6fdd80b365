/*
 * Exercises SearchPattern, built from a pattern and SearchOptions: findForward and findBackward
 * look for a match inside a from–to range of a text and return an optional match with start,
 * length and end(), replacementFor expands a replacement for one match, and replaceAll rewrites a
 * range and reports the new text and a count. Most checks run on kText, three lines joined by CR
 * LF with Polish letters in both cases, and the last one times replaceAll on a large text.
 */
#include "textops/SearchEngine.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

const QString kText = QStringLiteral("Ala ma kota.\r\nKOT ma Alę, kotek też.\r\nżółw Żółw");

struct FindCase {
    const char* name;
    const char16_t* pattern;
    SearchOptions options;
    QList<int> starts;  // every forward match
};

// Collects every forward match start; after an empty match the search moves on one character so
// the loop still ends.
QList<int> allStarts(const SearchPattern& p, const QString& text)
{
    QList<int> out;
    int from = 0;
    while (auto m = p.findForward(text, from, text.size())) {
        out << m->start;
        from = m->end() > m->start ? m->end() : m->start + 1;
    }
    return out;
}

TEST(SearchEngine, OptionsDecideWhatMatches)
{
    // Worked rows: with whole words only "KOT" at 14 stands alone; "ż" as a whole word finds
    // nothing because both lower-case occurrences sit inside "też" and "żółw"; "a." as plain text
    // only matches the end of "kota." at 10; "ż.*" from 34 stops at the CR after "ż.", while the
    // match at 38 runs to the end of the text and so takes in the "Ż" at 43.
    const FindCase cases[] = {
        {"case-insensitive", u"kot", {}, {7, 14, 26}},
        {"match case", u"kot", {.matchCase = true}, {7, 26}},
        {"whole words", u"kot", {.wholeWords = true}, {14}},
        {"Polish letters fold their case", u"ŻÓŁW", {}, {38, 43}},
        {"Polish letters are word characters", u"ż", {.wholeWords = true}, {}},
        {"plain text is not a pattern", u"a.", {}, {10}},
        {"regular expression", u"k[oO]t\\w*", {.regularExpression = true}, {7, 14, 26}},
        {"regular expression, whole words", u"ko\\w", {.wholeWords = true, .regularExpression = true}, {14}},
        {"$ matches before CR LF", u"\\.$", {.regularExpression = true}, {11, 35}},
        {"^ matches after CR LF", u"^\\w+", {.regularExpression = true}, {0, 14, 38}},
        {"dot stops at the line break", u"ż.*", {.regularExpression = true}, {34, 38}},
    };
    for (const FindCase& c : cases) {
        const SearchPattern p(QString::fromUtf16(c.pattern), c.options);
        ASSERT_TRUE(p.isValid()) << c.name;
        EXPECT_EQ(allStarts(p, kText), c.starts) << c.name;
    }
}

TEST(SearchEngine, RangesAndDirections)
{
    const SearchPattern p(QStringLiteral("ma"), {});
    // Forward from an offset, and a match crossing the range's end is not found.
    EXPECT_EQ(p.findForward(kText, 5, kText.size())->start, 18);
    // "ma" at 4 ends at 6, past the range end 5, so it is not found; with end 6 it is.
    EXPECT_FALSE(p.findForward(kText, 0, 5));
    EXPECT_EQ(p.findForward(kText, 0, 6)->start, 4);
    // Backward: the last match inside the range.
    EXPECT_EQ(p.findBackward(kText, 0, kText.size())->start, 18);
    // With end 18 the match starting at 18 lies outside, so the earlier one at 4 is returned.
    EXPECT_EQ(p.findBackward(kText, 0, 18)->start, 4);
    EXPECT_FALSE(p.findBackward(kText, 0, 5));
    // Whole words see the text before the range: "ota" inside "kota" is not a word of its own.
    const SearchPattern word(QStringLiteral("ota"), {.wholeWords = true});
    // The range begins at 8, yet the "k" at 7 still counts as a word character before "ota".
    EXPECT_FALSE(word.findForward(kText, 8, kText.size()));
}

TEST(SearchEngine, MalformedPatternReportsItsErrorAndMatchesNothing)
{
    const SearchPattern p(QStringLiteral("ab(c"), {.regularExpression = true});
    EXPECT_FALSE(p.isValid());
    EXPECT_TRUE(p.errorString().startsWith(QStringLiteral("Błędne wyrażenie regularne: "))) << p.errorString().toStdString();
    EXPECT_FALSE(p.findForward(QStringLiteral("ab(c"), 0, 4));
    // An invalid pattern leaves the range untouched and counts zero replacements.
    const ReplaceAllResult r = p.replaceAll(QStringLiteral("ab(c"), 0, 4, QStringLiteral("x"));
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.text, QStringLiteral("ab(c"));
    // The same characters as plain text are fine.
    EXPECT_TRUE(SearchPattern(QStringLiteral("ab(c"), {}).isValid());
}

TEST(SearchEngine, ReplacementTexts)
{
    const QString text = QStringLiteral("Jan Kowalski");
    const struct {
        const char* name;
        const char16_t* pattern;
        const char16_t* replacement;
        bool regex;
        const char16_t* expected;
    } cases[] = {
        {"groups", u"(\\w+) (\\w+)", u"$2, $1", true, u"Kowalski, Jan"},
        {"braced group and whole match", u"(\\w+) (\\w+)", u"${2}-$&", true, u"Kowalski-Jan Kowalski"},
        {"backslash groups and escapes", u"(\\w+) (\\w+)", u"\\2\\t\\$\\\\", true, u"Kowalski\t$\\"},
        {"\\n is a line break", u" ", u"\\n", true, u"Jan\r\nKowalski"},
        {"plain replacement is literal", u" ", u"$1\\n", false, u"Jan$1\\nKowalski"},
    };
    for (const auto& c : cases) {
        const SearchPattern p(QString::fromUtf16(c.pattern), {.matchCase = true, .regularExpression = c.regex});
        const auto m = p.findForward(text, 0, text.size());
        ASSERT_TRUE(m) << c.name;
        QString out = text;
        // replacementFor only yields the text for one match; the test splices it over the match
        // itself.
        out.replace(m->start, m->length, p.replacementFor(text, *m, QString::fromUtf16(c.replacement)));
        EXPECT_EQ(out, QString::fromUtf16(c.expected)) << c.name;
    }
}

TEST(SearchEngine, ReplaceAllKeepsTheTextOutsideTheRange)
{
    const QString text = QStringLiteral("aXa aXa aXa");
    const SearchPattern p(QStringLiteral("x"), {});
    // The range 4 to 7 covers the middle "aXa" only, so one match is counted and the returned text
    // is that range rewritten, "a--a".
    ReplaceAllResult r = p.replaceAll(text, 4, 7, QStringLiteral("--"));
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.text, QStringLiteral("a--a"));
    r = p.replaceAll(text, 0, text.size(), QString());
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.text, QStringLiteral("aa aa aa"));
    // Empty matches advance instead of looping.
    const SearchPattern empty(QStringLiteral("^"), {.regularExpression = true});
    // "^" matches empty at the start of each line; one insertion per line shows the pass moved
    // past each empty match.
    r = empty.replaceAll(QStringLiteral("a\r\nb"), 0, 4, QStringLiteral("> "));
    EXPECT_EQ(r.text, QStringLiteral("> a\r\n> b"));
}

TEST(SearchEngine, ReplaceAllOnALargeTextIsLinear)
{
    // About 50 MB of UTF-16 text with 100 000 matches.
    const QString line = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod\r\n");
    QString text;
    const int lines = 350000;
    text.reserve(line.size() * lines + 16);
    for (int i = 0; i < lines; ++i) {
        text += line;
        // i % 3 == 0 holds about 116 667 times below 350 000, so the i / 3 bound caps the needles
        // at exactly 100 000, each followed by a space so it stands as a whole word.
        if (i % 3 == 0 && i / 3 < 100000)
            text += QStringLiteral("NEEDLE ");
    }
    QElapsedTimer clock;
    // The clock starts after the text is built, so only pattern construction and replaceAll are
    // timed.
    clock.start();
    const SearchPattern p(QStringLiteral("needle"), {.wholeWords = true});
    const ReplaceAllResult r = p.replaceAll(text, 0, text.size(), QStringLiteral("pin"));
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(r.count, 100000);
    // "needle" matches "NEEDLE" case-folded and becomes "pin", three characters shorter per match.
    EXPECT_EQ(r.text.size(), text.size() - 100000 * 3);
    // Generous bound for a loaded machine; a quadratic pass would take minutes.
    EXPECT_LT(ms, 20000);
}

}  // namespace
