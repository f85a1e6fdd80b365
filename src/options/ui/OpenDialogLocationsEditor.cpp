/*
 * Edits the open dialog's folder buttons kept under openDialogFoldersKey(), one stored text value
 * per button, with the caption as its name and the folder as its data. The list and an entry panel
 * take turns in the same place. Dodaj and Edytuj call openPanel, which hides and disables the list
 * and its buttons, and every way out goes through closePanel, which brings them back. Both OKs
 * check the folder again, settle a clash of names through resolveExistingName, write the store and
 * append a row. m_edited points at the row being edited from startEditing until closePanel, and is
 * null while adding.
 */
#include "options/ui/OpenDialogLocationsEditor.h"
#include "sidepanel/ui/FolderOrganiser.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "documents/FileLists.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

// Auto-default is off so that a focused button does not become the default; Enter in the two
// fields is handled by eventFilter instead.
QPushButton* button(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// An empty path never counts as a folder; otherwise the path must name an existing directory, so a
// path to a file fails as well.
bool folderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

// Builds the list, the four list buttons and the hidden entry panel, wires them and loads the
// rows. The list is filtered for Delete and both fields for Esc and Enter, as handled in
// eventFilter.
OpenDialogLocationsEditor::OpenDialogLocationsEditor(QWidget* parent)
    : QGroupBox(QStringLiteral(" Lokalizacje w oknie Otwórz "), parent)
{
    setObjectName(QStringLiteral("OpenDialogLocationsEditor"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lv_Opcje_KluczeWOpenDialogu"));
    m_list->setToolTip(QStringLiteral("Lista ulubionych pozycji"));
    m_list->setHeaderLabels({ QStringLiteral("Etykieta"), QStringLiteral("Lokalizacja") });
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column widths come from fitColumns rather than from the last column taking the remaining
    // width.
    m_list->header()->setStretchLastSection(false);
    m_list->installEventFilter(this);

    m_add = button(
        QStringLiteral("sb_Opcje_Dodaj"), QStringLiteral("Dodaj"), QStringLiteral("Dodaj nową pozycję do menu"), this);
    m_edit = button(
        QStringLiteral("sb_Opcje_Edytuj"), QStringLiteral("Edytuj"), QStringLiteral("Edytuj wybraną pozycję"), this);
    m_remove = button(
        QStringLiteral("sb_Opcje_Usun"), QStringLiteral("Usuń"), QStringLiteral("Usuń wybrabą pozycję z menu"), this);
    m_clear
        = button(QStringLiteral("sb_Opcje_Wyczysc"), QStringLiteral("Wyczyść"), QStringLiteral("Wyczyść listę"), this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("p_Opcje_EdycjaLokalizacji"));
    m_caption = new QLineEdit(m_panel);
    m_caption->setObjectName(QStringLiteral("e_Opcje_ButtonCaption"));
    m_folder = new QLineEdit(m_panel);
    m_folder->setObjectName(QStringLiteral("e_Opcje_SciezkaDoFolderu"));
    m_browse = button(QStringLiteral("sb_Opcje_WybierzFolder"), QStringLiteral("..."), QString(), m_panel);
    m_okAdd
        = button(QStringLiteral("sb_Opcje_OKDodaj"), QStringLiteral("OK"), QStringLiteral("Dodaj do menu"), m_panel);
    m_okEdit
        = button(QStringLiteral("sb_Opcje_OKZapisz"), QStringLiteral("OK"), QStringLiteral("Zapisz zmiany"), m_panel);
    m_cancel = button(
        QStringLiteral("sb_Opcje_Anuluj"), QStringLiteral("Anuluj"), QStringLiteral("Przerwij dodawanie"), m_panel);
    auto* panelLayout = new QGridLayout(m_panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("Napis na przycisku:"), m_panel), 0, 0);
    panelLayout->addWidget(m_caption, 0, 1, 1, 2);
    panelLayout->addWidget(new QLabel(QStringLiteral("Ścieżka do folderu:"), m_panel), 1, 0);
    panelLayout->addWidget(m_folder, 1, 1);
    panelLayout->addWidget(m_browse, 1, 2);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(m_okAdd);
    panelButtons->addWidget(m_okEdit);
    panelButtons->addWidget(m_cancel);
    panelLayout->addLayout(panelButtons, 2, 0, 1, 3);
    panelLayout->setRowStretch(3, 1);
    m_panel->hide();

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { m_add, m_edit, m_remove, m_clear })
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    // The list and the panel get the same stretch because only one of them is visible at a time,
    // so whichever is shown fills the space left of the buttons.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_panel, 1);
    layout->addLayout(buttons);

    for (QLineEdit* field : { m_caption, m_folder }) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &OpenDialogLocationsEditor::fieldsChanged);
    }
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &OpenDialogLocationsEditor::selectionChanged);
    // Edytuj is enabled only with a selected row and the panel closed, so a double-click with
    // nothing selected does nothing.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_edit->isEnabled())
            startEditing();
    });
    connect(m_add, &QPushButton::clicked, this, &OpenDialogLocationsEditor::startAdding);
    connect(m_edit, &QPushButton::clicked, this, &OpenDialogLocationsEditor::startEditing);
    connect(m_remove, &QPushButton::clicked, this, &OpenDialogLocationsEditor::removeSelected);
    connect(m_clear, &QPushButton::clicked, this, &OpenDialogLocationsEditor::clearAll);
    connect(m_cancel, &QPushButton::clicked, this, &OpenDialogLocationsEditor::cancelPanel);
    connect(m_okAdd, &QPushButton::clicked, this, &OpenDialogLocationsEditor::confirmAdding);
    connect(m_okEdit, &QPushButton::clicked, this, &OpenDialogLocationsEditor::confirmEditing);
    connect(m_browse, &QPushButton::clicked, this, &OpenDialogLocationsEditor::browseFolder);
    reload();
}

