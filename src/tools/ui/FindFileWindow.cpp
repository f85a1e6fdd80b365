/*
 * Runs a file-name search and a file-system browser, two tool windows opened from the main window.
 * FindFileWindow reads the folder and options, starts findfiles::scan in a QThread, and receives
 * path batches as queued calls on the GUI thread. Each batch goes into m_found and its matches,
 * filtered with the current criteria, into FoundFilesModel. When the inputs change later,
 * refilter() rebuilds the list from m_found without scanning again. Column widths grow as rows
 * arrive and are applied once the scan ends. ExplorerWindow shows a QFileSystemModel tree and
 * opens a file on double click.
 */
#include "tools/ui/FindFileWindow.h"

#include "app/AccessibleNames.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"
#include "tools/ui/ToolWindowHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

const QString kClickToSearch = QStringLiteral("Kliknij 'Szukaj' aby rozpocząć szukanie");
const QString kNoFolder = QStringLiteral("Wskazany folder nie istnieje !!!");
const QString kAnd = QStringLiteral("dwa człony jednocześnie (and)");
const QString kOr = QStringLiteral("jeden lub drugi człon (or)");
const QString kCaseHint
    = QStringLiteral("Nazwa pliku lub jej część oraz rozszerzenie - WIELKOŚĆ LITER JEST BRANA POD UWAGĘ !!!");

// Takes the text after the last '/': "/home/a/b.txt" gives "b.txt"; with no slash lastIndexOf
// gives -1, so the whole string comes back.
QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

void FoundFilesModel::clear()
{
    // A reset rather than a row removal, so views drop every index at once.
    beginResetModel();
    m_paths.clear();
    endResetModel();
}

void FoundFilesModel::append(const QStringList& paths)
{
    // An empty list would give a last row below the first, which beginInsertRows does not accept.
    if (paths.isEmpty())
        return;
    // New rows follow the old ones: with 3 rows and 2 new paths the range is 3..4.
    beginInsertRows({}, int(m_paths.size()), int(m_paths.size() + paths.size()) - 1);
    m_paths << paths;
    endInsertRows();
}

int FoundFilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

int FoundFilesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const
{
    // The row check keeps a stale index from reading past m_paths.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_paths.size())
        return {};
    const QString& path = m_paths.at(index.row());
    // Column 0 shows the bare file name and column 1 the full path.
    return index.column() == 0 ? fileNameOf(path) : path;
}

QVariant FoundFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The trailing spaces are part of the captions, so resetWidths() measures them and each column
    // gets a minimum width.
    return section == 0 ? QStringLiteral("Nazwa pliku       ") : QStringLiteral("Lokalizacja                        ");
}

FindFileWindow::FindFileWindow(MainWindow& window)
    : QDialog(&window, Qt::Tool)
    , m_window(window)
    , m_results(this)
{
    setObjectName(QStringLiteral("Tf_ZnajdzPlik"));
    setWindowTitle(QStringLiteral("Znajdź plik ..."));
    // Built before the minimum size is set, so minimumSizeHint() reflects the finished layout.
    build();
    // Larger where the font needs it: no control cut off.
    setMinimumSize(QSize(590, 390).expandedTo(minimumSizeHint()));
    resize(800, 460);
}

