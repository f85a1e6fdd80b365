/*
 * Shows the favourite folders as name and path rows, seeded from folderFavourites(), and lets the
 * user add, re-point or remove rows. Every change touches only the widget's rows. accept() passes
 * rows() to replaceFolderFavourites and closes only if that call does not throw. refreshButtons()
 * keeps Edit and Remove enabled just while a row is selected. The list's event filter maps Enter
 * and Delete onto the same actions as the buttons.
 */
#include "sidepanel/ui/FolderOrganiser.h"

#include "app/Dialogs.h"
#include "sidepanel/FolderFavourites.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace kalmo
{

FolderOrganiser::FolderOrganiser(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tf_OrganizujListeFolderow"));
    setWindowTitle(QStringLiteral("Organizuj listę folderow ..."));
    setWindowFlag(Qt::Tool);
    setWindowModality(Qt::ApplicationModal);
    // With this attribute, done() through accept() or reject() deletes the dialog, so nothing may
    // keep a plain pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(489, 272);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lista wybranych lokalizacji:"), this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lv_ListaFolderow"));
    m_list->setAccessibleName(QStringLiteral("Lista wybranych lokalizacji"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHeaderLabels({ QStringLiteral("Nazwa"), QStringLiteral("Folder") });
    // Enter and Delete on the list reach eventFilter before the tree widget handles them.
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    // Auto-default is off so that Enter never falls through to a push button. Captions are decoded
    // as UTF-8 because "Usuń" is not ASCII, while object names are Latin-1.
    const auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* addButton = button("SpeedButton3", "Dodaj");
    m_edit = button("sb_Edytuj", "Edytuj");
    m_remove = button("sb_Usun", "Usuń");
    buttons->addStretch(1);
    QPushButton* cancel = button("SpeedButton2", "Anuluj");
    QPushButton* ok = button("sb_OK", "OK");
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &FolderOrganiser::add);
    connect(m_edit, &QPushButton::clicked, this, &FolderOrganiser::edit);
    connect(m_remove, &QPushButton::clicked, this, &FolderOrganiser::remove);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &FolderOrganiser::accept);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FolderOrganiser::refreshButtons);
    // A double-click only edits when a row is selected, which is when m_edit is enabled.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_edit->isEnabled())
            edit();
    });

    // Rows keep the stored order. Columns are fitted after filling, and the buttons start disabled
    // because nothing is selected yet.
    for (const QString& path : folderFavourites())
        appendRow(path);
    fitColumns();
    refreshButtons();
}

// Column 1 holds the full path. The paths come back in display order, and that order is what
// accept() stores.
QStringList FolderOrganiser::rows() const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out << m_list->topLevelItem(i)->text(1);
    return out;
}

// Duplicates are judged by sameFavourite rather than string equality. Each call rebuilds rows()
// and scans it linearly.
bool FolderOrganiser::isListed(const QString& path) const
{
    for (const QString& row : rows())
        if (sameFavourite(row, path))
            return true;
    return false;
}

void FolderOrganiser::appendRow(const QString& path)
{
    // The item is parented to m_list, so the list owns it and appends it at the end.
    new QTreeWidgetItem(m_list, { folderDisplayName(path), path });
}

// Each of the two columns gets its widest header or cell text plus 25 pixels. For example, a 40 px
// header and a 120 px longest path give a 145 px column.
void fitFolderColumns(QTreeWidget* list)
{
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < 2; ++column) {
        int widest = metrics.horizontalAdvance(list->headerItem()->text(column));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            widest = qMax(widest, metrics.horizontalAdvance(list->topLevelItem(i)->text(column)));
        list->setColumnWidth(column, widest + 25);
    }
}

void FolderOrganiser::fitColumns()
{
    fitFolderColumns(m_list);
}

void FolderOrganiser::refreshButtons()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_edit->setEnabled(selected);
    m_remove->setEnabled(selected);
}

void FolderOrganiser::add()
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Directory;
    const FileDialogResult r = dialogs().file(this, request);
    // Only the first returned path is used, and a cancelled dialog or an empty path changes
    // nothing.
    if (r.accepted && !r.files.isEmpty() && !r.files.first().isEmpty()) {
        if (isListed(r.files.first()))
            dialogs().message(this,
                { QStringLiteral("UWAGA !!!"), QStringLiteral("Wskazany folder jest już na liście."),
                    MessageIcon::Information, static_cast<Answers>(Answer::Ok) });
        else
            appendRow(r.files.first());
    }
    fitColumns();
}

void FolderOrganiser::edit()
{
    QTreeWidgetItem* selected = m_list->selectedItems().value(0);
    if (!selected)
        return;
    FileDialogRequest request;
    request.mode = FileDialogMode::Directory;
    request.directory = selected->text(1);
    const FileDialogResult r = dialogs().file(this, request);
    if (r.accepted && !r.files.isEmpty() && !r.files.first().isEmpty()) {
        // The selected row is itself in rows(), so picking its current folder again also shows the
        // duplicate message and leaves the row unchanged.
        if (isListed(r.files.first())) {
            dialogs().message(this,
                { QStringLiteral("UWAGA !!!"), QStringLiteral("Wskazany folder jest już na liście."),
                    MessageIcon::Information, static_cast<Answers>(Answer::Ok) });
        } else {
            // The row is not changed in place: a new row is appended and the old item deleted, so
            // an edited folder moves to the bottom.
            appendRow(r.files.first());
            delete selected;
        }
    }
    fitColumns();
    // Deleting the selected item leaves no selection, so the buttons are disabled again.
    refreshButtons();
}

void FolderOrganiser::remove()
{
    // value(0) yields null when nothing is selected.
    QTreeWidgetItem* selected = m_list->selectedItems().value(0);
    if (!selected)
        return;
    // The row is deleted only on a Yes answer.
    if (dialogs().question(this, QStringLiteral("Czy na pewno chcesz usunąć wybraną pozycję z listy ???"))
        == Answer::Yes)
        delete selected;
    fitColumns();
    refreshButtons();
}

void FolderOrganiser::accept()
{
    // If the store throws, the error is shown and the dialog stays open with the edited rows, so
    // the user can retry or cancel.
    try {
        replaceFolderFavourites(rows());
    } catch (const std::exception& e) {
        dialogs().error(this, QString::fromLocal8Bit(e.what()));
        return;
    }
    QDialog::accept();
}

void FolderOrganiser::keyPressEvent(QKeyEvent* event)
{
    // Escape always rejects, and nothing is written.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FolderOrganiser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter edits the selected row, or acts as OK when none is selected. Returning true
        // consumes the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_edit->isEnabled())
                edit();
            else
                accept();
            return true;
        }
        // Delete is consumed only when a row is selected; otherwise it passes on to the list.
        if (key == Qt::Key_Delete && m_remove->isEnabled()) {
            remove();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kalmo
