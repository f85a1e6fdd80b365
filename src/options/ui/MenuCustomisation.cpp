/*
 * Lets the user choose which items of the context menu and of the colouring menu are shown.
 * customisableItems picks the editable stretch of a menu and gives each unnamed separator a name
 * built from the item that follows it. The dialog lists those items as check boxes in the same
 * order, and OK applies each box, hiding a command in the registry or a separator by visibility,
 * then writes it as a bool under menuChoicesKey(). At startup, applyStoredMenuChoices rebuilds the
 * same item lists and applies every stored value it finds by name.
 */
#include "options/ui/MenuCustomisation.h"

#include "app/CommandRegistry.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

const QString kColouringMenu = QStringLiteral("K&olorowanie");
// The colouring menu's customisable items start two places after the action with this object name.
const QString kNoColouringItem = QStringLiteral("Brakkolorowania1");

// A submenu entry is named by its menu's object name, and a plain action by its own. That name is
// both the registry's hidden-item key and the settings value name.
QString componentName(QAction* a)
{
    return a->menu() ? a->menu()->objectName() : a->objectName();
}

} // namespace

QString menuChoicesKey()
{
    return kMainKey + QStringLiteral("\\ContextMenu");
}

std::vector<CustomisableItem> customisableItems(CommandRegistry& commands, CustomisableMenu menu)
{
    QMenu* m = commands.menu(menu == CustomisableMenu::Context ? kContextMenu : kColouringMenu);
    if (!m)
        return {};
    QList<QAction*> actions = m->actions();
    if (menu == CustomisableMenu::Context) {
        // The last two actions are left out; qMax keeps a menu of fewer than two actions from
        // giving a negative length, so it yields no items.
        actions = actions.mid(0, qMax(0, actions.size() - 2));
    } else {
        // If no action has that name, the list starts at index 5. If several do, the last match
        // counts, and first = i + 2 skips the match and the action after it.
        int first = 5;
        for (int i = 0; i < actions.size(); ++i)
            if (actions.at(i)->objectName() == kNoColouringItem)
                first = i + 2;
        actions = actions.mid(first);
    }
    std::vector<CustomisableItem> items;
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions.at(i);
        if (a->isSeparator() && a->objectName().isEmpty()) {
            // Named after the item that follows, so the name stays the same from run to run.
            const QString next = i + 1 < actions.size() ? componentName(actions.at(i + 1)) : QStringLiteral("Koniec");
            a->setObjectName(QStringLiteral("N_") + next);
        }
        // Separators are captioned "-"; other captions drop "&", so "&Zapisz" shows as "Zapisz".
        // The text is copied first because remove() changes the string it is called on.
        items.push_back({ a, componentName(a),
            a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(QLatin1Char('&')) });
    }
    return items;
}

bool isItemShown(const CommandRegistry& commands, const CustomisableItem& item)
{
    // Separators have no registry entry, so their state is their visibility; commands use the
    // registry's user-hidden flag.
    return item.action->isSeparator() ? item.action->isVisible() : !commands.isUserHidden(item.name);
}

void setItemShown(CommandRegistry& commands, const CustomisableItem& item, bool shown)
{
    if (item.action->isSeparator())
        item.action->setVisible(shown);
    else
        commands.setUserHidden(item.name, !shown);
}

void applyStoredMenuChoices(CommandRegistry& commands)
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = menuChoicesKey();
    // With no stored values at all, the menus are left as built.
    const QStringList stored = store.valueNames(key);
    if (stored.isEmpty())
        return;
    // Rebuilding the items here also names the separators, so their stored values can be found by
    // those names. A stored value that cannot be read as a bool counts as shown.
    for (CustomisableMenu menu : { CustomisableMenu::Context, CustomisableMenu::Colouring })
        for (const CustomisableItem& item : customisableItems(commands, menu))
            if (!item.name.isEmpty() && store.valueExists(key, item.name))
                setItemShown(commands, item, store.readBool(key, item.name, true));
}

