/*
 * Searches the text of files under a folder and can replace the matches. search() checks the query
 * read from the widgets, then runs findinfiles::search in a QThread. The worker collects file
 * results and posts them in timed batches, then posts the summary as a queued finished() call.
 * received() builds a tree with one top row per file and one child row per match. The rows carry
 * path, offset and highlight data in item roles, which MatchDelegate paints and openItem() uses to
 * select the match in the editor. replace() needs a search that ran to the end. It reuses
 * m_lastQuery and m_files, and sends the open document with unsaved changes to the editor through
 * replaceInEditor().
 */
#include "tools/ui/FindInFilesWindow.h"

#include "app/AccessibleNames.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"
#include "sidepanel/FolderFavourites.h"
#include "tools/ui/ToolWindowHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

// Data of a match row: the file's path, then the offset and length in the editor's text, then
// the match's place in the shown text (for the highlight).
constexpr int kPathRole = Qt::UserRole;
constexpr int kOffsetRole = Qt::UserRole + 1;
constexpr int kLengthRole = Qt::UserRole + 2;
constexpr int kShownStartRole = Qt::UserRole + 3;
constexpr int kShownLengthRole = Qt::UserRole + 4;
// Long lines are cut around the match: a list row holds no more than a screenful.
constexpr int kShownContext = 120;
// Results reach the window at most this often, the first one at once.
constexpr qint64 kBatchMs = 50;
// Upper bound on the folder history kept by rememberFolder().
constexpr int kRecentFolders = 10;

// When this mask is chosen, query() sends an empty mask string.
const QString kAllFiles = QStringLiteral("*.*");

// Paints a match row with the found text marked, as the editor marks a selection.
class MatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant start = index.data(kShownStartRole);
        // Rows without a shown start, such as file rows and unreadable-file rows, are painted the
        // normal way.
        if (!start.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The item is drawn with its text removed, so only its background and selection are
        // painted. The text is then drawn in three pieces.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect r = opt.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        // Both bounds keep the highlight inside the text. For "12:5:  foo bar" with start 11 and
        // length 3, the pieces are "12:5:  foo ", "bar" and "".
        const int s = qBound(0, start.toInt(), int(text.size()));
        const int n = qBound(0, index.data(kShownLengthRole).toInt(), int(text.size()) - s);
        const QFontMetrics fm(opt.font);
        // The 2-pixel shift lines the text up with where the style would have drawn it.
        const int x0 = r.left() + 2;
        const int x1 = x0 + fm.horizontalAdvance(text.left(s));
        const int x2 = x1 + fm.horizontalAdvance(text.mid(s, n));
        painter->save();
        painter->fillRect(QRect(x1, r.top(), x2 - x1, r.height()), opt.palette.highlight());
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(
            QRect(x0, r.top(), r.width(), r.height()), Qt::AlignVCenter | Qt::TextSingleLine, text.left(s));
        painter->setPen(opt.palette.color(QPalette::HighlightedText));
        painter->drawText(
            QRect(x1, r.top(), r.width(), r.height()), Qt::AlignVCenter | Qt::TextSingleLine, text.mid(s, n));
        painter->setPen(opt.palette.color(QPalette::Text));
        // The last piece is limited to what is left of the text rectangle, and to no less than 0.
        painter->drawText(QRect(x2, r.top(), qMax(0, r.right() - x2), r.height()),
            Qt::AlignVCenter | Qt::TextSingleLine, text.mid(s + n));
        painter->restore();
    }
};

