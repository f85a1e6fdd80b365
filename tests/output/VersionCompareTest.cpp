/*
 * Tests version comparison. A version must be exactly four dot-separated non-negative numbers,
 * compared one by one, with surrounding spaces and line ends ignored. Anything that does not parse
 * gives nullopt instead of a verdict, including a number too large to read.
 */
#include "output/VersionCompare.h"

#include <gtest/gtest.h>

using namespace kalmo;

TEST(VersionCompare, FirstDifferingNumberDecides)
{
    const struct {
        const char* running;
        const char* offered;
        std::optional<bool> newer;
    } cases[] = {
        { "2.0.0.0", "2.0.0.0", false },
        { "2.0.0.0", "2.0.0.1", true },
        { "2.0.0.5", "1.9.0.6", false }, // an older version with a larger last number
        { "1.9.0.6", "2.0.0.5", true },
        { "2.0.9.9", "2.1.0.0", true },
        { "2.1.0.0", "2.0.9.9", false },
        { "2.0.0.10", "2.0.0.9", false },
        { "2.0.0.9", "2.0.0.10", true },
        { " 2.0.0.0 ", "2.0.0.1\r\n", true },
        { "2.0.0.0", "2.1", std::nullopt },
        { "2.0.0.0", "2.0.0.0.1", std::nullopt },
        { "2.0.0.0", "2.0.x.0", std::nullopt },
        { "2.0.0.0", "2.0..0", std::nullopt },
        { "2.0.0.0", "2.0.-1.0", std::nullopt },
        { "2.0.0.0", "", std::nullopt },
        { "abc", "2.0.0.0", std::nullopt },
        { "2.0.0.0", "2.0.0.9999999999", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(version::isNewer(QString::fromLatin1(c.running), QString::fromLatin1(c.offered)), c.newer)
            << c.running << " -> " << c.offered;
    EXPECT_EQ(version::parse(QStringLiteral("10.20.30.40")), (version::Version { 10, 20, 30, 40 }));
}
