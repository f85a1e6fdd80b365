#pragma once
// The text a tool window's "Wstaw" inserts: every line followed by CR LF.

#include <QString>
#include <QStringList>

namespace kalmo
{

inline QString linesWithBreaks(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(int(size));
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace kalmo
