#pragma once
// The "Fragment kodu" tab (TabSheet2): the names of the code fragments of
// "Clip Library/code_temp.txt"; "Wstaw" inserts the chosen one, "Dodaj" starts adding one in the
// options dialog.

#include "sidepanel/ui/PanelList.h"

#include <functional>

namespace kalmo
{

class FragmentTab : public ListTab
{
    Q_OBJECT
public:
    explicit FragmentTab(MainWindow& window);
    /// Every showing of the main window: the names, sorted; the list disabled without any.
    void load();
    void insertFragment();

    /// Adding a code fragment in the options dialog; "Dodaj" stays disabled without it.
    std::function<void()> addFragment;

private:
    QPushButton* m_add;
};

} // namespace kalmo
