/*
 * Builds a file-dialog filter from highlighter filter strings of the form "caption|masks|" and six
 * fixed entries, sorted by caption without regard to case. Two entries are put in front: all
 * files, and "Otwierane pliki", which gathers every mask of the others. Three forms are kept:
 * m_text in the "caption|masks|" form, m_entries as parsed entries that qtEntry and qtFilter turn
 * into Qt's filter syntax, and m_maskList of captions. indexContaining answers with a 1-based
 * position in m_entries.
 */
#include "documents/DialogFilter.h"

#include <algorithm>

namespace kalmo {

namespace {

// The caption is the text before the first "|", and the masks are what follows, split at ";". An
// entry without "|" has no masks. Example: "LOG (*.log)|*.log|" gives the caption "LOG (*.log)"
// and the mask "*.log".
FilterEntry parseEntry(const QString& entry)
{
    const int bar = entry.indexOf(QLatin1Char('|'));
    FilterEntry e;
    e.caption = bar < 0 ? entry : entry.left(bar);
    QString masks = bar < 0 ? QString() : entry.mid(bar + 1);
    if (masks.endsWith(QLatin1Char('|')))
        masks.chop(1);
    for (const QString& m : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        e.masks << m.trimmed();
    return e;
}

// "*.*" matches only names with a dot on this system; every file is "*".
QString qtMask(const QString& mask)
{
    return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

}  // namespace

const QStringList& DialogFilter::fixedEntries()
{
    static const QStringList entries = {
        QStringLiteral("TXT (*.txt;*.text;*.asc;*.sub;)|*.txt;*.text;*.asc;*.sub|"),
        QStringLiteral("LOG (*.log)|*.log|"),
        QStringLiteral("BAK (*.bak;*.back)|*.bak;*.back|"),
        QStringLiteral("TMP (*.tmp;*.temp)|*.tmp;*.temp|"),
        QStringLiteral("URL (*.url)|*.url|"),
        QStringLiteral("CNC (*.cnc;*.cn;*.nc)|*.cnc;*.cn;*.nc|"),
    };
    return entries;
}

DialogFilter::DialogFilter(const QStringList& highlighterFilters)
{
    QStringList sorted;
    for (QString f : highlighterFilters) {
        if (f.isEmpty())
            continue;
        // Each entry ends in "|", so the joined entries in m_text stay separated.
        if (!f.endsWith(QLatin1Char('|')))
            f += QLatin1Char('|');
        sorted << f;
    }
    sorted << fixedEntries();
    // A stable sort keeps entries that differ only in case in their given order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    for (const QString& entry : sorted) {
        const int bar = entry.indexOf(QLatin1Char('|'));
        QString masks = bar < 0 ? QString() : entry.mid(bar + 1);
        if (masks.endsWith(QLatin1Char('|')))
            masks.chop(1);
        // Each entry's masks are followed by ";", so this builds up, for example,
        // "*.log;*.bak;*.back;".
        m_allMasks += masks + QLatin1Char(';');
    }
    m_text = QStringLiteral("Wszystkie pliki (*.*)|*.*|") + QStringLiteral("Otwierane pliki (") + m_allMasks +
             QStringLiteral(")|") + m_allMasks + QLatin1Char('|') + sorted.join(QString());

    m_entries << FilterEntry{QStringLiteral("Wszystkie pliki (*.*)"), {QStringLiteral("*.*")}};
    m_entries << parseEntry(QStringLiteral("Otwierane pliki (") + m_allMasks + QStringLiteral(")|") + m_allMasks);
    for (const QString& entry : sorted)
        m_entries << parseEntry(entry);

    // Each caption is cut at its first ")" and ";)" is added: "LOG (*.log" becomes "LOG (*.log;)".
    // Entries without ")" are skipped.
    m_maskList << QStringLiteral("Wszystkie pliki (*.*)") << QStringLiteral("Otwierane pliki (") + m_allMasks + QLatin1Char(')');
    for (const QString& entry : sorted) {
        const int paren = entry.indexOf(QLatin1Char(')'));
        if (paren >= 0)
            m_maskList << entry.left(paren) + QStringLiteral(";)");
    }
}

QString DialogFilter::qtEntry(int index) const
{
    const FilterEntry& e = m_entries.at(index);
    // Qt reads the masks from the last parentheses of an entry, separated by spaces; the caption
    // keeps its text before its own parentheses.
    QString caption = e.caption;
    const int paren = caption.indexOf(QLatin1Char('('));
    // A caption that begins with "(" is kept whole.
    if (paren > 0)
        caption = caption.left(paren).trimmed();
    QStringList masks;
    for (const QString& m : e.masks)
        masks << qtMask(m);
    // Example: "Wszystkie pliki (*.*)" becomes "Wszystkie pliki (*)".
    return caption + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString DialogFilter::qtFilter() const
{
    QStringList out;
    for (int i = 0; i < m_entries.size(); ++i)
        out << qtEntry(i);
    return out.join(QStringLiteral(";;"));
}

int DialogFilter::indexContaining(const QString& extension) const
{
    // The search is for a substring of the caption or masks, ignoring case. Since the second entry
    // holds every mask, any extension found among the masks returns 2.
    for (int i = 0; i < m_entries.size(); ++i) {
        const FilterEntry& e = m_entries.at(i);
        if (e.caption.contains(extension, Qt::CaseInsensitive) ||
            e.masks.join(QLatin1Char(';')).contains(extension, Qt::CaseInsensitive))
            return i + 1;
    }
    // No match gives the count, which is the 1-based position of the last entry.
    return static_cast<int>(m_entries.size());
}

}  // namespace kalmo
