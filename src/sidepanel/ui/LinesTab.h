#pragma once
// The "Linia" tab (ts_W_Linia): separator-line patterns from "Clip Library/linie.txt", each
// inserted repeated to the separator length of the settings.

#include "sidepanel/ui/PanelList.h"

namespace kalmo
{

class LinesTab : public ListTab
{
    Q_OBJECT
public:
    explicit LinesTab(MainWindow& window);
    /// Panel loading: the patterns, sorted; the list disabled without the file.
    void load();
    void insertLine();
};

} // namespace kalmo