FindFileWindow::~FindFileWindow()
{
    // Stops and joins a running worker before the window goes, so its callbacks cannot reach a
    // destroyed object.
    if (m_worker) {
        *m_cancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

void FindFileWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Nazwa pliku lub jej część (można podać dwa człony):      Występowanie "
                                              "członów w nazwie:    Pliki typu (rozszerzenie):"),
                        this),
        0, 0, 1, 4);
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("e_CzlonA"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("e_CzlonB"));
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("cb_ILub"));
    m_mode->addItems({ kAnd, kOr }); // sorted
    // Index 1 is kOr, so "or" is the starting mode.
    m_mode->setCurrentIndex(1);
    m_extension = new QComboBox(this);
    m_extension->setObjectName(QStringLiteral("cb_EXT"));
    m_extension->setEditable(true);
    QStringList choices { findfiles::kAnyExtension };
    if (const DocumentController* documents = DocumentController::of(&m_window))
        choices = findfiles::extensionChoices(documents->filter().maskList().value(1));
    m_extension->addItems(choices);
    m_extension->setCurrentIndex(0);
    const QString refused = RefusedKeysFilter::fileNameCharacters();
    for (QWidget* w :
        { static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_second), static_cast<QWidget*>(m_extension) }) {
        // Each filter is parented to its widget, which deletes it.
        w->installEventFilter(new RefusedKeysFilter(w, refused));
        w->setToolTip(kCaseHint);
    }
    grid->addWidget(m_first, 1, 0);
    grid->addWidget(m_second, 1, 1);
    grid->addWidget(m_mode, 1, 2);
    grid->addWidget(m_extension, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Lokalizacja:"), this), 2, 0, 1, 4);
    auto* folderRow = new QHBoxLayout;
    // The starting folder ends in '/', the same form the browse button and editingFinished
    // produce.
    m_folder = new QLineEdit(QDir::homePath() + QLatin1Char('/'), this);
    m_folder->setObjectName(QStringLiteral("de_Dir"));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setAccessibleName(QStringLiteral("Wybierz folder"));
    m_subfolders = new QCheckBox(QStringLiteral("Uwzględnij podfoldery"), this);
    m_subfolders->setObjectName(QStringLiteral("cb_Podfoldery"));
    m_subfolders->setChecked(true);
    m_search = new QPushButton(QStringLiteral("Szukaj"), this);
    m_search->setObjectName(QStringLiteral("bb_Szukaj"));
    m_search->setDefault(true);
    m_stop = new QPushButton(QStringLiteral("Przerwij"), this);
    m_stop->setObjectName(QStringLiteral("bb_Przerwij"));
    m_stop->setAutoDefault(false);
    m_stop->setEnabled(false);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    folderRow->addWidget(m_subfolders);
    folderRow->addWidget(m_search);
    folderRow->addWidget(m_stop);
    grid->addLayout(folderRow, 3, 0, 1, 4);
    root->addLayout(grid);

    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lv_ListaPlikow"));
    // One caption line stands over the four inputs of the name.
    nameControls(this, {
        {"e_CzlonA", "Nazwa pliku lub jej część"},
        {"e_CzlonB", "Drugi człon nazwy"},
        {"cb_ILub", "Występowanie członów w nazwie"},
        {"cb_EXT", "Pliki typu (rozszerzenie)"},
        {"de_Dir", "Lokalizacja"},
        {"lv_ListaPlikow", "Znalezione pliki"},
    });
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setModel(&m_results);
    root->addWidget(m_list, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sb_Pasek"));
    m_status->setSizeGripEnabled(false);
    m_status->showMessage(kClickToSearch);
    root->addWidget(m_status);

    connect(m_search, &QPushButton::clicked, this, &FindFileWindow::search);
    connect(m_stop, &QPushButton::clicked, this, &FindFileWindow::cancel);
    // Every change to the folder text, typed or set by browsing, cancels the scan and empties both
    // result lists.
    connect(m_folder, &QLineEdit::textChanged, this, &FindFileWindow::folderChanged);
    connect(m_folder, &QLineEdit::editingFinished, this, [this] {
        // Adds the trailing '/' only to an existing directory. The resulting setText calls
        // folderChanged() again.
        if (QFileInfo(m_folder->text()).isDir() && !m_folder->text().endsWith(QLatin1Char('/')))
            m_folder->setText(m_folder->text() + QLatin1Char('/'));
    });
    connect(browse, &QToolButton::clicked, this, [this] {
        const FileDialogResult r = dialogs().file(this,
            { .mode = FileDialogMode::Directory,
                .title = QStringLiteral("Lokalizacja"),
                .directory = m_folder->text() });
        if (r.accepted && !r.files.isEmpty()) {
            QString dir = r.files.first();
            if (!dir.endsWith(QLatin1Char('/')))
                dir += QLatin1Char('/');
            m_folder->setText(dir);
        }
    });
    // Only the extension and the mode re-filter the stored files. The two name fields take effect
    // on the next search or on a change to these.
    connect(m_extension, &QComboBox::currentTextChanged, this, &FindFileWindow::refilter);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &FindFileWindow::refilter);
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { openResult(index.row()); });
}

