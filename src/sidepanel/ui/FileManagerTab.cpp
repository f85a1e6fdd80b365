/*
 * Builds the file manager tab. At the top are a strip of location and favourite buttons over a
 * folder tree, a mask combo, and view and open buttons. Below a splitter is the file list, shown
 * either as a QListView or as a details tree, both on the same model. The tree runs on a
 * QFileSystemModel of folders; choosing a folder hands it to FileListModel, whose rows both views
 * show, while recent-files mode switches both views to a QStandardItemModel that holds each path
 * in Qt::UserRole. The location, view and favourites menus are built here; settings decide the
 * remembered folder, mask and view style, and setUp raises m_settingUp so its own folder choice is
 * not written back.
 */
#include "sidepanel/ui/FileManagerTab.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "core/DataPaths.h"
#include "documents/FileLists.h"
#include "documents/ui/DocumentController.h"
#include "settings/Catalogue.h"
#include "sidepanel/FileMasks.h"
#include "sidepanel/FolderFavourites.h"
#include "sidepanel/ui/FileListModel.h"
#include "sidepanel/ui/FolderOrganiser.h"

#include <Qsci/qsciscintilla.h>
#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QToolButton>
#include <QTreeView>

namespace kalmo
{

namespace
{

// An auto-raised tool button with the given object name and text, parented to the tab.
QToolButton* smallButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

struct Location {
    const char* item;
    const char* caption;
};
// The location menu's entries in order: item becomes the action's object name, which
// chooseLocation matches, and caption is its UTF-8 text.
const Location kLocations[] = {
    { "Mjkomputer1", "Mój komputer" },
    { "Mojedokumenty1", "Moje dokumenty" },
    { "Pulpit1", "Pulpit" },
    { "Ostatniootwieranedokumenty1", "Ostatnio otwierane dokumenty" },
    { "Szablony1", "Szablony" },
    { "Dowolnalokalizacja1", "Dowolna lokalizacja ..." },
};

} // namespace

FileManagerTab::FileManagerTab(MainWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("ts_MenagerPlikow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* strip = new QHBoxLayout;
    m_locationButton = smallButton(QStringLiteral("SpeedButton2"), QStringLiteral("⌂"), this);
    m_rootLabel = new QLabel(this);
    m_rootLabel->setObjectName(QStringLiteral("l_Korzen"));
    m_addFavouriteButton = smallButton(QStringLiteral("sb_DodajDoUlubionych"), QStringLiteral("+"), this);
    m_favouritesButton = smallButton(QStringLiteral("sb_ListaFolderow"), QStringLiteral("★"), this);
    m_addFavouriteButton->setEnabled(false);
    strip->addWidget(m_locationButton);
    strip->addWidget(m_rootLabel, 1);
    strip->addWidget(m_addFavouriteButton);
    strip->addWidget(m_favouritesButton);

    m_folders = new QFileSystemModel(this);
    // Folders and drives only, without . and ..; files belong to the list.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setReadOnly(true);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("dfsSystemTreeView1"));
    m_tree->setModel(m_folders);
    m_tree->setIndentation(19);
    m_tree->setHeaderHidden(true);
    // The tree shows only the name column.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        m_tree->hideColumn(c);

    m_masks = new QComboBox(this);
    m_masks->setObjectName(QStringLiteral("cbMaskaWyswietlanychPlikow"));
    // Entries list dozens of masks; the panel's width decides, not the longest entry.
    m_masks->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_masks->setMinimumContentsLength(8);
    m_viewButton = smallButton(QStringLiteral("SpeedButton1"), QStringLiteral("Widok"), this);
    m_openButton = smallButton(QStringLiteral("sb_OtworzPlik"), QStringLiteral("Otwórz"), this);
    m_openButton->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_viewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_openButton);

    m_files = new FileListModel(this);
    m_recent = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("dfsSystemListView1"));
    // The list and the details tree share m_files, so switching views keeps the same rows.
    m_list->setModel(m_files);
    // Uniform item sizes and batched layout let the view lay out a large folder in batches without
    // measuring each item.
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setResizeMode(QListView::Adjust);
    m_details = new QTreeView(this);
    m_details->setObjectName(QStringLiteral("dfsSystemListView1Szczegoly"));
    m_details->setModel(m_files);
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_views = new QStackedWidget(this);
    m_views->addWidget(m_list);
    m_views->addWidget(m_details);

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addLayout(strip);
    topLayout->addWidget(m_tree, 1);
    topLayout->addWidget(m_masks);
    topLayout->addLayout(buttons);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter2"));
    splitter->setHandleWidth(7);
    splitter->addWidget(top);
    splitter->addWidget(m_views);
    splitter->setStretchFactor(0, 1);
    // Starting heights of 300 pixels for the upper part and 187 for the files; the stretch factor
    // gives spare height to the upper part.
    splitter->setSizes({ 300, 187 });
    layout->addWidget(splitter);

