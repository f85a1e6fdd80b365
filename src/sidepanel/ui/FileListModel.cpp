/*
 * A table model of one folder's files in four columns: name, size, type and modification time.
 * setFolder, setMasks and the watcher's debounced change signal all lead to reload. reload starts
 * a low-priority thread that calls listFolder and posts the result back to the model's thread,
 * where show replaces every row in one reset and emits listed. Each reload gets a new generation
 * number and a new cancel flag, and sets the previous flag, so only the latest reading reaches the
 * rows. Running threads are tracked in m_running and waited for on destruction.
 */
#include "sidepanel/ui/FileListModel.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace kalmo
{

namespace
{

// Column order; ColumnCount, 4, is what columnCount reports.
enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };

} // namespace

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_changed(new QTimer(this))
{
    // A burst of changes (a copy of many files) reads the folder once.
    m_changed->setSingleShot(true);
    // Each directoryChanged restarts the single-shot timer, so a burst ends in one reload 300 ms
    // after its last change.
    m_changed->setInterval(300);
    connect(m_changed, &QTimer::timeout, this, &FileListModel::reload);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_changed, qOverload<>(&QTimer::start));
}

// The current worker's flag is set; each running thread is first cut off from this model, so its
// finished handler no longer edits m_running or deletes it, and is then waited for and deleted
// here.
FileListModel::~FileListModel()
{
    if (m_cancel)
        m_cancel->store(true);
    for (QThread* t : m_running) {
        t->disconnect(this);
        t->wait();
        delete t;
    }
}

void FileListModel::setFolder(const QString& folder)
{
    // One folder is watched at a time: the old path is dropped before the new one is added, and an
    // empty folder is not watched.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_folder = folder;
    if (!folder.isEmpty())
        m_watcher->addPath(folder);
    reload();
}

void FileListModel::setMasks(const QStringList& masks)
{
    m_masks = masks;
    reload();
}

void FileListModel::reload()
{
    // Setting the previous flag means its worker posts nothing once its listing ends; the new
    // worker gets a fresh flag.
    if (m_cancel)
        m_cancel->store(true);
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The generation ties a result to this reading: after reloads 1 and 2, a late result of
    // reading 1 is dropped in show.
    const quint64 generation = ++m_generation;
    // With no folder the rows are emptied at once, without a thread.
    if (m_folder.isEmpty()) {
        show(generation, {});
        return;
    }
    // The default locale is read here, on the window thread, as the panel's other lists do.
    QThread* worker = QThread::create(
        [this, generation, folder = m_folder, masks = FileMasks(m_masks), locale = QLocale(), cancel = m_cancel] {
            // The worker lists copies of the folder, masks, locale and flag rather than the
            // members; the result is held by a shared pointer so the posted call can move the
            // vector into show.
            auto files = std::make_shared<std::vector<ListedFile>>(listFolder(folder, masks, locale, cancel.get()));
            if (cancel->load())
                return;
            // Queued with this model as context, show runs on the model's thread.
            QMetaObject::invokeMethod(
                this, [this, generation, files] { show(generation, std::move(*files)); }, Qt::QueuedConnection);
        });
    // Threads stay listed until finished, so the destructor can wait for any still running.
    m_running.push_back(worker);
    // When a thread finishes it leaves the list and is deleted later on the model's thread.
    connect(worker, &QThread::finished, this, [this, worker] {
        m_running.erase(std::remove(m_running.begin(), m_running.end(), worker), m_running.end());
        worker->deleteLater();
    });
    worker->start(QThread::LowPriority);
}

void FileListModel::show(quint64 generation, std::vector<ListedFile> files)
{
    // Results of superseded readings are ignored; the current one replaces all rows in one reset,
    // and listed then tells the tab.
    if (generation != m_generation)
        return;
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
    Q_EMIT listed();
}

QString FileListModel::filePath(const QModelIndex& index) const
{
    // An invalid or out-of-range index gives an empty path.
    if (!index.isValid() || index.row() >= int(m_files.size()))
        return {};
    return QDir(m_folder).filePath(m_files[index.row()].name);
}

QModelIndex FileListModel::indexOf(const QString& path) const
{
    const QFileInfo info(path);
    // Only paths in the shown folder, as QDir compares them, can match; the search is by file
    // name, and the first match wins.
    if (m_folder.isEmpty() || QDir(info.absolutePath()) != QDir(m_folder))
        return {};
    const QString name = info.fileName();
    for (int i = 0; i < int(m_files.size()); ++i)
        if (m_files[i].name == name)
            return index(i, NameColumn);
    return {};
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no row has children.
    return parent.isValid() ? 0 : int(m_files.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_files.size()))
        return {};
    const ListedFile& file = m_files[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return file.name;
        case SizeColumn:
            // Sizes are formatted by the default locale's data-size form.
            return QLocale().formattedDataSize(file.size);
        case TypeColumn: {
            const QString suffix = QFileInfo(file.name).suffix();
            // A file "notes.txt" shows "Plik TXT"; one with no suffix shows "Plik".
            return suffix.isEmpty() ? QStringLiteral("Plik") : QStringLiteral("Plik ") + suffix.toUpper();
        }
        case ModifiedColumn:
            return QLocale().toString(file.modified, QLocale::ShortFormat);
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() != NameColumn)
            return {};
        // One icon for every row: asking the icon theme per file costs more than the listing.
        // Asked for when first drawn, not with the hidden panel at start-up.
        if (m_fileIcon.isNull())
            m_fileIcon = QFileIconProvider().icon(QFileIconProvider::File);
        return m_fileIcon;
    case Qt::TextAlignmentRole:
        // Only the size column is right-aligned.
        return index.column() == SizeColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other orientations and roles go to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nazwa");
    case SizeColumn:
        return QStringLiteral("Rozmiar");
    case TypeColumn:
        return QStringLiteral("Typ");
    case ModifiedColumn:
        return QStringLiteral("Data modyfikacji");
    default:
        return {};
    }
}

} // namespace kalmo
