/*
 * Maps the stored scheme code to a scheme and builds the palette that scheme gives. The light and
 * dark palettes are assembled from fixed role tables by paletteOf, while System passes the desktop
 * palette through unchanged. schemeColour resolves a stored colour code against such a palette; it
 * swaps in a dark counterpart for a fixed white-background default only when the palette is dark
 * and the setting still holds its catalogue default. The luminance and contrast functions feed
 * isDarkColour and withContrast, which searches lightness by halving until a colour reaches the
 * required contrast with its background.
 */
#include "settings/ColourScheme.h"

#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"

#include <QtMath>
#include <iterator>
#include <cmath>

namespace kalmo
{

namespace
{

// Defaults that are fixed colours chosen for a white background, and what stands for them on a
// dark one (stored codes, 0x00BBGGRR).
struct DarkCounterpart {
    // Setting name, compared case-insensitively with the name passed to schemeColour.
    const char* setting;
    // Code returned in place of the default, in the same 0x00BBGGRR layout that colourFromCode
    // reads.
    qint32 dark;
};
// Scanned linearly; a setting not listed keeps its default even on a dark palette.
const DarkCounterpart kDarkCounterparts[] = {
    { "Editor.RightEdgeColor", 0x5A5A5A }, // silver line -> dim grey line
    { "Editor.Transient.Text", 0x7878FF }, // red brackets -> light red
};

// One palette role with its colour for the active group, which the inactive group shares, and for
// the disabled group; QColor parses each from "#rrggbb" text.
struct Role {
    QPalette::ColorRole role;
    const char* active;
    const char* disabled; // nullptr: as active
};

// Starts from a default-constructed QPalette and overwrites only the listed roles in all three
// groups, so a role missing from the table keeps what QPalette supplies.
QPalette paletteOf(const Role* roles, size_t count)
{
    QPalette p;
    for (size_t i = 0; i < count; ++i) {
        const QColor active(QLatin1String(roles[i].active));
        const QColor disabled(QLatin1String(roles[i].disabled ? roles[i].disabled : roles[i].active));
        p.setColor(QPalette::Active, roles[i].role, active);
        // Inactive gets the active colour, so a window losing focus keeps its colours.
        p.setColor(QPalette::Inactive, roles[i].role, active);
        p.setColor(QPalette::Disabled, roles[i].role, disabled);
    }
    return p;
}

// Converts an 8-bit sRGB channel to linear light: 0 gives 0, 255 gives 1, and 128 gives
// ((0.502+0.055)/1.055)^2.4, about 0.216.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

ColourScheme colourSchemeFromCode(int code)
{
    // Codes other than 1 and 2, including 0 and any out-of-range value, give System.
    return code == 1 ? ColourScheme::Light : code == 2 ? ColourScheme::Dark : ColourScheme::System;
}

ColourScheme storedColourScheme()
{
    return colourSchemeFromCode(Settings::integer(QStringLiteral("Editor.ColourScheme")));
}

bool isDarkColour(const QColor& colour)
{
    // An invalid colour counts as light. Otherwise the cut is luminance 0.18: #808080 (about
    // 0.216) counts as light, while #707070 (about 0.162) counts as dark.
    return colour.isValid() && relativeLuminance(colour) < 0.18;
}

bool isDarkPalette(const QPalette& palette)
{
    // Only the active Window colour decides.
    return isDarkColour(palette.color(QPalette::Active, QPalette::Window));
}

QPalette lightPalette()
{
    static const Role roles[] = {
        { QPalette::Window, "#efefef", nullptr },
        { QPalette::WindowText, "#000000", "#8c8c8c" },
        { QPalette::Base, "#ffffff", "#efefef" },
        { QPalette::AlternateBase, "#f7f7f7", nullptr },
        { QPalette::ToolTipBase, "#ffffdc", nullptr },
        { QPalette::ToolTipText, "#000000", nullptr },
        { QPalette::PlaceholderText, "#767676", nullptr },
        { QPalette::Text, "#000000", "#8c8c8c" },
        { QPalette::Button, "#efefef", nullptr },
        { QPalette::ButtonText, "#000000", "#8c8c8c" },
        { QPalette::BrightText, "#ffffff", nullptr },
        { QPalette::Light, "#ffffff", nullptr },
        { QPalette::Midlight, "#cacaca", nullptr },
        { QPalette::Mid, "#b8b8b8", nullptr },
        { QPalette::Dark, "#9f9f9f", nullptr },
        { QPalette::Shadow, "#767676", nullptr },
        { QPalette::Highlight, "#2a6fb0", "#919191" },
        { QPalette::HighlightedText, "#ffffff", nullptr },
        { QPalette::Link, "#0000ff", nullptr },
        { QPalette::LinkVisited, "#ff00ff", nullptr },
    };
    return paletteOf(roles, std::size(roles));
}

QPalette darkPalette()
{
    static const Role roles[] = {
        { QPalette::Window, "#2f3337", nullptr },
        { QPalette::WindowText, "#eff0f1", "#7f8388" },
        { QPalette::Base, "#1f2226", "#2a2e32" },
        { QPalette::AlternateBase, "#2a2e32", nullptr },
        { QPalette::ToolTipBase, "#2f3337", nullptr },
        { QPalette::ToolTipText, "#eff0f1", nullptr },
        { QPalette::PlaceholderText, "#9a9da1", nullptr },
        { QPalette::Text, "#eff0f1", "#7f8388" },
        { QPalette::Button, "#363b40", nullptr },
        { QPalette::ButtonText, "#eff0f1", "#7f8388" },
        { QPalette::BrightText, "#ffffff", nullptr },
        { QPalette::Light, "#4c5157", nullptr },
        { QPalette::Midlight, "#41464b", nullptr },
        { QPalette::Mid, "#2a2e32", nullptr },
        { QPalette::Dark, "#1a1c1f", nullptr },
        { QPalette::Shadow, "#0b0c0d", nullptr },
        { QPalette::Highlight, "#2c5d87", "#41464b" },
        { QPalette::HighlightedText, "#ffffff", nullptr },
        { QPalette::Link, "#4aa8f0", nullptr },
        { QPalette::LinkVisited, "#c28bd8", nullptr },
    };
    return paletteOf(roles, std::size(roles));
}

QPalette schemePalette(ColourScheme scheme, const QPalette& desktop)
{
    // System has no table of its own and returns the desktop palette unchanged, as does any value
    // outside the enum.
    switch (scheme) {
    case ColourScheme::Light:
        return lightPalette();
    case ColourScheme::Dark:
        return darkPalette();
    case ColourScheme::System:
        break;
    }
    return desktop;
}

QColor schemeColour(const QString& setting, qint32 code, const QPalette& palette)
{
    // The counterpart is used only when the palette is dark and the code equals the catalogue
    // default, so a value the user picked that equals the default gets it too. Every other code,
    // system codes included, resolves against the palette.
    if (isDarkPalette(palette) && code == Settings::defaultValue(setting).toInt())
        for (const DarkCounterpart& d : kDarkCounterparts)
            if (setting.compare(QLatin1String(d.setting), Qt::CaseInsensitive) == 0)
                return colourFromCode(d.dark, palette);
    return colourFromCode(code, palette);
}

QColor paperColour(const QString& setting, qint32 code)
{
    // Resolves against the light palette whatever the current scheme is, so dark counterparts
    // never apply here.
    return schemeColour(setting, code, lightPalette());
}

double relativeLuminance(const QColor& colour)
{
    const QColor c = colour.toRgb();
    // Weighted sum of linearised channels; the weights add to 1, so white gives 1.0 and black 0.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Larger over smaller, so the result is at least 1; black on white gives (1+0.05)/(0+0.05) =
    // 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor withContrast(const QColor& colour, const QColor& background, double ratio)
{
    if (contrastRatio(colour, background) >= ratio)
        return colour;
    // On a dark background the search moves toward lightness 255, otherwise toward 0.
    const bool lighter = isDarkColour(background);
    const QColor hsl = colour.toHsl();
    const auto at
        = [&](int lightness) { return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb(); };
    // Lightness moves the luminance one way only: the least change that is enough, by halving.
    int enough = lighter ? 255 : 0;
    // lacking starts at the colour's own lightness, which the early return shows falls short;
    // enough starts at the extreme.
    int lacking = hsl.lightness();
    // When even the extreme falls short, the extreme is returned as the closest reachable.
    if (contrastRatio(at(enough), background) < ratio)
        return at(enough);
    // Invariant: at(enough) meets the ratio and at(lacking) does not. The gap halves on each pass,
    // so at most about eight passes over 0..255 end on the smallest sufficient change of
    // lightness.
    while (qAbs(enough - lacking) > 1) {
        const int middle = (enough + lacking) / 2;
        if (contrastRatio(at(middle), background) >= ratio)
            enough = middle;
        else
            lacking = middle;
    }
    return at(enough);
}

} // namespace kalmo
