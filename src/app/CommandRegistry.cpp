/*
 * Keeps commands by name, in the order each was first added, and builds menus from the placements
 * their definitions list. populate collects every placement and declared submenu for one menu
 * path, sorts them by order, and records the menu under that path. A path is a top caption (with
 * its '&'), or kContextMenu, followed by each submenu caption without '&', joined by '/'. refresh
 * applies the visible, enabled and checked callbacks when a menu is about to show, and trigger
 * applies the same rules when a shortcut is pressed. Commands and submenus must be registered
 * before the menus are built, because populate reads them only then.
 */
#include "app/CommandRegistry.h"

#include "app/Dialogs.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QWidget>
#include <algorithm>

namespace kalmo {

// The order of this list is the order of the menu bar. Each caption, including its '&', is also
// the path of that top menu.
const QStringList& mainMenuCaptions()
{
    static const QStringList captions = {
        QStringLiteral("&Plik"),   QStringLiteral("&Edycja"),     QStringLiteral("&Znajdź/Zamień"),
        QStringLiteral("&Wstaw"),  QStringLiteral("K&olorowanie"), QStringLiteral("&Format"),
        QStringLiteral("Wi&dok"),  QStringLiteral("&Konwertuj"),  QStringLiteral("N&arzędzia"),
        QStringLiteral("Ok&no"),   QStringLiteral("Pomo&c"),
    };
    return captions;
}

namespace {

/// Long menus ("Kolorowanie", "Linia") scroll within the screen instead of opening in columns.
class ScrollingMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Returning 1 for SH_Menu_Scrollable makes a long menu scroll instead of opening in
        // columns.
        if (hint == QStyle::SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void makeScrollable(QMenu* menu)
{
    // One style is shared by all menus. The QPointer empties if the style is deleted, and qApp as
    // parent deletes it when the application ends.
    static QPointer<QStyle> style;
    if (!style) {
        // The proxy wraps a new style created from the current style's name, not the current style
        // object itself.
        style = new ScrollingMenuStyle(QApplication::style()->objectName());
        style->setParent(qApp);
    }
    menu->setStyle(style);
}

}  // namespace

CommandRegistry::CommandRegistry(QWidget* host) : QObject(host), m_host(host) {}

// Adding an existing name again replaces its definition and primary action but keeps its original
// place in m_order.
QAction* CommandRegistry::add(CommandDefinition definition)
{
    Command& c = m_commands[definition.name];
    if (!m_order.contains(definition.name))
        m_order << definition.name;
    c.definition = std::move(definition);
    auto* a = new QAction(c.definition.caption, m_host);
    a->setObjectName(c.definition.name);
    a->setShortcut(c.definition.shortcut);
    a->setToolTip(c.definition.hint);
    a->setStatusTip(c.definition.hint);
    // An action is checkable exactly when the definition has a checked callback.
    a->setCheckable(static_cast<bool>(c.definition.checked));
    if (!c.definition.radioGroup.isEmpty()) {
        // There is one action group per radio group name, created on first use, so the actions in
        // it are exclusive.
        QActionGroup*& g = m_groups[c.definition.radioGroup];
        if (!g)
            g = new QActionGroup(this);
        g->addAction(a);
    }
    const QString name = c.definition.name;
    // The action goes through trigger by name, so the enabled rule and any guards are checked at
    // the moment of the press.
    connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
    // The host carries every action so that shortcuts work whether or not a menu shows them.
    m_host->addAction(a);
    m_commandOf.insert(a, c.definition.name);
    c.primary = a;
    return a;
}

void CommandRegistry::addSubmenu(const QString& parentPath, const QString& caption, int order, const QString& name,
                                 bool separatorBefore)
{
    // Features that share a submenu ("Wyślij ...") may each declare it; the first declaration holds.
    for (const Submenu& s : m_submenus)
        if (s.parent == parentPath && s.caption == caption)
            return;
    m_submenus.push_back({parentPath, caption, name, order, separatorBefore});
}

void CommandRegistry::onMenuShow(const QString& path, std::function<void()> hook)
{
    m_hooks[path].push_back(std::move(hook));
}

void CommandRegistry::setEnabledRule(const QString& name, std::function<bool()> rule)
{
    auto it = m_commands.find(name);
    if (it != m_commands.end())
        it->second.definition.enabled = std::move(rule);
}

// Each call wraps the current run, so all checks must pass. The newest check runs first. A command
// without a run is left unchanged.
void CommandRegistry::guardRun(const QString& name, std::function<bool()> check)
{
    auto it = m_commands.find(name);
    if (it == m_commands.end() || !it->second.definition.run)
        return;
    it->second.definition.run = [run = std::move(it->second.definition.run), check = std::move(check)] {
        if (check())
            run();
    };
}

void CommandRegistry::keepInCompactMenus(const QString& name)
{
    auto it = m_commands.find(name);
    if (it != m_commands.end())
        it->second.definition.keptInCompactMenus = true;
}

QAction* CommandRegistry::action(const QString& name) const
{
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : it->second.primary;
}

const CommandDefinition* CommandRegistry::definition(const QString& name) const
{
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second.definition;
}

QStringList CommandRegistry::names() const
{
    return m_order;
}

// The primary action comes first, followed by each distinct action created for a placement.
QList<QAction*> CommandRegistry::actions(const QString& name) const
{
    QList<QAction*> out;
    auto it = m_commands.find(name);
    if (it == m_commands.end())
        return out;
    out << it->second.primary;
    for (const auto& [placement, a] : it->second.placed)
        if (!out.contains(a))
            out << a;
    return out;
}

// A command whose visible callback returns false counts as disabled. A missing callback counts as
// passing.
bool CommandRegistry::isEnabled(const QString& name) const
{
    auto it = m_commands.find(name);
    if (it == m_commands.end())
        return false;
    const CommandDefinition& s = it->second.definition;
    if (s.visible && !s.visible())
        return false;
    return !s.enabled || s.enabled();
}

// Returns false for an unknown command, a disabled one, or one without a run.
bool CommandRegistry::trigger(const QString& name)
{
    auto it = m_commands.find(name);
    if (it == m_commands.end() || !isEnabled(name) || !it->second.definition.run)
        return false;
    // Only SettingsError is caught here. Any other exception leaves this method.
    try {
        it->second.definition.run();
    } catch (const SettingsError& e) {
        // The store keeps running in memory; an error of it must not end the program.
        dialogs().warning(m_host, settingsErrorNotice(e));
    }
    // Checkable items show the state their handler left.
    if (it->second.definition.checked)
        for (QAction* a : actions(name))
            a->setChecked(it->second.definition.checked());
    return true;
}

// The primary action is reused unless the placement asks for another caption or item name. A new
// action gets no shortcut, so the key stays with the primary action alone.
QAction* CommandRegistry::actionFor(Command& command, const Placement& placement)
{
    if ((placement.caption.isEmpty() || placement.caption == command.definition.caption) && placement.itemName.isEmpty())
        return command.primary;
    auto* a = new QAction(placement.caption.isEmpty() ? command.definition.caption : placement.caption, this);
    a->setObjectName(placement.itemName.isEmpty() ? command.definition.name : placement.itemName);
    m_commandOf.insert(a, command.definition.name);
    a->setCheckable(command.primary->isCheckable());
    a->setToolTip(command.definition.hint);
    const QString name = command.definition.name;
    connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
    return a;
}

void CommandRegistry::populate(QMenu* menu, const QString& path)
{
    struct Entry {
        int order;
        bool separatorBefore;
        QAction* action;
        QMenu* submenu;
    };
    std::vector<Entry> entries;
    for (const QString& name : m_order) {
        Command& c = m_commands[name];
        for (const Placement& p : c.definition.placements) {
            if (p.menu != path)
                continue;
            QAction* a = actionFor(c, p);
            c.placed.emplace_back(p, a);
            entries.push_back({p.order, p.separatorBefore, a, nullptr});
        }
    }
    for (const Submenu& s : m_submenus) {
        if (s.parent != path)
            continue;
        auto* sub = new QMenu(s.caption, menu);
        makeScrollable(sub);
        if (!s.name.isEmpty())
            sub->setObjectName(s.name);
        // For example, parent "&Plik" and caption "&Wyślij" give the path "&Plik/Wyślij", which
        // the submenu's own placements must name.
        const QString subPath = path + QLatin1Char('/') + QString(s.caption).remove(QLatin1Char('&'));
        populate(sub, subPath);
        entries.push_back({s.order, s.separatorBefore, nullptr, sub});
    }
    // The sort is stable, so items with equal order keep command order (m_order), and submenus
    // follow commands.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : entries) {
        // A separator is never placed at the top of a menu that is still empty.
        if (e.separatorBefore && !menu->isEmpty())
            menu->addSeparator();
        if (e.action)
            menu->addAction(e.action);
        else
            menu->addMenu(e.submenu);
    }
    m_menus.insert(path, menu);
    // States are refreshed on every opening, so the rules see current conditions.
    connect(menu, &QMenu::aboutToShow, this, [this, path] { refresh(path); });
    // Closed menus leave every action enabled, so a shortcut reaches trigger(), which applies the
    // rule at the moment it is pressed.
    connect(menu, &QMenu::aboutToHide, this, [menu] {
        for (QAction* a : menu->actions())
            if (!a->menu())
                a->setEnabled(true);
    });
}

void CommandRegistry::buildMenuBar(QMenuBar* bar)
{
    for (const QString& caption : mainMenuCaptions()) {
        auto* menu = new QMenu(caption, bar);
        makeScrollable(menu);
        populate(menu, caption);
        bar->addMenu(menu);
        // A menu whose commands are not built yet stays out of sight rather than opening empty.
        menu->menuAction()->setVisible(!menu->isEmpty());
    }
}

// The object name kContextMenu is also the path that placements use for this menu.
QMenu* CommandRegistry::buildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    makeScrollable(menu);
    menu->setObjectName(kContextMenu);
    populate(menu, kContextMenu);
    return menu;
}

