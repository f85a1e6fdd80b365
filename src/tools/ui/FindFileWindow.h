#pragma once
// "Znajdź plik ..." (Tf_ZnajdzPlik) and "Eksplorator" (Tf_Explorer): two windows that help to reach
// files, made on first use and kept for the run; they stay above the main window without blocking
// it. The find-file window scans in a worker thread (findfiles::scan) and shows the matches as
// they come; the rules are findfiles::'s. A double click opens a file through openFoundFile().

#include "tools/FindFiles.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QThread;
class QTreeView;

namespace kalmo
{

class MainWindow;

/// The result list: file name and full path of each match.
class FoundFilesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void clear();
    void append(const QStringList& paths);
    const QStringList& paths() const { return m_paths; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_paths;
};

class FindFileWindow : public QDialog
{
    Q_OBJECT
public:
    explicit FindFileWindow(MainWindow& window);
    ~FindFileWindow() override;

    /// Znajdplik1Click.
    void open();
    /// "Szukaj": starts the scan; the results come while it runs.
    void search();
    /// Stops a running scan; what was found so far stays.
    void cancel();
    bool searching() const { return m_worker != nullptr; }
    /// Filters the found files again with the current choices.
    void refilter();
    /// Opens the result at `row` as a double click does.
    void openResult(int row);

    QLineEdit* firstPart() const { return m_first; }
    QLineEdit* secondPart() const { return m_second; }
    QComboBox* mode() const { return m_mode; }
    QComboBox* extension() const { return m_extension; }
    QLineEdit* folder() const { return m_folder; }
    QCheckBox* subfolders() const { return m_subfolders; }
    QPushButton* searchButton() const { return m_search; }
    const FoundFilesModel& results() const { return m_results; }
    QString status() const;

Q_SIGNALS:
    void searchFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void folderChanged();
    findfiles::Criteria criteria() const;
    /// Checks the extension text; a bad one is reported and reset to "*.*". False then.
    bool checkExtension();
    void received(const QStringList& batch);
    void finished();
    void fitColumns();
    void resetWidths();
    void widen(const QStringList& paths);

    MainWindow& m_window;
    QStringList m_found; // every file of the last scan, hidden; the list shows the matches
    FoundFilesModel m_results;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_extension = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_subfolders = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_stop = nullptr;
    QTreeView* m_list = nullptr;
    QStatusBar* m_status = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QThread* m_worker = nullptr;
    int m_nameWidth = 0;
    int m_pathWidth = 0;
};

class ExplorerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ExplorerWindow(MainWindow& window);

    /// Eksplorator1Click: places the window at the top right of the work area and toggles it.
    void toggle();
    /// Opens the node at `path` as a double click does: only an existing file.
    void openPath(const QString& path);
    QTreeView* tree() const { return m_tree; }
    QFileSystemModel* model() const { return m_model; }

private:
    MainWindow& m_window;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
};

} // namespace kalmo