QTreeWidgetItem* matchItem(const QString& path, const findinfiles::LineMatch& m)
{
    const QString prefix = QStringLiteral("%1:%2:  ").arg(m.line).arg(m.column);
    // Keeps 120 characters on each side of the match. With startInLine 200 and length 5, from is
    // 80 and the line is cut from there, so 245 characters are shown.
    const int from = qMax(0, m.startInLine - kShownContext);
    const bool cut = from > 0;
    QString shown = m.lineText.mid(from, m.startInLine - from + m.length + kShownContext);
    // Each tab becomes exactly one space, so character positions in the shown text do not move.
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    auto* item = new QTreeWidgetItem({ prefix + (cut ? QStringLiteral("…") : QString()) + shown });
    item->setData(0, kPathRole, path);
    item->setData(0, kOffsetRole, m.offset);
    item->setData(0, kLengthRole, m.length);
    // The highlight start counts the prefix, the '…' added when the line is cut, and the match
    // position within the cut text. In the example above that is the prefix length plus 1 plus
    // 120.
    item->setData(0, kShownStartRole, int(prefix.size()) + (cut ? 1 : 0) + m.startInLine - from);
    // A match that runs past the end of its line is highlighted only up to the line's end.
    item->setData(0, kShownLengthRole, qMin(m.length, int(m.lineText.size()) - m.startInLine));
    return item;
}

bool samePath(const QString& a, const QString& b)
{
    // An empty path never counts as the same.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so a missing file matches
    // nothing, not even itself.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

FindInFilesWindow::FindInFilesWindow(MainWindow& window)
    : QDialog(&window, Qt::Window)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_ZnajdzWPlikach"));
    setWindowTitle(QStringLiteral("Znajdź w plikach ..."));
    build();
    // Larger where the font needs it: no control cut off.
    setMinimumSize(QSize(590, 390).expandedTo(minimumSizeHint()));
    resize(820, 560);
}

FindInFilesWindow::~FindInFilesWindow()
{
    if (m_worker) {
        *m_cancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

void FindInFilesWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto editableCombo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        // NoInsert keeps typed text out of the lists. Folders are added only by rememberFolder().
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return c;
    };
    m_pattern = editableCombo("cb_Szukaj");
    m_replacement = editableCombo("cb_ZamienNa");
    m_folder = editableCombo("cb_Folder");
    m_folder->setEditText(QDir::homePath());
    m_masks = editableCombo("cb_Maski");
    QStringList masks { kAllFiles };
    // Each filter entry after the first is turned into its mask with maskOfEntry().
    if (const DocumentController* documents = DocumentController::of(&m_window))
        for (const QString& entry : documents->filter().maskList().mid(1))
            masks << maskOfEntry(entry);
    m_masks->addItems(masks);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setAccessibleName(QStringLiteral("Wybierz folder"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    grid->addWidget(captionFor(m_pattern, QStringLiteral("&Znajdź:")), 0, 0);
    grid->addWidget(m_pattern, 0, 1);
    grid->addWidget(captionFor(m_replacement, QStringLiteral("Zamień &na:")), 1, 0);
    grid->addWidget(m_replacement, 1, 1);
    grid->addWidget(captionFor(m_folder, QStringLiteral("&Folder:")), 2, 0);
    grid->addLayout(folderRow, 2, 1);
    grid->addWidget(captionFor(m_masks, QStringLiteral("&Maski plików:")), 3, 0);
    grid->addWidget(m_masks, 3, 1);
    root->addLayout(grid);

    auto* options = new QHBoxLayout;
    auto check = [&](const char* name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        options->addWidget(c);
        return c;
    };
    m_subfolders = check("cb_Podfoldery", QStringLiteral("Uwzględnij podfoldery"), true);
    m_case = check("cb_WielkoscLiter", QStringLiteral("&Uwzględnij wielkość liter"), false);
    m_words = check("cb_CaleWyrazy", QStringLiteral("&Tylko całe wyrazy"), false);
    m_regex = check("cb_Regularne", QStringLiteral("&Regularne wystąpienia"), false);
    m_skipHidden = check("cb_PomijajUkryte", QStringLiteral("Pomijaj ukryte foldery"), true);
    options->addStretch(1);
    root->addLayout(options);

    auto* buttons = new QHBoxLayout;
    m_search = new QPushButton(QStringLiteral("Szukaj"), this);
    m_search->setObjectName(QStringLiteral("bb_Szukaj"));
    m_search->setDefault(true);
    m_replace = new QPushButton(QStringLiteral("Zamień ..."), this);
    m_replace->setObjectName(QStringLiteral("bb_Zamien"));
    m_replace->setAutoDefault(false);
    // Replace stays off until a search has run to the end and found files.
    m_replace->setEnabled(false);
    m_stop = new QPushButton(QStringLiteral("Przerwij"), this);
    m_stop->setObjectName(QStringLiteral("bb_Przerwij"));
    m_stop->setAutoDefault(false);
    m_stop->setEnabled(false);
    buttons->addWidget(m_search);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    root->addLayout(buttons);

    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("tv_Wyniki"));
    m_results->setAccessibleName(QStringLiteral("Wyniki"));
    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    m_results->setItemDelegate(new MatchDelegate(m_results));
    root->addWidget(m_results, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("l_Status"));
    root->addWidget(m_status);

    connect(m_search, &QPushButton::clicked, this, &FindInFilesWindow::search);
    connect(m_replace, &QPushButton::clicked, this, &FindInFilesWindow::replace);
    connect(m_stop, &QPushButton::clicked, this, &FindInFilesWindow::cancel);
    // itemActivated covers double clicks and Enter. keyPressEvent stops that Enter from also
    // pressing the default Search button.
    connect(m_results, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openItem(item); });
    connect(browse, &QToolButton::clicked, this, [this] {
        const FileDialogResult r = dialogs().file(this,
            { .mode = FileDialogMode::Directory,
                .title = QStringLiteral("Folder"),
                .directory = m_folder->currentText() });
        if (r.accepted && !r.files.isEmpty())
            m_folder->setEditText(r.files.first());
    });
}

