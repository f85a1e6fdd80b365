/*
 * Splits text into the words spell checking looks at, in two stages. scanWords cuts the text at
 * whitespace into chunks and drops any chunk that looks like an address, a path or a file name.
 * scanChunk then walks each remaining chunk for runs of word characters, joining across a hyphen
 * or apostrophe that stands between two letters. Runs holding a digit, a number or an underscore,
 * and abbreviations, are dropped; the rest are appended with the caller's base added to their
 * offsets.
 */
#include "spell/WordScanner.h"

#include <QString>

namespace kalmo::spell
{

namespace
{

bool isWordChar(QChar c)
{
    // Marks count as word characters, so a letter followed by a combining accent stays inside one
    // word.
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

bool startsWithAt(QStringView chunk, const char* prefix)
{
    return chunk.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// A chunk that is an address, a path or a file name as a whole: its words are not language.
bool isAddressOrPath(QStringView chunk)
{
    // Brackets and quotes around it do not count.
    while (!chunk.isEmpty() && QStringView(u"([{<\"'\u201E\u201C\u00AB").contains(chunk.front()))
        chunk = chunk.mid(1);
    if (chunk.isEmpty())
        return false;
    // Any "://" or "@" anywhere in the chunk, after leading brackets and quotes, makes the whole
    // chunk an address.
    if (chunk.contains(QLatin1String("://")) || chunk.contains(QLatin1Char('@')) || startsWithAt(chunk, "www.")
        || startsWithAt(chunk, "mailto:"))
        return true;
    if (chunk.contains(QLatin1Char('\\')) || chunk.front() == QLatin1Char('/') || startsWithAt(chunk, "~/")
        || startsWithAt(chunk, "./") || startsWithAt(chunk, "../"))
        return true;
    // Two slashes make a path such as "a/b/c"; a single one, as in "and/or", leaves the chunk to
    // be scanned.
    if (chunk.count(QLatin1Char('/')) >= 2)
        return true;
    // "main.cpp", "example.com": a dot between two word characters.
    for (int i = 1; i + 1 < chunk.size(); ++i)
        if (chunk.at(i) == QLatin1Char('.') && isWordChar(chunk.at(i - 1)) && isWordChar(chunk.at(i + 1)))
            return true;
    return false;
}

void scanChunk(QStringView text, int from, int to, std::vector<WordSpan>& out, int base)
{
    int i = from;
    while (i < to) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        bool excluded = false;
        while (i < to) {
            const QChar c = text.at(i);
            if (isWordChar(c)) {
                // A single digit excludes the whole run, so "abc2def" is left out as one unit
                // rather than split into two words.
                excluded = excluded || c.isDigit() || c == QLatin1Char('_') || c.isNumber();
                ++i;
            } else if (isJoiner(c) && i + 1 < to && text.at(i - 1).isLetter() && text.at(i + 1).isLetter()) {
                ++i;
            } else {
                break;
            }
        }
        const QStringView word = text.mid(start, i - start);
        if (!excluded && !isAbbreviation(word))
            out.push_back({ base + start, i - start });
    }
}

} // namespace

bool isAbbreviation(QStringView word)
{
    int letters = 0;
    for (const QChar c : word) {
        if (c.isLower())
            return false;
        if (c.isLetter())
            ++letters;
    }
    // "NATO" (four letters, none lower case) is an abbreviation; "WARSZAWA" (eight letters) is
    // not, and neither is a word with no letters at all.
    return letters > 0 && letters <= 5;
}

void scanWords(QStringView text, std::vector<WordSpan>& out, int base)
{
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const int start = i;
        while (i < n && !text.at(i).isSpace())
            ++i;
        if (start < i && !isAddressOrPath(text.mid(start, i - start)))
            scanChunk(text, start, i, out, base);
    }
}

} // namespace kalmo::spell
