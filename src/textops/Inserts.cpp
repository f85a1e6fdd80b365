/*
 * Builds the insert menu's ready-made texts: a fixed symbol list, the cells of the Windows-1250
 * symbol grid with their spoken names, hyperlink strings, HTML colour codes, parts of a file path,
 * and the text of a file read from disk. The functions do not depend on one another. The two lists
 * are built once in function statics and returned by reference.
 */
#include "textops/Inserts.h"

#include "core/Cp1250.h"
#include "core/DataFile.h"
#include "core/LineBreaks.h"
#include "documents/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kalmo {

const std::vector<SymbolItem>& symbolItems()
{
    // Built on the first call, with names counting up from N44, one for each symbol in array
    // order.
    static const std::vector<SymbolItem> items = [] {
        static const char16_t* const symbols[] = {u"€", u"™", u"©", u"®", u"÷", u"‰", u"±", u"µ", u"°", u"•"};
        std::vector<SymbolItem> out;
        int number = 44;
        for (const char16_t* s : symbols)
            out.push_back({QStringLiteral("N%1").arg(number++), QString::fromUtf16(s)});
        return out;
    }();
    return items;
}

QString symbolAt(int column, int row)
{
    // With 26 rows of 10 cells the codes run up to 259, so the last cells wrap round: row 25,
    // column 6 gives 256 mod 256 = 0, an empty cell.
    const int code = (kSymbolColumns * row + column) % 256;
    if (code == 0)
        return {};
    return QString(Cp1250::toUnicode(static_cast<unsigned char>(code)));
}

QString symbolCellName(int code)
{
    const QString kod = QStringLiteral(", kod ") + QString::number(code);
    // Code 0 is handled first and never reaches the character lookup. The two spaces and the soft
    // hyphen get their words before the control-character test.
    if (code == 0)
        return QStringLiteral("pusta") + kod;
    const QChar c = Cp1250::toUnicode(static_cast<unsigned char>(code));
    if (c == QLatin1Char(' '))
        return QStringLiteral("spacja") + kod;
    if (c == QChar(0xA0))
        return QStringLiteral("twarda spacja") + kod;
    if (c == QChar(0xAD))
        return QStringLiteral("miękki dywiz") + kod;
    if (c.category() == QChar::Other_Control)
        return QStringLiteral("znak sterujący") + kod;
    return QString(c) + kod;
}

const QStringList& hyperlinkTypes()
{
    static const QStringList types = {
        QStringLiteral("call:"),   QStringLiteral("file://"),  QStringLiteral("ftp://"),   QStringLiteral("gg:"),
        QStringLiteral("gopher://"), QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("mailto:"),
        QStringLiteral("news:"),   QStringLiteral("telnet:"),  QStringLiteral("wais:"),
    };
    return types;
}

QString hyperlinkText(const QString& type, const QString& address)
{
    static const QStringList slashed = {QStringLiteral("file://"), QStringLiteral("ftp://"),
                                        QStringLiteral("gopher://"), QStringLiteral("http://"),
                                        QStringLiteral("https://")};
    QString out = type + address;
    // An address that already ends in a slash would otherwise get a second one.
    if (slashed.contains(type, Qt::CaseInsensitive) && !address.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

QString htmlColourCode(const QColor& colour)
{
    // Each component becomes two hex digits: red 255, green 128, blue 0 gives "#FF8000".
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString fileNamePart(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString fileFolderPart(const QString& path)
{
    // absolutePath resolves a relative path against the current directory. The root folder already
    // ends in a separator, so it does not get a second one.
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString fileShortPath(const QString& path)
{
    return path;
}

FileContents readFileContents(const QString& path)
{
    FileContents result;
    // A file that cannot be read, or is over kInsertedFileLimit, gives a user message and an empty
    // text.
    const DataFileRead read = readDataFile(path, kInsertedFileLimit);
    if (!read.ok()) {
        result.error = dataFileMessage(path, read, kInsertedFileLimit);
        return result;
    }
    const QByteArray& bytes = read.bytes;
    // An empty file gives an empty text and no error.
    if (bytes.isEmpty())
        return result;
    // Decoding with a fixed style would keep lone LFs inside lines; split by hand at CR LF or LF.
    const DecodedText decoded = decodeText(bytes);
    QString whole = decoded.lines.join(lineBreakText(decoded.format.lineBreak));
    if (decoded.format.finalLineBreak)
        whole += lineBreakText(decoded.format.lineBreak);
    // CR LF pairs become LF and the text is split at LF, so both CR LF and a lone LF end a line,
    // while a lone CR stays inside its line. Example: "a\nb\r\n" gives a, b and an empty last
    // piece, which is then dropped so that no extra line is added.
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = whole.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    result.text = linesWithBreaks(lines);
    return result;
}

}  // namespace kalmo
