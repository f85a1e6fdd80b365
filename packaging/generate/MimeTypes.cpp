// Prints the MIME types of every file extension the colouring table recognises, for the desktop
// entry's MimeType key: the shared MIME database names the type of each "*.ext" mask, and only
// text types are kept.
// Usage: kalmo_mime_types > types.txt   (one line, "type;type;...;")

#include "syntax/HighlighterTable.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cstdio>

int main()
{
    QMimeDatabase db;
    QSet<QString> types{QStringLiteral("text/plain")};
    static const QRegularExpression mask(QStringLiteral("^\\*\\.([A-Za-z0-9_+-]+)$"));
    for (const kalmo::syntax::HighlighterInfo& info : kalmo::syntax::highlighterTable()) {
        const int bar = info.filter.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        for (const QString& m : info.filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!mask.match(m.trimmed()).hasMatch())
                continue;
            const QMimeType type = db.mimeTypeForFile(QStringLiteral("x") + m.trimmed().mid(1), QMimeDatabase::MatchExtension);
            // Only text types: an extension the table shares with a binary format (".a", ".dot",
            // ".vb") must not make the desktop offer the editor for archives or documents.
            if (type.isValid() && type.inherits(QStringLiteral("text/plain")))
                types.insert(type.name());
        }
    }
    QStringList sorted = types.values();
    sorted.sort();
    std::printf("%s;\n", qPrintable(sorted.join(QLatin1Char(';'))));
    return 0;
}
