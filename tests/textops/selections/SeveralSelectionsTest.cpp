// Dealing a clipboard out to several carets, and finding the next occurrence of the selected
// text that no selection holds yet.

#include "textops/SeveralSelections.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::textops;

// linesForCarets hands back one string per caret only when the clipboard splits into exactly as
// many lines as there are carets, and std::nullopt otherwise. CR LF, LF and CR all end a line. One
// final break closes the last line instead of opening an empty one, so "a\r\nb\r\n\r\n" is three
// lines and fails for two carets. A single caret gets nullopt even when the text is one line.
TEST(LinesForCarets, OneLineForEachCaretOnlyWhenTheCountsMatch)
{
    const struct {
        const char* name;
        const char* clipboard;
        int carets;
        std::optional<QStringList> want;
    } cases[] = {
        { "three lines, three carets", "a\r\nb\r\nc", 3, QStringList { "a", "b", "c" } },
        { "a final break closes the last line", "a\r\nb\r\nc\r\n", 3, QStringList { "a", "b", "c" } },
        { "LF and CR breaks too", "a\nb\rc", 3, QStringList { "a", "b", "c" } },
        { "empty lines count", "\r\n\r\nx", 3, QStringList { "", "", "x" } },
        { "Polish letters stay whole", "żółw\nźdźbło", 2,
            QStringList { QString::fromUtf8("żółw"), QString::fromUtf8("źdźbło") } },
        { "fewer lines than carets", "a\r\nb", 3, std::nullopt },
        { "more lines than carets", "a\r\nb\r\nc\r\nd", 3, std::nullopt },
        { "two final breaks leave an empty last line", "a\r\nb\r\n\r\n", 2, std::nullopt },
        { "one caret takes the whole text", "a", 1, std::nullopt },
        { "one line for several carets", "abc", 3, std::nullopt },
        { "an empty clipboard", "", 2, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesForCarets(QString::fromUtf8(c.clipboard), c.carets), c.want) << c.name;
}

// Occurrences of "abc" in the text start at 0, 5, 9, 17 and 20, and "ABC" starts at 13. The search
// begins at from itself, so from 0 returns 0. When nothing free lies at or after from, it wraps to
// the start, so from 99 finds the "x" at 4. A taken range blocks any occurrence it overlaps. An
// empty range, a caret, blocks one only when it lies strictly inside, so {6,6} blocks 5..8 but
// {5,5} does not. -1 means nothing is free.
TEST(NextFreeOccurrence, SearchesOnFromTheSelectionAndWrapsPastWhatIsTaken)
{
    //                              0         1         2
    //                              01234567890123456789012
    const std::string_view text = "abc xabc abc ABC abcabc";
    const struct {
        const char* name;
        const char* needle;
        qsizetype from;
        std::vector<ByteRange> taken;
        qsizetype want;
    } cases[] = {
        { "the next one after the selection", "abc", 3, { { 0, 3 } }, 5 },
        { "inside a longer word too", "abc", 0, {}, 0 },
        { "case matters", "ABC", 0, {}, 13 },
        { "taken occurrences are passed over", "abc", 3, { { 0, 3 }, { 5, 8 } }, 9 },
        { "wraps to the start", "abc", 20, { { 17, 20 }, { 20, 23 } }, 0 },
        { "wraps past taken ones at the start", "abc", 23, { { 0, 3 }, { 5, 8 }, { 17, 20 }, { 20, 23 } }, 9 },
        { "adjacent occurrences are both found", "abc", 18, { { 17, 20 } }, 20 },
        { "a caret inside an occurrence takes it", "abc", 3, { { 0, 3 }, { 6, 6 } }, 9 },
        { "a caret at its edge does not", "abc", 3, { { 0, 3 }, { 5, 5 } }, 5 },
        { "every occurrence taken", "ABC", 16, { { 13, 16 } }, -1 },
        { "no occurrence at all", "xyz", 0, {}, -1 },
        { "an empty needle", "", 0, {}, -1 },
        { "a needle longer than the text", "abc xabc abc ABC abcabc!", 0, {}, -1 },
        { "from beyond the end wraps", "x", 99, {}, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextFreeOccurrence(text, c.needle, c.from, c.taken), c.want) << c.name;
}

TEST(NextFreeOccurrence, AnOccurrenceAcrossTheStartingPointIsFoundLast)
{
    // "aa" starting at 1 straddles the starting point 2: it is reached only after wrapping.
    EXPECT_EQ(nextFreeOccurrence("aaa", "aa", 2, {}), 0);
    // An occurrence that shares characters with a selection is not free.
    EXPECT_EQ(nextFreeOccurrence("aaa", "aa", 2, { { 0, 2 } }), -1);
    // Neither range shares a character with the occurrence 1..3: {0,1} ends where that occurrence
    // starts, and the caret {1,1} sits on its edge.
    EXPECT_EQ(nextFreeOccurrence("aaa", "aa", 2, { { 0, 1 }, { 1, 1 } }), 1);
}
