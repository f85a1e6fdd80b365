#include "syntax/PythonIndent.h"

namespace kalmo::syntax
{

namespace
{

// The line without a trailing comment; a '#' inside a string does not start one.
QString withoutComment(const QString& line)
{
    QChar quote;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('#')) {
            return line.left(i);
        }
    }
    return line;
}

} // namespace

bool opensPythonBlock(const QString& line)
{
    return withoutComment(line).trimmed().endsWith(QLatin1Char(':'));
}

} // namespace kalmo::syntax
