#pragma once
// The "Elementy języków" tab (ts_ElementyJezyka): the languages of the "*.kw" files in
// "KeyWords" and the keywords of the chosen one, in file order.

#include "sidepanel/ui/PanelList.h"

class QComboBox;

namespace kalmo
{

class LanguageTab : public ListTab
{
    Q_OBJECT
public:
    explicit LanguageTab(MainWindow& window);
    /// Panel loading: the languages found, the first one's keywords.
    void load();
    void insertElement();

private:
    void loadLanguage(const QString& path);

    QComboBox* m_languages;
    QStringList m_paths; // parallel to the combo's items
};

} // namespace kalmo
