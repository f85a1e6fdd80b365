// kalmo-text operation of the "Kolor HTML" tab: a palette's swatch column.

#include "cli/CliOperation.h"
#include "sidepanel/Palettes.h"

#include <QRegularExpression>

namespace kalmo::cli
{

namespace
{

// Prints the named palette's swatches, one per line. A missing or unknown name throws with exit
// code 2, and the message lists every palette name.
int printPalette(CliRun& run)
{
    if (run.args.positional.isEmpty())
        throw CliError(QStringLiteral("Podaj nazwę palety: %1.").arg(palettes::names().join(QStringLiteral(", "))), 2);
    // find turns the user's spelling into a palette name, or into nothing when no palette matches.
    const auto name = palettes::find(run.args.positional.first());
    if (!name)
        throw CliError(QStringLiteral("Nieznana paleta \"%1\"; dostępne: %2.")
                           .arg(run.args.positional.first(), palettes::names().join(QStringLiteral(", "))),
            2);
    const QString text = run.args.value(QStringLiteral("digits"), QStringLiteral("000000"));
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // The whole value must be exactly six hex digits. "12345" and "12345G" are both refused before
    // the digits are split.
    if (!sixDigits.match(text).hasMatch())
        throw CliError(
            QStringLiteral("Opcja --digits wymaga sześciu cyfr szesnastkowych, podano \"%1\".").arg(text), 2);
    // Each slot holds one character, kept as typed: "1A2b3C" gives "1", "A", "2", "b", "3", "C".
    palettes::Digits digits;
    for (int i = 0; i < 6; ++i)
        digits[size_t(i)] = text.mid(i, 1);
    for (const QString& swatch : palettes::swatches(*name, digits, *QRandomGenerator::global()))
        run.out << swatch << '\n';
    return 0;
}

const CliRegistrar reg({
    { .name = QStringLiteral("palette"),
        .caption = QStringLiteral("Kolor HTML"),
        .usage = QStringLiteral("NAZWA [--digits RRGGBB]"),
        .options = { { QStringLiteral("digits"), true } },
        .custom = printPalette },
});

} // namespace

} // namespace kalmo::cli
