/*
 * Registers a command that adds the next occurrence of the selected text as another selection, and
 * puts a guard on each command in the list that lets it run only while there are fewer than two
 * selections. With more, the guard shows a status message and returns false instead.
 */
#include "app/SeveralCarets.h"

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"

#include <Qsci/qsciscintilla.h>
#include <QStatusBar>

namespace kalmo
{

namespace
{

// How long, in milliseconds, the status messages stay.
constexpr int kMessageMs = 5000;

// Commands that work from the caret's line, or from one selection through a window of their own:
// they cannot be repeated at each of several carets.
const char* const kSingleSelectionCommands[] = {
    "Usuwiersz1",
    "Zawartodopocztkulinii1",
    "Zawartodokocalinii1",
    "Przesuwierszwgr1",
    "Przesuwierszwd1",
    "Duplikataktywnejlinii1",
    "Powyejzaznaczenia1",
    "Poniejzaznaczenia1",
    "Wstawtekstpomidzy1",
    "Usuzkadejlinii1",
    "CNCNumerator1",
};

} // namespace

void sayNeedsOneSelection(MainWindow& window)
{
    window.statusBar()->showMessage(kNeedsOneSelection, kMessageMs);
}

// After the features whose commands it guards.
KALMO_FEATURE(SeveralCarets, 850)
{
    MainWindow* window = &ctx.window;
    Editor* editor = &ctx.editor;
    const auto selectNext = [window, editor] {
        // False when no occurrence is left to add, which is then told in the status bar.
        if (!editor->selectNextOccurrence())
            window->statusBar()->showMessage(kNoNextOccurrence, kMessageMs);
    };
    // Bound to Ctrl+D, placed in a menu and in the context menu, and enabled only while the
    // document has text.
    ctx.commands.add({ .name = QStringLiteral("Zaznacznastpnewystpienie1"),
        .caption = QStringLiteral("Zaznacz następne wystąpienie"),
        .handler = QStringLiteral("Zaznacznastpnewystpienie1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+D")),
        .hint = QStringLiteral("Dodaje następne wystąpienie zaznaczonego tekstu jako kolejne zaznaczenie"),
        .placements = { { QStringLiteral("&Edycja"), 315 },
            { kContextMenu, 305, {}, QStringLiteral("Zaznacznastpnewystpienie2") } },
        .run = selectNext,
        .enabled = [editor] { return !editor->isEmpty(); } });

    for (const char* name : kSingleSelectionCommands)
        ctx.commands.guardRun(QString::fromLatin1(name), [window, editor] {
            // Zero or one selection lets the command run.
            if (editor->selectionCount() < 2)
                return true;
            sayNeedsOneSelection(*window);
            return false;
        });
}

} // namespace kalmo
