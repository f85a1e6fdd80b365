/*
 * Splits text into lines at CR LF, LF or a lone CR, and joins lines back with CR LF after each
 * one.
 */
#include "core/LineBreaks.h"

namespace kalmo {

QStringList splitAtAnyBreak(const QString& text, bool* finalBreak)
{
    QStringList lines;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // CR LF is a single break, so the LF is skipped rather than giving an empty line: "a\r\nb"
        // gives ["a", "b"].
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    // True only when the text ended on a break: "a\n" gives ["a"] and true, while "" gives no
    // lines and false.
    if (finalBreak)
        *finalBreak = start > 0 && start == n;
    return lines;
}

QString linesWithBreaks(const QStringList& lines)
{
    int size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace kalmo