    // Location menu.
    m_locationMenu = new QMenu(this);
    m_locationMenu->setObjectName(QStringLiteral("pm_Lokalizacja"));
    m_locationGroup = new QActionGroup(this);
    for (const Location& l : kLocations) {
        const QString item = QString::fromLatin1(l.item);
        // Separators split the entries into groups: one before the second entry and one before the
        // last.
        if (item == QLatin1String("Mojedokumenty1") || item == QLatin1String("Dowolnalokalizacja1"))
            m_locationMenu->addSeparator();
        QAction* a = m_locationMenu->addAction(QString::fromUtf8(l.caption));
        a->setObjectName(item);
        a->setCheckable(true);
        m_locationGroup->addAction(a);
        // Each action passes its object name to chooseLocation.
        connect(a, &QAction::triggered, this, [this, item] { chooseLocation(item); });
    }
    // Mounted volumes follow "Mój komputer", by their names; the list is read at each opening.
    connect(m_locationMenu, &QMenu::aboutToShow, this, [this] {
        // Volume actions from the previous opening carry a "volume" property and are deleted
        // first, so volumes never repeat.
        for (QAction* a : m_locationMenu->actions())
            if (a->property("volume").isValid())
                delete a;
        // Action 1 is the separator after the first entry, so the volumes land right after it.
        QAction* after = m_locationMenu->actions().value(1);
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            const QString root = volume.rootPath();
            // Only valid, ready volumes mounted under /media/, /mnt/ or /run/media/ are offered.
            if (!volume.isValid() || !volume.isReady()
                || !(root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
                    || root.startsWith(QLatin1String("/run/media/"))))
                continue;
            const QString name = volume.displayName();
            auto* a = new QAction(name, m_locationMenu);
            a->setProperty("volume", root);
            a->setCheckable(true);
            m_locationGroup->addAction(a);
            m_locationMenu->insertAction(after, a);
            // A volume sets the root with its display name as caption and checks itself, since it
            // does not go through chooseLocation.
            connect(a, &QAction::triggered, this, [this, root, name, a] {
                setRoot(root, name);
                a->setChecked(true);
            });
        }
    });
    connect(m_locationButton, &QToolButton::clicked, this, [this] { m_locationMenu->popup(QCursor::pos()); });

    // View menu.
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("pm_Widok"));
    auto* viewGroup = new QActionGroup(this);
    const char* const views[][2] = { { "Ikony1", "Duże ikony" }, { "Maeikony1", "Małe ikony" }, { "Lista1", "Lista" },
        { "Szczegy1", "Szczegóły" } };
    // Action i selects style i + 1, the numbering that setViewStyle and the setting share; style 4
    // is the details tree.
    for (int i = 0; i < 4; ++i) {
        QAction* a = m_viewMenu->addAction(QString::fromUtf8(views[i][1]));
        a->setObjectName(QString::fromLatin1(views[i][0]));
        a->setCheckable(true);
        viewGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            setViewStyle(i + 1);
            Settings::setInteger(QStringLiteral("Editor.ShowFileTyp"), i + 1);
        });
    }
    connect(m_viewButton, &QToolButton::clicked, this, [this] { m_viewMenu->popup(QCursor::pos()); });

    // Favourites.
    m_favourites = new QMenu(this);
    m_favourites->setObjectName(QStringLiteral("pm_Ulubione"));
    m_addFavourite = new QMenu(this);
    m_addFavourite->setObjectName(QStringLiteral("pm_Ulubione_Dodaj"));
    QAction* addItem = m_addFavourite->addAction(QStringLiteral("Dodaj"));
    addItem->setObjectName(QStringLiteral("Dodaj1"));
    m_addFavourite->addSeparator();
    QAction* organise = m_addFavourite->addAction(QStringLiteral("Organizuj ..."));
    organise->setObjectName(QStringLiteral("Organizujulubione1"));
    // Adds the folder captured when the add menu opened; an empty path is skipped, and a folder
    // already listed brings a notice.
    connect(addItem, &QAction::triggered, this, [this] {
        if (m_addPath.isEmpty())
            return;
        if (addFolderFavourite(m_addPath) == FavouriteAdd::AlreadyListed)
            dialogs().information(&m_window, QStringLiteral("Wskazany folder znajduje się już na liscie."));
    });
    connect(organise, &QAction::triggered, this, &FileManagerTab::showOrganiser);
    connect(m_addFavouriteButton, &QToolButton::clicked, this, [this] { addFavouriteMenu()->popup(QCursor::pos()); });
    connect(m_favouritesButton, &QToolButton::clicked, this, [this] { favouritesMenu()->popup(QCursor::pos()); });

    connect(
        m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &FileManagerTab::treeSelectionChanged);
    // Both views get the same handlers, since either may be the one shown.
    for (QAbstractItemView* v :
        { static_cast<QAbstractItemView*>(m_list), static_cast<QAbstractItemView*>(m_details) }) {
        connect(v, &QAbstractItemView::doubleClicked, this, &FileManagerTab::openSelected);
        connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this, &FileManagerTab::listSelectionChanged);
    }
    connect(m_openButton, &QToolButton::clicked, this, &FileManagerTab::openSelected);
    // activated fires only on a user's choice; selectMask applies the mask itself.
    connect(m_masks, &QComboBox::activated, this, &FileManagerTab::applyMask);
    connect(m_files, &FileListModel::listed, this, &FileManagerTab::filesListed);
    // A new reading replaces every row; the chosen file stays chosen when it is still there.
    connect(m_files, &QAbstractItemModel::modelAboutToBeReset, this,
        [this] { m_chosenFile = m_recentMode ? QString() : selectedFile(); });
    // Recent mode remembers nothing; otherwise, after the reset, the remembered file is chosen
    // again if it is still listed, and the memory is then cleared.
    connect(m_files, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_chosenFile.isEmpty() && !m_recentMode)
            selectFile(m_chosenFile);
        m_chosenFile.clear();
    });

    // The links to opened and saved files exist only when the window has a document controller.
    if (DocumentController* docs = DocumentController::of(&window)) {
        connect(docs, &DocumentController::fileOpened, this, [this](const QString& path) {
            // Unless the directory is remembered, the tree follows the folder of each opened file.
            if (!Settings::boolean(QStringLiteral("Editor.RimDirectory")))
                selectFolder(QFileInfo(path).absolutePath());
            if (m_recentMode)
                showRecentFiles();
        });
        // Saves go through an atomic rename the watcher may miss: read the folder again.
        connect(docs, &DocumentController::fileSaved, this, [this](const QString&) {
            if (m_recentMode)
                showRecentFiles();
            else
                m_files->reload();
        });
    }
}

