#include "textops/CncNumbering.h"

#include "textops/BetweenText.h"

#include <algorithm>
#include <optional>

namespace kalmo {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int firstNonBlank(const QString& line)
{
    for (int i = 0; i < line.size(); ++i)
        if (!isBlank(line.at(i)))
            return i;
    return -1;
}

// The number of an N-word followed by a space: the characters after "N" up to the first space, as
// a decimal integer with an optional sign.
std::optional<qint64> readNumber(const QString& line)
{
    const int space = line.indexOf(QLatin1Char(' '));
    const QString digits = line.mid(1, space - 1);
    int i = 0;
    if (i < digits.size() && (digits.at(i) == QLatin1Char('-') || digits.at(i) == QLatin1Char('+')))
        ++i;
    if (i == digits.size())
        return std::nullopt;
    for (int j = i; j < digits.size(); ++j)
        if (digits.at(j) < QLatin1Char('0') || digits.at(j) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool numberedWithSpace(const CncItem& item)
{
    return item.checked && cncIsNLine(item.text) && item.text.contains(QLatin1Char(' '));
}

qint64 clampStep(qint64 step)
{
    return std::clamp<qint64>(step, 1, kCncMaxStep);
}

}  // namespace

bool cncIsEmpty(const QString& line)
{
    return firstNonBlank(line) < 0;
}

bool cncIsComment(const QString& line, bool parentheses)
{
    if (line.isEmpty())
        return true;
    const int at = firstNonBlank(line);
    if (at < 0)
        return false;
    static const QString marks = QStringLiteral(";%(O");
    if (marks.contains(line.at(at)))
        return true;
    if (!parentheses)
        return false;
    const int open = line.indexOf(QLatin1Char('('));
    const int close = line.indexOf(QLatin1Char(')'));
    return open >= 0 && close >= 0 && open < close;
}

bool cncIsNLine(const QString& line)
{
    return !line.isEmpty() && (line.at(0) == QLatin1Char('N') || line.at(0) == QLatin1Char('n'));
}

bool cncShouldNumber(const QString& line, const CncOptions& o)
{
    if (o.skipEmpty && cncIsEmpty(line))
        return false;
    if (o.skipComments && cncIsComment(line, o.parenthesesAsComments))
        return false;
    return true;
}

CncDetection cncDetect(const std::vector<CncItem>& items, qint64 start, qint64 step)
{
    CncDetection found{start, step};
    std::size_t i = 0;
    bool startFound = false;
    for (; i < items.size() && !startFound; ++i) {
        if (!numberedWithSpace(items[i]))
            continue;
        const auto number = readNumber(items[i].text);
        found.start = number.value_or(0);
        startFound = number.has_value();
    }
    // The step is looked for only below a start that was read.
    if (!startFound)
        return found;
    for (; i < items.size(); ++i) {
        if (!numberedWithSpace(items[i]))
            continue;
        const auto number = readNumber(items[i].text);
        if (!number) {
            found.step = 1;
            continue;
        }
        found.step = clampStep(*number);
        if (*number > found.start) {
            found.step = clampStep(*number - found.start);
            break;
        }
    }
    return found;
}

QString cncNumberLine(const QString& line, qint64 number, const CncOptions& o)
{
    const QString word = QLatin1Char('N') + QString::number(number);
    if (!cncIsNLine(line))
        return word + QStringLiteral("  ") + line;

    auto indented = [&](const QString& rest) {
        const int at = firstNonBlank(rest);
        const bool g = at >= 0 && (rest.at(at) == QLatin1Char('G') || rest.at(at) == QLatin1Char('g'));
        return o.indentG && g ? linetext::spaces(o.tabWidth) + rest : rest;
    };
    // An N-word run together with the next word ("N10G01", "N10G01 X5") or standing alone ("N10")
    // gets its number replaced in place and keeps what follows its digits: taking the rest from the
    // first space would drop the G-word, and prefixing would leave two N-words.
    int end = 1;
    while (end < line.size() && line.at(end).unicode() >= '0' && line.at(end).unicode() <= '9')
        ++end;
    if (end > 1 && (end == line.size() || line.at(end) != QLatin1Char(' ')))
        return word + indented(line.mid(end));

    // The N-word ends at the first space; it is dropped and the rest follows the new one.
    const int space = line.indexOf(QLatin1Char(' '));
    if (space >= 0)
        return word + indented(line.mid(space));
    // "N" with no number and no space ("NEXT") is not an N-word.
    return word + QStringLiteral("  ") + line;
}

QStringList cncSplit(const QString& text)
{
    return linetext::splitBlock(text).lines;
}

QString cncJoin(const std::vector<CncItem>& items)
{
    QString text;
    qsizetype size = 0;
    for (const CncItem& item : items)
        size += item.text.size() + 2;
    text.reserve(int(size));
    for (const CncItem& item : items) {
        text += item.text;
        text += QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace kalmo