QMenu* CommandRegistry::menu(const QString& path) const
{
    return m_menus.value(path);
}

// Each menu is refreshed before it is read, so its hooks run and the reported states are current.
std::vector<MenuItemState> CommandRegistry::menuItems()
{
    std::vector<MenuItemState> out;
    for (const QString& caption : mainMenuCaptions())
        collectItems(caption, out);
    collectItems(kContextMenu, out);
    return out;
}

void CommandRegistry::collectItems(const QString& path, std::vector<MenuItemState>& out)
{
    QMenu* menu = m_menus.value(path);
    if (!menu)
        return;
    refresh(path);
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (QMenu* sub = a->menu()) {
            collectItems(path + QLatin1Char('/') + QString(sub->title()).remove(QLatin1Char('&')), out);
            continue;
        }
        // A non-checkable item is reported as unchecked.
        out.push_back({path, a->objectName(), a->text(), a->shortcut().toString(QKeySequence::NativeText),
                       a->isCheckable() && a->isChecked(), a->isEnabled()});
    }
}

// Hooks run before the rules are read, so they can change what the rules see.
void CommandRegistry::refresh(const QString& path)
{
    for (const auto& hook : m_hooks.value(path))
        hook();
    QMenu* menu = m_menus.value(path);
    if (!menu)
        return;
    // Menus are compact only when the callback is set and returns true.
    const bool compact = compactMenus && compactMenus();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (QMenu* sub = a->menu()) {
            // A submenu with nothing available is itself unavailable.
            bool any = false;
            for (QAction* inner : sub->actions())
                if (!inner->isSeparator()) {
                    const QString name = m_commandOf.value(inner);
                    // A submenu counts as available when it holds a nested submenu, an action the
                    // registry does not know (empty name), or an enabled command.
                    any = any || inner->menu() || name.isEmpty() || isEnabled(name);
                }
            const auto rule = m_submenuRules.constFind(path + QLatin1Char('/') + QString(sub->title()).remove(QLatin1Char('&')));
            // A submenu without a rule for its path is shown.
            const bool shown = rule == m_submenuRules.constEnd() || (*rule)();
            a->setEnabled(any);
            // Compact menus hide an empty submenu, and a user-hidden submenu stays hidden either
            // way.
            a->setVisible(shown && (!compact || any) && !m_userHidden.contains(sub->objectName()));
            continue;
        }
        auto it = m_commands.find(m_commandOf.value(a));
        if (it == m_commands.end())
            continue;
        const CommandDefinition& s = it->second.definition;
        const bool visible = (!s.visible || s.visible()) && !m_userHidden.contains(a->objectName());
        const bool enabled = visible && (!s.enabled || s.enabled());
        a->setEnabled(enabled);
        // Compact menus hide disabled commands unless they are kept with keepInCompactMenus.
        a->setVisible(visible && (!compact || enabled || s.keptInCompactMenus));
        if (s.checked)
            a->setChecked(s.checked());
    }
}