void FindFileWindow::open()
{
    show();
    raise();
    activateWindow();
}

QString FindFileWindow::status() const
{
    return m_status->currentMessage();
}

void FindFileWindow::folderChanged()
{
    // Cancelling only raises the flag. The worker runs until finished(), so searching() is still
    // true here and Search stays off until finished() turns it back on.
    cancel();
    const bool exists = QFileInfo(m_folder->text()).isDir();
    m_search->setEnabled(exists && !searching());
    m_status->showMessage(exists ? kClickToSearch : kNoFolder);
    m_found.clear();
    m_results.clear();
}

findfiles::Criteria FindFileWindow::criteria() const
{
    // The mode comes from the shown text: anything other than kAnd counts as Or.
    return { m_first->text(), m_second->text(),
        m_mode->currentText() == kAnd ? findfiles::Mode::And : findfiles::Mode::Or,
        m_extension->currentIndex() == 0 && m_extension->currentText() == findfiles::kAnyExtension
            ? findfiles::kAnyExtension
            : m_extension->currentText() };
}

bool FindFileWindow::checkExtension()
{
    const QString text = m_extension->currentText();
    if (text == findfiles::kAnyExtension)
        return true;
    const auto problem = findfiles::extensionProblem(text);
    if (!problem)
        return true;
    dialogs().message(
        this, { QStringLiteral("UWAGA !!!"), *problem, MessageIcon::Error, static_cast<Answers>(Answer::Ok) });
    // Blocks signals so the reset does not start refilter() from within checkExtension().
    const QSignalBlocker block(m_extension);
    m_extension->setCurrentIndex(0);
    m_extension->setEditText(findfiles::kAnyExtension);
    return false;
}

void FindFileWindow::search()
{
    if (searching())
        return;
    const QString dir = m_folder->text();
    if (!QFileInfo(dir).isDir()) {
        dialogs().error(this, kNoFolder);
        return;
    }
    // A bad extension is reported and reset to kAnyExtension before the scan starts, so the scan
    // always filters with a valid one.
    checkExtension();
    m_found.clear();
    m_results.clear();
    resetWidths();
    // Each search gets a new flag, and the worker holds its own copy of the pointer, so a later
    // search never shares a flag with an older worker.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const auto cancelFlag = m_cancel;
    const bool recursive = m_subfolders->isChecked();
    // The folder and the recursion choice are copied here because the widgets must not be read
    // from the worker thread.
    m_worker = QThread::create([this, dir, recursive, cancelFlag] {
        findfiles::scan(
            dir, recursive,
            [this](const QStringList& batch) {
                // Each batch is queued to the GUI thread with this window as context, so
                // received() runs there in posting order.
                QMetaObject::invokeMethod(
                    this, [this, batch] { received(batch); }, Qt::QueuedConnection);
            },
            cancelFlag.get());
    });
    // QThread::finished is emitted from the worker thread, so this connection queues finished() to
    // the GUI thread.
    connect(m_worker, &QThread::finished, this, &FindFileWindow::finished);
    m_search->setEnabled(false);
    m_stop->setEnabled(true);
    m_status->showMessage(QStringLiteral("Szukam ..."));
    // The override cursor is set once per scan and restored in finished().
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_worker->start();
}

void FindFileWindow::received(const QStringList& batch)
{
    // After a cancel the batches still on their way are dropped: the answer must come at once.
    if (!m_worker || (m_cancel && *m_cancel))
        return;
    // m_found keeps every scanned path, matching or not, so refilter() can work without a rescan.
    m_found << batch;
    // Only the new batch is filtered, so the cost grows with the batch and not with the whole
    // list.
    const QStringList matches = findfiles::filter(batch, criteria());
    m_results.append(matches);
    widen(matches);
    m_status->showMessage(QStringLiteral("Szukam ... ") + findfiles::foundText(int(m_results.rowCount())));
}

