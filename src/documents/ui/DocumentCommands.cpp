// The "&Plik" commands of documents (new, open, save, backup), "Odśwież z dysku", dropped files
// and the autosave timer, wired to the document controller.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/StatusBarFeature.h"
#include "documents/ui/DocumentController.h"
#include "settings/Catalogue.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

namespace kalmo {

namespace {

// Files dropped on the editor open the first of them; other drops (dragged text) stay the
// control's own.
class DropFilter : public QObject {
public:
    // Parented to the window, which deletes it; the controller it refers to is also a child of
    // that window.
    DropFilter(MainWindow& window, DocumentController& documents)
        : QObject(&window), m_window(window), m_documents(documents)
    {
    }

    // Handles only DragEnter, DragMove and Drop, and only when file drops are enabled and the
    // first URL is a local file; any other event goes to QObject::eventFilter, which lets the
    // viewport handle it. Accepting on enter and move shows the drop as allowed, and returning
    // true keeps the editor from handling the drag itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        // The cast holds for all three types, since in Qt QDragEnterEvent and QDragMoveEvent
        // derive from QDropEvent.
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        // Only the first URL decides: a drop whose first entry is remote is left alone even if
        // later entries are local files.
        if (!m_window.dropFilesEnabled() || !data || !data->hasUrls() || data->urls().isEmpty() ||
            !data->urls().first().isLocalFile())
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            // The list is copied into the lambda, so the deferred call no longer depends on the
            // drop event or its mime data.
            const QList<QUrl> urls = data->urls();
            // Opening shows dialogs on failure; leave the drag's event handling first.
            QTimer::singleShot(0, &m_documents, [this, urls] { m_documents.dropFiles(urls); });
        }
        return true;
    }

private:
    MainWindow& m_window;
    DocumentController& m_documents;
};

// One entry of the 'Nowy' submenu: the command name, which is also the stem of its handler name;
// the caption; the extension given to the syntax picker; and the default extension for later save
// dialogs. A null extension marks the plain-text entry.
struct NewType {
    const char* name;
    const char* caption;
    const char* extension;
    const char* defaultExtension;
};

// Listed in menu order: the loop below gives them orders 20, 30, ... 90, between 'Dokument' (10)
// and 'Ze schowka' (200).
constexpr NewType kNewTypes[] = {
    {"PlikBAT1", "Plik BAT", ".BAT", "bat"},   {"PlikCSS1", "Plik CSS", ".CSS", "css"},
    {"PlikHTML1", "Plik HTML", ".HTML", "html"}, {"PlikJS1", "Plik JS", ".JS", "js"},
    {"PlikPAS1", "Plik PAS", ".PAS", "pas"},   {"PlikPHP1", "Plik PHP", ".PHP", "php"},
    {"PlikTXT1", "Plik TXT", nullptr, "txt"},  {"PlikXML2", "Plik XML", ".XML", "xml"},
};

}  // namespace

