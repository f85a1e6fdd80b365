#pragma once
// The highlighters of one main window (or of one kalmo-text run): the current file filter of
// every component, the highlighter list, the lookups that pick a highlighter for a file name or
// a type key, the colouring-menu check after opening, and each component's language elements.

#include "syntax/ComponentStyles.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>

namespace kalmo
{
class SettingsStore;
}

namespace kalmo::syntax
{

/// The settings key of a component: "Software\Brendwick\Kalmo\Highlighters\" + component.
QString highlighterKey(const QString& component);
/// The extension with its dot, taken from the last dot of the name's last part; "" for none.
QString fileExtension(const QString& fileName);

/// The font bound to a type: "Font.Name" (default "Courier New") and "Font.Size" (default 10) of
/// the component's key; nothing is created in the store.
struct TypeFont {
    QString name;
    int size;
};
TypeFont typeFont(SettingsStore& store, const QString& component);

class HighlighterSet
{
public:
    HighlighterSet();

    /// The current filter of a component (the built-in one until a stored "DefFilter" replaces it).
    QString filter(const QString& component) const;
    void setFilter(const QString& component, const QString& filter);

    /// Start-up: for every component in creation order, its stored element attributes, then its
    /// stored "DefFilter". Keys that do not exist are not created.
    void loadStored(SettingsStore& store);

    /// Components of the highlighter list: walked from the last created, de-duplicated by
    /// language name, sorted by language name without regard to letter case.
    const QStringList& list() const { return m_list; }

    /// The highlighter whose masks hold the extension (with its dot); "" for none. Only the first
    /// occurrence in each entry counts, so ".f" (found inside ".for") matches nothing.
    QString lookupByExtension(const QString& extension) const;
    /// The four special extensions (.nfo, .info, .reg, .url), then the lookup.
    QString forTypeKey(const QString& extension) const;
    QString forFileName(const QString& fileName) const { return forTypeKey(fileExtension(fileName)); }
    /// The component whose colouring-menu item is checked after opening the file; "" when
    /// "Brak kolorowania" is.
    QString menuCheckAfterOpening(const QString& fileName) const;
    /// Every component's filter except the web-link highlighter's, in creation order.
    QStringList dialogFilters() const;

    /// The language elements of a component, built on first use.
    ComponentStyles& styles(const QString& component);
    /// Writes a component's elements, "DefFilter", "Font.Name" and "Font.Size".
    void store(SettingsStore& store, const QString& component, const QString& fontName, int fontSize);

private:
    QHash<QString, QString> m_filters;
    QStringList m_list;
    std::map<QString, ComponentStyles> m_styles;
};

} // namespace kalmo::syntax
