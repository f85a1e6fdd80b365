// The colour scheme's palettes, the contrast arithmetic, and which colour a stored setting gives
// under a scheme: defaults follow the scheme, colours the user chose stay, paper is white.

#include "settings/Catalogue.h"
#include "settings/ColourScheme.h"
#include "settings/CommonHelpers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Gives a printable form for comparisons and failure output; an invalid QColor prints as (none),
// so a missing colour compares equal to an expected QColor().
std::string name(const QColor& c)
{
    return c.isValid() ? c.name().toStdString() : std::string("(none)");
}

} // namespace

TEST(ColourScheme, StoredCodesChooseTheScheme)
{
    const struct {
        int code;
        ColourScheme scheme;
    } rows[] = {
        { 0, ColourScheme::System },
        { 1, ColourScheme::Light },
        { 2, ColourScheme::Dark },
        { 3, ColourScheme::System },
        { -1, ColourScheme::System },
    };
    // Codes 0 to 2 each pick a scheme; any other code, here 3 and -1, falls back to System.
    for (const auto& r : rows)
        EXPECT_EQ(colourSchemeFromCode(r.code), r.scheme) << r.code;

    test::freshSettings();
    // A fresh store reads as System until a code is written.
    EXPECT_EQ(storedColourScheme(), ColourScheme::System);
    Settings::setInteger(QStringLiteral("Editor.ColourScheme"), 2);
    EXPECT_EQ(storedColourScheme(), ColourScheme::Dark);
}

TEST(ColourScheme, SystemFollowsTheDesktopAndTheFixedSchemesDoNot)
{
    // Each built-in palette is passed in turn as the desktop palette: System must return it
    // unchanged, while Light and Dark give their own palette whatever the desktop is.
    for (const QPalette& desktop : { lightPalette(), darkPalette() }) {
        SCOPED_TRACE(isDarkPalette(desktop) ? "dark desktop" : "light desktop");
        EXPECT_EQ(schemePalette(ColourScheme::System, desktop), desktop);
        EXPECT_FALSE(isDarkPalette(schemePalette(ColourScheme::Light, desktop)));
        EXPECT_TRUE(isDarkPalette(schemePalette(ColourScheme::Dark, desktop)));
    }
    // A desktop's own dark palette counts as dark by its window colour.
    QPalette grey;
    // Darkness is judged by the Window role alone: grey 0x40 counts as dark and grey 0xd0 as
    // light, with no other role set.
    grey.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    EXPECT_TRUE(isDarkPalette(grey));
    grey.setColor(QPalette::Window, QColor(0xd0, 0xd0, 0xd0));
    EXPECT_FALSE(isDarkPalette(grey));
}

TEST(ColourScheme, EveryTextRoleOfBothPalettesIsReadableOnItsBackground)
{
    const struct {
        QPalette::ColorRole text, background;
    } pairs[] = {
        { QPalette::Text, QPalette::Base },
        { QPalette::Text, QPalette::AlternateBase },
        { QPalette::WindowText, QPalette::Window },
        { QPalette::ButtonText, QPalette::Button },
        { QPalette::HighlightedText, QPalette::Highlight },
        { QPalette::ToolTipText, QPalette::ToolTipBase },
        { QPalette::Link, QPalette::Base },
    };
    // Only the Active colour group is checked, and every text and background pair must reach
    // kMinimumContrast in both the light and the dark palette.
    for (const QPalette& p : { lightPalette(), darkPalette() })
        for (const auto& pair : pairs) {
            const QColor text = p.color(QPalette::Active, pair.text);
            const QColor back = p.color(QPalette::Active, pair.background);
            EXPECT_GE(contrastRatio(text, back), kMinimumContrast)
                << name(text) << " on " << name(back) << (isDarkPalette(p) ? " (dark)" : " (light)");
        }
}

// The expected figures come from relative luminance as (lighter + 0.05) / (darker + 0.05), so
// argument order does not matter; black on white gives (1 + 0.05) / (0 + 0.05) = 21.
TEST(ColourScheme, ContrastRatiosAreTheWcagOnes)
{
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } rows[] = {
        { "#000000", "#ffffff", 21.0 },
        { "#ffffff", "#000000", 21.0 },
        { "#777777", "#777777", 1.0 },
        { "#777777", "#ffffff", 4.48 },
        { "#0000ff", "#ffffff", 8.59 },
        { "#ff0000", "#000000", 5.25 },
    };
    // A tolerance of 0.01 covers the two-decimal rounding of the expected figures.
    for (const auto& r : rows)
        EXPECT_NEAR(contrastRatio(QColor(QLatin1String(r.a)), QColor(QLatin1String(r.b))), r.ratio, 0.01)
            << r.a << " on " << r.b;
}

