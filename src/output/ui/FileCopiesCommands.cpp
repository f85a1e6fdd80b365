// The copies of "Wyślij ..." (File menu) and "Wyślij" (context menu): the document's file copied to
// the first removable volume, the desktop, the documents folder or a chosen folder, and a link to
// it on the desktop. The copying itself is output/FileCopies.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "output/FileCopies.h"

#include <QDir>
#include <QFileInfo>

namespace kalmo
{

namespace
{

// The four destinations. Chosen is the only one whose folder comes from a dialog when the command
// runs, so several helpers below give it its own wording or checks.
enum class Place { Removable, Desktop, Documents, Chosen };

const QString kTwoBreaks = QStringLiteral("\n\n");

// True only when the document has a name and that name is an existing regular file. A new document
// with an empty name, or a path that is a folder, gives false.
bool fileExists(MainWindow& w)
{
    return !w.fileName().isEmpty() && QFileInfo(w.fileName()).isFile();
}

// The question asked when the file is not on disk yet. Chosen speaks of saving a copy; every other
// place speaks of sending.
QString notSavedQuestion(Place place)
{
    if (place == Place::Chosen)
        return QStringLiteral(
                   "Chcesz zapisać kopię pliku, który nie istnieje. Plik przed skopiowaniem musi zostać zapisany.")
            + kTwoBreaks + QStringLiteral("Czy chcesz zapisać go teraz ???");
    return QStringLiteral("Chcesz wysłać plik, który nie istnieje. Plik przed wysłaniem musi zostać zapisany.")
        + kTwoBreaks + QStringLiteral("Czy chcesz zapisać go teraz ???");
}

// The save-first question for a modified document. The three fixed places have fixed texts, and
// Chosen falls out of the switch to a text that quotes the folder the user picked.
QString modifiedQuestion(Place place, const QString& folder)
{
    switch (place) {
    case Place::Removable:
        return QStringLiteral(
            "Plik został zmodyfikowany, czy przed wysłaniem obecnego pliku na stację dyskietek zapisać "
            "dokonane zmiany ???");
    case Place::Desktop:
        return QStringLiteral(
            "Plik został zmodyfikowany, czy przed wysłaniem obecnego pliku na pulpit zapisać dokonane "
            "zmiany ???");
    case Place::Documents:
        return QStringLiteral("Plik został zmodyfikowany, czy przed wysłaniem obecnego pliku do folderu Moje dokumenty "
                              "zapisać dokonane zmiany ???");
    case Place::Chosen:
        break;
    }
    return QStringLiteral("Plik został zmodyfikowany, czy przed zapisaniem kopii obecnego pliku do folderu '") + folder
        + QStringLiteral("' zapisać dokonane zmiany ???");
}

// Builds the overwrite question: a prefix naming the place, the file's name in quotes, a blank
// line, then the question. For Chosen the prefix quotes the folder path, and hadChanges selects
// which of two prefixes is used.
QString replaceQuestion(Place place, const QString& folder, const QString& name, bool hadChanges)
{
    QString where;
    switch (place) {
    case Place::Removable:
        where = QStringLiteral("Na dysku A: istnieje");
        break;
    case Place::Desktop:
        where = QStringLiteral("Na pulpicie istnieje");
        break;
    case Place::Documents:
        where = QStringLiteral("W folderze Moje dokumenty istnieje");
        break;
    case Place::Chosen:
        where = (hadChanges ? QStringLiteral("W folderze '") : QStringLiteral("W wolderze '")) + folder
            + QStringLiteral("' istnieje");
        break;
    }
    return where + QStringLiteral(" już plik a nazwie '") + name + QLatin1Char('\'') + kTwoBreaks
        + QStringLiteral("Czy mam  go zastapic ???");
}

/// The folder of a place; empty when the place is not there (or the user gave none).
QString folderOf(MainWindow& w, Place place)
{
    switch (place) {
    case Place::Removable:
        return filecopies::firstRemovableVolume();
    case Place::Desktop:
        return filecopies::desktopFolder();
    case Place::Documents:
        return filecopies::documentsFolder();
    case Place::Chosen:
        break;
    }
    // For Chosen, a directory dialog is shown. Cancelling it, or accepting with no entry, yields
    // an empty string, which copyToPlace reports as an interrupted copy.
    FileDialogRequest request;
    request.mode = FileDialogMode::Directory;
    request.title = QStringLiteral("Wskaż folder");
    const FileDialogResult r = dialogs().file(&w, request);
    return r.accepted && !r.files.isEmpty() ? r.files.first() : QString();
}

/// The copy command of one place.
void copyToPlace(MainWindow& w, Place place)
{
    // The steps run in order: resolve the folder, check it, make sure the file is on disk, offer
    // to save changes, create the folder, confirm an overwrite, copy. Any step that fails or is
    // declined returns before anything is written to the target.
    QString folder = folderOf(w, place);
    if (place == Place::Chosen) {
        if (folder.isEmpty()) {
            dialogs().error(&w,
                QStringLiteral("Tworzenie kopii pliku zostało PRZERWANE !!!") + kTwoBreaks
                    + QStringLiteral("Nie podano folderu, w którym kopia pliku miałaby być utworzona lub "
                                     "zapis we wskazanym folderze jest niemożliwy."));
            return;
        }
        // The dialog's answer is checked again, since the path it returns may name something that
        // is not a directory.
        if (!QFileInfo(folder).isDir()) {
            dialogs().error(
                &w, QStringLiteral("Wskazano folder, który nie istniej lub zapis w nim jest niemożliwy !!!"));
            return;
        }
        // A trailing slash is added, so later questions and targetPath get, for example,
        // "/home/u/kopie/" instead of "/home/u/kopie".
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    } else if (folder.isEmpty()) {
        return; // the volume went away since the menu opened
    }
    if (!fileExists(w)) {
        // Saved or not, no copy is made: the user starts again with a file on disk.
        if (dialogs().message(&w,
                { QStringLiteral("BŁĄD !!!"), notSavedQuestion(place), MessageIcon::Question,
                    Answer::Yes | Answer::No })
            == Answer::Yes)
            w.documents().save();
        return;
    }
    // Read once, before the save step below, and passed later to replaceQuestion.
    const bool hadChanges = w.editor().isModified();
    if (hadChanges) {
        const Answer a = dialogs().message(&w,
            { QStringLiteral("UWAGA !!!"), modifiedQuestion(place, folder), MessageIcon::Warning,
                Answer::Yes | Answer::No | Answer::Cancel });
        // Yes saves first and stops unless the save reports Saved. No copies the file as it is on
        // disk, without the unsaved edits. Cancel, or any other answer, stops.
        if (a == Answer::Yes && w.documents().save() != SaveOutcome::Saved)
            return;
        if (a != Answer::Yes && a != Answer::No)
            return;
    }
    // Fixed places are created when missing; mkpath also succeeds when the folder already exists.
    // A chosen folder was already checked to be a directory above.
    if (place != Place::Chosen && !QDir().mkpath(folder)) {
        dialogs().error(&w, QStringLiteral("Nie udało się utworzyć folderu '%1' !!!").arg(folder));
        return;
    }
    const QString source = w.fileName();
    const QString name = QFileInfo(source).fileName();
    // The target counts as present when anything exists there or it is a symbolic link.
    // QFileInfo::exists follows links, so a dangling link is caught only by isSymLink.
    const bool replacing = QFileInfo(filecopies::targetPath(source, folder)).exists()
        || QFileInfo(filecopies::targetPath(source, folder)).isSymLink();
    if (replacing
        && dialogs().message(&w,
               { QStringLiteral("UWAGA !!!"), replaceQuestion(place, folder, name, hadChanges), MessageIcon::Question,
                   Answer::Ok | Answer::Cancel })
            != Answer::Ok)
        return;
    // Success shows nothing. On failure, an overwrite gets a short message, and a new copy gets a
    // message naming the file and folder followed by the copier's own message.
    const filecopies::CopyResult r = filecopies::copyIntoFolder(source, folder);
    if (r.ok)
        return;
    if (replacing)
        dialogs().error(&w, QStringLiteral("Nie udało się zastapić pliku !!!"));
    else
        dialogs().error(&w,
            QStringLiteral("Nie udało się skopiować pliku '%1' do folderu '%2' !!!").arg(name, folder) + kTwoBreaks
                + r.message);
}

void linkOnDesktop(MainWindow& w)
{
    // Unlike copyToPlace, the link is still made after a save in the same run, but only if the
    // file then exists on disk. A No answer, or a save that leaves no file, stops quietly.
    if (!fileExists(w)) {
        const QString question = QStringLiteral("Chcesz utworzyć skrót do pliku, który nie istnieje. Plik przed "
                                                "utworzeniem do niego skrótu musi zostać zapisany.")
            + kTwoBreaks + QStringLiteral("Czy chcesz zapisać go teraz ???");
        if (dialogs().message(
                &w, { QStringLiteral("BŁĄD !!!"), question, MessageIcon::Question, Answer::Yes | Answer::No })
            != Answer::Yes)
            return;
        w.documents().save();
        if (!fileExists(w))
            return;
    }
    // The link goes straight into the desktop folder, with no mkpath and no overwrite question.
    const filecopies::CopyResult r = filecopies::writeLink(w.fileName(), filecopies::desktopFolder());
    if (!r.ok)
        dialogs().error(
            &w, QStringLiteral("Nie udało się utworzyć skrótu do pliku na pulpicie !!!") + kTwoBreaks + r.message);
}

} // namespace

// Registers both "Wyślij" submenus, the File one and the context menu one, at order 8000. Each
// command's placements give its position inside them, 500 to 540.
KALMO_FEATURE(FileCopies, 670)
{
    MainWindow& w = ctx.window;
    const QString send = QStringLiteral("&Plik/Wyślij ...");
    const QString contextSend = kContextMenu + QStringLiteral("/Wyślij");
    ctx.commands.addSubmenu(
        QStringLiteral("&Plik"), QStringLiteral("Wyślij ..."), 8000, QStringLiteral("Wylij1"), true);
    ctx.commands.addSubmenu(kContextMenu, QStringLiteral("Wyślij"), 8000, QStringLiteral("Wylij2"), true);
    // Returns a new closure per place. w is captured by reference, so the main window must outlive
    // these commands.
    const auto copy = [&w](Place p) { return [&w, p] { copyToPlace(w, p); }; };
    // This floppy entry is shown only while a removable volume is found. The volume is looked up
    // again when it runs, so it may have gone by then.
    ctx.commands.add({ .name = QStringLiteral("StacjidyskietekA1"),
        .caption = QStringLiteral("Do stacji dyskietek (A:)"),
        .handler = QStringLiteral("StacjidyskietekA1Click"),
        .placements = { { send, 500, {}, {}, true } },
        .run = copy(Place::Removable),
        .visible = [] { return !filecopies::firstRemovableVolume().isEmpty(); } });
    ctx.commands.add({ .name = QStringLiteral("Pliknapulpit1"),
        .caption = QStringLiteral("Plik na pulpit"),
        .handler = QStringLiteral("Pliknapulpit1Click"),
        .placements = { { send, 510 } },
        .run = copy(Place::Desktop) });
    // The Documents, Chosen and desktop-link entries appear in both submenus, some with their own
    // captions or names in the context menu. The removable and desktop entries are in the File
    // submenu only.
    ctx.commands.add({ .name = QStringLiteral("PlikdofolderuMojedokumenty1"),
        .caption = QStringLiteral("Plik do folderu Moje dokumenty"),
        .handler = QStringLiteral("PlikdofolderuMojedokumenty1Click"),
        .placements = { { send, 520 },
            { contextSend, 520, QStringLiteral("Plik do folderu Moje Dokumenty"),
                QStringLiteral("PlikdofolderuMojeDokumenty2"), true } },
        .run = copy(Place::Documents) });
    ctx.commands.add({ .name = QStringLiteral("Kopiplikudofolderu1"),
        .caption = QStringLiteral("Kopię pliku do folderu ..."),
        .handler = QStringLiteral("Kopiplikudofolderu1Click"),
        .placements = { { send, 530 }, { contextSend, 530, {}, QStringLiteral("Kopieplikudofolderu1") } },
        .run = copy(Place::Chosen) });
    ctx.commands.add({ .name = QStringLiteral("Skrtdoplikunapulpit1"),
        .caption = QStringLiteral("Skrót do pliku na pulpit"),
        .handler = QStringLiteral("Skrtdoplikunapulpit1Click"),
        .placements = { { send, 540, {}, {}, true }, { contextSend, 540, {}, QStringLiteral("Skrtdoplikunapulpit2") } },
        .run = [&w] { linkOnDesktop(w); } });
}

} // namespace kalmo
