/*
 * Tests separator lines: a pattern repeated whole until it reaches the line length, and the list
 * of patterns offered in the submenu.
 */
#include "textops/SeparatorLines.h"

#include <gtest/gtest.h>

using namespace kalmo;

namespace {

TEST(SeparatorLines, RepeatedUntilTheLineLengthIsReached)
{
    const struct {
        const char16_t* pattern;
        int width;
        const char16_t* expected;
    } cases[] = {
        {u"«§»", 10, u"«§»«§»«§»«§»"},
        {u":-) ", 10, u":-) :-) :-) "},
        {u"ab", 5, u"ababab"},
        {u"-", 10, u"----------"},
        {u"«§»", 0, u"«§»"},
        {u"ab", -3, u"ab"},
        {u"", 10, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(separatorLine(QString::fromUtf16(c.pattern), c.width), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString() << " / " << c.width;
    // Only whole copies are used, so the line may run past the width: reaching 100 needs 34 copies
    // of a three-character pattern, giving 102.
    EXPECT_EQ(separatorLine(QStringLiteral("«§»"), 100).size(), 102);
    EXPECT_EQ(separatorLine(QStringLiteral("-"), 100).size(), 100);
}

TEST(SeparatorLines, TheSubmenuItems)
{
    const auto& items = separatorItems();
    ASSERT_EQ(items.size(), 33u);
    EXPECT_EQ(items.front().pattern, QStringLiteral("«§»"));
    EXPECT_EQ(items.at(3).pattern, QStringLiteral("«» "));
    EXPECT_EQ(items.at(25).pattern, QStringLiteral(":-) "));
    EXPECT_EQ(items.at(26).pattern, QStringLiteral(" \"-_-\""));
    EXPECT_EQ(items.back().pattern, QStringLiteral("•"));
    for (const SeparatorItem& item : items) {
        EXPECT_FALSE(item.caption.isEmpty()) << item.name.toStdString();
        // Each caption must show its pattern, compared without the spaces that some patterns start
        // or end with.
        EXPECT_TRUE(item.caption.contains(item.pattern.trimmed())) << item.name.toStdString();
    }
}

}  // namespace
