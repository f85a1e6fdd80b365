#pragma once
// The colour scheme ("Editor.ColourScheme"): which palette the windows and the editor's default
// colours come from, and the colour arithmetic that keeps text readable on a dark background.
// Colours the user chose are stored as plain colours and are never touched by the scheme; the
// defaults are system colour codes resolved against the scheme's palette. Paper is white: printing
// and export resolve against the light palette whatever the screen shows.

#include <QColor>
#include <QPalette>
#include <QString>

namespace kalmo
{

enum class ColourScheme { System = 0, Light = 1, Dark = 2 };

/// The stored code as a scheme; unknown codes follow the system.
ColourScheme colourSchemeFromCode(int code);
/// The scheme stored in "Editor.ColourScheme".
ColourScheme storedColourScheme();

/// Whether a palette is a dark one: its window colour is darker than middle grey.
bool isDarkPalette(const QPalette& palette);
/// Whether text on this colour should be light.
bool isDarkColour(const QColor& colour);

/// Complete palettes of the two fixed schemes (every role of every group set).
QPalette lightPalette();
QPalette darkPalette();
/// The palette a scheme gives, `desktop` being the desktop's own.
QPalette schemePalette(ColourScheme scheme, const QPalette& desktop);

/// A stored colour setting as shown with a palette. A setting left at its catalogue default gets
/// the scheme's default: system codes resolve against the palette, and the few fixed defaults
/// meant for a white background have a counterpart for a dark one.
QColor schemeColour(const QString& setting, qint32 code, const QPalette& palette);
/// The same for paper: the light palette.
QColor paperColour(const QString& setting, qint32 code);

/// WCAG relative luminance (0 black to 1 white) and contrast ratio (1 to 21).
double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& a, const QColor& b);
/// The colour closest in lightness to `colour`, same hue, whose contrast with `background` is at
/// least `ratio`: lighter on a dark background, darker on a light one. Unchanged when it already is.
QColor withContrast(const QColor& colour, const QColor& background, double ratio);
/// The contrast every default text colour keeps with its background.
constexpr double kMinimumContrast = 4.5;

} // namespace kalmo
