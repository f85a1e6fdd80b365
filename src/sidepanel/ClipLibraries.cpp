/*
 * Reads the side panel's library files and shapes the texts its tabs insert. Text files go through
 * readDataFile with kTextLibraryLimit, are decoded from Windows-1250 and split at any line break.
 * The INI-style libraries (autotext, emoticons, fragments) give their entry names sorted with
 * sortLikeList.
 */
#include "sidepanel/ClipLibraries.h"

#include "core/Cp1250.h"
#include "core/DataFile.h"
#include "core/LineBreaks.h"
#include "sidepanel/LibraryFolder.h"

#include <algorithm>

namespace kalmo
{

std::optional<QStringList> readLibraryLines(const QString& path)
{
    const DataFileRead read = readDataFile(path, kTextLibraryLimit);
    // A refused read is reported here and comes back as nullopt, the same as any other unreadable
    // file.
    if (!read.ok()) {
        reportRefusedDataFile(path, read, kTextLibraryLimit);
        return std::nullopt;
    }
    return splitAtAnyBreak(Cp1250::decode(read.bytes));
}

QString withEditorLineBreaks(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out;
    // The extra eighth is room for the CRs added before lone LFs.
    out.reserve(text.size() + text.size() / 8);
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\r\n");
            // A CR LF pair counts as one break, so "a\r\nb\n" gives "a\r\nb\r\n", not a doubled
            // break.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString panelSeparatorLine(const QString& pattern, int length)
{
    if (pattern.isEmpty())
        return {};
    const int target = std::clamp(length, kMinLineLength, kMaxLineLength);
    QString line = pattern;
    // Example: pattern "-=" with length 5 doubles to "-=-=-=-=", is cut to "-=-=-" and gets a CR.
    // A length of 1 is first raised to 3.
    while (line.size() < target)
        line += line;
    line.truncate(target);
    line += QLatin1Char('\r');
    return line;
}

std::optional<QString> asciiPictureText(const QString& path)
{
    const auto lines = readLibraryLines(path);
    if (!lines)
        return std::nullopt;
    return linesWithBreaks(*lines);
}

QStringList autotextCategories(const LibraryIni& ini)
{
    QStringList names = ini.entryNames(QStringLiteral("Nazwy"));
    sortLikeList(names);
    return names;
}

QStringList autotextEntries(const LibraryIni& ini, const QString& category)
{
    QStringList entries = ini.entryNames(category);
    sortLikeList(entries);
    return entries;
}

const std::vector<EmoticonType>& emoticonTypes()
{
    static const std::vector<EmoticonType> types = {
        { QStringLiteral("Buźki"), QStringLiteral("Clip Library/emotikony_buzki.txt") },
        { QStringLiteral("Symbole"), QStringLiteral("Clip Library/emotikony_symbole.txt") },
        { QStringLiteral("Jak wyglądam"), QStringLiteral("Clip Library/emotikony_wyglad.txt") },
        { QStringLiteral("Znaki zodiaku"), QStringLiteral("Clip Library/emotikony_zodiak.txt") },
        { QStringLiteral("Zwierzęta"), QStringLiteral("Clip Library/emotikony_zwierzeta.txt") },
    };
    return types;
}

const EmoticonType* emoticonType(const QString& text)
{
    // Both sides are lower-cased, so the match ignores letter case; the first type in list order
    // wins.
    const QString lower = text.toLower();
    for (const EmoticonType& type : emoticonTypes())
        if (type.caption.toLower() == lower)
            return &type;
    return nullptr;
}

std::vector<Emoticon> emoticons(const LibraryIni& ini)
{
    const QString full = QStringLiteral("full");
    const QString chars = QStringLiteral("char");
    QStringList names = ini.entryNames(full);
    sortLikeList(names);
    std::vector<Emoticon> out;
    for (const QString& name : names) {
        // Names come from "full"; a name missing from "char" is skipped.
        const auto text = ini.value(chars, name);
        if (text)
            out.push_back({ ini.value(full, name, QString()), *text });
    }
    return out;
}

QStringList fragmentNames(const LibraryIni& ini)
{
    QStringList names = ini.entryNames(QStringLiteral("Nazwy"));
    sortLikeList(names);
    return names;
}

QStringList fragmentLines(const QString& value)
{
    // "a\x98b\x98" gives ["a","b"]. A value with no U+0098, empty included, gives an empty list,
    // because split always returns at least one part.
    QStringList parts = value.split(QChar(0x0098));
    parts.removeLast();
    return parts;
}

QString gridSymbol(int cellNumber)
{
    // Cell numbers 256 and 257 wrap to codes 0 and 1, so the last row starts with an empty cell.
    const int code = cellNumber % 256;
    if (code == 0)
        return {};
    return QString(Cp1250::toUnicode(static_cast<unsigned char>(code)));
}

} // namespace kalmo