// Names match without regard to case, across primary and placement actions alike. The set stores
// each item's actual object name, the one refresh looks up. Returns whether anything matched.
bool CommandRegistry::setUserHidden(const QString& itemName, bool hidden)
{
    bool known = false;
    for (auto it = m_commandOf.cbegin(); it != m_commandOf.cend(); ++it) {
        const QString name = it.key()->objectName();
        if (name.compare(itemName, Qt::CaseInsensitive) != 0)
            continue;
        known = true;
        it.key()->setVisible(!hidden);
        if (hidden)
            m_userHidden.insert(name);
        else
            m_userHidden.remove(name);
    }
    // Only menus that were given an object name can be matched here.
    for (QMenu* sub : std::as_const(m_menus)) {
        if (!sub || sub->objectName().isEmpty() || sub->objectName().compare(itemName, Qt::CaseInsensitive) != 0)
            continue;
        known = true;
        sub->menuAction()->setVisible(!hidden);
        if (hidden)
            m_userHidden.insert(sub->objectName());
        else
            m_userHidden.remove(sub->objectName());
    }
    return known;
}

// Only the shortcuts set on definitions are listed, and duplicates are kept.
QList<QKeySequence> CommandRegistry::shortcuts() const
{
    QList<QKeySequence> out;
    for (const auto& [name, c] : m_commands)
        if (!c.definition.shortcut.isEmpty())
            out << c.definition.shortcut;
    return out;
}

}  // namespace kalmo