void FindInFilesWindow::open()
{
    show();
    raise();
    activateWindow();
    // The selection is used only when the pattern is empty. Only its part before the first
    // paragraph separator is taken, so the pattern stays on one line.
    if (m_pattern->currentText().isEmpty() && m_window.editor().hasSelection())
        m_pattern->setEditText(m_window.editor().selectedText().section(QChar::ParagraphSeparator, 0, 0));
    m_pattern->setFocus();
}

QString FindInFilesWindow::status() const
{
    return m_status->text();
}

findinfiles::Query FindInFilesWindow::query() const
{
    findinfiles::Query q;
    q.pattern = m_pattern->currentText();
    q.options = {
        .matchCase = m_case->isChecked(), .wholeWords = m_words->isChecked(), .regularExpression = m_regex->isChecked()
    };
    q.folder = m_folder->currentText();
    q.recursive = m_subfolders->isChecked();
    // "*.*" becomes an empty mask string, while any other text is sent as typed.
    q.masks = m_masks->currentText() == kAllFiles ? QString() : m_masks->currentText();
    q.skipHiddenFolders = m_skipHidden->isChecked();
    return q;
}

void FindInFilesWindow::rememberFolder(const QString& folder)
{
    // Moves a folder to the front with no duplicate. With 10 entries and a new folder, the insert
    // makes 11 and the last one is removed.
    const int at = m_folder->findText(folder);
    if (at >= 0)
        m_folder->removeItem(at);
    m_folder->insertItem(0, folder);
    while (m_folder->count() > kRecentFolders)
        m_folder->removeItem(m_folder->count() - 1);
    m_folder->setCurrentIndex(0);
}

