/*
 * Edits the quick-launch list in a tool window that switches between two views sharing one area:
 * the rows (file name, full path) and a path panel for adding one file. showOrganiser reloads the
 * rows from the store with fillFromStore and resets the buttons with initialState. Dodaj hides the
 * list and shows the panel; the panel's OK checks the path and adds a row, and its Anuluj returns
 * to the list. Rows live only in the view until accept writes them with writeQuickLaunchFiles, but
 * clearAll empties the store at once. Keys on the list and the path field go through eventFilter,
 * and closeEvent hands the shown rows to onClosed and enables the main window.
 */
#include "documents/ui/QuickLaunchOrganiser.h"

#include "app/Dialogs.h"
#include "app/ToolWindow.h"
#include "app/WindowPlacement.h"
#include "documents/FileLists.h"

#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalmo {

namespace {
QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Turning autoDefault off keeps these buttons from acting as default buttons on Enter; Enter
    // on the list and in the path field is handled in eventFilter instead.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

QuickLaunchOrganiser::QuickLaunchOrganiser(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool), m_mainWindow(mainWindow)
{
    // A window of its own, not a child: the main window is disabled while this one is open.
    keepUntilDestroyed(this, mainWindow);
    setObjectName(QStringLiteral("Tf_SzybkieUruchamianie"));
    setWindowTitle(QStringLiteral("Organizuj szybkie uruchamianie"));

    auto* title = new QLabel(QStringLiteral("Szybkie uruchamianie"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* note = new QLabel(QStringLiteral("tylko 10 pozycji :-("), this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setToolTip(QStringLiteral("Lista ulubionych pozycji"));
    m_list->setAccessibleName(QStringLiteral("Szybkie uruchamianie"));
    m_list->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Lokalizacja")});
    m_list->setRootIsDecorated(false);
    // Key presses on the list reach eventFilter before the list itself sees them.
    m_list->installEventFilter(this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("p_Sciezka"));
    auto* pathLabel = new QLabel(QStringLiteral("Ścieżka do pliku"), m_panel);
    m_path = new QLineEdit(m_panel);
    m_path->setObjectName(QStringLiteral("e_Sciezka"));
    // The same holds for the path field, so Enter and Escape there act on the panel and not on the
    // window.
    m_path->installEventFilter(this);
    m_browse = button(QStringLiteral("..."), QStringLiteral("sb_Przegladaj"), m_panel);
    m_panelOk = button(QStringLiteral("OK"), QStringLiteral("OKsb_ADD"), m_panel);
    m_panelCancel = button(QStringLiteral("Anuluj"), QStringLiteral("SpeedButton3"), m_panel);
    auto* panelLayout = new QGridLayout(m_panel);
    panelLayout->addWidget(pathLabel, 0, 0, 1, 2);
    panelLayout->addWidget(m_path, 1, 0);
    panelLayout->addWidget(m_browse, 1, 1);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(m_panelOk);
    panelButtons->addWidget(m_panelCancel);
    panelLayout->addLayout(panelButtons, 2, 0, 1, 2);

    m_add = button(QStringLiteral("Dodaj"), QStringLiteral("DodajSB"), this);
    m_remove = button(QStringLiteral("Usuń"), QStringLiteral("UsunSB"), this);
    m_clear = button(QStringLiteral("Wyczyść"), QStringLiteral("sb_Wyczysc"), this);
    m_ok = button(QStringLiteral("OK"), QStringLiteral("CloseSB"), this);
    m_cancel = button(QStringLiteral("Anuluj"), QStringLiteral("sb_Anuluj"), this);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(title);
    header->addWidget(note);
    header->addStretch();
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    // The list and the panel take the same stretch; showList and add keep only one of them
    // visible.
    layout->addWidget(m_panel, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_remove, m_clear})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &QuickLaunchOrganiser::add);
    connect(m_remove, &QPushButton::clicked, this, &QuickLaunchOrganiser::removeRow);
    connect(m_clear, &QPushButton::clicked, this, &QuickLaunchOrganiser::clearAll);
    connect(m_ok, &QPushButton::clicked, this, &QuickLaunchOrganiser::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_panelOk, &QPushButton::clicked, this, &QuickLaunchOrganiser::panelOk);
    connect(m_panelCancel, &QPushButton::clicked, this, &QuickLaunchOrganiser::panelCancel);
    connect(m_browse, &QPushButton::clicked, this, &QuickLaunchOrganiser::browse);
    // An empty path keeps the panel's OK disabled, and panelOk checks this again when it is
    // reached by Enter.
    connect(m_path, &QLineEdit::textChanged, this, [this](const QString& text) { m_panelOk->setEnabled(!text.isEmpty()); });
    // Usuń follows the selection; showList turns it off until a row is selected.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    resize(520, 320);
}

void QuickLaunchOrganiser::showOrganiser()
{
    // Reloading on each showing drops edits left from a session closed with Anuluj.
    fillFromStore();
    initialState();
    if (!isVisible())
        centreOnScreen(this, m_mainWindow);
    show();
    raise();
    activateWindow();
}

void QuickLaunchOrganiser::fillFromStore()
{
    m_list->clear();
    // Rows appear in store order, and the list is not sorted, so rows() returns them in the same
    // order.
    for (const QString& path : quickLaunchFiles())
        addRow(path);
    resizeColumns();
}

void QuickLaunchOrganiser::initialState()
{
    showList();
    // The path field is cleared too, so the panel opens empty next time.
    m_path->clear();
}

void QuickLaunchOrganiser::showList()
{
    m_add->setEnabled(true);
    m_remove->setEnabled(false);
    // Wyczyść is offered only while there are rows.
    m_clear->setEnabled(m_list->topLevelItemCount() > 0);
    m_list->setEnabled(true);
    m_list->setVisible(true);
    m_panel->setVisible(false);
    m_panelOk->setEnabled(false);
}

void QuickLaunchOrganiser::addRow(const QString& path)
{
    const QFileInfo info(path);
    auto* item = new QTreeWidgetItem(m_list, {info.fileName(), path});
    // A path that no longer exists is still listed, only without an icon.
    if (info.exists())
        item->setIcon(0, QFileIconProvider().icon(info));
}

void QuickLaunchOrganiser::resizeColumns()
{
    const QFontMetrics fm(m_list->font());
    int name = 0, location = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        name = qMax(name, fm.horizontalAdvance(m_list->topLevelItem(i)->text(0)));
        location = qMax(location, fm.horizontalAdvance(m_list->topLevelItem(i)->text(1)));
    }
    // The minimum widths are 150 and 310 pixels, and wider text gets 25 pixels extra: a longest
    // name of 140 gives 150, and one of 200 gives 225.
    m_list->setColumnWidth(0, name < 150 ? 150 : name + 25);
    m_list->setColumnWidth(1, location < 310 ? 310 : location + 25);
}

QStringList QuickLaunchOrganiser::rows() const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out << m_list->topLevelItem(i)->text(1);
    return out;
}