// Rebuilds the rows from the store. With no selection left, Usuń and Edytuj start disabled and
// both OKs wait for fieldsChanged; Wyczyść is on only when there is at least one row.
void OpenDialogLocationsEditor::reload()
{
    m_list->clear();
    SettingsStore& store = SettingsStore::instance();
    const QString key = openDialogFoldersKey();
    for (const QString& name : store.valueNames(key))
        new QTreeWidgetItem(m_list, { name, store.readText(key, name) });
    fitColumns();
    m_clear->setEnabled(m_list->topLevelItemCount() > 0);
    for (QPushButton* b : { m_remove, m_edit, m_okAdd, m_okEdit })
        b->setEnabled(false);
}

void OpenDialogLocationsEditor::fitColumns()
{
    // With no rows there is nothing to measure, so the columns are left as they are.
    if (m_list->topLevelItemCount() == 0)
        return;
    fitFolderColumns(m_list);
}

void OpenDialogLocationsEditor::selectionChanged()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_remove->setEnabled(selected);
    m_edit->setEnabled(selected);
}

// Disabling the list buttons and hiding the list stops a second operation from starting while the
// panel is open. Which OK is visible is also how browseFolder and eventFilter tell editing from
// adding.
void OpenDialogLocationsEditor::openPanel(bool editing)
{
    for (QPushButton* b : { m_add, m_remove, m_edit, m_clear })
        b->setEnabled(false);
    m_list->hide();
    m_list->setEnabled(false);
    m_panel->show();
    m_okAdd->setVisible(!editing);
    m_okEdit->setVisible(editing);
    m_folder->setFocus();
}

void OpenDialogLocationsEditor::startAdding()
{
    // Starts from empty fields; the OK stays disabled until fieldsChanged finds a caption and an
    // existing folder.
    m_edited = nullptr;
    m_caption->clear();
    m_folder->clear();
    openPanel(false);
}

void OpenDialogLocationsEditor::startEditing()
{
    QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_edited = selected.first();
    m_caption->setText(m_edited->text(0));
    m_folder->setText(m_edited->text(1));
    openPanel(true);
    // Filling the fields ran fieldsChanged, which may have enabled OK; disabling it after
    // openPanel means the editing OK needs a change to a field first.
    m_okEdit->setEnabled(false);
}

