// Very long lines are left unformatted and cut into words for the editor control: which stretches
// count as long, and the style each byte gets.

#include "syntax/StyledRuns.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace kalmo::syntax;

namespace
{
using Stretches = std::vector<std::pair<qsizetype, qsizetype>>;
// The longest line that is not long.
const qsizetype kLongest = 3 * static_cast<qsizetype>(kLongLine);
} // namespace

TEST(LongLines, FoundBetweenEveryKindOfLineBreak)
{
    const std::string atLimit(static_cast<size_t>(kLongest), 'a');
    const std::string over(static_cast<size_t>(kLongest) + 1, 'b');
    const qsizetype n = kLongest;
    const struct {
        const char* name;
        std::string text;
        Stretches expected;
    } cases[] = {
        { "none", "a\nb\r\nc\rd", {} },
        { "at the limit", atLimit + "\n", {} },
        { "one over, last without break", "x\n" + over, { { 2, 2 + n + 1 } } },
        { "LF", over + "\n" + atLimit + "\n" + over + "\n", { { 0, n + 1 }, { 2 * n + 3, 3 * n + 4 } } },
        { "CR LF", "x\r\n" + over + "\r\nz", { { 3, n + 4 } } },
        // Old Mac files break with CR alone: a long stretch between LFs may be many short lines.
        { "CR only, all short", atLimit + "\r" + atLimit + "\r" + atLimit, {} },
        { "CR only, one long", atLimit + "\r" + over + "\r" + "y", { { n + 1, 2 * n + 2 } } },
        { "empty", "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(longLines(c.text.data(), static_cast<qsizetype>(c.text.size())), c.expected) << c.name;
}

TEST(LongLines, WordsKeepStyleZeroAndWhatIsBetweenThemTakesTheTwin)
{
    const struct {
        const char* text;
        const char* styles; // '0' or 't' per byte
    } cases[] = {
        { "ab cd", "00t00" },
        { "x_1.y-z", "000t0t0" },
        // Letters beyond ASCII are word letters; their continuation bytes follow the lead.
        { "\xC5\xBC\xC3\xB3\xC5\x82w, \xC5\x81", "0000000tt00" },
        // A stretch that starts in the middle of a character.
        { "\xBC" "a b", "00t0" },
        { "\t(\"", "ttt" },
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        std::string styles(text.size(), '?');
        splitLongLine(reinterpret_cast<const unsigned char*>(text.data()), static_cast<qsizetype>(text.size()), 't',
            styles.data());
        for (char& s : styles)
            if (s == '\0')
                s = '0';
        EXPECT_EQ(styles, c.styles) << c.text;
    }
}