void QuickLaunchOrganiser::add()
{
    // At kFileListLength rows the panel is refused with a message and the list is left as it is.
    if (m_list->topLevelItemCount() >= kFileListLength) {
        dialogs().message(this, {QStringLiteral("UWAGA !!!"),
                                 QStringLiteral("Lista może zawierać tylko 10 pozycji. Wykorzystałeś już ten limit, "
                                                "jeżeli chcesz dodać nową pozycję do listy musisz usunąć jedną z "
                                                "istniejących na liście !!!"),
                                 MessageIcon::Information, static_cast<unsigned>(Answer::Ok)});
        return;
    }
    m_list->setVisible(false);
    // The list is also disabled, so its rows and selection cannot change while the panel is open.
    m_list->setEnabled(false);
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    m_path->clear();
    m_panel->setVisible(true);
    m_path->setFocus();
}

void QuickLaunchOrganiser::panelOk()
{
    // Reached from the Enter key as well as from the button, so an empty field does nothing.
    if (!m_panelOk->isEnabled())
        return;
    const QString path = m_path->text();
    // Directories and missing paths are rejected, and the panel stays open so the path can be
    // corrected.
    if (!QFileInfo(path).isFile()) {
        dialogs().message(this, {QStringLiteral("Błąd pliku !!!"), QStringLiteral("Wskazany plik nie istnieje !!!"),
                                 MessageIcon::Error, static_cast<unsigned>(Answer::Ok)});
        m_list->setFocus();
        return;
    }
    // An exact string match against the shown paths finds duplicates; the panel stays open when
    // one is found.
    if (rows().contains(path)) {
        dialogs().message(this, {QStringLiteral("Błąd !!!"), QStringLiteral("Wskazany plik znajduje się już na liście !!!"),
                                 MessageIcon::Error, static_cast<unsigned>(Answer::Ok)});
        return;
    }
    addRow(path);
    resizeColumns();
    // Returns to the list view; showList also enables Wyczyść again now that a row exists.
    panelCancel();
}