MenuCustomisationWindow::MenuCustomisationWindow(CommandRegistry& commands, CustomisableMenu menu, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
    , m_commands(commands)
    , m_items(customisableItems(commands, menu))
{
    setObjectName(QStringLiteral("Tf_DostosujMenu"));
    const bool context = menu == CustomisableMenu::Context;
    setWindowTitle(context ? QStringLiteral("Dostosuj menu kontekstowe ...") : QStringLiteral("Dostosuj menu ..."));

    auto* heading = new QLabel(context ? QStringLiteral("   Dostosuj menu kontekstowe do własnych potrzeb ...")
                                       : QStringLiteral("   Dostosuj menu do własnych potrzeb ..."),
        this);
    heading->setObjectName(QStringLiteral("Panel1"));
    heading->setFrameShape(QFrame::StyledPanel);
    heading->setMinimumHeight(28);
    heading->setWordWrap(true);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("cb_PozycjeMenu"));
    m_list->setAccessibleName(QStringLiteral("Pozycje menu"));
    for (const CustomisableItem& item : m_items) {
        auto* row = new QListWidgetItem(item.caption, m_list);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Row i is m_items[i]; applyChoices depends on this order.
        row->setCheckState(isItemShown(commands, item) ? Qt::Checked : Qt::Unchecked);
    }
    // The filter lets Escape, Return and Enter close the dialog without applying; only OK writes
    // choices.
    m_list->installEventFilter(this);

    auto* all = new QPushButton(QStringLiteral("Zaznacz/odznacz wszystkie"), this);
    all->setObjectName(QStringLiteral("SpeedButton10"));
    all->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &MenuCustomisationWindow::toggleAll);
    connect(ok, &QPushButton::clicked, this, &MenuCustomisationWindow::applyChoices);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(440, 540);
    // The dialog is locked at the size set just before.
    setFixedSize(size());
}

void MenuCustomisationWindow::toggleAll()
{
    if (m_list->count() == 0)
        return;
    // The first row decides: if it is checked, every row is unchecked, otherwise every row is
    // checked.
    const Qt::CheckState state = m_list->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(state);
}

void MenuCustomisationWindow::applyChoices()
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = menuChoicesKey();
    // All values are written inside one store transaction. Each choice is applied to the menus as
    // it is written, over the rows that have a matching item.
    store.transaction([&] {
        for (int i = 0; i < m_list->count() && i < int(m_items.size()); ++i) {
            const bool shown = m_list->item(i)->checkState() == Qt::Checked;
            setItemShown(m_commands, m_items.at(size_t(i)), shown);
            store.writeBool(key, m_items.at(size_t(i)).name, shown);
        }
    });
    accept();
}

bool MenuCustomisationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace
{

void openCustomisation(MainWindow& window, CustomisableMenu menu)
{
    MenuCustomisationWindow dialog(window.commands(), menu, &window);
    // The dialog runs modally, and its choices are applied before exec() returns.
    dialog.exec();
}

} // namespace

KALMO_FEATURE(MenuCustomisation, 900)
{
    MainWindow& w = ctx.window;
    ctx.commands.add({ .name = QStringLiteral("Dostosujmenu1"),
        .caption = QStringLiteral("Dostosuj menu"),
        .handler = QStringLiteral("Dostosujmenu1Click"),
        .placements = { { kContextMenu, 1000000, {}, {}, true } },
        .run = [&w] { openCustomisation(w, CustomisableMenu::Context); } });
    ctx.commands.add({ .name = QStringLiteral("Dostosujlist1"),
        .caption = QStringLiteral("Dostosuj listę"),
        .handler = QStringLiteral("Dostosujlist1Click"),
        .placements = { { kColouringMenu, 10 } },
        .run = [&w] { openCustomisation(w, CustomisableMenu::Colouring); } });
    // Stored choices are applied once the window reaches StepFinished, so the customisations from
    // earlier runs come back.
    w.addStartupHook(MainWindow::StepFinished, [&w] { applyStoredMenuChoices(w.commands()); });
}

} // namespace kalmo
