#pragma once
// The filter of the open and save dialogs, built once at start-up from every highlighter's file
// filter plus six fixed entries, and the file manager's mask list built from the same entries.
//
// Entries come in the form "Caption (*.a;*.b)|*.a;*.b|". The dialogs get Qt's form: one
// "Caption (*.a *.b)" per entry, joined by ";;".

#include <QString>
#include <QStringList>

namespace kalmo {

struct FilterEntry {
    QString caption;  // text before the first "|"
    QStringList masks;
};

class DialogFilter {
public:
    /// Builds from the highlighters' filters (each "caption|masks" with or without a final "|").
    explicit DialogFilter(const QStringList& highlighterFilters = {});

    /// The six entries every dialog offers besides the highlighters' ones.
    static const QStringList& fixedEntries();

    /// The entries in dialog order: "Wszystkie pliki", "Otwierane pliki", then the sorted entries.
    const QList<FilterEntry>& entries() const { return m_entries; }
    /// The filter in the stored form ("caption|masks|caption|masks|...").
    QString text() const { return m_text; }
    /// Every mask of the sorted entries, each followed by ";".
    QString allMasks() const { return m_allMasks; }
    /// The dialogs' filter, Qt form.
    QString qtFilter() const;
    /// The Qt form of entry `index` (0-based, in entries() order).
    QString qtEntry(int index) const;
    /// The file manager's mask list.
    QStringList maskList() const { return m_maskList; }
    /// 1-based number of the first entry whose caption or masks contain `extension` (letter case
    /// ignored), or the last entry when none does.
    int indexContaining(const QString& extension) const;

private:
    QList<FilterEntry> m_entries;
    QString m_text;
    QString m_allMasks;
    QStringList m_maskList;
};

}  // namespace kalmo
