#pragma once
// The palettes of the "Kolor HTML" tab: each gives the column of swatches, top to bottom, as
// "#" and six hexadecimal digits in the letter case the palette uses. The tab and kalmo-text
// both read them from here.

#include <QColor>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kalmo::palettes
{

/// The palette composed from the six digit combos.
QString defineName();
/// The palette of 48 random colours.
QString randomName();
/// Every palette in the order of the sorted drop-down list.
QStringList names();
/// The listed name of a palette, compared in lower case (the leading space of " Definiuj kolor"
/// may be left out); nullopt for unknown names.
std::optional<QString> find(const QString& name);

using Digits = std::array<QString, 6>;
/// The position of a digit text in "0123456789ABCDEF"; anything else (a lower-case digit too) is 0.
int digitPosition(const QString& digit);
/// The current value the six digits define: "#" and the texts as typed.
QString definedValue(const Digits& digits);
/// " Definiuj kolor": white, the lightened steps from the lightest, and black unless all six are "0".
QStringList definedColumn(const Digits& digits);
/// The swatch column of a palette; `digits` serve " Definiuj kolor", `random` "Kolory losowe".
QStringList swatches(const QString& name, const Digits& digits, QRandomGenerator& random);

/// A swatch value read as a colour: "#" dropped, the rest one hexadecimal number whose bytes
/// from high to low are red, green and blue; invalid when it is not hexadecimal.
QColor colourOf(const QString& value);

} // namespace kalmo::palettes
