#pragma once
// The page "&Skróty": one toggle button per place the program can put itself (desktop,
// applications menu, its own sub-menu, "send to" of the file managers, the all-users places, the
// HTML editors, the ~/.local/bin link). A button's text is blue while its shortcut exists; a
// press creates or removes it at once.

#include "options/ui/OptionsSections.h"
#include "platform/Shortcuts.h"

#include <QWidget>
#include <map>

class QPushButton;

namespace kalmo
{

class ShortcutPage : public QWidget, public OptionsSectionState
{
    Q_OBJECT
public:
    ShortcutPage(ShortcutFolders folders, QString executable, QWidget* parent = nullptr);

    /// Recolours every button from what exists on disk now.
    void reload() override;
    void press(ShortcutPlace place);
    QPushButton* button(ShortcutPlace place) const { return m_buttons.at(place); }

private:
    void colour(ShortcutPlace place);

    Shortcuts m_shortcuts;
    std::map<ShortcutPlace, QPushButton*> m_buttons;
};

} // namespace kalmo
