// What a line does to the folding depth, from the colouring engine's folding regions.

#include "syntax/HighlighterSet.h"
#include "syntax/StyledRuns.h"

#include <gtest/gtest.h>

using namespace kalmo::syntax;

// low is the deepest point relative to the line's start, and net is the change at the line's end:
// "} else {" dips to -1 and comes back to 0, while "{ { }" never goes below 0 and ends at 1.
TEST(FoldCount, RegionsOfOneLine)
{
    HighlighterSet set;
    const struct {
        const char* component;
        const char* line;
        int low, net;
    } cases[] = {
        { "SynCppSyn1", "int a = 1;", 0, 0 },
        { "SynCppSyn1", "void f() {", 0, 1 },
        { "SynCppSyn1", "}", -1, -1 },
        { "SynCppSyn1", "} else {", -1, 0 },
        { "SynCppSyn1", "{ { }", 0, 1 },
        { "SynCppSyn1", "struct A {};", 0, 0 },
        // Braces in a string or a line comment are text.
        { "SynCppSyn1", "s = \"{\"; // {", 0, 0 },
        { "SynCppSyn1", "/* open", 0, 1 },
        // Block containers and comments fold; paragraphs and the document's frame do not.
        { "SynHTMLSyn1", "<div><ul>", 0, 2 },
        { "SynHTMLSyn1", "</ul></div>", -2, -2 },
        { "SynHTMLSyn1", "<p>text</p>", 0, 0 },
        { "SynHTMLSyn1", "<html><body><p>", 0, 0 },
        { "SynHTMLSyn1", "<!-- note", 0, 1 },
    };
    for (const auto& c : cases) {
        // A new styler for each case means that no state from an earlier line, such as an open
        // comment, carries over.
        LineStyler styler(set.styles(QString::fromLatin1(c.component)));
        styler.styleLine(QString::fromUtf8(c.line), {}, nullptr);
        // lastFold reports the regions of the line that was just styled.
        const LineFold fold = styler.lastFold();
        EXPECT_EQ(fold.low, c.low) << c.component << ": " << c.line;
        EXPECT_EQ(fold.net, c.net) << c.component << ": " << c.line;
    }
}

// The table shows that the level stays at the starting depth unless the line closes and then
// reopens, when it drops to start plus low; the end depth is start plus net but never below zero,
// and opens holds where the end depth exceeds the level.
TEST(FoldCount, LevelsFromTheDepthBeforeTheLine)
{
    const struct {
        const char* what;
        LineFold fold;
        int start;
        int level, end;
        bool opens;
    } cases[] = {
        { "plain line", { 0, 0 }, 2, 2, 2, false },
        { "opening brace", { 0, 1 }, 2, 2, 3, true },
        { "closing brace stays in its block", { -1, -1 }, 3, 3, 2, false },
        { "} else { closes and reopens", { -1, 0 }, 3, 2, 3, true },
        { "} {{ opens two from one level lower", { -1, 1 }, 3, 2, 4, true },
        { "more closed than opened never goes below zero", { -3, -3 }, 1, 1, 0, false },
        { "} else { at the top level", { -1, 0 }, 0, 0, 0, false },
    };
    for (const auto& c : cases) {
        // For example, "} {{" at depth 3 with low -1 and net 1 gives level 2 and end 4.
        EXPECT_EQ(c.fold.level(c.start), c.level) << c.what;
        EXPECT_EQ(c.fold.endDepth(c.start), c.end) << c.what;
        EXPECT_EQ(c.fold.opens(c.start), c.opens) << c.what;
    }
}
