// Code fragments in the main window: the "Fragment kodu" sub-menus of "&Wstaw" and of the context
// menu's "Wstaw", rebuilt every time the window is shown, the Ctrl+Shift+key shortcuts of the
// Insert-menu items, "Organizuj" and the side panel's "Dodaj".
//
// The shortcuts are matched here rather than by Qt's shortcut map: Qt compares the character a
// key produces, so Ctrl+Shift+5 arrives as Ctrl+Shift+% on most layouts and never fires.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/ui/OptionsSections.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"
#include "sidepanel/ui/PanelList.h"
#include "sidepanel/ui/SidePanel.h"
#include "core/LineBreaks.h"
#include "tools/CodeFragments.h"
#include "tools/ui/FragmentList.h"
#include "tools/ui/FragmentWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

namespace kalmo
{

namespace
{

// The Insert-menu copy of the sub-menu; it is the only one whose items show their Ctrl+Shift
// shortcuts, while the context-menu copy lists the same fragments without them.
const QString kInsertMenu = QStringLiteral("&Wstaw/Fragment kodu");
QString contextMenuPath()
{
    // Built on each call from kContextMenu, the root that the context-menu paths share.
    return kContextMenu + QStringLiteral("/Wstaw/Fragment kodu");
}

class FragmentMenus : public QObject
{
public:
    // Parented to the main window, so it lives as long as the window does. It filters the window,
    // for its Show, and the whole application, for key events.
    explicit FragmentMenus(AppContext& ctx)
        : QObject(&ctx.window)
        , m_ctx(ctx)
    {
        setObjectName(QStringLiteral("FragmentMenus"));
        ctx.window.installEventFilter(this);
        // Key events go to the focused child widget rather than to the main window, so the
        // window's own filter would not see them; eventFilter later keeps only widgets inside the
        // main window.
        qApp->installEventFilter(this);
    }

    /// Whether the sub-menus (and with them the shortcuts) are available.
    bool available() const
    {
        // When the side panel's fragment list exists, availability follows it: the list must be
        // enabled and non-empty. Otherwise it follows whether the last rebuild found any menu
        // items.
        if (const auto* list = m_ctx.window.findChild<QListWidget*>(QStringLiteral("lb_FragmentKodu")))
            return list->isEnabled() && list->count() > 0;
        return !m_items.empty();
    }

    void insert(const QString& name)
    {
        // The fragment is read again from the file on each insert, so content saved since the last
        // rebuild is what gets inserted.
        const QString path = libraryFile(kFragmentsFile);
        if (!QFileInfo(path).isFile()) {
            dialogs().error(&m_ctx.window, missingFragmentsMessage());
            return;
        }
        const std::optional<StoredFragment> fragment = readFragment(LibraryIni::load(path).ini, name);
        // A name missing from the file and a fragment with zero lines get the same warning.
        if (!fragment || fragment->lines.isEmpty()) {
            dialogs().warning(
                &m_ctx.window, QStringLiteral("Wybrany fragment kodu jest pusty, nie zawiera żadnego znaku !!!"));
            return;
        }
        insertAtCaret(m_ctx.editor, linesWithBreaks(fragment->lines));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each Show of the main window rebuilds both sub-menus. Returning false lets the window
        // handle the event as usual.
        if (watched == &m_ctx.window && event->type() == QEvent::Show) {
            rebuild();
            return false;
        }
        // Qt sends ShortcutOverride before the KeyPress of the same press. Claiming the first
        // blocks shortcut matching, and only the second inserts, so one press inserts once.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // An empty m_keys means no fragment has a key, so nothing is matched.
        if (m_keys.isEmpty() || !(key->modifiers() & Qt::ControlModifier) || !(key->modifiers() & Qt::ShiftModifier))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // No fragment is inserted while a modal dialog is up, for presses in other top-level
        // windows, or while the sub-menus are hidden.
        if (!widget || widget->window() != &m_ctx.window || QApplication::activeModalWidget() || !available())
            return false;
        // The native scan code is passed along with the produced key, because the produced key
        // alone would be % for Ctrl+Shift+5.
        const std::optional<QChar> pressed
            = fragmentKeyOfPress({ key->key(), key->modifiers(), key->nativeScanCode() });
        if (!pressed || !m_keys.contains(*pressed))
            return false;
        // The override is claimed so that no shortcut of the produced character runs; the press
        // that follows inserts the fragment.
        key->accept();
        if (event->type() == QEvent::KeyPress)
            insert(m_keys.value(*pressed));
        return true;
    }

private:
    void rebuild()
    {
        // QPointer reads as null for actions already destroyed with their menu, and deleting null
        // does nothing.
        for (const QPointer<QAction>& a : m_actions)
            delete a.data();
        m_actions.clear();
        m_keys.clear();
        const QString path = libraryFile(kFragmentsFile);
        // A missing library gives no items, so no sub-menu entries and no shortcuts.
        m_items = QFileInfo(path).isFile() ? fragmentMenuItems(LibraryIni::load(path).ini, m_ctx.commands.shortcuts())
                                           : std::vector<FragmentMenuItem>();
        for (const FragmentMenuItem& item : m_items)
            if (!item.key.isNull()) {
                // QHash::insert replaces, so if two items share a key, the later item's name wins.
                m_keys.insert(item.key, item.name);
                m_ctx.editor.freeKey(fragmentShortcut(item.key)[0]);
            }
        fill(m_ctx.commands.menu(kInsertMenu), true);
        fill(m_ctx.commands.menu(contextMenuPath()), false);
    }

