#pragma once
// The side panel's library files and the texts its tabs insert, without any window: separator
// patterns, ASCII pictures, autotext, emoticons, language keywords, code fragments and the symbol
// grid. Files are Windows-1250 text; a missing file is not an error (the tab stays empty).

#include "core/LibraryIni.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo
{

// Library files, relative to the data root.
inline const QString kLinesFile = QStringLiteral("Clip Library/linie.txt");
inline const QString kAutotextFile = QStringLiteral("Clip Library/autotekst.txt");
inline const QString kContactsFile = QStringLiteral("Clip Library/emails.txt");
inline const QString kFragmentsFile = QStringLiteral("Clip Library/code_temp.txt");
inline const QString kAsciiArtFolder = QStringLiteral("Clip Library/ASCII Art");
inline const QString kKeywordsFolder = QStringLiteral("KeyWords");

/// The lines of a Windows-1250 text file (CR LF, LF or CR breaks); nullopt when it is missing or
/// cannot be read. A file that is not a regular file or is too large is reported as refused.
std::optional<QStringList> readLibraryLines(const QString& path);

/// Text to insert with every line break (CR LF, a lone CR or a lone LF) in the editor's form.
QString withEditorLineBreaks(const QString& text);

/// The separator line of the panel: the pattern doubled until it reaches `length`, cut to it, and
/// a CR. `length` is brought into the options' range 3-300; an empty pattern gives nothing.
QString panelSeparatorLine(const QString& pattern, int length);
constexpr int kMinLineLength = 3;
constexpr int kMaxLineLength = 300;

/// An ASCII picture as inserted: its lines, each followed by CR LF; nullopt when unreadable.
std::optional<QString> asciiPictureText(const QString& path);

// Autotext: "Nazwy" lists the categories; each category's section lists its texts as entry names.
QStringList autotextCategories(const LibraryIni& ini); // sorted
QStringList autotextEntries(const LibraryIni& ini, const QString& category); // sorted

// Emoticons.
struct EmoticonType {
    QString caption; // the combo's text
    QString file; // relative to the data root
};
/// The five types in the order they are looked for.
const std::vector<EmoticonType>& emoticonTypes();
/// The type whose caption matches `text` in lower case; nullptr for none.
const EmoticonType* emoticonType(const QString& text);
struct Emoticon {
    QString description; // "full"
    QString text; // "char", what is inserted
};
/// The emoticons whose name has an entry in both sections, in the sorted order of the names.
std::vector<Emoticon> emoticons(const LibraryIni& ini);

/// Fragment names of the code-fragment library, sorted.
QStringList fragmentNames(const LibraryIni& ini);
/// A fragment's lines: the value cut at each byte 152 (U+0098); text after the last one is not
/// part of the fragment.
QStringList fragmentLines(const QString& value);

// The symbol grid: 3 columns by 86 rows; cell (row, column) holds code (3 * row + column) mod 256.
constexpr int kGridColumns = 3;
constexpr int kGridRows = 86;
/// The character of a Windows-1250 code; code 0 gives an empty text.
QString gridSymbol(int cellNumber);

} // namespace kalmo