void FindFileWindow::finished()
{
    // Batches posted before the worker ended are delivered first.
    if (!*m_cancel)
        QApplication::sendPostedEvents(this);
    // The thread has already ended here, so wait() only joins it. deleteLater() lets the pending
    // finished signal complete first.
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    QApplication::restoreOverrideCursor();
    m_stop->setEnabled(false);
    m_search->setEnabled(QFileInfo(m_folder->text()).isDir());
    // Column widths are applied once, at the end, and not on every batch.
    fitColumns();
    m_status->showMessage(findfiles::foundText(int(m_results.rowCount())));
    Q_EMIT searchFinished();
}

void FindFileWindow::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

void FindFileWindow::refilter()
{
    // During a scan each batch is already filtered when it arrives, and with nothing found there
    // is nothing to filter.
    if (m_found.isEmpty() || searching())
        return;
    m_results.clear();
    checkExtension();
    resetWidths();
    m_results.append(findfiles::filter(m_found, criteria()));
    widen(m_results.paths());
    fitColumns();
    m_status->showMessage(findfiles::foundText(int(m_results.rowCount())));
}

void FindFileWindow::resetWidths()
{
    const QFontMetrics header(m_list->header()->font());
    // Widths start from the header captions in the header font, so a column is never narrower than
    // its caption.
    m_nameWidth = header.horizontalAdvance(m_results.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());
    m_pathWidth = header.horizontalAdvance(m_results.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString());
}

void FindFileWindow::widen(const QStringList& paths)
{
    const QFontMetrics fm(m_list->font());
    for (const QString& p : paths) {
        // The widths only grow. They fall back to the caption widths only through resetWidths().
        m_nameWidth = std::max(m_nameWidth, fm.horizontalAdvance(fileNameOf(p)));
        m_pathWidth = std::max(m_pathWidth, fm.horizontalAdvance(p));
    }
}

void FindFileWindow::fitColumns()
{
    // Each column as wide as its widest text (measured as the results came) plus 25 pixels.
    m_list->setColumnWidth(0, m_nameWidth + 25);
    // For example, a widest name of 120 pixels gives column 0 a width of 145.
    m_list->setColumnWidth(1, m_pathWidth + 25);
}

void FindFileWindow::openResult(int row)
{
    // Checked because the row also comes from callers outside the list.
    if (row >= 0 && row < m_results.rowCount()) {
        openFoundFile(m_window, m_results.paths().at(row));
        bringBack(this);
    }
}

void FindFileWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // While scanning, Escape only stops the scan. A second Escape, after finished(), closes
        // the window.
        if (searching())
            cancel();
        else
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

ExplorerWindow::ExplorerWindow(MainWindow& window)
    : QDialog(&window, Qt::Tool)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_Explorer"));
    setWindowTitle(QStringLiteral("Eksplorator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new QFileSystemModel(this);
    // Lists files and folders, without the "." and ".." entries.
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("ShellTreeView1"));
    m_tree->setAccessibleName(QStringLiteral("Foldery i pliki"));
    m_tree->setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    const QModelIndex home = m_model->index(QDir::homePath());
    m_tree->setCurrentIndex(home);
    // The tree opens with the home folder selected, expanded and scrolled into view.
    m_tree->expand(home);
    m_tree->scrollTo(home);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeView::doubleClicked, this,
        [this](const QModelIndex& index) { openPath(m_model->filePath(index)); });
    resize(280, 460);
}

void ExplorerWindow::toggle()
{
    // Falls back to the primary screen when the main window reports none.
    if (QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // x is the work-area width, minus its left edge, the window width and 20. With an area at
        // left 0 and 1920 wide, and a window 280 wide, x is 1620. y is 10 below the top.
        move(area.width() - area.left() - width() - 20, area.top() + 10);
    }
    setVisible(!isVisible());
}

void ExplorerWindow::openPath(const QString& path)
{
    if (QFileInfo(path).isFile()) {
        openFoundFile(m_window, path);
        bringBack(this);
    }
}

} // namespace kalmo
