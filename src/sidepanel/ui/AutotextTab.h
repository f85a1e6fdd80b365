#pragma once
// The "Autotekst" tab (ts_AutoText): the categories of "Clip Library/autotekst.txt" in a
// drop-down list above the phrases of the chosen one.

#include "sidepanel/ui/PanelList.h"

class QComboBox;

namespace kalmo
{

class AutotextTab : public ListTab
{
    Q_OBJECT
public:
    explicit AutotextTab(MainWindow& window);
    /// Every showing of the main window: the categories, the first one chosen, and its phrases.
    void load();
    /// The options page's categories reach the tab at once (the list stays sorted).
    void addCategory(const QString& name);
    void setCategories(const QStringList& names);
    void insertAutotext();

private:
    void loadCategory(const QString& category);

    QComboBox* m_categories;
};

} // namespace kalmo
