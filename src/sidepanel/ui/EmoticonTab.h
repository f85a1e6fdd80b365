#pragma once
// The "Emotikony" tab (ts_EmotIkony): the emoticon type in an editable combo above the list of
// descriptions; the text inserted for an item is kept beside the list.

#include "sidepanel/ui/PanelList.h"

class QComboBox;

namespace kalmo
{

class EmoticonTab : public ListTab
{
    Q_OBJECT
public:
    explicit EmoticonTab(MainWindow& window);
    /// Panel loading: the first type whose file exists, or an empty, disabled tab.
    void load();
    void insertEmoticon();

private:
    void loadType(const QString& text);

    QComboBox* m_types;
    QStringList m_texts; // parallel to the list's items
};

} // namespace kalmo