// Both OKs follow the same test, though only one is visible: a non-empty caption and an existing
// folder. A caption with a folder that has since been deleted keeps OK off.
void OpenDialogLocationsEditor::fieldsChanged()
{
    const bool ok = !m_caption->text().isEmpty() && folderExists(m_folder->text());
    m_okAdd->setEnabled(ok);
    m_okEdit->setEnabled(ok);
}

// Restores the list and its buttons. Usuń and Edytuj stay off until the selection changes again,
// and Wyczyść follows the row count. On success the fields are emptied for the next Dodaj and the
// columns are fitted to the new row. On cancel the fields keep their text, which startAdding or
// startEditing overwrites.
void OpenDialogLocationsEditor::closePanel(bool succeeded)
{
    m_panel->hide();
    m_list->show();
    m_list->setEnabled(true);
    m_add->setEnabled(true);
    for (QPushButton* b : { m_remove, m_edit, m_okAdd, m_okEdit })
        b->setEnabled(false);
    m_clear->setEnabled(m_list->topLevelItemCount() > 0);
    m_edited = nullptr;
    if (succeeded) {
        m_caption->clear();
        m_folder->clear();
        m_okAdd->setEnabled(false);
        m_okEdit->setEnabled(false);
        fitColumns();
    }
}

void OpenDialogLocationsEditor::cancelPanel()
{
    closePanel(false);
}

// Walks from the last row to the first, so taking a row does not shift the rows still to be
// visited. It removes only the first match it meets, that is the last row whose caption equals the
// given one once both go through foldName. If that row is the one being edited, m_edited is
// cleared so that confirmEditing does not take it again.
void OpenDialogLocationsEditor::removeRowsCaptioned(const QString& caption)
{
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        if (foldName(m_list->topLevelItem(i)->text(0)) != foldName(caption))
            continue;
        QTreeWidgetItem* row = m_list->takeTopLevelItem(i);
        if (row == m_edited)
            m_edited = nullptr;
        delete row;
        break;
    }
}

// With no stored value of that name there is nothing to ask. Yes drops the clashing row, and when
// adding also its stored value, so the caller's write replaces it; when editing, the value is left
// for confirmEditing's write under the same name. No returns false with the panel still open so
// the caption can be changed. Any other answer closes the panel as well.
bool OpenDialogLocationsEditor::resolveExistingName(const QString& caption, bool editing)
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = openDialogFoldersKey();
    if (!store.valueExists(key, caption))
        return true;
    const QString middle = editing
        ? QStringLiteral("Zmień nazwę aby dodać nową pozycję do przycisków szybkiej zmiany lokalizacji w oknie "
                         "Otwórz lub kliknij na przycisk TAK aby zastąpić istniejącą pozycję !!!")
        : QStringLiteral("Zmień nazwę aby dodać nową pozycję do listy odnośników szybkiej lokalizacji lub kliknij "
                         "na przycisk TAK aby zastąpić istniejącą pozycję !!!");
    const Answer a = dialogs().message(this,
        { QStringLiteral("UWAGA !!!"),
            QStringLiteral("Podana nazwa już istnieje !!!\n") + middle
                + QStringLiteral("\n\nCzy mam zastąpić istniejącą pozycję ???"),
            MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
    if (a == Answer::No)
        return false;
    if (a != Answer::Yes) {
        closePanel(false);
        return false;
    }
    if (!editing)
        store.deleteValue(key, caption);
    removeRowsCaptioned(caption);
    return true;
}

// The folder is tested again at click time, since it may have gone since the field was typed.
// After the name is settled, the value is written and the new row goes at the end of the list.
void OpenDialogLocationsEditor::confirmAdding()
{
    const QString caption = m_caption->text();
    const QString folder = m_folder->text();
    if (!folderExists(folder)) {
        dialogs().error(this, QStringLiteral("Wskazany folder nie istnieje !!!"));
        return;
    }
    if (!resolveExistingName(caption, false))
        return;
    SettingsStore::instance().writeText(openDialogFoldersKey(), caption, folder);
    new QTreeWidgetItem(m_list, { caption, folder });
    closePanel(true);
}

// oldCaption is read before resolveExistingName, because that call may delete the edited row and
// null m_edited. The old value is deleted and the new one written in one transaction, so renaming
// "Dom" to "Praca" leaves only "Praca" in the store. The edited row, if it is still there, is
// replaced by a new row at the end of the list.
void OpenDialogLocationsEditor::confirmEditing()
{
    const QString caption = m_caption->text();
    const QString folder = m_folder->text();
    if (!folderExists(folder)) {
        dialogs().error(this, QStringLiteral("Wskazany folder nie istnieje !!!"));
        return;
    }
    QTreeWidgetItem* edited = m_edited;
    const QString oldCaption = edited ? edited->text(0) : QString();
    if (!resolveExistingName(caption, true))
        return;
    SettingsStore& store = SettingsStore::instance();
    const QString key = openDialogFoldersKey();
    store.transaction([&] {
        if (!oldCaption.isEmpty())
            store.deleteValue(key, oldCaption);
        store.writeText(key, caption, folder);
    });
    if (m_edited)
        delete m_list->takeTopLevelItem(m_list->indexOfTopLevelItem(m_edited));
    new QTreeWidgetItem(m_list, { caption, folder });
    closePanel(true);
}

// Deletes the stored value of the first selected row, when one exists, then the row itself. With
// the selection gone, Usuń and Edytuj are switched off.
void OpenDialogLocationsEditor::removeSelected()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.first();
    SettingsStore& store = SettingsStore::instance();
    if (store.valueExists(openDialogFoldersKey(), row->text(0)))
        store.deleteValue(openDialogFoldersKey(), row->text(0));
    delete m_list->takeTopLevelItem(m_list->indexOfTopLevelItem(row));
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);
}

