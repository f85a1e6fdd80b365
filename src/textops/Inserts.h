#pragma once
// Ready-made texts of the insert menu that need no window: symbols, hyperlinks, HTML colour codes,
// the document's file name in four forms and the contents of a text file.

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo {

struct SymbolItem {
    QString name;    // component name, N44 ... N53
    QString symbol;  // caption and inserted text
};
/// The ten items of the "Symbol" submenu.
const std::vector<SymbolItem>& symbolItems();

/// The symbol window's grid: 10 columns, 26 rows; a cell shows the Windows-1250 character of code
/// (10 * row + column) mod 256. Code 0 gives an empty text (nothing to insert).
constexpr int kSymbolColumns = 10;
constexpr int kSymbolRows = 26;
QString symbolAt(int column, int row);
/// What a screen reader says for the grid cell of `code` (0-255, Windows-1250): the character and
/// its code, with a word for the characters that cannot be heard ("spacja, kod 32").
QString symbolCellName(int code);

/// The hyperlink dialog's type list, sorted.
const QStringList& hyperlinkTypes();
/// Type + address, with a closing "/" for the address-style types (file, ftp, gopher, http,
/// https) unless the address already ends in one.
QString hyperlinkText(const QString& type, const QString& address);

/// "#RRGGBB" in upper-case hexadecimal.
QString htmlColourCode(const QColor& colour);

/// The four "Dane o pliku" texts of a document path.
QString fileNamePart(const QString& path);    // "Nazwa pliku": without the folder
QString fileFolderPart(const QString& path);  // "Lokalizacja": the folder with its closing separator
QString fileShortPath(const QString& path);   // "Krótka (DOSowa) nazwa pliku": Linux has no short form

struct FileContents {
    QString text;   // the lines read, each followed by CR LF
    QString error;  // the user's message when the file could not be read (the text is then empty)
};
/// Reads a text file with the editor's encoding detection; lines end at CR LF or LF. Only a regular
/// file of at most 256 MB is read.
FileContents readFileContents(const QString& path);

}  // namespace kalmo
