// "Ostatnio otwierane", "Szybkie uruchamianie plików" with its organiser, and "Uruchom w innym
// programie". The menus show lists kept here: the recent list as last read from the store, the
// quick-launch rows as last built (at start-up and whenever the organiser closes).

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/FileLists.h"
#include "documents/ui/DocumentController.h"
#include "documents/ui/ProgramChooser.h"
#include "documents/ui/QuickLaunchOrganiser.h"

#include <QAction>
#include <memory>

namespace kalmo {

namespace {

// Every lambda below shares this state through one shared_ptr, so captions, run and visible rules
// all read the lists last loaded rather than the store itself.
struct FileListState {
    QStringList recent;
    QStringList quick;  // ten slots, empty when unused
};

// Component names of the quick-launch items: P01, P11, ..., P91 for Ctrl+1 ... Ctrl+9, Ctrl+0.
QString quickItemName(int k)
{
    return QStringLiteral("P%1").arg(k) + QLatin1Char('1');
}

}  // namespace

KALMO_FEATURE(FileListMenus, 210)
{
    MainWindow& w = ctx.window;
    CommandRegistry& commands = ctx.commands;
    DocumentController* docs = DocumentController::of(&w);
    // The lambdas kept by the command registry and the start-up hooks outlive this function; the
    // shared_ptr keeps the state alive for them.
    auto state = std::make_shared<FileListState>();
    // All ten slots are filled up front, so state->quick[k] is in range for the visible rules
    // before the first showQuick call.
    for (int k = 0; k < kFileListLength; ++k)
        state->quick << QString();

    const QString file = QStringLiteral("&Plik");
    const QString recentMenu = QStringLiteral("&Plik/Ostatnio otwierane");
    const QString quickMenu = QStringLiteral("&Plik/Szybkie uruchamianie plików");

    // Recent files.
    auto showRecent = [state, &commands] {
        // Each call rereads the store; slots past the end of the list keep the placeholder
        // captions F1 ... F10, and their visible rule hides them.
        state->recent = recentFiles();
        for (int k = 0; k < kFileListLength; ++k) {
            const QString path = state->recent.value(k);
            for (QAction* a : commands.actions(QStringLiteral("F%1").arg(k + 1)))
                a->setText(path.isEmpty() ? QStringLiteral("F%1").arg(k + 1) : recentItemCaption(k, path));
        }
    };
    commands.addSubmenu(file, QStringLiteral("Ostatnio otwierane"), 30, QStringLiteral("Ostatniootwarte1"));
    // The whole submenu is hidden while the last read list is empty, for example right after
    // Wyczyść listę.
    commands.setSubmenuVisibleRule(recentMenu, [state] { return !state->recent.isEmpty(); });
    for (int k = 0; k < kFileListLength; ++k) {
        // Items F1 ... F10 sit at positions 10, 20, ..., 100, ahead of Wyczyść listę at 200; all
        // share the handler name F1Click and differ only by k.
        commands.add({.name = QStringLiteral("F%1").arg(k + 1),
                      .caption = QStringLiteral("F%1").arg(k + 1),
                      .handler = QStringLiteral("F1Click"),
                      .placements = {{recentMenu, 10 * (k + 1)}},
                      .run =
                          [state, docs, k] {
                              const QString path = state->recent.value(k);
                              // value(k) yields an empty path when the list has fewer than k+1
                              // entries; the file opens only when askUnsavedChanges returns true.
                              if (!path.isEmpty() && docs->askUnsavedChanges())
                                  docs->openFile(path, false);
                          },
                      .visible = [state, k] { return k < state->recent.size(); }});
    }
    commands.add({.name = QStringLiteral("Wyczylist1"),
                  .caption = QStringLiteral("Wyczyść listę"),
                  .handler = QStringLiteral("Wyczylist1Click"),
                  .placements = {{recentMenu, 200, {}, {}, true}},
                  .run =
                      [state] {
                          // The local copy is cleared as well, so the visible rules hide the items
                          // and the submenu without reading the store again.
                          clearRecentFiles();
                          state->recent.clear();
                      },
                  .visible = [state] { return !state->recent.isEmpty(); }});
    // Captions are set once at start-up and again on each recentFilesChanged signal from the
    // document controller.
    w.addStartupHook(MainWindow::StepRecentMenus, showRecent);
    QObject::connect(docs, &DocumentController::recentFilesChanged, docs, showRecent);

    // Quick launch.
    auto showQuick = [state, &commands](const QStringList& rows) {
        for (int k = 0; k < kFileListLength; ++k) {
            // rows.value(k) blanks the slots past the end of rows, and rows beyond ten are
            // ignored; an empty slot gets the caption P0 ... P9 and is hidden.
            state->quick[k] = rows.value(k);
            for (QAction* a : commands.actions(quickItemName(k)))
                a->setText(state->quick[k].isEmpty() ? QStringLiteral("P%1").arg(k) : state->quick[k]);
        }
    };
    commands.addSubmenu(file, QStringLiteral("Szybkie uruchamianie plików"), 40,
                        QStringLiteral("Najczciejotwieranepliki1"));
    for (int k = 0; k < kFileListLength; ++k) {
        // The shortcut wraps with (k + 1) % 10, so k = 0 gives Ctrl+1 and k = 9 gives Ctrl+0.
        commands.add({.name = quickItemName(k),
                      .caption = QStringLiteral("P%1").arg(k),
                      .handler = QStringLiteral("P01Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+%1").arg((k + 1) % 10)),
                      .placements = {{quickMenu, 10 * (k + 1)}},
                      .run =
                          [state, docs, k] {
                              // Only slots holding a path are visible, so the item runs only for a
                              // filled slot; opening still waits for askUnsavedChanges.
                              if (docs->askUnsavedChanges())
                                  docs->openFile(state->quick[k], false);
                          },
                      .visible = [state, k] { return !state->quick[k].isEmpty(); }});
    }
    auto* organiser = new QuickLaunchOrganiser(&w);
    // The organiser reports its rows on every close, so the menu follows them whether the user
    // chose OK or Anuluj.
    organiser->onClosed = showQuick;
    commands.add({.name = QStringLiteral("Organizuj2"),
                  .caption = QStringLiteral("Organizuj"),
                  .handler = QStringLiteral("Organizuj2Click"),
                  .placements = {{quickMenu, 200, {}, {}, true}},
                  .run =
                      [&w, organiser, docs] {
                          // The browse filter is taken from the current document filter each time,
                          // just before the window opens.
                          organiser->browseFilter = docs->filter().qtFilter();
                          // The main window stays disabled until the organiser's closeEvent
                          // enables it again.
                          w.setEnabled(false);
                          organiser->showOrganiser();
                      }});
    // At start-up the rows come straight from the store.
    w.addStartupHook(MainWindow::StepQuickLaunchMenu, [showQuick] { showQuick(quickLaunchFiles()); });

    // Another program on the current file.
    auto* chooser = new ProgramChooser(&w);
    // The command is enabled only while docs->currentFileExists() holds.
    commands.add({.name = QStringLiteral("Uruchomwinnymprogramie1"),
                  .caption = QStringLiteral("Uruchom w innym programie"),
                  .handler = QStringLiteral("Uruchomwinnymprogramie1Click"),
                  .placements = {{file, 60}},
                  .run =
                      [&w, chooser] {
                          // The chooser's closeEvent enables the main window again.
                          w.setEnabled(false);
                          chooser->showFor(w.fileName());
                      },
                  .enabled = [docs] { return docs->currentFileExists(); }});
}

}  // namespace kalmo
