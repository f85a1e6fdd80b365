/*
 * Provides 1-based clamped slices, runs of spaces, one-for-one case mapping through the textops
 * tables, searches that report 1-based positions, and splitting and joining blocks of lines.
 * Because case mapping never changes a line's length, a position found in a lower-cased copy holds
 * in the original.
 */
#include "textops/BetweenText.h"

#include "core/LineBreaks.h"

#include "textops/CaseTables.h"

#include <algorithm>

namespace kalmo::linetext {

// Example: slice("abcde", 0, 3) clamps i to 1 and gives "abc"; slice("abc", 3, 2) is empty.
QString slice(const QString& line, qint64 i, qint64 j)
{
    const qint64 n = line.size();
    i = std::max<qint64>(i, 1);
    j = std::min<qint64>(j, n);
    if (i > j)
        return {};
    return line.mid(static_cast<int>(i - 1), static_cast<int>(j - i + 1));
}

QString from(const QString& line, qint64 i)
{
    return slice(line, i, line.size());
}

QString spaces(qint64 k)
{
    return k > 0 ? QString(static_cast<int>(k), QLatin1Char(' ')) : QString();
}

namespace {

QChar fromCodePoint(QChar original, char32_t mapped)
{
    // Lengths must not change, so a mapping outside the basic plane keeps the character.
    return mapped <= 0xFFFF ? QChar(static_cast<char16_t>(mapped)) : original;
}

}  // namespace

QChar upperChar(QChar c)
{
    return fromCodePoint(c, textops::toUpperChar(c.unicode()));
}

QChar lowerChar(QChar c)
{
    return fromCodePoint(c, textops::toLowerChar(c.unicode()));
}

QString upper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = upperChar(c);
    return out;
}

QString lower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = lowerChar(c);
    return out;
}

qint64 findFirst(const QString& line, const QString& what, bool matchCase)
{
    if (what.isEmpty())
        return 0;
    // indexOf gives -1 when absent, so at + 1 turns a miss into 0 and a hit at index 0 into
    // position 1.
    const int at = matchCase ? line.indexOf(what) : lower(line).indexOf(lower(what));
    return at + 1;
}

qint64 findLast(const QString& line, const QString& what, bool matchCase)
{
    if (what.isEmpty())
        return 0;
    const int at = matchCase ? line.lastIndexOf(what) : lower(line).lastIndexOf(lower(what));
    return at + 1;
}

LineBlock splitBlock(const QString& text)
{
    LineBlock block;
    block.lines = splitAtAnyBreak(text, &block.finalBreak);
    return block;
}

QString joinBlock(const LineBlock& block)
{
    // Every break is written as CR LF, whichever break split the text.
    QString text = block.lines.join(QStringLiteral("\r\n"));
    if (block.finalBreak)
        text += QStringLiteral("\r\n");
    return text;
}

}  // namespace kalmo::linetext
