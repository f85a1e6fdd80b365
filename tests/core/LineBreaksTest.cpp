/*
 * Checks splitAtAnyBreak, which cuts text at CR LF, LF or a lone CR and reports through its
 * out-parameter whether the text ended with a break.
 */
#include "core/LineBreaks.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace kalmo {
namespace {

TEST(LineBreaks, EveryStyleEndsALineAndAFinalBreakStartsNone)
{
    struct Case {
        const char* text;
        QStringList lines;
        bool finalBreak;
    };
    // A trailing break sets the flag instead of adding an empty line, so a lone CR LF is one empty
    // line, and CR followed by CR LF is two breaks.
    const Case cases[] = {
        {"", {}, false},
        {"a", {"a"}, false},
        {"\r\n", {""}, true},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, false},
        {"a\n\r\nb\r", {"a", "", "b"}, true},
        {"\r\r\n\n", {"", "", ""}, true},
        {"a\n\rb", {"a", "", "b"}, false},  // LF then CR is two breaks, not one
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected value, so the check fails unless the
        // call writes it.
        bool finalBreak = !c.finalBreak;
        EXPECT_EQ(splitAtAnyBreak(QString::fromLatin1(c.text), &finalBreak), c.lines) << QByteArray(c.text).toHex().constData();
        EXPECT_EQ(finalBreak, c.finalBreak) << QByteArray(c.text).toHex().constData();
    }
}

}  // namespace
}  // namespace kalmo
