// "Nowy" -> "Z szablonu" (Ctrl+Q) and "Zapisz jako szablon" (Ctrl+Shift+Q) of "&Plik", with their
// twins on the context menu. The templates window is made on first use and kept for the run.

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "core/FolderFile.h"
#include "documents/DocumentRules.h"
#include "documents/TextFile.h"
#include "documents/ui/DocumentController.h"
#include "tools/TemplatesOrganiser.h"
#include "tools/ui/TemplatesWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <cerrno>
#include <memory>

namespace kalmo
{

using namespace templates;

namespace
{

// The library must exist before the window can show or organise it.
bool libraryReady(MainWindow& w)
{
    const QString folder = readFolder();
    if (QFileInfo(folder).isDir() && QFileInfo(QDir(folder).filePath(kConfigName)).isFile())
        return true;
    const Answer a = dialogs().message(&w,
        { QStringLiteral("UWAGA !!!"),
            QStringLiteral("Folder z szablonami nie istnieje !!!\r\rPobierz pełną wersję programu ze strony ")
                + makerAddress() + QStringLiteral("\r\rCzy chcesz rozpocząć torzenie szablonów teraz ???"),
            MessageIcon::Error, Answer::Ok | Answer::Cancel });
    if (a != Answer::Ok)
        return false;
    const Change created = createLibrary();
    if (!created.done()) {
        dialogs().message(&w,
            { QStringLiteral("UWAGA !!!"), created.notice.text, MessageIcon::Error,
                static_cast<unsigned>(Answer::Ok) });
        return false;
    }
    return true;
}

// The unsaved-changes question of this command; false when it stops (Cancel, or a save that did
// not happen), so a modified document is never replaced unsaved.
bool askBeforeTemplate(MainWindow& w)
{
    if (!w.editor().isModified())
        return true;
    const Answer a = dialogs().message(&w,
        { QStringLiteral("UWAGA !!!"),
            QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego "
                           "doumentu z szablonu zapisać dokonane zmiany ???"),
            MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
    if (a == Answer::Yes)
        return w.documents().save && w.documents().save() == SaveOutcome::Saved;
    return a == Answer::No;
}

// The chosen template becomes an untitled document of its type.
void openTemplate(MainWindow& w, const QString& path)
{
    if (!w.documents().open)
        return;
    w.documents().open(path, false);
    if (w.fileName() != path)
        return; // the open routine reported it and left an empty document
    w.setFileName(QString());
    w.setCaption(w.programCaption());
    if (DocumentController* documents = DocumentController::of(&w))
        documents->setDefaultExtension(QFileInfo(path).suffix());
}

void newFromTemplate(MainWindow& w, QPointer<TemplatesWindow>& window)
{
    if (!libraryReady(w) || !askBeforeTemplate(w))
        return;
    if (!window) {
        window = new TemplatesWindow(w);
        keepUntilDestroyed(window, &w);
    }
    window->rebuild();
    w.setEnabled(false);
    const int result = window->exec();
    w.setEnabled(true);
    if (result == QDialog::Accepted && !window->chosenTemplate().isEmpty())
        openTemplate(w, window->chosenTemplate());
}

void templateWriteFailed(MainWindow& w, int error)
{
    dialogs().error(&w, QStringLiteral("Nie mogę stworzyć szablonu. Wystąpił błąd nr %1").arg(error));
}

// Writes the document, in its own encoding and line breaks, as the template `name`.
void writeTemplate(MainWindow& w, DocumentController& documents, const QString& folder, const QString& name)
{
    const QByteArray utf8 = w.editor().utf8Text();
    const EncodeResult encoded = encodeEditorBytes(utf8.constData(), utf8.size(), documents.format());
    if (!encoded.ok()) {
        dialogs().error(&w,
            QStringLiteral("Dokument zawiera znak, którego nie można zapisać w kodowaniu ") + documents.encodingName()
                + QStringLiteral("; szablonu nie zapisano !!!"));
        return;
    }
    const FolderWriteResult written = writeFileInFolder(folder, name, encoded.bytes, ExistingFile::Replace);
    if (written.status == FolderWriteResult::Status::NotOurs)
        templateWriteFailed(w, ELOOP);
    else if (!written.ok())
        templateWriteFailed(w, written.error);
}

void saveAsTemplate(MainWindow& w)
{
    DocumentController* documents = DocumentController::of(&w);
    if (!documents)
        return;
    const std::optional<QString> folder = writableFolder();
    if (!folder) {
        dialogs().message(&w,
            { QStringLiteral("UWAGA !!!"), folderFailureText(), MessageIcon::Error,
                static_cast<unsigned>(Answer::Ok) });
        return;
    }
    const QFileInfo current(w.fileName());
    if (w.fileName().isEmpty() || !current.isFile()) {
        documents->saveAs(*folder);
        return;
    }
    const QString name = current.fileName();
    const QFileInfo target(QDir(*folder).filePath(name));
    if (!target.exists() && !target.isSymLink()) {
        writeTemplate(w, *documents, *folder, name);
        return;
    }
    const Answer a = dialogs().message(&w,
        { QStringLiteral("UWAGA !!!"),
            QStringLiteral("Szablon o podanej nazwie już istnieje !!! \r\rKliknięcie w przycisk \rTAK spowoduje "
                           "zamianę szablonu już istniejącego na aktualny, kliknięcie na\rNIE umożliwi zapisanie "
                           "szablonu pod inną nazwą a kliknięcie w\rANULUJ przerwie proces zapisywania.\r\rCo "
                           "zamierzasz zrobić ???"),
            MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
    if (a == Answer::Yes)
        writeTemplate(w, *documents, *folder, name);
    else if (a == Answer::No)
        documents->saveAs(*folder);
}

} // namespace

KALMO_FEATURE(Templates, 660)
{
    MainWindow& w = ctx.window;
    auto window = std::make_shared<QPointer<TemplatesWindow>>();
    ctx.commands.add({ .name = QStringLiteral("Szablon1"),
        .caption = QStringLiteral("Z szablonu"),
        .handler = QStringLiteral("Szablon1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Q")),
        .placements = { { QStringLiteral("&Plik/Nowy"), 15 }, { kContextMenu, 100, {}, QStringLiteral("Szablon3") } },
        .run = [&w, window] { newFromTemplate(w, *window); } });
    ctx.commands.add({ .name = QStringLiteral("Zapiszjakoszablon1"),
        .caption = QStringLiteral("Zapisz jako szablon"),
        .handler = QStringLiteral("Zapiszjakoszablon1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+Q")),
        .placements
        = { { QStringLiteral("&Plik"), 115 }, { kContextMenu, 110, {}, QStringLiteral("Zapiszjakoszablon2") } },
        .run = [&w] { saveAsTemplate(w); } });
}

} // namespace kalmo