    void fill(QMenu* menu, bool withShortcuts)
    {
        if (!menu)
            return;
        QAction* organise = m_ctx.commands.action(QStringLiteral("Organizuj1"));
        // Items and their separator go above "Organizuj" when it is in this menu. A null `before`
        // makes insertAction append.
        QAction* before = menu->actions().contains(organise) ? organise : nullptr;
        for (const FragmentMenuItem& item : m_items) {
            auto* a = new QAction(item.name, menu);
            if (withShortcuts && !item.key.isNull()) {
                // Shown in the menu; matched by the filter above, so Qt's own matching stays out.
                a->setShortcut(fragmentShortcut(item.key));
                a->setShortcutContext(Qt::WidgetShortcut);
            }
            // The name is copied because m_items is replaced at the next rebuild, while the action
            // may outlive that.
            const QString name = item.name;
            connect(a, &QAction::triggered, this, [this, name] { insert(name); });
            menu->insertAction(before, a);
            m_actions.emplace_back(a);
        }
        // The separator is tracked with the actions so that the next rebuild removes it as well.
        if (before && !m_items.empty())
            m_actions.emplace_back(menu->insertSeparator(before));
    }

    AppContext& m_ctx;
    std::vector<FragmentMenuItem> m_items;
    QHash<QChar, QString> m_keys;
    std::vector<QPointer<QAction>> m_actions;
};

void openFragmentPage(MainWindow& window)
{
    // Opens the options dialog's Insert page on the object named lv_FragmentKodu, which is
    // FragmentList's tree.
    showOptions(window, OptionsPage::Insert, QStringLiteral("lv_FragmentKodu"));
}

} // namespace

KALMO_FEATURE(CodeFragments, 640)
{
    MainWindow& w = ctx.window;
    // Owned by the main window through its QObject parent.
    auto* menus = new FragmentMenus(ctx);
    ctx.commands.addSubmenu(QStringLiteral("&Wstaw"), QStringLiteral("Fragment kodu"), 316, QStringLiteral("Szablon2"));
    ctx.commands.addSubmenu(
        kContextMenu + QStringLiteral("/Wstaw"), QStringLiteral("Fragment kodu"), 126, QStringLiteral("Fragmentkodu1"));
    // Both sub-menus share one visibility rule.
    const auto available = [menus] { return menus->available(); };
    ctx.commands.setSubmenuVisibleRule(kInsertMenu, available);
    ctx.commands.setSubmenuVisibleRule(contextMenuPath(), available);
    ctx.commands.add({ .name = QStringLiteral("Organizuj1"),
        .caption = QStringLiteral("Organizuj"),
        .handler = QStringLiteral("Organizuj1Click"),
        .placements = { { kInsertMenu, 1000 } },
        .run = [&w] { openFragmentPage(w); } });
    // "Dodaj" starts adding only if a FragmentList is visible once openFragmentPage returns;
    // otherwise it only opens the page.
    if (SidePanel* panel = SidePanel::of(&w))
        panel->addFragment = [&w] {
            openFragmentPage(w);
            if (FragmentList* list = FragmentList::shown())
                list->add();
        };
}

} // namespace kalmo
