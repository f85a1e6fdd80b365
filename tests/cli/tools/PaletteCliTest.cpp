/*
 * Runs the palette command under a UTF-8 locale with a palette name and optional --digits. It
 * compares the printed column of colour codes, one per line, and checks that unknown names and bad
 * digits are refused with status 2.
 */
#include "support/KalmoText.h"

#include <gtest/gtest.h>

using namespace kalmo;
using kalmo::test::runKalmoText;

TEST(PaletteCli, PrintsTheSwatchColumn)
{
    // The locale makes the Polish palette names decode correctly from the command line.
    const QStringList utf8 { "LC_ALL=C.UTF-8" };
    // Names still match with a leading space or different case. In the defining palette each hex
    // digit of --digits climbs by 3 per row and is clamped at F. So 123456 gives 456789, 789ABC,
    // ABCDEF and then DEFFFF, with white first and black last.
    const struct {
        QStringList args;
        QString output;
    } cases[] = {
        { { "palette", " Definiuj kolor", "--digits", "123456" },
            "#FFFFFF\n#DEFFFF\n#ABCDEF\n#789ABC\n#456789\n#123456\n#000000\n" },
        { { "palette", "definiuj kolor" }, "#FFFFFF\n#CCCCCC\n#999999\n#666666\n#333333\n#000000\n" },
        { { "palette", "definiuj kolor", "--digits", "ffffff" },
            "#FFFFFF\n#CCCCCC\n#999999\n#666666\n#333333\n#000000\n#000000\n" },
        { { "palette", "Odcienie szarości" },
            "#000000\n#111111\n#222222\n#333333\n#444444\n#555555\n#666666\n#777777\n#888888\n#999999\n"
            "#AAAAAA\n#BBBBBB\n#CCCCCC\n#DDDDDD\n#EEEEEE\n#FFFFFF\n" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args, {}, utf8);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.text(), c.output) << c.args.join('|').toStdString();
    }
    const auto rainbow = runKalmoText({ "palette", "Tęczowe kolory" }, {}, utf8).text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rainbow.size(), 86);
    EXPECT_EQ(rainbow.at(20), QStringLiteral("#4F4F2f"));
    // Random colours cannot be compared exactly. So only the count of 48 lines and the absence of
    // any F digit are checked.
    const auto random = runKalmoText({ "palette", "kolory losowe" }, {}, utf8).text();
    EXPECT_EQ(random.count('\n'), 48);
    EXPECT_FALSE(random.contains('F'));
}

TEST(PaletteCli, RefusesUnknownNamesAndDigits)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        { { "palette" }, "Podaj nazwę palety" },
        { { "palette", "Paleta 9" }, "Nieznana paleta" },
        { { "palette", " Definiuj kolor", "--digits", "12345" }, "--digits" },
        { { "palette", " Definiuj kolor", "--digits", "12345G" }, "--digits" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args, {}, { "LC_ALL=C.UTF-8" });
        // Each refusal is an option error, so every case expects status 2. Digits must be exactly
        // six hex characters, so five digits or a G are rejected.
        EXPECT_EQ(r.status, 2) << c.args.join('|').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}