void OpenDialogLocationsEditor::clearAll()
{
    if (dialogs().question(this, QStringLiteral("Czy na pewno chcesz usunąć wszystkie pozycje z listy ???"))
        != Answer::Yes)
        return;
    SettingsStore::instance().recreateKey(openDialogFoldersKey());
    m_list->clear();
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);
    m_clear->setEnabled(false);
}

void OpenDialogLocationsEditor::browseFolder()
{
    // Editing starts in the folder's parent; adding where the field points, if anywhere.
    QString start = m_folder->text();
    // For example, "/data/work/docs" starts the dialog in "/data/work".
    if (m_okEdit->isVisible() && start.contains(QLatin1Char('/')))
        start = start.left(start.lastIndexOf(QLatin1Char('/')));
    FileDialogRequest request;
    request.mode = FileDialogMode::Directory;
    request.title = QStringLiteral("Wybierz folder");
    request.directory = start;
    const FileDialogResult chosen = dialogs().file(this, request);
    // A cancelled dialog, or one with no folder, leaves the field as it was; a new path runs
    // fieldsChanged through the field's change signal.
    if (chosen.accepted && !chosen.files.isEmpty())
        m_folder->setText(chosen.files.first());
}

// Esc in a field cancels the panel. Enter clicks whichever OK is visible, and is consumed even
// when that OK is disabled so it goes no further. Delete in the list removes the selected row only
// while Usuń is enabled. Every other event goes on to the base class.
bool OpenDialogLocationsEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == m_caption || watched == m_folder) {
        if (key == Qt::Key_Escape) {
            cancelPanel();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QPushButton* ok = m_okEdit->isVisible() ? m_okEdit : m_okAdd;
            if (ok->isEnabled())
                ok->click();
            return true;
        }
    } else if (watched == m_list && key == Qt::Key_Delete && m_remove->isEnabled()) {
        removeSelected();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace kalmo

// Creates the group with the given parent for the SendFolders page of the options.
KALMO_OPTIONS_SECTION(OpenDialogLocationsEditor, kalmo::OptionsPage::SendFolders, 20)
{
    return new kalmo::OpenDialogLocationsEditor(parent);
}
