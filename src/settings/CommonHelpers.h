#pragma once
// Small helpers many parts share: program version, folders, colour codes, font style codes and the
// password transform of the stored format.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <optional>

namespace kalmo {

/// The program version, four numbers joined by dots ("2.0.0.0").
QString programVersion();
/// The program title shown by the application ("Kalmo 2.0 - The Best Pad") and the bare caption.
QString applicationTitle();
QString programCaption();

enum class SpecialFolder { Desktop, Documents, AppData, Temp, Home };
QString specialFolder(SpecialFolder which);
/// The user's temporary folder with a trailing slash when it exists.
QString temporaryFolder();

/// Whether an active non-loopback network interface is up.
bool networkConnected();

/// Resolves a stored colour code (0x00BBGGRR, system colour 0x80000000 + index, or "none")
/// to a colour; "none" and unknown system indexes give an invalid QColor.
QColor colourFromCode(qint32 code, const QPalette& palette = QPalette());
/// The stored code of an explicit colour; an invalid colour gives the "none" code.
qint32 codeFromColour(const QColor& colour);
/// "#RRGGBB" in upper-case hex; system colours are resolved first.
QString colourToHtml(qint32 code, const QPalette& palette = QPalette());
/// Six hex digits with or without "#" to a colour code; nullopt for malformed text.
std::optional<qint32> htmlToColour(const QString& text);

struct FontStyle {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const FontStyle&) const = default;
};
/// Style codes 0..15; any other code is the plain style.
FontStyle fontStyleFromCode(int code);
int codeFromFontStyle(const FontStyle& style);
void applyFontStyle(QFont& font, const FontStyle& style);
FontStyle fontStyleOf(const QFont& font);

/// The stored form of a password: each character XOR key XOR its position (from 1, modulo 256).
/// Applying it twice gives the text back.
QString scramble(const QString& text, quint8 key);
/// The key byte of the two stored passwords.
constexpr quint8 kPasswordKey = 0x5A;

}  // namespace kalmo
