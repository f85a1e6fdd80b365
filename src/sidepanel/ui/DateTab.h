#pragma once
// The "Data i godzina" tab (ts_dataGodzina): the fifteen date and time forms of the insert menu,
// taken from the clock at panel loading and whenever the tab is chosen.

#include "sidepanel/ui/PanelList.h"

namespace kalmo
{

class DateTab : public ListTab
{
    Q_OBJECT
public:
    explicit DateTab(MainWindow& window);
    void rebuild();
    void activated() override;
    void insertDate();
};

} // namespace kalmo
