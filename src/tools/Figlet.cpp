/*
 * Reads a FIGlet font from its bytes into a Font holding every line of the file, then draws text
 * by looking up fixed-size blocks of those lines. parseFont checks the header and works out where
 * the character data starts; draw then cuts each glyph row once and places the rows side by side.
 * The folder helpers list the fonts, pick the one shown first and load one by name, turning a
 * missing, refused or unparsable file into a LoadStatus that the message functions describe. A
 * Font is only usable for draw after parseFont succeeded, since glyph lookup relies on its
 * dataStart and height.
 */
#include "tools/Figlet.h"

#include "core/Cp1250.h"
#include "core/DataFile.h"
#include "core/LineBreaks.h"
#include "core/DataPaths.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace kalmo::figlet
{

namespace
{
// The 95 printable ASCII codes; glyphs are stored in this order, one block of `height` lines each.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

// Accepts an optional sign and at most nine digits, so toInt cannot overflow; empty fields or
// fields with spaces or letters are refused.
bool parseDecimal(const QString& field, int& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!pattern.match(field).hasMatch())
        return false;
    value = field.toInt();
    return true;
}

// The glyph rows of one character with their endmarks dropped by position: one character from
// every row, two from the last row of a character taller than one line.
QString glyphRow(const Font& font, int code, int row)
{
    // For example, height 6 and dataStart 10 put row r of "A" (65) at 10 + 6 * 33 + r = 208 + r.
    const qsizetype index = font.dataStart + qsizetype(font.height) * (code - kFirstCode) + row;
    // A file that ends before this glyph gives an empty row instead of failing.
    if (index >= font.lines.size())
        return {};
    QString line = font.lines.at(int(index));
    // On a one-line font the single row loses one endmark character.
    line.chop(font.height > 1 && row == font.height - 1 ? 2 : 1);
    return line;
}
} // namespace

FontParse parseFont(const QByteArray& bytes)
{
    FontParse result;
    if (bytes.isEmpty()) {
        result.error = FontError::Unreadable;
        return result;
    }
    Font& f = result.font;
    f.lines = splitAtAnyBreak(Cp1250::decode(bytes));
    if (f.lines.isEmpty()) {
        result.error = FontError::Unreadable;
        return result;
    }
    const QString header = f.lines.first();
    if (header.size() <= 10) {
        result.error = FontError::ShortHeader;
        return result;
    }
    const QStringList fields = header.split(QLatin1Char(' '));
    if (fields.size() < 6 || fields.at(0).isEmpty()) {
        result.error = FontError::FewFields;
        return result;
    }
    // The hard blank is the last character of the first header field.
    f.hardBlank = fields.at(0).back();
    // A height below one or a negative comment count would send the glyph lookup outside the file.
    if (!parseDecimal(fields.at(1), f.height) || !parseDecimal(fields.at(5), f.commentCount) || f.height < 1
        || f.commentCount < 0) {
        result.error = FontError::BadNumber;
        return result;
    }
    const int count = int(f.lines.size());
    f.dataStart = 0;
    // The search starts at the comment count, so with no comments it starts at the header itself,
    // which always holds the hard blank; index 0 is then treated as not found.
    for (int i = f.commentCount; i < count; ++i) {
        if (f.lines.at(i).contains(f.hardBlank)) {
            f.dataStart = i;
            break;
        }
    }
    // Without a line holding the hard blank, data is assumed to start right after the comments.
    if (f.dataStart == 0)
        f.dataStart = f.commentCount + 1;
    // A height beyond the lines left cannot hold even the first character; drawing with it would
    // allocate that many rows per glyph.
    if (f.dataStart >= count - 1 || f.height > count - f.dataStart) {
        result.error = FontError::NoCharacterData;
        return result;
    }
    // Both the found and the fallback dataStart lie beyond the comment count, so these comment
    // lines always exist.
    for (int i = 1; i <= f.commentCount; ++i)
        f.info += f.lines.at(i) + QStringLiteral("\r\n");
    return result;
}

