#pragma once
// ASCII banners drawn with FIGlet fonts (.flf). Only the part of the format the banner tool needs
// is read: the hard blank, the character height, the comment and the 95 printable characters;
// characters stand side by side at full width (no smushing, no kerning). The banner window and
// kalmo-text both draw through these functions.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kalmo::figlet
{

/// Why a font file was refused; every reason shows the same "bad format" message.
enum class FontError {
    None,
    Unreadable, // the file could not be read or is empty
    ShortHeader, // the header line has 10 characters or fewer
    FewFields, // fewer than six space-separated header fields, or no hard blank
    BadNumber, // the height or the comment count is not a usable decimal integer
    NoCharacterData, // the character data would start too near the end of the file, or the
                     // height is larger than the lines left for it
};

struct Font {
    QChar hardBlank;
    int height = 0;
    int commentCount = 0;
    int dataStart = 0; // index of the first line of the space character
    QStringList lines; // the whole file as lines
    QString info; // the comment lines, each followed by CR LF
};

struct FontParse {
    Font font;
    FontError error = FontError::None;
    bool ok() const { return error == FontError::None; }
};

/// Reads a font from the bytes of its file (Windows-1250 text; CR LF, LF or CR end a line).
FontParse parseFont(const QByteArray& bytes);

/// Draws the input lines: for every input line `height` rows, then `interline` empty lines;
/// `spacing` spaces follow every character. Characters outside 32..126 are skipped.
QStringList draw(const Font& font, const QStringList& input, int spacing, int interline);

/// The lines as the banner's "Wstaw" inserts them: each followed by CR LF.
QString insertionText(const QStringList& drawing);

// --- The font folder -------------------------------------------------------------------------

/// The shipped font folder ("Figlet Fonts" beside the program).
QString fontFolder();
/// The entry shown when the folder holds no font.
QString noFontEntry();
/// Names (without ".flf") of the fonts in `folder` and its subfolders, sorted; "(brak)" when none.
QStringList fontList(const QString& folder);
/// The entry chosen when the window opens: "Standard" (any letter case) when present, else the first.
int defaultFontIndex(const QStringList& list);

enum class LoadStatus { Ok, Missing, BadFormat };
struct LoadedFont {
    LoadStatus status = LoadStatus::Missing;
    Font font;
    QString refusal;  // BadFormat because the file is not a regular file or is too large: why
};
/// Loads folder/name.flf (always from the folder itself, not its subfolders).
LoadedFont loadFont(const QString& folder, const QString& name);

/// The error texts of the banner window.
QString missingFontMessage(const QString& name);
QString badFormatMessage(const QString& name);
/// The information text shown for the "(brak)" entry.
QString noFontsInfo();

} // namespace kalmo::figlet