bool FindInFilesWindow::search()
{
    if (searching())
        return false;
    // The query is read here, on the GUI thread, and copied into the worker lambda.
    const findinfiles::Query q = query();
    // Each check that fails returns before any state changes, so the earlier results stay on
    // screen.
    if (q.pattern.isEmpty()) {
        dialogs().error(this, QStringLiteral("Nie podano tekstu do znalezienia !!!"));
        return false;
    }
    const SearchPattern pattern(q.pattern, q.options);
    if (!pattern.isValid()) {
        dialogs().error(this, pattern.errorString());
        return false;
    }
    if (!QFileInfo(q.folder).isDir()) {
        dialogs().error(this, QStringLiteral("Wskazany folder nie istnieje !!!"));
        return false;
    }
    // The folder is remembered only after every check has passed.
    rememberFolder(q.folder);
    m_results->clear();
    m_files.clear();
    m_matchCount = 0;
    m_complete = false;
    // Kept for replace(), so later edits to the fields cannot change what gets replaced.
    m_lastQuery = q;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const auto cancelFlag = m_cancel;
    m_worker = QThread::create([this, q, cancelFlag] {
        QVector<findinfiles::FileResult> batch;
        QElapsedTimer sincePost;
        // The first result is posted before sincePost is read, and post() starts the timer, so
        // elapsed() is never called on a timer that has not started.
        bool first = true;
        const auto post = [&] {
            if (batch.isEmpty())
                return;
            // The batch is moved into the queued call, so the worker hands its results over
            // without copying them.
            QMetaObject::invokeMethod(
                this, [this, b = std::move(batch)] { received(b); }, Qt::QueuedConnection);
            batch.clear();
            sincePost.restart();
        };
        const findinfiles::Summary summary = findinfiles::search(
            q,
            [&](const findinfiles::FileResult& file) {
                batch.append(file);
                // The first result goes at once; later ones in batches, so the list is not
                // redrawn per file.
                if (first || sincePost.elapsed() >= kBatchMs)
                    post();
                first = false;
            },
            cancelFlag.get());
        // Sends whatever is left after the last timed post.
        post();
        // Posted after the last batch, to the same receiver from the same thread, so finished()
        // runs after every received().
        QMetaObject::invokeMethod(
            this, [this, summary] { finished(summary); }, Qt::QueuedConnection);
    });
    m_search->setEnabled(false);
    m_replace->setEnabled(false);
    m_stop->setEnabled(true);
    m_status->setText(QStringLiteral("Szukam ..."));
    m_worker->start();
    return true;
}

void FindInFilesWindow::received(const QVector<findinfiles::FileResult>& batch)
{
    // After "Przerwij" what is still on its way is dropped: the list stops at once.
    if (!m_worker || *m_cancel)
        return;
    for (const findinfiles::FileResult& file : batch) {
        // The top row shows the path with its match count, and it holds only the path role, so
        // activating it opens the file without selecting anything.
        auto* top = new QTreeWidgetItem({ QStringLiteral("%1 (%2)").arg(file.path).arg(file.matches.size()) });
        top->setData(0, kPathRole, file.path);
        for (const findinfiles::LineMatch& m : file.matches)
            top->addChild(matchItem(file.path, m));
        m_results->addTopLevelItem(top);
        top->setExpanded(true);
        m_files << file.path;
        // These totals feed the status line and the confirmation asked by replace().
        m_matchCount += file.matches.size();
    }
    showCounts(QStringLiteral("Szukam ... "));
}

void FindInFilesWindow::showCounts(const QString& prefix)
{
    m_status->setText(
        prefix + QStringLiteral("Znaleziono %1 wystąpień w %2 plikach").arg(m_matchCount).arg(m_files.size()));
}

void FindInFilesWindow::finished(const findinfiles::Summary& summary)
{
    // The lambda has returned, so wait() only joins the thread before it is freed later.
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    m_stop->setEnabled(false);
    m_search->setEnabled(true);
    // A cancelled search leaves m_complete false, so Replace stays off.
    m_complete = !summary.cancelled;
    m_replace->setEnabled(m_complete && !m_files.isEmpty());
    if (!summary.unreadable.isEmpty()) {
        // Unreadable files are grouped under one top row without a path role, so activating them
        // does nothing.
        auto* top
            = new QTreeWidgetItem({ QStringLiteral("Nie udało się odczytać (%1):").arg(summary.unreadable.size()) });
        for (const findinfiles::Unreadable& u : summary.unreadable)
            top->addChild(new QTreeWidgetItem({ u.path + QStringLiteral(": ") + u.reason }));
        m_results->addTopLevelItem(top);
    }
    // showCounts() sets the text, then the binary and unreadable counts are added to it. For
    // example, 3 skipped binary files add ", pominięte pliki binarne: 3".
    showCounts(summary.cancelled ? QStringLiteral("Przerwano. ") : QString());
    QString extra;
    if (summary.binarySkipped > 0)
        extra += QStringLiteral(", pominięte pliki binarne: %1").arg(summary.binarySkipped);
    if (!summary.unreadable.isEmpty())
        extra += QStringLiteral(", nieczytelne: %1").arg(summary.unreadable.size());
    m_status->setText(m_status->text() + extra);
    Q_EMIT searchFinished();
}

