#include "syntax/PythonIndent.h"

namespace kalmo::syntax {

namespace {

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

}  // namespace

QString pythonIndentAfter(const QString& previousLine, int indentWidth)
{
    int n = 0;
    while (n < previousLine.size() && (previousLine.at(n) == QLatin1Char(' ') || previousLine.at(n) == QLatin1Char('\t')))
        ++n;
    QString indent = previousLine.left(n);
    if (withoutComment(previousLine).trimmed().endsWith(QLatin1Char(':')))
        indent += QString(qMax(1, indentWidth), QLatin1Char(' '));
    return indent;
}

}  // namespace kalmo::syntax
