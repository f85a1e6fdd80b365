#pragma once
// The "Menedżer plików" tab (ts_MenagerPlikow): a folder tree above the files of the selected
// folder, filtered by the mask list, with the location, view and favourites menus. The tree
// (QFileSystemModel) and the list (FileListModel) read the file system off the window thread, so a
// folder of a hundred thousand files does not stop the window. The documents layer's fileOpened and
// fileSaved drive it.

#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QActionGroup;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace kalmo
{

class FileListModel;
class FolderOrganiser;
class MainWindow;

class FileManagerTab : public QWidget
{
    Q_OBJECT
public:
    explicit FileManagerTab(MainWindow& window, QWidget* parent = nullptr);

    /// Set-up during the panel's loading: mask, root, remembered folder, mask index, view style.
    void setUp();
    /// Selects the folder in the tree; the list shows its files.
    void selectFolder(const QString& path);
    /// The selected folder ("" for none).
    QString selectedFolder() const;
    /// Shows the files of `path` under a new tree root with that caption ("" = no caption).
    void setRoot(const QString& path, const QString& caption);
    QString rootPath() const { return m_rootPath; }
    QString rootCaption() const;
    /// The mask list's change action.
    void applyMask(int index);
    /// Selects entry `index` of the mask list and runs its change action.
    void selectMask(int index);
    /// View style 1-4 (large icons, small icons, list, details); other values give large icons.
    void setViewStyle(int style);
    int viewStyle() const { return m_viewStyle; }

    /// The files the list shows, in order (full paths); empty until the folder has been read.
    QStringList listedFiles() const;
    /// Selects a listed file by path.
    bool selectFile(const QString& path);
    /// Opens the selected file ("Otwórz", double-click).
    void openSelected();

    // The small buttons' menus (built anew at each opening).
    QMenu* locationMenu() const { return m_locationMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* favouritesMenu();
    QMenu* addFavouriteMenu();
    /// Location items by component name (Mjkomputer1, Mojedokumenty1, ...).
    void chooseLocation(const QString& item);
    FolderOrganiser* showOrganiser();

Q_SIGNALS:
    /// The list's files for the shown folder have been read.
    void filesListed();

private:
    void treeSelectionChanged();
    void listSelectionChanged();
    QString selectedFile() const;
    QAbstractItemView* currentView() const;
    void showRecentFiles();
    bool askToSaveFirst();
    void uncheckLocations();

    MainWindow& m_window;
    QFileSystemModel* m_folders;
    FileListModel* m_files;
    QStandardItemModel* m_recent;
    QTreeView* m_tree;
    QLabel* m_rootLabel;
    QComboBox* m_masks;
    QToolButton* m_viewButton;
    QToolButton* m_openButton;
    QToolButton* m_locationButton;
    QToolButton* m_addFavouriteButton;
    QToolButton* m_favouritesButton;
    QStackedWidget* m_views;
    QListView* m_list;
    QTreeView* m_details;
    QMenu* m_locationMenu;
    QActionGroup* m_locationGroup;
    QMenu* m_viewMenu;
    QMenu* m_favourites;
    QMenu* m_addFavourite;
    QString m_rootPath;
    QString m_addPath;
    QString m_chosenFile;
    int m_viewStyle = 1;
    bool m_recentMode = false;
    bool m_foldersSorted = false;
    bool m_settingUp = false;
    QPointer<FolderOrganiser> m_organiser;
};

} // namespace kalmo
