/*
 * Exercises the low-level conversions the settings share. Integer colour codes convert to QColor
 * and back, and system codes resolve against a palette. HTML colour text converts in both
 * directions, and four-flag font styles pack into codes 0 to 15. Also checked are the self-inverse
 * password scramble and the program's version, caption and title strings. No test here prepares a
 * settings store.
 */
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

TEST(ColourCodes, ExplicitColoursAreStoredWithRedInTheLowByte)
{
    // Codes keep red in the low byte, so 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(colourFromCode(255), QColor(255, 0, 0));
    EXPECT_EQ(colourFromCode(0xC0C0C0), QColor(192, 192, 192));
    EXPECT_EQ(colourFromCode(0x00123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(codeFromColour(QColor(0x56, 0x34, 0x12)), 0x00123456);
    EXPECT_FALSE(colourFromCode(kColourNone).isValid());
    EXPECT_EQ(codeFromColour(QColor()), kColourNone);
}

TEST(ColourCodes, SystemColoursComeFromThePalette)
{
    QPalette p;
    p.setColor(QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Text, QColor(4, 5, 6));
    p.setColor(QPalette::Highlight, QColor(7, 8, 9));
    p.setColor(QPalette::Button, QColor(10, 11, 12));
    // System codes map to palette roles: kSysWindow to Base, kSysWindowText to Text, kSysHighlight
    // to Highlight and kSysButtonFace to Button.
    EXPECT_EQ(colourFromCode(kSysWindow, p), QColor(1, 2, 3));
    EXPECT_EQ(colourFromCode(kSysWindowText, p), QColor(4, 5, 6));
    EXPECT_EQ(colourFromCode(kSysHighlight, p), QColor(7, 8, 9));
    EXPECT_EQ(colourFromCode(kSysButtonFace, p), QColor(10, 11, 12));
    EXPECT_EQ(colourToHtml(kSysWindow, p), QStringLiteral("#010203"));
}

TEST(ColourCodes, HtmlTextConvertsBothWays)
{
    struct Row {
        const char* text;
        std::optional<qint32> code;
    };
    // HTML text is six hex digits with an optional leading #, in either letter case, and the
    // stored code is byte-swapped, so #FF0000 gives 0x0000FF; five or seven digits, a non-hex
    // digit or an empty string give nullopt.
    const Row rows[] = {
        {"#FF0000", 0x0000FF}, {"00ff00", 0x00FF00}, {"#0000FF", 0xFF0000}, {"#a1B2c3", 0xC3B2A1},
        {"#12345", std::nullopt}, {"#GG0000", std::nullopt}, {"", std::nullopt}, {"#1234567", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(htmlToColour(QString::fromLatin1(r.text)), r.code) << r.text;
    EXPECT_EQ(colourToHtml(0xC3B2A1), QStringLiteral("#A1B2C3"));
}

TEST(FontStyleCodes, EveryCodeRoundTripsAndOthersArePlain)
{
    // Codes 1 to 4 set one flag each, 5 to 10 set two, 11 to 14 set three, and 15 sets all four,
    // with the flags in FontStyle member order.
    const FontStyle expected[16] = {
        {}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1},
        {0, 1, 1, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},
    };
    for (int code = 0; code < 16; ++code) {
        EXPECT_EQ(fontStyleFromCode(code), expected[code]) << code;
        EXPECT_EQ(codeFromFontStyle(expected[code]), code);
        QFont f;
        applyFontStyle(f, expected[code]);
        // Applying a style to a QFont and reading it back must give the same code, so QFont keeps
        // all four flags.
        EXPECT_EQ(codeFromFontStyle(fontStyleOf(f)), code);
    }
    // Codes outside 0 to 15 decode to the plain style instead of failing.
    for (int code : {16, -1, 255})
        EXPECT_EQ(fontStyleFromCode(code), FontStyle{}) << code;
}

TEST(PasswordScrambling, TheTransformIsItsOwnInverse)
{
    // The 255- and 300-character strings carry the position counter past 255, and the empty string
    // must stay empty.
    for (const QString& password : {QString(), QStringLiteral("abc"), QStringLiteral("zażółć gęślą"),
                                    QString(255, QLatin1Char('x')), QString(300, QLatin1Char('y'))}) {
        const QString stored = scramble(password, kPasswordKey);
        EXPECT_EQ(stored.size(), password.size());
        EXPECT_EQ(scramble(stored, kPasswordKey), password);
        if (!password.isEmpty()) {
            EXPECT_NE(stored, password);
        }
    }
    // Position counts from 1: 'a' (0x61) ^ key ^ 1.
    EXPECT_EQ(scramble(QStringLiteral("a"), 0x5A).at(0).unicode(), 0x61 ^ 0x5A ^ 1);
}

TEST(ProgramIdentity, VersionHasFourNumbers)
{
    const QStringList parts = programVersion().split(QLatin1Char('.'));
    ASSERT_EQ(parts.size(), 4);
    for (const QString& p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(programVersion(), QStringLiteral("2.0.0.0"));
    EXPECT_EQ(programCaption(), QStringLiteral("Kalmo 2.0"));
    EXPECT_EQ(applicationTitle(), QStringLiteral("Kalmo 2.0 - The Best Pad"));
}

}  // namespace
