/*
 * Shows the options dialog's code-fragment rows and runs their buttons. reload builds the rows
 * from the names the side panel lists, or from the library file's names when there is no panel.
 * listedFragments filters those names and supplies each type. Add and edit hand over to one
 * FragmentWindow, made on first use; it saves to the file and then changes the rows through
 * indexOf, nameAt, removeItems and addItem. Remove deletes from the file itself and tells the user
 * that menus and the panel change only after a restart. The Edytuj and Usuń buttons are enabled
 * only while a row is selected.
 */
#include "tools/ui/FragmentList.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "core/DataPaths.h"
#include "documents/DocumentRules.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"
#include "tools/CodeFragments.h"
#include "tools/ui/FragmentWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace kalmo
{

QString missingFragmentsMessage()
{
    return QStringLiteral("Plik z fragmentami kodów nie istnieje, proszę pobrać pełną wersję programu ze strony ")
        + makerAddress();
}

FragmentList::FragmentList(AppContext& ctx, QWidget* parent)
    : QGroupBox(QStringLiteral(" &Fragment kodu "), parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("gb_FragmentKodu"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lv_FragmentKodu"));
    m_list->setHeaderLabels({ QStringLiteral("Nazwa"), QStringLiteral("Typ") });
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    // The first column holds the name and the second the colouring type. Code elsewhere reads the
    // name from column 0.
    m_list->setColumnWidth(0, 200);
    m_add = new QPushButton(QStringLiteral("&Dodaj"), this);
    m_add->setObjectName(QStringLiteral("btn_FK_Dodaj"));
    m_edit = new QPushButton(QStringLiteral("Edytu&j"), this);
    m_edit->setObjectName(QStringLiteral("btn_FK_Edytuj"));
    m_remove = new QPushButton(QStringLiteral("&Usuń"), this);
    m_remove->setObjectName(QStringLiteral("btn_FK_Usun"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &FragmentList::add);
    connect(m_edit, &QPushButton::clicked, this, &FragmentList::edit);
    connect(m_remove, &QPushButton::clicked, this, &FragmentList::remove);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FragmentList::refreshButtons);
    // Edits the selected row, which by the time of a double-click is the clicked one.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { edit(); });
    // Fills the rows at once and sets the buttons for the empty selection.
    reload();
}

FragmentList* FragmentList::shown()
{
    // Returns the first visible FragmentList found in any visible top-level window, or nullptr
    // when none is on screen.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (FragmentList* list : top->findChildren<FragmentList*>())
            if (list->isVisible())
                return list;
    }
    return nullptr;
}

void FragmentList::reload()
{
    // Here the file supplies only the names to filter and each name's type; which rows appear
    // depends on the names chosen below.
    const LibraryIni ini = LibraryIni::load(libraryFile(kFragmentsFile)).ini;
    // The names the side panel listed when the window was shown; its list changes only at the
    // next start, and so does this one.
    QStringList names;
    if (const auto* panelList = m_ctx.window.findChild<QListWidget*>(QStringLiteral("lb_FragmentKodu"))) {
        for (int i = 0; i < panelList->count(); ++i)
            names << panelList->item(i)->text();
    } else {
        // With no side panel, every name in the file is a candidate.
        names = fragmentNames(ini);
    }
    m_list->clear();
    for (const auto& [name, type] : listedFragments(ini, names))
        addItem(name, type);
    refreshButtons();
}

void FragmentList::refreshButtons()
{
    const bool selected = selectedIndex() >= 0;
    m_edit->setEnabled(selected);
    m_remove->setEnabled(selected);
}

int FragmentList::selectedIndex() const
{
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    // Single selection, so the first selected item is the only one; -1 when nothing is selected.
    return items.isEmpty() ? -1 : m_list->indexOfTopLevelItem(items.first());
}

int FragmentList::indexOf(const QString& name, int except) const
{
    // For example, with rows ["For", "While"], indexOf("for") gives 0, while indexOf("for", 0)
    // gives -1 because row 0 is skipped.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (i != except && m_list->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString FragmentList::nameAt(int index) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(index);
    return item ? item->text(0) : QString();
}

void FragmentList::removeItems(const QStringList& names)
{
    // Walks backwards so that taking a row does not shift rows still to be checked. Every row
    // matching a name, ignoring case, goes.
    for (const QString& name : names)
        for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i)
            if (m_list->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                delete m_list->takeTopLevelItem(i);
    refreshButtons();
}

void FragmentList::addItem(const QString& name, const QString& type)
{
    m_list->addTopLevelItem(new QTreeWidgetItem(QStringList { name, type }));
}

FragmentWindow* FragmentList::ensureWindow()
{
    // m_window is a QPointer, so a destroyed window reads as null here and a new one is made.
    if (!m_window) {
        // Not a child: disabling the options dialog must leave the editing window usable.
        m_window = new FragmentWindow(m_ctx, *this);
        // With no parent, the window would otherwise outlive the list. If the window dies first,
        // Qt drops this connection, since the window is its context object.
        connect(this, &QObject::destroyed, m_window, [w = m_window] { delete w.data(); });
    }
    return m_window;
}

void FragmentList::add()
{
    ensureWindow()->startAdding();
}

void FragmentList::edit()
{
    // Does nothing without a selection, even when the button would be enabled.
    if (selectedIndex() >= 0)
        ensureWindow()->startEditing(selectedIndex());
}

void FragmentList::remove()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    if (dialogs().question(this, QStringLiteral("Czy na pewno chcesz usunąć wybraną pozycję z listy ???"))
        != Answer::Yes)
        return;
    const QString name = nameAt(index);
    // Existence is checked at the read location; the change is loaded from and saved to the write
    // location. Without a library file, only the row is removed.
    if (QFileInfo(libraryFile(kFragmentsFile)).isFile()) {
        const QString path = DataPaths::writePath(kFragmentsFile);
        LibraryIni::Loaded loaded = LibraryIni::load(path);
        // A library that failed to load is not saved back, which would otherwise write out only
        // what was read.
        if (!loaded.ok) {
            if (!loaded.reported)
                dialogs().error(this, loaded.error);
            return;
        }
        LibraryIni& ini = loaded.ini;
        // The key entry stays; without its fragment nothing reads it.
        removeFragment(ini, name, false);
        const LibraryIni::SaveResult saved = ini.save(path);
        if (!saved.ok()) {
            dialogs().error(this, saved.message);
            return;
        }
    }
    // The row goes only after the file was saved, so a failed save leaves the list as it was.
    delete m_list->takeTopLevelItem(index);
    refreshButtons();
    dialogs().information(this,
        QStringLiteral("Usunięto pozycję z listy \"Fragmenty kodu\", jednak z menu i listy "
                       "zniknie ona dopiero po ponownym uruchomieniu programu."));
}

KALMO_OPTIONS_SECTION(CodeFragments, OptionsPage::Insert, 100)
{
    // Made fresh by the options dialog for its Insert page.
    return new FragmentList(ctx, parent);
}

} // namespace kalmo
