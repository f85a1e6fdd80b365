/*
 * Gives the tool windows their shared steps: a Yes/No question that turns column selection off
 * before a tool runs, a key filter that swallows typed characters from a set, a guarded open of a
 * file a tool found, and raising a tool window again. They act through the main window's editor,
 * command list and document routines. The question and the open return false when the user
 * declines or a save does not happen, so the caller stops there.
 */
#include "tools/ui/ToolWindowHelpers.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"

#include <QFileInfo>
#include <QKeyEvent>

namespace kalmo
{

bool leaveColumnSelection(MainWindow& window, const QString& toolName)
{
    Editor& editor = window.editor();
    if (!editor.columnSelection())
        return true;
    const QString text = QStringLiteral(
        "Aby uruchomić to narzędzie musisz wyłączyć zaznaczanie kolumnowe wybierając z menu głównego Edycja -> "
        "Zaznaczanie kolumnowe.\n\nCzy chcesz wyłączyć zaznaczanie kolumnowe i uruchomić %1 teraz ?")
                             .arg(toolName);
    if (dialogs().message(
            &window, { QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, Answer::Yes | Answer::No })
        != Answer::Yes)
        return false;
    // The menu command is tried first so that its own state follows the change; only when the
    // trigger reports false is the editor switched directly.
    if (!window.commands().trigger(QStringLiteral("Zaznaczaniekolumnowe1")))
        editor.setColumnSelection(false);
    return true;
}

bool RefusedKeysFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only a single-character key text is checked, so keys with empty text (arrows, Backspace)
        // pass; returning true swallows the key press.
        if (typed.size() == 1 && m_refused.contains(typed.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

QString RefusedKeysFilter::fileNameCharacters()
{
    return QStringLiteral("\"*./:;<>?\\|");
}

bool openFoundFile(MainWindow& window, const QString& path)
{
    // A path that is not an existing regular file, or a window without an open routine, ends here
    // before any question is asked.
    if (!QFileInfo(path).isFile() || !window.documents().open)
        return false;
    if (window.editor().isModified()) {
        const Answer a = dialogs().message(&window,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego "
                               "doumentu zapisać dokonane zmiany ???"),
                MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
        // A closed question box (None) counts as Cancel and keeps the current document.
        if (a == Answer::Cancel || a == Answer::None)
            return false;
        // A save that did not happen (refused, failed, Save As cancelled) keeps the document.
        if (a == Answer::Yes && (!window.documents().save || window.documents().save() != SaveOutcome::Saved))
            return false;
    }
    // Files reached this way are not recorded in the recent-files list.
    if (DocumentController* documents = DocumentController::of(&window))
        documents->openFile(path, false, false);
    else
        window.documents().open(path, false);
    return true;
}

void bringBack(QWidget* tool)
{
    // A hidden tool stays hidden; only a visible one is raised and given the keyboard.
    if (!tool->isVisible())
        return;
    tool->raise();
    tool->activateWindow();
}

} // namespace kalmo
