/*
 * Holds the highlighter state of one window. It keeps a filter per table component, seeded from
 * the table and replaced by stored "DefFilter" values, the de-duplicated sorted highlighter list,
 * and element styles built on demand. A file name reaches a component through fileExtension(),
 * then the special cases in forTypeKey(), then lookupByExtension() over the list.
 * menuCheckAfterOpening() follows menuCheckOrder() instead, so the two can pick different
 * components for a shared extension.
 */
#include "syntax/HighlighterSet.h"

#include "settings/SettingsStore.h"
#include "syntax/HighlighterTable.h"

#include <QSet>
#include <algorithm>

namespace kalmo::syntax
{

QString highlighterKey(const QString& component)
{
    return kMainKey + QStringLiteral("\\Highlighters\\") + component;
}

QString fileExtension(const QString& fileName)
{
    // Both separators count: "C:\a.b\readme" has no extension, "x.tar.gz" gives ".gz" and
    // ".bashrc" gives itself.
    const int slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? fileName.mid(dot) : QString();
}

TypeFont typeFont(SettingsStore& store, const QString& component)
{
    TypeFont font { QStringLiteral("Courier New"), 10 };
    const QString key = highlighterKey(component);
    // Reading only when the key exists leaves the store untouched for a type that was never saved.
    if (store.keyExists(key)) {
        font.name = store.readText(key, QStringLiteral("Font.Name"), font.name);
        font.size = store.readInteger(key, QStringLiteral("Font.Size"), font.size);
    }
    return font;
}

HighlighterSet::HighlighterSet()
{
    for (const HighlighterInfo& row : highlighterTable())
        m_filters.insert(row.component, row.filter);

    QSet<QString> seen;
    const QStringList& created = creationOrder();
    // Walking backwards keeps the last created component of each language. REG and NFO share
    // "General" and NFO is created last, so only NFO stays in the list.
    for (auto it = created.crbegin(); it != created.crend(); ++it) {
        const QString& language = highlighterInfo(*it)->languageName;
        if (!seen.contains(language)) {
            seen.insert(language);
            m_list << *it;
        }
    }
    std::stable_sort(m_list.begin(), m_list.end(), [](const QString& a, const QString& b) {
        return QString::compare(highlighterInfo(a)->languageName, highlighterInfo(b)->languageName, Qt::CaseInsensitive)
            < 0;
    });
}

QString HighlighterSet::filter(const QString& component) const
{
    return m_filters.value(component);
}

void HighlighterSet::setFilter(const QString& component, const QString& filter)
{
    // Unknown components are ignored, so the map holds only table components.
    if (m_filters.contains(component))
        m_filters.insert(component, filter);
}

void HighlighterSet::loadStored(SettingsStore& store)
{
    // Which components have keys, read in one look rather than one per component: most have none.
    QSet<QString> stored;
    for (const QString& name : store.subKeys(kMainKey + QStringLiteral("\\Highlighters")))
        stored.insert(name.toCaseFolded());
    for (const QString& component : creationOrder()) {
        if (!stored.contains(component.toCaseFolded()))
            continue;
        const QString key = highlighterKey(component);
        // Element attributes load only when the component's key has sub-keys; the filter loads
        // only when DefFilter is stored as text.
        if (!store.subKeys(key).isEmpty())
            styles(component).load(store, key);
        if (store.isText(key, QStringLiteral("DefFilter")))
            setFilter(component, store.readText(key, QStringLiteral("DefFilter")));
    }
}

QString HighlighterSet::lookupByExtension(const QString& extension) const
{
    const QString ext = extension.toLower();
    if (ext.isEmpty())
        return {};
    for (const QString& component : m_list) {
        const QString f = filter(component).toLower();
        const int bar = f.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QString masks = f.mid(bar + 1);
        const int at = masks.indexOf(ext);
        if (at < 0)
            continue;
        const int end = at + static_cast<int>(ext.size());
        // The match must end at ';' or at the end of the masks: ".h" finds "*.h;" in the C++
        // masks, while ".f" first hits ".for" and is rejected. Components are tried in list order,
        // so for ".asm" "68HC11 Assembler" sorts before "x86 Assembly" and wins.
        if (end == masks.size() || masks.at(end) == QLatin1Char(';'))
            return component;
    }
    return {};
}

QString HighlighterSet::forTypeKey(const QString& extension) const
{
    const QString ext = extension.toLower();
    // REG is absent from the list because NFO took its language name, and the web-link component's
    // built-in filter is empty. These extensions are therefore routed here, before the lookup.
    if (ext == QLatin1String(".nfo") || ext == QLatin1String(".info"))
        return kNfoComponent;
    if (ext == QLatin1String(".reg"))
        return kRegComponent;
    if (ext == QLatin1String(".url"))
        return kIniComponent;
    return lookupByExtension(ext);
}

QString HighlighterSet::menuCheckAfterOpening(const QString& fileName) const
{
    const QString ext = fileExtension(fileName);
    if (ext.isEmpty())
        return {};
    // The trailing ';' lets only whole extensions match the filter with ';' appended, caption
    // included. ".inc;" first meets CA-Clipper, which precedes Pascal, PHP and DSP in
    // menuCheckOrder().
    const QString e = ext.toLower() + QLatin1Char(';');
    for (const QString& entry : menuCheckOrder()) {
        if (entry.startsWith(QLatin1Char('.'))) {
            // The entry that stands for .url files checks the INI item.
            if (e.contains(entry))
                return kIniComponent;
        } else if ((filter(entry).toLower() + QLatin1Char(';')).contains(e)) {
            return entry;
        }
    }
    return {};
}

QStringList HighlighterSet::dialogFilters() const
{
    QStringList out;
    for (const QString& component : creationOrder())
        if (component != kUrlComponent)
            out << filter(component);
    return out;
}

ComponentStyles& HighlighterSet::styles(const QString& component)
{
    auto it = m_styles.find(component);
    if (it == m_styles.end()) {
        const HighlighterInfo* info = highlighterInfo(component);
        // An unknown component gets a default, element-less entry. Either way the entry is cached,
        // and std::map keeps the returned reference valid across later insertions.
        it = m_styles.emplace(component, info ? ComponentStyles(*info) : ComponentStyles()).first;
    }
    return it->second;
}

void HighlighterSet::store(SettingsStore& store, const QString& component, const QString& fontName, int fontSize)
{
    const QString key = highlighterKey(component);
    // The current filter is written, so a setFilter() change is saved along with the font.
    store.transaction([&] {
        styles(component).store(store, key);
        store.writeText(key, QStringLiteral("DefFilter"), filter(component));
        store.writeText(key, QStringLiteral("Font.Name"), fontName);
        store.writeInteger(key, QStringLiteral("Font.Size"), fontSize);
    });
}

} // namespace kalmo::syntax
