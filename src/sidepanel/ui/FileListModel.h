#pragma once
// The file manager tab's file list: one folder's files, read, filtered by the masks and sorted on a
// worker thread, then shown in one reset, so a folder of a hundred thousand files never stops the
// window. The folder is watched and read again when it changes.

#include "sidepanel/FolderListing.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class QThread;
class QTimer;

namespace kalmo
{

class FileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    /// Shows `folder`'s files ("" shows none); the rows follow when read.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    void setMasks(const QStringList& masks);
    /// Reads the shown folder again.
    void reload();

    QString filePath(const QModelIndex& index) const;
    /// The row of a listed file by its full path (invalid when not listed).
    QModelIndex indexOf(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    /// The shown folder's files have been read and are in the rows.
    void listed();

private:
    void show(quint64 generation, std::vector<ListedFile> files);

    QString m_folder;
    QStringList m_masks;
    std::vector<ListedFile> m_files;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::vector<QThread*> m_running;
    QFileSystemWatcher* m_watcher;
    QTimer* m_changed;
    mutable QIcon m_fileIcon;
};

} // namespace kalmo