QAbstractItemView* FileManagerTab::currentView() const
{
    // Style 4 shows the details tree; every other style shows the list.
    return m_viewStyle == 4 ? static_cast<QAbstractItemView*>(m_details) : static_cast<QAbstractItemView*>(m_list);
}

void FileManagerTab::setUp()
{
    m_settingUp = true;
    m_masks->clear();
    const DocumentController* docs = DocumentController::of(&m_window);
    const QStringList masks
        = docs ? docs->filter().maskList() : QStringList { QStringLiteral("Wszystkie pliki (*.*)") };
    m_masks->addItems(masks);
    // Starting mask: index 1 when Options.ShowFileExt is 1 and there are at least two masks,
    // otherwise 0.
    m_masks->setCurrentIndex(Settings::integer(QStringLiteral("Options.ShowFileExt")) == 1 && masks.size() > 1 ? 1 : 0);
    // The root is set before the remembered folder is looked up, so the folder model can find it.
    setRoot(QDir::rootPath(), QString());
    uncheckLocations();
    if (Settings::boolean(QStringLiteral("Editor.RimDirectory"))) {
        const QString dir = Settings::text(QStringLiteral("Editor.Directory"));
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            selectFolder(dir);
    }
    if (Settings::boolean(QStringLiteral("Editor.RimMask"))) {
        const int index = Settings::integer(QStringLiteral("Editor.Mask"));
        // A remembered index out of range, e.g. 7 with five masks, leaves no entry chosen (-1).
        m_masks->setCurrentIndex(index >= 0 && index < m_masks->count() ? index : -1);
    }
    setViewStyle(Settings::integer(QStringLiteral("Editor.ShowFileTyp")));
    m_settingUp = false;
    // The masks reach the file model once, after the combo holds its final entry.
    m_files->setMasks(masksOf(maskOfEntry(m_masks->currentText())));
}

