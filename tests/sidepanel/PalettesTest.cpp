/*
 * Tests the palettes functions behind the colour tab. swatches builds a named palette's column of
 * "#RRGGBB" strings, taking the defined colour's six digits and a random generator as input. names
 * lists every palette, with the random one second. definedColumn and definedValue derive the
 * defined colour's column and value from six Digits, and digitPosition maps one hex digit to 0-15.
 * colourOf parses a swatch into a QColor, and find matches a name without regard to case. Seeded
 * QRandomGenerator instances keep the random palette repeatable between runs.
 */
#include "sidepanel/Palettes.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::palettes;

namespace
{
// Six "0" digits, passed where a palette ignores the defined colour. With " Definiuj kolor" they
// give the 6-swatch column from "#FFFFFF" to "#000000".
const Digits kZeros = { "0", "0", "0", "0", "0", "0" };

// Reads exactly six characters, one Latin-1 digit each, so the argument must have at least six.
Digits digits(const char* six)
{
    Digits d;
    for (size_t i = 0; i < 6; ++i)
        d[i] = QString(QLatin1Char(six[i]));
    return d;
}
} // namespace

TEST(Palettes, EveryPaletteHasItsLengthAndEnds)
{
    QRandomGenerator random(7);
    const struct {
        const char* name;
        int length;
        const char* first;
        const char* last;
    } cases[] = {
        { " Definiuj kolor", 6, "#FFFFFF", "#000000" },
        { "Mieszanka", 204, "#990033", "#FF0000" },
        { "Odcienie", 125, "#00F0FF", "#FF00F0" },
        { "Odcienie szarości", 16, "#000000", "#FFFFFF" },
        { "Odcienie szarości 2", 78, "#ffffff", "#000000" },
        { "Paleta 1", 36, "#00FFFF", "#000000" },
        { "Paleta 2", 36, "#33FFFF", "#330000" },
        { "Paleta 3", 36, "#66FFFF", "#660000" },
        { "Paleta 4", 36, "#99FFFF", "#990000" },
        { "Paleta 5", 36, "#CCFFFF", "#CC0000" },
        { "Paleta 6", 36, "#FFFFFF", "#FF0000" },
        { "Pastele", 132, "#FFFFFF", "#8B008B" },
        { "Podstawowe kolory", 51, "#000000", "#FF0000" },
        { "Tęczowe kolory", 86, "#ff3300", "#ADEAEA" },
    };
    QStringList seen;
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QStringList column = swatches(name, kZeros, random);
        ASSERT_EQ(column.size(), c.length) << c.name;
        EXPECT_EQ(column.first(), QString::fromLatin1(c.first)) << c.name;
        EXPECT_EQ(column.last(), QString::fromLatin1(c.last)) << c.name;
        for (const QString& s : column)
            EXPECT_TRUE(colourOf(s).isValid()) << c.name << ' ' << s.toStdString();
        seen << name;
    }
    // names() has the same order as the table apart from the random palette's name, which sits at
    // index 1.
    seen.insert(1, randomName());
    EXPECT_EQ(names(), seen);

    // Spot checks inside the generated runs and the repeated swatch of "Mieszanka".
    const QStringList shades = swatches(QStringLiteral("Odcienie"), kZeros, random);
    EXPECT_EQ(shades.mid(14, 3), (QStringList { "#0010FF", "#0000FF", "#1000FF" }));
    const QStringList basic = swatches(QStringLiteral("Podstawowe kolory"), kZeros, random);
    EXPECT_EQ(basic.mid(15, 6), (QStringList { "#0000FF", "#0033FF", "#0099FF", "#00FFCC", "#00FF66", "#00FF00" }));
    const QStringList mixed = swatches(QStringLiteral("Mieszanka"), kZeros, random);
    // "#cc3399" appears twice in "Mieszanka".
    EXPECT_EQ(mixed.count(QStringLiteral("#cc3399")), 2);
    EXPECT_EQ(mixed.at(1), QStringLiteral("#ff3366"));
    // The lower-case "paleta 1" finds "Paleta 1", so swatches also looks names up without regard
    // to case.
    const QStringList p1 = swatches(QStringLiteral("paleta 1"), kZeros, random);
    EXPECT_EQ(p1.mid(0, 3), (QStringList { "#00FFFF", "#00FFCC", "#00FF99" }));
    EXPECT_EQ(p1.at(34), QStringLiteral("#000033"));
    // An unknown name gives an empty column, not an error.
    EXPECT_TRUE(swatches(QStringLiteral("Paleta 7"), kZeros, random).isEmpty());
}