void QuickLaunchOrganiser::panelCancel()
{
    showList();
    m_list->setFocus();
}

void QuickLaunchOrganiser::removeRow()
{
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting the item removes it from the tree. Only the first selected row goes, and the store
    // is untouched until OK.
    delete selected.first();
    m_clear->setEnabled(m_list->topLevelItemCount() > 0);
}

void QuickLaunchOrganiser::clearAll()
{
    const Answer a = dialogs().message(this, {QStringLiteral("UWAGA"),
                                              QStringLiteral("Czy na pewno chcesz usunąć wszystkie pozycje z listy ???"),
                                              MessageIcon::Question, Answer::Yes | Answer::No});
    if (a != Answer::Yes)
        return;
    // Unlike the other edits, this changes the store at once, before OK; the reload that follows
    // also drops any rows added but not yet stored.
    clearQuickLaunchFiles();
    fillFromStore();
    initialState();
}

void QuickLaunchOrganiser::accept()
{
    // The rows are stored first and the window is closed after; closeEvent passes the same rows to
    // onClosed.
    writeQuickLaunchFiles(rows());
    close();
}

void QuickLaunchOrganiser::browse()
{
    FileDialogRequest r;
    r.mode = FileDialogMode::Open;
    r.title = QStringLiteral("Ścieżka do pliku");
    // browseFilter is set by the menu command just before each showOrganiser call.
    r.filter = browseFilter;
    const FileDialogResult result = dialogs().file(this, r);
    if (result.accepted && !result.files.isEmpty())
        m_path->setText(result.files.first());
}

bool QuickLaunchOrganiser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter on the list opens the panel and Delete removes the selected row; returning true
        // keeps the list from handling these keys itself.
        if (watched == m_list && enter) {
            add();
            return true;
        }
        if (watched == m_list && key == Qt::Key_Delete) {
            removeRow();
            return true;
        }
        if (watched == m_path && enter) {
            panelOk();
            return true;
        }
        // Escape in the path field closes only the panel, not the window.
        if (watched == m_path && key == Qt::Key_Escape) {
            panelCancel();
            return true;
        }
    }
    // All other events are passed on as usual.
    return QWidget::eventFilter(watched, event);
}

void QuickLaunchOrganiser::keyPressEvent(QKeyEvent* event)
{
    // Escape anywhere else closes the window without storing the rows, like Anuluj.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickLaunchOrganiser::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Runs on every close, whether after OK or not, so onClosed gets the shown rows even when they
    // were not stored.
    if (onClosed)
        onClosed(rows());
    if (m_mainWindow)
        m_mainWindow->setEnabled(true);
}

}  // namespace kalmo
