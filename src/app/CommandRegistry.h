#pragma once
// Every menu item is registered here once: component name, caption, shortcut, handler and the
// rules that enable, check or show it. The main menu, the context menu, compact-menu hiding and
// shortcuts are all built from these registrations; features register from their own files.
//
// Menus are named by paths: a top-level caption of the main menu ("&Plik"), the context menu
// (kContextMenu), and submenus below either joined with '/' ("&Wstaw/Nowa linia"). Items appear
// in a menu sorted by their order number; submenus are declared with addSubmenu().

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace kalmo {

inline const QString kContextMenu = QStringLiteral("pm_Kontekstowe");

/// The main menu bar, in order.
const QStringList& mainMenuCaptions();

struct Placement {
    QString menu;           // menu path
    int order = 0;          // position within the menu
    QString caption;        // caption here when it differs from the command's
    QString itemName;       // component name of this item when it differs (context-menu twins)
    bool separatorBefore = false;
};

struct CommandDefinition {
    QString name;      // component name, e.g. "Otwrz1"
    QString caption;   // e.g. "Otwórz"
    QString handler;   // handler name, e.g. "Otwrz1Click"
    QKeySequence shortcut;
    QString hint;
    std::vector<Placement> placements;
    std::function<void()> run;
    std::function<bool()> enabled;  // evaluated when a menu opens and before a shortcut runs
    std::function<bool()> checked;  // set for checkable items
    std::function<bool()> visible;  // hidden items stay hidden in full menus too
    QString radioGroup;             // items of one group are mutually exclusive
    bool keptInCompactMenus = false;  // compact menus grey it out instead of hiding it
};

/// One item of the built menus as the user would see it when its menu opens.
struct MenuItemState {
    QString menuPath;  // the registry's path of the menu holding it
    QString name;      // component name of the item
    QString caption;
    QString shortcut;  // as the menu shows it
    bool checked = false;
    bool enabled = false;
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    explicit CommandRegistry(QWidget* host);

    /// Registers a command; its primary action carries the name, caption, shortcut and hint.
    QAction* add(CommandDefinition definition);
    void addSubmenu(const QString& parentPath, const QString& caption, int order, const QString& name = {},
                    bool separatorBefore = false);
    /// A hook run each time the menu at `path` opens, before the enabling rules (to rebuild
    /// dynamic items such as recent files or dates).
    void onMenuShow(const QString& path, std::function<void()> hook);

    /// A rule that shows or hides a whole submenu (by its path) each time its parent menu opens.
    void setSubmenuVisibleRule(const QString& path, std::function<bool()> rule) { m_submenuRules[path] = std::move(rule); }

    /// Replaces the enabling rule of a registered command (the menu rules table sets many at once).
    void setEnabledRule(const QString& name, std::function<bool()> rule);
    /// Puts a check in front of a registered command's handler: the handler runs only when the
    /// check passes (a failing check tells the user why itself). An unknown name is ignored.
    void guardRun(const QString& name, std::function<bool()> check);
    /// Keeps a command's items visible (greyed) in compact menus.
    void keepInCompactMenus(const QString& name);

    QAction* action(const QString& name) const;
    const CommandDefinition* definition(const QString& name) const;
    QStringList names() const;
    /// Every action of a command (one per placement with its own caption, plus the primary).
    QList<QAction*> actions(const QString& name) const;

    /// Runs a command the way its shortcut or menu item does: only when its rule allows it.
    /// Returns whether it ran.
    bool trigger(const QString& name);
    bool isEnabled(const QString& name) const;

    /// Builds the main menu bar and the context menu from the registrations.
    void buildMenuBar(QMenuBar* bar);
    QMenu* buildContextMenu(QWidget* parent);
    QMenu* menu(const QString& path) const;
    /// Recomputes the items of a menu (enabled, checked, visible; compact mode hides the disabled).
    void refresh(const QString& path);

    /// Whether disabled items are hidden rather than greyed ("Options.Menu" = 0).
    std::function<bool()> compactMenus;

    /// Hides or shows a menu item or submenu by component name for the user's menu customisation;
    /// an unknown name is ignored. Returns whether an item had that name.
    bool setUserHidden(const QString& itemName, bool hidden);
    bool isUserHidden(const QString& itemName) const { return m_userHidden.contains(itemName); }

    /// Every item of the main menus in menu order, then of the context menu; each menu is
    /// refreshed first, so the states are those its opening would show.
    std::vector<MenuItemState> menuItems();

    /// Every shortcut some command uses (the editor control must not claim them).
    QList<QKeySequence> shortcuts() const;

private:
    struct Submenu {
        QString parent;
        QString caption;
        QString name;
        int order;
        bool separatorBefore;
    };
    struct Command {
        CommandDefinition definition;
        QAction* primary = nullptr;
        std::vector<std::pair<Placement, QAction*>> placed;
    };
    void populate(QMenu* menu, const QString& path);
    void collectItems(const QString& path, std::vector<MenuItemState>& out);
    QAction* actionFor(Command& command, const Placement& placement);

    QWidget* m_host;
    std::map<QString, Command> m_commands;
    QStringList m_order;
    std::vector<Submenu> m_submenus;
    QHash<QString, std::vector<std::function<void()>>> m_hooks;
    QHash<QString, QPointer<QMenu>> m_menus;
    QHash<QString, QActionGroup*> m_groups;
    QHash<QAction*, QString> m_commandOf;
    QSet<QString> m_userHidden;
    QHash<QString, std::function<bool()>> m_submenuRules;
};

}  // namespace kalmo
