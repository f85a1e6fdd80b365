#pragma once
// Hiding items of the editor's context menu and of the colouring menu: the window
// Tf_DostosujMenu, and the user's choices kept as booleans under "ContextMenu" (true = shown),
// named by each item's component name and applied at start-up. Only items of those two menus are
// ever hidden; a stored name of anything else is ignored.

#include <QDialog>
#include <QString>
#include <vector>

class QAction;
class QListWidget;

namespace kalmo
{

class CommandRegistry;

enum class CustomisableMenu { Context, Colouring };

struct CustomisableItem {
    QAction* action = nullptr; // the menu's entry (a submenu's entry for submenus)
    QString name; // component name, the stored value's name
    QString caption; // without "&"; "-" for a separator
};

/// The settings sub-key of the choices.
QString menuChoicesKey();

/// The items the window offers: the context menu's items except its last two (the separator
/// before "Dostosuj menu" and that item), or the colouring menu's items from the sixth on (the
/// languages after "Brak kolorowania" and its separator). Separators get component names here.
std::vector<CustomisableItem> customisableItems(CommandRegistry& commands, CustomisableMenu menu);

bool isItemShown(const CommandRegistry& commands, const CustomisableItem& item);
void setItemShown(CommandRegistry& commands, const CustomisableItem& item, bool shown);

/// Start-up: applies every stored choice that names an item of the two menus.
void applyStoredMenuChoices(CommandRegistry& commands);

/// Tf_DostosujMenu: a check list of the items; OK shows exactly the ticked ones and writes every
/// entry's state. Esc or Enter in the list and the close box leave without writing.
class MenuCustomisationWindow : public QDialog
{
    Q_OBJECT
public:
    MenuCustomisationWindow(CommandRegistry& commands, CustomisableMenu menu, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    /// "Zaznacz/odznacz wszystkie": with a non-empty list, unticks all when the first entry is
    /// ticked, else ticks all.
    void toggleAll();
    /// OK (BitBtn1Click).
    void applyChoices();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandRegistry& m_commands;
    std::vector<CustomisableItem> m_items;
    QListWidget* m_list = nullptr;
};

} // namespace kalmo
