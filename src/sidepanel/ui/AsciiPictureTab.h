#pragma once
// The "ASCII Obrazek" tab (ts_ASCIIArt): the "*.art" pictures of "Clip Library/ASCII Art" and
// the "ASCII obrazek" sub-menus of "&Wstaw" and of the context menu, which list the same pictures.
// Ctrl with a mouse button on an item shows its name.

#include "sidepanel/ui/PanelList.h"

#include <QPointer>
#include <vector>

class QAction;

namespace kalmo
{

class AsciiPictureTab : public ListTab
{
    Q_OBJECT
public:
    explicit AsciiPictureTab(MainWindow& window);
    /// Every showing of the main window: the list and both sub-menus anew.
    void load();
    /// Inserts the picture file at `path` (an error box when it is missing).
    void insertPicture(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QAction>> m_menuItems;
};

} // namespace kalmo