QStringList draw(const Font& font, const QStringList& input, int spacing, int interline)
{
    const int h = font.height;
    // Every glyph row is cut once, not once per use.
    std::vector<QString> glyphs(size_t(kLastCode - kFirstCode + 1) * size_t(h));
    for (int code = kFirstCode; code <= kLastCode; ++code)
        for (int r = 0; r < h; ++r)
            glyphs[size_t(code - kFirstCode) * size_t(h) + size_t(r)] = glyphRow(font, code, r);
    // A negative spacing adds no gap.
    const QString gap(std::max(spacing, 0), QLatin1Char(' '));

    QStringList out;
    out.reserve(input.size() * (h + std::max(interline, 0)));
    for (const QString& line : input) {
        for (int r = 0; r < h; ++r) {
            QString row;
            for (const QChar c : line) {
                const int code = c.unicode();
                // Characters outside the range add neither a glyph nor a gap.
                if (code < kFirstCode || code > kLastCode)
                    continue;
                row += glyphs[size_t(code - kFirstCode) * size_t(h) + size_t(r)];
                row += gap;
            }
            // Hard blanks turn into spaces only after the whole row is built.
            row.replace(font.hardBlank, QLatin1Char(' '));
            out << row;
        }
        // A negative interline adds no empty lines.
        for (int i = 0; i < interline; ++i)
            out << QString();
    }
    return out;
}

QString insertionText(const QStringList& drawing)
{
    return linesWithBreaks(drawing);
}

QString fontFolder()
{
    return DataPaths::shippedRoot() + QStringLiteral("/Figlet Fonts");
}

QString noFontEntry()
{
    return QStringLiteral("(brak)");
}

QStringList fontList(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, { QStringLiteral("*.flf") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Only the last extension is dropped, so "a.b.flf" is listed as "a.b"; fonts with the same
        // name in two subfolders both appear.
        names << it.fileInfo().completeBaseName();
    }
    if (names.isEmpty())
        return { noFontEntry() };
    // Case-insensitive order, with a case-sensitive comparison breaking ties so that names
    // differing only in case still sort the same way each time.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byText = QString::compare(a, b, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : a < b;
    });
    return names;
}

int defaultFontIndex(const QStringList& list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
            return i;
    // An empty list gives -1; a list from fontList is never empty.
    return list.isEmpty() ? -1 : 0;
}

LoadedFont loadFont(const QString& folder, const QString& name)
{
    LoadedFont loaded;
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".flf");
    const DataFileRead read = readDataFile(path, kFigletFontLimit);
    // A missing file is told apart from one that exists but cannot be used.
    if (read.status == DataFileRead::Status::Missing) {
        loaded.status = LoadStatus::Missing;
        return loaded;
    }
    if (!read.ok()) {
        loaded.status = LoadStatus::BadFormat;
        if (read.refused())
            loaded.refusal = dataFileMessage(path, read, kFigletFontLimit);
        return loaded;
    }
    FontParse parsed = parseFont(read.bytes);
    // The partly parsed font is moved out even on failure; callers go by the status.
    loaded.status = parsed.ok() ? LoadStatus::Ok : LoadStatus::BadFormat;
    loaded.font = std::move(parsed.font);
    return loaded;
}

QString missingFontMessage(const QString& name)
{
    return QStringLiteral("Czcionka '%1' została usunięta !!!").arg(name);
}

QString badFormatMessage(const QString& name)
{
    return QStringLiteral("Czcionka '%1' ma nieprawidłowy format !!!").arg(name);
}

QString noFontsInfo()
{
    return QStringLiteral("Brak czcionek !!!\r\nPobierz pełną wersję programu ze strony autora: "
                          "https://www.brendwick.pl/kalmo");
}

} // namespace kalmo::figlet
