#pragma once
// "Znajdź w plikach ...": searches a folder's files in a worker thread and lists the matches
// grouped by file as they come; opens a match in the editor; replaces in the listed files after
// one confirmation. Made on first use by its command and kept for the run; owns its worker.

#include "tools/FindInFiles.h"

#include <QDialog>
#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

namespace kalmo
{

class MainWindow;

class FindInFilesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FindInFilesWindow(MainWindow& window);
    ~FindInFilesWindow() override;

    void open();
    bool searching() const { return m_worker != nullptr; }
    QString status() const;
    /// Starts a search with the window's inputs; returns false (after telling the user) when
    /// they are wrong.
    bool search();
    void cancel();
    /// Replaces in the files of the finished search after the confirmation.
    void replace();
    /// Opens the match (or file) of a result row.
    void openItem(QTreeWidgetItem* item);

Q_SIGNALS:
    void searchFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    findinfiles::Query query() const;
    void received(const QVector<findinfiles::FileResult>& batch);
    void finished(const findinfiles::Summary& summary);
    void showCounts(const QString& prefix);
    void rememberFolder(const QString& folder);
    int replaceInEditor(const QString& path, const findinfiles::Query& q, const QString& replacement);

    MainWindow& m_window;
    QComboBox* m_pattern = nullptr;
    QComboBox* m_replacement = nullptr;
    QComboBox* m_folder = nullptr;
    QComboBox* m_masks = nullptr;
    QCheckBox* m_subfolders = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_words = nullptr;
    QCheckBox* m_regex = nullptr;
    QCheckBox* m_skipHidden = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_stop = nullptr;
    QTreeWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    findinfiles::Query m_lastQuery; // of the listed results
    QStringList m_files; // the listed files, in order
    int m_matchCount = 0;
    bool m_complete = false; // the listed results are those of a whole, uncancelled search
};

} // namespace kalmo