TEST(ColourScheme, WithContrastMovesTheLightnessJustEnoughAndKeepsTheHue)
{
    const QColor darkBack = darkPalette().color(QPalette::Base);
    const struct {
        const char* colour;
        QColor background;
    } rows[] = {
        { "#000080", darkBack }, // navy on dark: lighter
        { "#008000", darkBack }, // green on dark
        { "#800000", darkBack }, // maroon on dark
        { "#ffff00", QColor(Qt::white) }, // yellow on white: darker
        { "#7a7c7d", QColor("#232629") }, // a grey comment colour
    };
    for (const auto& r : rows) {
        const QColor original(QLatin1String(r.colour));
        SCOPED_TRACE(r.colour);
        // This is an ASSERT, so a row that already met the minimum would stop the whole test
        // instead of passing without testing the adjustment.
        ASSERT_LT(contrastRatio(original, r.background), kMinimumContrast);
        const QColor fixed = withContrast(original, r.background, kMinimumContrast);
        EXPECT_GE(contrastRatio(fixed, r.background), kMinimumContrast) << name(fixed);
        // Just enough: one step of lightness back falls short.
        const QColor hsl = fixed.toHsl();
        // Stepping lightness back by two, darker on a dark background and lighter on a light one,
        // must fall below the minimum, which shows withContrast stopped close to the threshold.
        const int back = isDarkColour(r.background) ? hsl.lightness() - 2 : hsl.lightness() + 2;
        EXPECT_LT(
            contrastRatio(QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), back), r.background), kMinimumContrast);
        // Hue is compared only for saturated colours, since a grey has no meaningful HSL hue; the
        // grey comment-colour row skips this check.
        if (original.toHsl().hslSaturation() > 0) {
            EXPECT_NEAR(hsl.hslHue(), original.toHsl().hslHue(), 2);
        }
    }
    // Readable colours stay as they are.
    EXPECT_EQ(withContrast(QColor(Qt::white), darkBack, kMinimumContrast), QColor(Qt::white));
    EXPECT_EQ(withContrast(QColor(Qt::black), QColor(Qt::white), kMinimumContrast), QColor(Qt::black));
}

TEST(ColourScheme, DefaultsFollowTheSchemeAndChosenColoursStay)
{
    test::freshSettings();
    const QPalette light = lightPalette();
    const QPalette dark = darkPalette();
    // White as an explicit code is a user's choice, unlike kSysWindow, so under the dark palette
    // it stays white while kSysWindow follows the palette's Base.
    const qint32 white = codeFromColour(Qt::white);
    // The right-edge default is read from the catalogue rather than written out here, so these
    // rows follow whatever code the catalogue holds.
    const qint32 silver = Settings::defaultValue(QStringLiteral("Editor.RightEdgeColor")).toInt();
    const struct {
        const char* setting;
        qint32 code;
        QPalette palette;
        QColor expected;
    } rows[] = {
        // System-colour defaults resolve against the scheme's palette.
        { "Editor.Color", kSysWindow, dark, dark.color(QPalette::Base) },
        { "Editor.Color", kSysWindow, light, QColor(Qt::white) },
        { "Editor.Font.Color", kSysWindowText, dark, dark.color(QPalette::Text) },
        { "Editor.Gutter.Color", kSysButtonFace, dark, dark.color(QPalette::Button) },
        { "Editor.SelectedColor.Background", kSysHighlight, dark, dark.color(QPalette::Highlight) },
        // Fixed defaults meant for white paper have a dark counterpart...
        { "Editor.RightEdgeColor", silver, light, colourFromCode(silver) },
        { "Editor.RightEdgeColor", silver, dark, QColor(0x5a, 0x5a, 0x5a) },
        { "Editor.Transient.Text", 255, light, QColor(Qt::red) },
        // ...and colours the user chose stay what they are in every scheme.
        { "Editor.Color", white, dark, QColor(Qt::white) },
        { "Editor.Font.Color", codeFromColour(QColor(0x12, 0x34, 0x56)), dark, QColor(0x12, 0x34, 0x56) },
        { "Editor.RightEdgeColor", codeFromColour(Qt::green), dark, QColor(Qt::green) },
        { "Editor.Transient.Background", kColourNone, dark, QColor() },
    };
    // A code equal to the setting's catalogue default gets the scheme's counterpart, and any other
    // code keeps its colour; for example, RightEdgeColor with the silver default gives #5a5a5a
    // under dark, while green stays #00ff00.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.setting) + (isDarkPalette(r.palette) ? " dark" : " light"));
        // Comparing printed names rather than QColor values lets an invalid colour match by the
        // (none) text and gives readable failure output.
        EXPECT_EQ(name(schemeColour(QString::fromLatin1(r.setting), r.code, r.palette)), name(r.expected));
    }
    // The dark counterpart of the bracket colour is readable on the dark editor background.
    EXPECT_GE(
        contrastRatio(schemeColour(QStringLiteral("Editor.Transient.Text"), 255, dark), dark.color(QPalette::Base)),
        kMinimumContrast);
    // Paper is white: printing resolves against the light palette whatever the screen shows.
    EXPECT_EQ(name(paperColour(QStringLiteral("Editor.Color"), kSysWindow)), "#ffffff");
    // On paper the text default resolves to black even when the screen scheme is dark, and an
    // explicit blue stays #0000ff.
    EXPECT_EQ(name(paperColour(QStringLiteral("Editor.Font.Color"), kSysWindowText)), "#000000");
    EXPECT_EQ(name(paperColour(QStringLiteral("Editor.Font.Color"), codeFromColour(Qt::blue))), "#0000ff");
}