TEST(Palettes, DefinedColourLightensInStepsOfThree)
{
    const struct {
        const char* digits;
        QStringList column;
    } cases[] = {
        { "000000", { "#FFFFFF", "#CCCCCC", "#999999", "#666666", "#333333", "#000000" } },
        { "808080", { "#FFFFFF", "#FCFCFC", "#F9F9F9", "#E6E6E6", "#B3B3B3", "#808080", "#000000" } },
        { "FF0000", { "#FFFFFF", "#FFCCCC", "#FF9999", "#FF6666", "#FF3333", "#FF0000", "#000000" } },
        { "123456", { "#FFFFFF", "#DEFFFF", "#ABCDEF", "#789ABC", "#456789", "#123456", "#000000" } },
        { "FFFFFF", { "#FFFFFF", "#FFFFFF", "#000000" } },
        { "FFFFFE", { "#FFFFFF", "#FFFFFE", "#000000" } },
        // A lower-case digit counts as position 0 for the steps.
        { "a00000", { "#FFFFFF", "#CCCCCC", "#999999", "#666666", "#333333", "#000000", "#000000" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(definedColumn(digits(c.digits)), c.column) << c.digits;
    // The value repeats the digits in the case given, while colourOf parses them without regard to
    // case.
    EXPECT_EQ(definedValue(digits("a0b0C0")), QStringLiteral("#a0b0C0"));
    EXPECT_EQ(colourOf(QStringLiteral("#a0b0C0")), QColor(0xa0, 0xb0, 0xc0));
    QRandomGenerator random(1);
    // The defined colour's name also matches in capitals, and swatches then returns the 7-swatch
    // definedColumn of "FF0000".
    EXPECT_EQ(swatches(QStringLiteral(" DEFINIUJ KOLOR"), digits("FF0000"), random).size(), 7);

    const struct {
        QString text;
        int position;
    } positions[]
        = { { "0", 0 }, { "9", 9 }, { "A", 10 }, { "F", 15 }, { "a", 0 }, { "G", 0 }, { "", 0 }, { "1A", 0 } };
    // Only a single '0'-'9' or 'A'-'F' has a position. Lower case, other letters, empty text and
    // two characters all give 0.
    for (const auto& p : positions)
        EXPECT_EQ(digitPosition(p.text), p.position) << p.text.toStdString();
}

TEST(Palettes, RandomColoursNeverHoldF)
{
    // Digits 0-9 and A-E only: no random swatch contains F.
    const QRegularExpression allowed(QStringLiteral("^#[0-9A-E]{6}$"));
    QRandomGenerator random(42);
    for (int run = 0; run < 50; ++run) {
        const QStringList column = swatches(randomName(), kZeros, random);
        // Each random column has 48 swatches. The 50 runs share one generator, so each run draws
        // fresh values.
        ASSERT_EQ(column.size(), 48);
        for (const QString& s : column)
            ASSERT_TRUE(allowed.match(s).hasMatch()) << s.toStdString();
    }
    QRandomGenerator a(5), b(6);
    // Seeds 5 and 6 give different columns.
    EXPECT_NE(swatches(randomName(), kZeros, a), swatches(randomName(), kZeros, b));
}

TEST(Palettes, FindsNamesWithoutRegardToCase)
{
    EXPECT_EQ(find(QStringLiteral("tęczowe KOLORY")), QStringLiteral("Tęczowe kolory"));
    // The leading space of " Definiuj kolor" is optional when searching, and the result gives the
    // stored name with its space.
    EXPECT_EQ(find(QStringLiteral("Definiuj kolor")), QStringLiteral(" Definiuj kolor"));
    EXPECT_EQ(find(QStringLiteral(" definiuj kolor")), QStringLiteral(" Definiuj kolor"));
    // "Paleta" alone matches none of "Paleta 1"-"Paleta 6": names match whole, not by prefix.
    EXPECT_FALSE(find(QStringLiteral("Paleta")).has_value());
    EXPECT_FALSE(colourOf(QStringLiteral("#12345G")).isValid());
}