void FindInFilesWindow::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

void FindInFilesWindow::openItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(0, kPathRole).toString();
    if (path.isEmpty())
        return;
    // Opens the file only if it is not already the current one. It stops if opening fails or
    // another file ends up current.
    if (!samePath(path, m_window.fileName())) {
        if (!openFoundFile(m_window, path) || !samePath(path, m_window.fileName()))
            return;
    }
    const QVariant offset = item->data(0, kOffsetRole);
    if (offset.isValid()) {
        Editor& editor = m_window.editor();
        // Offset and length are bounded by the editor's text: in a 100-character text, offset 98
        // and length 5 select characters 98 and 99.
        const int at = qBound(0, offset.toInt(), editor.length());
        editor.setSelection(at, qBound(0, item->data(0, kLengthRole).toInt(), editor.length() - at));
    }
    m_window.activateWindow();
}

int FindInFilesWindow::replaceInEditor(const QString& path, const findinfiles::Query& q, const QString& replacement)
{
    // Only an open document with unsaved changes is changed in the editor; otherwise the disk.
    Editor& editor = m_window.editor();
    // Returns -1 when the path is not the current document, or when the editor has no unsaved
    // changes.
    if (!samePath(path, m_window.fileName()) || !editor.isModified())
        return -1;
    // A read-only editor reports 0 changes.
    if (editor.isReadOnly())
        return 0;
    const SearchPattern pattern(q.pattern, q.options);
    const QString text = editor.text();
    const ReplaceAllResult r = findinfiles::replaceText(text, pattern, replacement);
    // Nothing is touched when there are no matches or the result is the same text.
    if (r.count == 0 || r.text == text)
        return 0;
    // The whole text is swapped within one undo step, so a single undo reverts every replacement
    // in the file.
    editor.beginUndoStep();
    editor.selectAll();
    editor.replaceSelection(r.text);
    editor.endUndoStep();
    return r.count;
}

void FindInFilesWindow::replace()
{
    // Replacing needs a search that ran to the end and found files.
    if (searching() || !m_complete || m_files.isEmpty())
        return;
    // The pattern and options come from the last search, while the replacement text is read now.
    const findinfiles::Query q = m_lastQuery;
    const QString replacement = m_replacement->currentText();
    const Answer a = dialogs().question(this,
        QStringLiteral("Zamienić %1 wystąpień w %2 plikach (lista powyżej) na \"%3\" ???")
            .arg(m_matchCount)
            .arg(m_files.size())
            .arg(replacement),
        Answer::Yes | Answer::No);
    if (a != Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on the GUI thread, so the wait cursor covers the whole call. Each file is offered first
    // to replaceInEditor().
    const findinfiles::ReplaceOutcome done = findinfiles::replaceInFiles(m_files, q.pattern, q.options, replacement,
        [&](const QString& path) { return replaceInEditor(path, q, replacement); });
    QApplication::restoreOverrideCursor();
    QString text = findinfiles::changesText(done.changes, done.files);
    if (!done.unencodable.isEmpty())
        text += QStringLiteral("\n\nPominięte, bo ich kodowanie nie obejmuje nowego tekstu:\n")
            + done.unencodable.join(QLatin1Char('\n'));
    if (!done.failed.isEmpty()) {
        text += QStringLiteral("\n\nNie udało się zmienić:");
        for (const findinfiles::Unreadable& f : done.failed)
            text += QLatin1Char('\n') + f.path + QStringLiteral(": ") + f.reason;
    }
    dialogs().information(this, text);
    // After a replace the stored matches no longer describe the files, so a new search is needed
    // before replacing again.
    m_complete = false;
    m_replace->setEnabled(false);
}

void FindInFilesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // While searching, Escape only stops the search. The window closes on the next Escape.
        if (searching())
            cancel();
        else
            close();
        return;
    }
    // Enter on a result opens it (the list's activation), not a new search.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_results->hasFocus())
        return;
    QDialog::keyPressEvent(event);
}

} // namespace kalmo