// Creates the document controller, wires it to the window's hooks, autosave timer and status bar,
// and registers the file commands. The command lambdas capture docs by pointer and the window or
// editor by reference.
KALMO_FEATURE(Documents, 200)
{
    MainWindow& w = ctx.window;
    Editor& editor = ctx.editor;
    auto* docs = new DocumentController(w);
    // Other features open and save through these window-level functions instead of reaching the
    // controller.
    w.documents().open = [docs](const QString& path, bool readOnly) { docs->openFile(path, readOnly); };
    w.documents().save = [docs] { return docs->save(); };
    // On each reset the save dialog's default extension goes back to txt and the text format to
    // its default.
    w.addResetHook([docs] { docs->setDefaultExtension(QStringLiteral("txt")); });
    w.addResetHook([docs] { docs->resetFormat(); });
    // buildFilter reads the syntax feature's dialog-filter hook, so it runs at the
    // highlighter-settings startup step rather than here.
    w.addStartupHook(MainWindow::StepHighlighterSettings, [docs] { docs->buildFilter(); });
    // docs is the connection's context, so ticks stop reaching it once the controller is
    // destroyed.
    QObject::connect(w.autosaveTimer(), &QTimer::timeout, docs, &DocumentController::autosaveTick);
    // The status bar shows the document's encoding and is refreshed after every open.
    if (auto* bar = w.findChild<StatusBarController*>())
        bar->encodingName = [docs] { return docs->encodingName(); };
    // Refreshed after each successful open and each change of encoding or line breaks. The lambdas
    // capture the window, which is docs' parent, so it exists whenever they run.
    QObject::connect(docs, &DocumentController::fileOpened, docs, [&w] { refreshStatusBar(w); });
    QObject::connect(docs, &DocumentController::formatChanged, docs, [&w] { refreshStatusBar(w); });
    // Installed on the viewport because the Scintilla widget, being a scroll area, receives drag
    // and drop events on its viewport.
    editor.widget()->viewport()->installEventFilter(new DropFilter(w, *docs));

    const QString file = QStringLiteral("&Plik");
    const QString newMenu = QStringLiteral("&Plik/Nowy");
    ctx.commands.addSubmenu(file, QStringLiteral("Nowy"), 10, QStringLiteral("Nowy1"));
    ctx.commands.add({.name = QStringLiteral("Dokument1"),
                      .caption = QStringLiteral("Dokument"),
                      .handler = QStringLiteral("Dokument1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+N")),
                      .placements = {{newMenu, 10}},
                      .run = [docs] { docs->newDocument(); }});
    // Menu order of the type entries; only the first one (order 20) gets true in the fifth
    // placement field.
    int order = 20;
    for (const NewType& t : kNewTypes) {
        const QString name = QString::fromLatin1(t.name);
        // The TXT entry has no extension, and an empty extension sends its command to
        // newTextDocument instead of newByType.
        const QString extension = t.extension ? QString::fromLatin1(t.extension) : QString();
        const QString defaultExtension = QString::fromLatin1(t.defaultExtension);
        ctx.commands.add({.name = name,
                          .caption = QString::fromLatin1(t.caption),
                          .handler = name + QStringLiteral("Click"),
                          .placements = {{newMenu, order, {}, {}, order == 20}},
                          .run =
                              [docs, extension, defaultExtension] {
                                  if (extension.isEmpty())
                                      docs->newTextDocument();
                                  else
                                      docs->newByType(extension, defaultExtension);
                              }});
        order += 10;
    }
    // The enabled test reads the clipboard each time it is evaluated, so the entry is off while
    // the clipboard holds no text.
    ctx.commands.add({.name = QStringLiteral("Zeschowka1"),
                      .caption = QStringLiteral("Ze schowka"),
                      .handler = QStringLiteral("Zeschowka1Click"),
                      .placements = {{newMenu, 200, {}, {}, true}},
                      .run = [docs] { docs->newFromClipboard(); },
                      .enabled = [] { return !QApplication::clipboard()->text().isEmpty(); }});
    ctx.commands.add({.name = QStringLiteral("Noweokno1"),
                      .caption = QStringLiteral("Okno"),
                      .handler = QStringLiteral("Noweokno1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+W")),
                      .placements = {{newMenu, 210, {}, {}, true}},
                      .run = [docs] { docs->newWindow(); }});

    ctx.commands.add({.name = QStringLiteral("Otwrz1"),
                      .caption = QStringLiteral("Otwórz"),
                      .handler = QStringLiteral("Otwrz1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+O")),
                      .placements = {{file, 20}},
                      .run = [docs] { docs->openWithDialog(false); }});
    ctx.commands.add({.name = QStringLiteral("Otwrztylkodoodczytu1"),
                      .caption = QStringLiteral("Otwórz tylko do odczytu"),
                      .handler = QStringLiteral("Otwrztylkodoodczytu1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+O")),
                      .placements = {{file, 50}},
                      .run = [docs] { docs->openWithDialog(true); }});

    // Runs the published save function rather than docs->save, so whatever w.documents().save
    // holds at run time is used.
    ctx.commands.add({.name = QStringLiteral("Zapisz1"),
                      .caption = QStringLiteral("Zapisz"),
                      .handler = QStringLiteral("Zapisz1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+S")),
                      .placements = {{file, 100, {}, {}, true}},
                      .run = [&w] { w.documents().save(); }});
    ctx.commands.add({.name = QStringLiteral("Zapiszjako1"),
                      .caption = QStringLiteral("Zapisz jako"),
                      .handler = QStringLiteral("Zapiszjako1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                      .placements = {{file, 110}},
                      .run = [docs] { docs->saveAs(); }});
    // Placed twice: once in the file menu, and once in the edit menu under its own action name.
    // Both are enabled only while the editor has a selection.
    ctx.commands.add({.name = QStringLiteral("Zapiszzaznaczeniejako1"),
                      .caption = QStringLiteral("Zapisz zaznaczenie jako ..."),
                      .handler = QStringLiteral("Zapiszzaznaczeniejako1Click"),
                      .placements = {{file, 120},
                                     {QStringLiteral("&Edycja"), 1500, {}, QStringLiteral("Zapiszzaznaczeniejako2")}},
                      .run = [docs] { docs->saveSelectionAs(); },
                      .enabled = [&editor] { return editor.hasSelection(); }});

    // The file menu path plus the caption that addSubmenu gives the submenu on the next line.
    const QString backupMenu = QStringLiteral("&Plik/Backup pliku (kopia zapasowa)");
    ctx.commands.addSubmenu(file, QStringLiteral("Backup pliku (kopia zapasowa)"), 130, QStringLiteral("Backuppliku1"));
    ctx.commands.add({.name = QStringLiteral("ZapiszBACK1"),
                      .caption = QStringLiteral("Zapisz jako ..."),
                      .handler = QStringLiteral("ZapiszBACK1Click"),
                      .placements = {{backupMenu, 10}},
                      .run = [docs] { docs->saveBackup(); },
                      .enabled = [docs] { return docs->currentFileExists(); }});
    ctx.commands.add({.name = QStringLiteral("OtwrzBACK1"),
                      .caption = QStringLiteral("Otwórz plik ..."),
                      .handler = QStringLiteral("OtwrzBACK1Click"),
                      .placements = {{backupMenu, 20}},
                      .run = [docs] { docs->openBackup(); },
                      .enabled = [docs] {
                          const QString backup = docs->backupFileName();
                          return !backup.isEmpty() && QFileInfo(backup).isFile();
                      }});
    // Each time the submenu opens, both captions are rewritten, on every action registered under
    // each name. When the current file exists they carry the backup's file name; otherwise they
    // show the generic '...' text.
    ctx.commands.onMenuShow(backupMenu, [docs, &ctx] {
        const bool exists = docs->currentFileExists();
        const QString backup = QFileInfo(docs->backupFileName()).fileName();
        for (QAction* a : ctx.commands.actions(QStringLiteral("ZapiszBACK1")))
            a->setText(exists ? QStringLiteral("Zapisz jako ") + backup : QStringLiteral("Zapisz jako ..."));
        for (QAction* a : ctx.commands.actions(QStringLiteral("OtwrzBACK1")))
            a->setText(exists ? QStringLiteral("Otwórz plik ") + backup : QStringLiteral("Otwórz plik ..."));
    });
    // Compact menus hide the backup submenu together with "Otwórz BACK".
    ctx.commands.setSubmenuVisibleRule(backupMenu, [&ctx] {
        // Visible unless compact menus are both available and switched on. With them on, the
        // submenu shows only while 'OtwrzBACK1' is enabled, that is while a backup file exists.
        return !ctx.commands.compactMenus || !ctx.commands.compactMenus() ||
               ctx.commands.isEnabled(QStringLiteral("OtwrzBACK1"));
    });

    // Enabled only when the document has a file on disk and unsaved changes; placed in the edit
    // menu and, under a second action name, in the context menu.
    ctx.commands.add({.name = QStringLiteral("Odwiwerzzdysku1"),
                      .caption = QStringLiteral("Odśwież z dysku"),
                      .handler = QStringLiteral("Odwiwerzzdysku1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Ctrl+R")),
                      .placements = {{QStringLiteral("&Edycja"), 150},
                                     {kContextMenu, 150, {}, QStringLiteral("Odwiwerzzdysku2")}},
                      .run = [docs] { docs->reloadFromDisk(); },
                      .enabled = [docs, &editor] { return docs->currentFileExists() && editor.isModified(); }});
}

}  // namespace kalmo
