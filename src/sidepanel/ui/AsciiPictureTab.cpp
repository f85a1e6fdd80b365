/*
 * Fills the picture list and the two "ASCII obrazek" sub-menus from the merged ASCII Art library
 * folder. The list's chosen signal, the insert button and every menu action all end in
 * insertPicture, which reads the picture file and inserts its text at the caret. Each load() first
 * deletes the actions it added the time before, so the sub-menus never hold stale or doubled
 * items.
 */
#include "sidepanel/ui/AsciiPictureTab.h"

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "documents/DocumentRules.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace kalmo
{

AsciiPictureTab::AsciiPictureTab(MainWindow& window)
    : ListTab(window, QStringLiteral("ts_ASCIIArt"), QStringLiteral("lb_ASCIIArt"), QStringLiteral("sb_WstawAsciiArt"))
{
    // The filter on the viewport lets eventFilter see mouse presses on the items.
    list()->viewport()->installEventFilter(this);
    // From the list the focus stays in it; only the button gives it back to the editor.
    connect(list(), &PanelList::chosen, this, [this] {
        // Nothing is inserted into a read-only editor. The chosen item's Qt::UserRole data is
        // taken as the picture's path.
        if (!m_editor.isReadOnly())
            insertPicture(list()->currentItem()->data(Qt::UserRole).toString());
    });
    connect(button(), &QPushButton::clicked, this, [this] {
        // The click does nothing without a chosen item or when the editor is read-only.
        if (m_editor.isReadOnly() || !list()->hasChosenItem())
            return;
        insertPicture(list()->currentItem()->data(Qt::UserRole).toString());
        m_editor.widget()->setFocus();
    });
}

void AsciiPictureTab::insertPicture(const QString& path)
{
    // Menu actions call this directly, so the read-only check is repeated here.
    if (m_editor.isReadOnly())
        return;
    // A path that is no longer a file and a picture that asciiPictureText cannot read both end in
    // the same error box.
    const auto text = QFileInfo(path).isFile() ? asciiPictureText(path) : std::nullopt;
    if (!text) {
        dialogs().error(&m_window,
            QStringLiteral("Wskazany ASCII Obrazek nie istnieje !!!\n\nPobierz pełną wersję programu ze strony ")
                + makerAddress());
        return;
    }
    insertAtCaret(m_editor, *text);
}

void AsciiPictureTab::load()
{
    QStringList names;
    QStringList paths;
    for (const LibraryItem& item : listLibraryFolder(kAsciiArtFolder, QStringLiteral(".art"))) {
        names << item.name;
        paths << item.path;
    }
    list()->fill(names, paths);
    list()->setEnabled(!names.isEmpty());
    // The window is shown again after every un-minimise: the earlier items go first.
    for (const QPointer<QAction>& a : m_menuItems)
        delete a.data();
    m_menuItems.clear();
    for (const QString& menuPath :
        { QStringLiteral("&Wstaw/ASCII obrazek"), kContextMenu + QStringLiteral("/Wstaw/ASCII obrazek") }) {
        QMenu* menu = m_window.commands().menu(menuPath);
        // A menu that does not exist is skipped; the other menu still gets its items.
        if (!menu)
            continue;
        for (int i = 0; i < names.size(); ++i) {
            QAction* a = menu->addAction(names.at(i));
            // Each action captures its own copy of the path, so the path stays valid after the
            // local lists are gone.
            const QString path = paths.at(i);
            a->setToolTip(path);
            a->setStatusTip(path);
            connect(a, &QAction::triggered, this, [this, path] { insertPicture(path); });
            m_menuItems.emplace_back(a);
        }
    }
}

bool AsciiPictureTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->modifiers() & Qt::ControlModifier) {
            if (QListWidgetItem* item = list()->itemAt(mouse->pos()))
                dialogs().message(
                    &m_window, { QString(), item->text(), MessageIcon::None, static_cast<Answers>(Answer::Ok) });
        }
    }
    return ListTab::eventFilter(watched, event);
}

} // namespace kalmo