void FileManagerTab::selectMask(int index)
{
    // Out-of-range indices are ignored; setCurrentIndex does not emit activated, so the mask is
    // applied here.
    if (index < 0 || index >= m_masks->count())
        return;
    m_masks->setCurrentIndex(index);
    applyMask(index);
}

void FileManagerTab::applyMask(int index)
{
    m_files->setMasks(masksOf(maskOfEntry(m_masks->itemText(index))));
    // The index is stored only when remembering the mask is on.
    if (Settings::boolean(QStringLiteral("Editor.RimMask")))
        Settings::setInteger(QStringLiteral("Editor.Mask"), index);
}

void FileManagerTab::setViewStyle(int style)
{
    // Styles outside 1 to 4 become 1, and the matching view action is checked.
    m_viewStyle = style >= 1 && style <= 4 ? style : 1;
    const QList<QAction*> items = m_viewMenu->actions();
    items.at(m_viewStyle - 1)->setChecked(true);
    if (m_viewStyle == 4) {
        m_views->setCurrentWidget(m_details);
        return;
    }
    m_views->setCurrentWidget(m_list);
    const int icon = style == 1 ? 32 : 16;
    // Style 1 is icon mode on an 80 by 64 grid, style 2 small icons flowing left to right, style 3
    // a list flowing top to bottom; all of them wrap.
    m_list->setViewMode(m_viewStyle == 1 ? QListView::IconMode : QListView::ListMode);
    m_list->setFlow(m_viewStyle == 3 ? QListView::TopToBottom : QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setIconSize(QSize(icon, icon));
    m_list->setGridSize(m_viewStyle == 1 ? QSize(80, 64) : QSize());
}

void FileManagerTab::setRoot(const QString& path, const QString& caption)
{
    // Leaving recent mode puts m_files back in both views; setModel gives each view a new
    // selection model, so the currentChanged connection is made again.
    if (m_recentMode) {
        m_recentMode = false;
        m_list->setModel(m_files);
        m_details->setModel(m_files);
        for (QAbstractItemView* v :
            { static_cast<QAbstractItemView*>(m_list), static_cast<QAbstractItemView*>(m_details) })
            connect(
                v->selectionModel(), &QItemSelectionModel::currentChanged, this, &FileManagerTab::listSelectionChanged);
    }
    m_tree->setEnabled(true);
    m_rootPath = path;
    m_rootLabel->setText(caption);
    // The folder model is rooted at the path before the index for it is asked for.
    m_folders->setRootPath(path);
    // Sorted once there is a root: sorting the empty model reads the working folder, a cost the
    // start-up would pay with the panel hidden.
    if (!m_foldersSorted) {
        m_folders->sort(0, Qt::AscendingOrder);
        m_foldersSorted = true;
    }
    const QModelIndex root = m_folders->index(path);
    // The tree shows the root's sub-folders; the list its files until a folder is chosen.
    m_tree->setRootIndex(root);
    m_files->setFolder(path);
    // A favourite can be added only when the root is an existing folder.
    m_addFavouriteButton->setEnabled(QFileInfo(path).isDir());
}

QString FileManagerTab::rootCaption() const
{
    return m_rootLabel->text();
}

void FileManagerTab::selectFolder(const QString& path)
{
    // Choosing a folder leaves recent mode first.
    if (m_recentMode)
        setRoot(QDir::rootPath(), QString());
    const QModelIndex index = m_folders->index(path);
    // A path the folder model has no index for is ignored; otherwise setting the current index
    // reaches treeSelectionChanged through currentChanged.
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

QString FileManagerTab::selectedFolder() const
{
    const QModelIndex index = m_tree->currentIndex();
    // Falls back to the root when no folder is current.
    return index.isValid() ? m_folders->filePath(index) : m_rootPath;
}

void FileManagerTab::treeSelectionChanged()
{
    const QString path = selectedFolder();
    const bool exists = !path.isEmpty() && QFileInfo(path).isDir();
    // The folder is remembered only outside setUp, while the help bar is visible, and when
    // remembering the directory is on.
    if (exists && !m_settingUp && !m_window.helpBar()->isHidden()
        && Settings::boolean(QStringLiteral("Editor.RimDirectory")))
        Settings::setText(QStringLiteral("Editor.Directory"), path);
    m_addFavouriteButton->setEnabled(exists);
    // A missing or empty path leaves the file list as it was.
    if (exists) {
        m_files->setFolder(path);
    }
    // Open waits for a new file choice after any folder change.
    m_openButton->setEnabled(false);
}

QString FileManagerTab::selectedFile() const
{
    const QModelIndex index = currentView()->currentIndex();
    if (!index.isValid())
        return {};
    // In recent mode the path is stored on the item.
    if (m_recentMode)
        return index.data(Qt::UserRole).toString();
    return m_files->filePath(index);
}

void FileManagerTab::listSelectionChanged()
{
    // Open is enabled only for an existing file.
    m_openButton->setEnabled(QFileInfo(selectedFile()).isFile());
}

QStringList FileManagerTab::listedFiles() const
{
    // Full paths of every row, in row order, from whichever model is shown.
    QStringList out;
    if (m_recentMode) {
        for (int i = 0; i < m_recent->rowCount(); ++i)
            out << m_recent->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    out.reserve(m_files->rowCount());
    for (int i = 0; i < m_files->rowCount(); ++i)
        out << m_files->filePath(m_files->index(i, 0));
    return out;
}

bool FileManagerTab::selectFile(const QString& path)
{
    QModelIndex index;
    if (m_recentMode) {
        for (int i = 0; i < m_recent->rowCount() && !index.isValid(); ++i)
            if (m_recent->item(i)->data(Qt::UserRole).toString() == path)
                index = m_recent->index(i, 0);
    } else {
        index = m_files->indexOf(path);
    }
    // Returns false when the path is not listed; otherwise it becomes the current view's current
    // index.
    if (!index.isValid())
        return false;
    currentView()->setCurrentIndex(index);
    return true;
}

bool FileManagerTab::askToSaveFirst()
{
    // True when the document is unmodified or the user declines saving; with Yes, true only when
    // the save hook exists and reports Saved; Cancel gives false.
    Editor& editor = m_window.editor();
    if (!editor.isModified())
        return true;
    const Answer a = dialogs().message(&m_window,
        { QStringLiteral("UWAGA !!!"),
            QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego "
                           "doumentu zapisać dokonane zmiany ???"),
            MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
    if (a == Answer::No)
        return true;
    // Only a document that was really saved may be replaced.
    return a == Answer::Yes && m_window.documents().save && m_window.documents().save() == SaveOutcome::Saved;
}

void FileManagerTab::openSelected()
{
    const QString path = selectedFile();
    if (path.isEmpty())
        return;
    // A path that is no longer a file brings an error naming the program, and nothing is opened.
    if (!QFileInfo(path).isFile()) {
        dialogs().error(&m_window,
            QStringLiteral("Wskazany plik nie istnieje lub jest nieprawidłowym plikiem "
                           "otwieranym za pomocą ")
                + m_window.programCaption() + QStringLiteral(" !!!"));
        return;
    }
    if (!askToSaveFirst())
        return;
    // The editor is made writable before the open hook runs, and gets focus afterwards.
    m_window.editor().setReadOnly(false);
    if (m_window.documents().open)
        m_window.documents().open(path, false);
    m_window.editor().widget()->setFocus();
}

void FileManagerTab::uncheckLocations()
{
    // Exclusivity is switched off around the unchecking, so every action, the checked one
    // included, ends unchecked.
    m_locationGroup->setExclusive(false);
    for (QAction* a : m_locationGroup->actions())
        a->setChecked(false);
    m_locationGroup->setExclusive(true);
}

void FileManagerTab::showRecentFiles()
{
    // Items are rebuilt on each call, with the path kept in Qt::UserRole and shown as the tooltip;
    // the first switch into recent mode moves both views to m_recent and reconnects their new
    // selection models.
    m_recent->clear();
    for (const QString& path : recentFiles()) {
        auto* item = new QStandardItem(QFileInfo(path).fileName());
        item->setData(path, Qt::UserRole);
        item->setToolTip(path);
        item->setEditable(false);
        m_recent->appendRow(item);
    }
    if (!m_recentMode) {
        m_recentMode = true;
        m_list->setModel(m_recent);
        m_details->setModel(m_recent);
        for (QAbstractItemView* v :
            { static_cast<QAbstractItemView*>(m_list), static_cast<QAbstractItemView*>(m_details) })
            connect(
                v->selectionModel(), &QItemSelectionModel::currentChanged, this, &FileManagerTab::listSelectionChanged);
    }
    // The tree, add-favourite and Open stay disabled while recent files are shown.
    m_tree->setEnabled(false);
    m_rootLabel->setText(QStringLiteral("Ostatnio otwierane dokumenty"));
    m_addFavouriteButton->setEnabled(false);
    m_openButton->setEnabled(false);
}

void FileManagerTab::chooseLocation(const QString& item)
{
    // Each branch that reaches the end checks the action named item; the any-location branch
    // unchecks all of them instead, and an unknown name changes nothing.
    const auto check = [this, &item] {
        for (QAction* a : m_locationGroup->actions())
            if (a->objectName() == item)
                a->setChecked(true);
    };
    if (item == QLatin1String("Mjkomputer1")) {
        setRoot(QDir::rootPath(), QString());
    } else if (item == QLatin1String("Mojedokumenty1")) {
        setRoot(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QStringLiteral("Moje dokumenty"));
    } else if (item == QLatin1String("Pulpit1")) {
        setRoot(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QStringLiteral("Pulpit"));
    } else if (item == QLatin1String("Ostatniootwieranedokumenty1")) {
        showRecentFiles();
    } else if (item == QLatin1String("Szablony1")) {
        setRoot(DataPaths::readPath(QStringLiteral("Templates")), QStringLiteral("Szablony"));
    } else if (item == QLatin1String("Dowolnalokalizacja1")) {
        FileDialogRequest request;
        request.mode = FileDialogMode::Directory;
        const FileDialogResult r = dialogs().file(&m_window, request);
        // A cancelled dialog or an empty answer leaves the root as it was.
        if (r.accepted && !r.files.isEmpty() && !r.files.first().isEmpty()) {
            const QString path = r.files.first();
            if (QFileInfo(path).isDir())
                setRoot(path, folderDisplayName(path));
            else
                dialogs().error(&m_window, QStringLiteral("Wskazany folder nie istnieje !!!"));
        }
        uncheckLocations();
        return;
    } else {
        return;
    }
    check();
}

QMenu* FileManagerTab::favouritesMenu()
{
    // Rebuilt on each opening from the saved favourites; captions are full paths or display names
    // by the setting, and each entry selects its folder.
    m_favourites->clear();
    const bool full = Settings::boolean(QStringLiteral("Editor.FolderFullPath"));
    for (const QString& path : folderFavourites()) {
        QAction* a = m_favourites->addAction(full ? path : folderDisplayName(path));
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { selectFolder(path); });
    }
    return m_favourites;
}

QMenu* FileManagerTab::addFavouriteMenu()
{
    // The folder is captured when the menu opens, for the add action to use later, and the first
    // action's text names it.
    m_addPath = selectedFolder();
    m_addFavourite->actions().at(0)->setText(
        QStringLiteral("Dodaj '") + folderDisplayName(m_addPath) + QStringLiteral("' do listy"));
    return m_addFavourite;
}

FolderOrganiser* FileManagerTab::showOrganiser()
{
    // Created once, parented to the window, and reused on later calls.
    if (!m_organiser)
        m_organiser = new FolderOrganiser(&m_window);
    m_organiser->show();
    return m_organiser;
}

} // namespace kalmo
