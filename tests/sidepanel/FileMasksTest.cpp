/*
 * Tests FileMasks, which decides which file names a listing shows. A name passes when any one mask
 * matches the whole name, without regard to case, Polish letters included. "*.*" and "*" also pass
 * names without a dot, "[1]" matches just "1", an empty mask list passes everything, and only
 * "*.*" counts as matching all.
 */
#include "sidepanel/FileMasks.h"

#include <gtest/gtest.h>

using namespace kalmo;

TEST(FileMasks, MatchesNamesAgainstAllMasksWithoutRegardToCase)
{
    struct Case {
        QStringList masks;
        QString name;
        bool shown;
    };
    const Case cases[] = {
        { { "*.c", "*.h" }, "main.c", true },
        { { "*.c", "*.h" }, "MAIN.H", true },
        { { "*.c", "*.h" }, "main.cpp", false },
        { { "*.c", "*.h" }, "c", false },
        { { "*.txt" }, "notatka.txt.bak", false },
        { { "?.txt" }, "a.txt", true },
        { { "?.txt" }, "ab.txt", false },
        { { "plik[1].txt" }, "plik1.txt", true },
        { { "*.zażółć" }, "x.ZAŻÓŁĆ", true },
        { { "*.*" }, "Makefile", true },
        { { "*.txt", "*" }, "Makefile", true },
        { {}, "cokolwiek", true },
    };
    // Stream text shows the masks joined with ';' and the name, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(FileMasks(c.masks).matches(c.name), c.shown)
            << c.masks.join(';').toStdString() << " " << c.name.toStdString();
    EXPECT_TRUE(FileMasks({ "*.*" }).matchesAll());
    EXPECT_FALSE(FileMasks({ "*.c" }).matchesAll());
}
