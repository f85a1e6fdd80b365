/*
 * Ties the editor's one document to a file: reading it in, writing it back, watching it on disk
 * and autosaving it. openFile opens a regular file, notes its identity and lets the editor load
 * it, putting unsaved text back if the load fails midway. Every save path goes through writeText,
 * which waits for a running autosave and asks before switching to UTF-8. m_document grows on each
 * documentReplaced and m_textVersion on each edit; autosave jobs carry both, so finishAutosave,
 * queued back from the pool thread, marks as saved only what a job wrote. Window activation and
 * FileWatch changes queue one checkDiskState per event turn.
 */
#include "documents/ui/DocumentController.h"

#include "app/Dialogs.h"
#include "core/DataFile.h"
#include "documents/AtomicSave.h"
#include "documents/DocumentRules.h"
#include "documents/FileLists.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <unistd.h>

namespace kalmo {

namespace {

// Name that of() looks for among the window's direct children.
const QString kObjectName = QStringLiteral("DocumentController");

QString nameOnly(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Applies the dialog's default extension to a name that has none, as the dialog itself would.
QString withDefaultExtension(const QString& chosen, const QString& extension)
{
    // The chosen name comes back unchanged when it is empty, already has a suffix, or there is no
    // extension to add: 'notes' with 'txt' gives 'notes.txt', while 'notes.md' stays as it is.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty() || extension.isEmpty())
        return chosen;
    return chosen + QLatin1Char('.') + extension;
}

// The line and column (from 1) of a character index in the editor's CR LF text.
std::pair<int, int> lineAndColumn(const QString& text, int index)
{
    // Example: for text 'ab\r\ncd' and index 5 (the 'd'), before is 'ab\r\nc'. It holds one '\n',
    // so the line is 2; lastBreak is 3, so the column is 5 - 3 = 2. Only '\n' is counted, so the
    // CR ends the previous line. With no break, lastBreak is -1 and index 0 gives column 1.
    const QStringView before = QStringView(text).left(index);
    const int line = static_cast<int>(before.count(QLatin1Char('\n'))) + 1;
    const int lastBreak = static_cast<int>(before.lastIndexOf(QLatin1Char('\n')));
    return {line, index - lastBreak};
}

// Sets the wait cursor for its scope, whatever return path is taken. Copying is removed because
// each copy's destructor would restore one override too many.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

// programPath is the running executable, which newWindow starts again; the watch is a child of the
// controller.
DocumentController::DocumentController(MainWindow& window)
    : QObject(&window), programPath(QCoreApplication::applicationFilePath()), m_window(window), m_editor(window.editor()),
      m_watch(new FileWatch(this))
{
    setObjectName(kObjectName);
    // One worker thread, so autosave jobs never run side by side.
    m_autosavePool.setMaxThreadCount(1);
    // Counted as each change happens (the editor's own textChanged comes a turn later), so that an
    // autosave finishing right after a keystroke never marks that keystroke as saved.
    connect(m_editor.widget(), &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int, const char*, int, int, int, int, int, int, int) { ++m_textVersion; });
    // A change seen while the window is inactive is not asked about now; the WindowActivate check
    // in eventFilter picks it up when the user comes back.
    connect(m_watch, &FileWatch::changed, this, [this] {
        if (m_window.isActiveWindow())
            scheduleDiskCheck();
    });
    m_window.installEventFilter(this);
    // A window reset gives a new document number and stops watching any file, so late autosave
    // results and disk questions about the old file are dropped.
    m_window.addResetHook([this] { documentReplaced(QString(), {}); });
}

DocumentController::~DocumentController()
{
    // The pool's job captures this and writes m_autosaveDone, so it has to end before the members
    // are destroyed.
    m_autosavePool.waitForDone();
}

bool DocumentController::eventFilter(QObject* watched, QEvent* event)
{
    // Each activation queues a disk check; the event itself is passed on unchanged.
    if (watched == &m_window && event->type() == QEvent::WindowActivate)
        scheduleDiskCheck();
    return QObject::eventFilter(watched, event);
}

DocumentController* DocumentController::of(const QObject* window)
{
    // Null for a null window; only direct children named kObjectName count.
    return window ? window->findChild<DocumentController*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

void DocumentController::buildFilter()
{
    const auto& hook = m_window.syntax().dialogFilters;
    // Without a dialogFilters hook, the filter is built from an empty list.
    m_filter = DialogFilter(hook ? hook() : QStringList());
}

bool DocumentController::currentFileExists() const
{
    const QString name = m_window.fileName();
    // False for an untitled document and for a name that is now missing or is a folder.
    return !name.isEmpty() && QFileInfo(name).isFile();
}

QString DocumentController::backupFileName() const
{
    return m_window.fileName().isEmpty() ? QString() : backupPath(m_window.fileName());
}

void DocumentController::setFormat(const TextFormat& format)
{
    // Only encoding, line break and final line break decide whether formatChanged is emitted; the
    // whole format is stored either way.
    const bool changed = format.encoding != m_format.encoding || format.lineBreak != m_format.lineBreak ||
                         format.finalLineBreak != m_format.finalLineBreak;
    m_format = format;
    if (changed)
        Q_EMIT formatChanged();
}

void DocumentController::openFile(const QString& path, bool readOnly, bool addToRecent)
{
    BusyCursor busy;
    if (addToRecent) {
        // The path enters the recent list before anything is read, so a file that then fails to
        // open is listed too.
        addRecentFile(path);
        Q_EMIT recentFilesChanged();
    }

    // Nothing of the document changes until the new text is in hand: a folder, a FIFO, a device
    // or an unreadable file where the file was (a reload after another program replaced it) is
    // refused here, and a file that fails while it is first read through leaves the document too.
    DataFileRead refusal;
    const int fd = openRegularFile(path, refusal);
    QFile file;
    // QFile takes over the descriptor only when its open succeeds; otherwise the descriptor is
    // closed here. The isOpen test below then covers both that case and fd < 0.
    if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    if (!file.isOpen()) {
        failedOpen(path);
        return;
    }
    // Taken before reading: a change made while we read shows as a change afterwards.
    const FileIdentity read = fileIdentity(fd);

    // The document as it was, while the new text goes in: should the disk fail halfway, unsaved
    // text is put back rather than lost.
    struct Previous {
        QByteArray text;
        TextFormat format;
        QString fileName;
        QString caption;
    };
    // Filled only when the editor holds unsaved changes. An unmodified document can be read from
    // its file again, so a failed load then leaves an empty untitled one.
    std::optional<Previous> previous;
    // loadFile calls this once it is ready to replace the document. If loading fails before that,
    // the editor is untouched and only the error is shown.
    const auto replace = [&] {
        if (m_editor.isModified())
            previous = Previous{m_editor.utf8Text(), m_format, m_window.fileName(), m_window.windowTitle()};
        // The caption is for the new path and has no read-only tag; that tag is added after a
        // successful load.
        m_window.setCaption(documentTitle(m_window.programCaption(), path, false));
        // The old text goes first: colouring picked for the new file would otherwise be given to it.
        m_editor.setReadOnly(false);
        m_editor.loadText(QString());
        if (m_window.syntax().pickForFile)
            m_window.syntax().pickForFile(path);
        // Binary form files have no text form here; they load byte for byte like any file.
        m_editor.setReadOnly(false);
    };
    bool replaced = false;
    // m_openChoice is Auto except while openWithDialog or reloadAs sets an encoding for this one
    // call.
    const std::optional<TextFormat> format = m_editor.loadFile(file, m_openChoice, [&] {
        replace();
        replaced = true;
    });
    if (!format) {
        // Only a load that had already replaced the document needs the old one put back.
        if (replaced)
            restoreAfterFailedLoad(previous ? std::optional(std::move(previous->text)) : std::nullopt,
                                   previous ? previous->format : TextFormat{}, previous ? previous->fileName : QString(),
                                   previous ? previous->caption : QString());
        failedOpen(path);
        return;
    }
    setFormat(*format);
    m_window.setFileName(path);
    // A new document number makes any autosave of the previous text stale, and the watch starts
    // from the identity taken before reading.
    documentReplaced(path, read);
    // Read-only is set last because replace() made the editor writable so the text could be
    // loaded.
    m_editor.setReadOnly(readOnly);
    if (readOnly)
        m_window.setCaption(m_window.windowTitle() + QStringLiteral(" [tryb tylko do odczytu]"));
    m_editor.setModified(false);
    m_editor.widget()->setFocus();
    if (m_window.syntax().applyAfterOpen)
        m_window.syntax().applyAfterOpen();
    Q_EMIT fileOpened(path);
}

void DocumentController::failedOpen(const QString& path)
{
    dialogs().error(&m_window, QStringLiteral("Nie mogę otworzyć pliku '") + path + QStringLiteral("' !!!"));
    m_editor.widget()->setFocus();
}

void DocumentController::restoreAfterFailedLoad(std::optional<QByteArray> text, const TextFormat& format,
                                                const QString& fileName, const QString& caption)
{
    // No saved text means the old document was unmodified. The result is an empty untitled
    // document with the default format, not the old file read again.
    if (!text) {
        // Nothing unsaved was lost; the document is an empty, untitled one.
        documentReplaced(QString(), {});
        m_window.setFileName(QString());
        setFormat(TextFormat{});
        m_window.setCaption(m_window.programCaption());
        if (m_window.syntax().applyAfterOpen)
            m_window.syntax().applyAfterOpen();
        return;
    }
    // The text was kept as UTF-8 from utf8Text and is turned back into editor text. It stays
    // marked modified because it exists only in the editor.
    m_editor.loadText(editorTextFromUtf8(text->constData(), text->size()));
    m_editor.setModified(true);
    setFormat(format);
    m_window.setFileName(fileName);
    m_window.setCaption(caption);
    if (m_window.syntax().pickForFile)
        m_window.syntax().pickForFile(fileName);
    if (m_window.syntax().applyAfterOpen)
        m_window.syntax().applyAfterOpen();
    // Still the same file on disk, under watch again.
    documentReplaced(fileName, fileIdentity(fileName));
}

// format is both input and output: when its encoding cannot hold a character and the user agrees,
// the encoding becomes UTF-8, and callers apply it only on success. Refused means the user
// declined; Failed means the atomic write failed. result, when given, receives the write's
// outcome.
DocumentController::WriteStatus DocumentController::writeText(const QString& path, const QByteArray& utf8,
                                                              TextFormat& format, SaveResult* result)
{
    // An autosave still writing could otherwise finish after this write and replace it.
    waitForAutosave();
    EncodeResult encoded = encodeEditorBytes(utf8.constData(), utf8.size(), format);
    if (!encoded.ok()) {
        const QString wholeText = editorTextFromUtf8(utf8.constData(), utf8.size());
        // unencodableAt indexes the editor text rebuilt from the UTF-8 bytes, which is also the
        // text lineAndColumn counts in.
        const auto [line, column] = lineAndColumn(wholeText, encoded.unencodableAt);
        // The encoding's caption replaces the fixed name before the arguments go in. A character
        // outside the BMP starts with a high surrogate, so two UTF-16 units are shown to keep it
        // whole.
        const Answer a = dialogs().message(
            &m_window,
            {QStringLiteral("UWAGA !!!"),
             QStringLiteral("Dokument zawiera znak '%1' (wiersz %2, znak %3), którego nie można zapisać w kodowaniu "
                            "Windows-1250.\r\rCzy zapisać plik w kodowaniu UTF-8 ???")
                 .replace(QStringLiteral("Windows-1250"), encodingCaption(format.encoding))
                 .arg(wholeText.mid(encoded.unencodableAt, wholeText.at(encoded.unencodableAt).isHighSurrogate() ? 2 : 1))
                 .arg(line)
                 .arg(column),
             MessageIcon::Warning, Answer::Yes | Answer::No});
        if (a != Answer::Yes)
            return WriteStatus::Refused;
        // The retry encodes plain UTF-8; automatic numbered copies use UTF-8 with BOM instead.
        format.encoding = TextEncoding::Utf8;
        encoded = encodeEditorBytes(utf8.constData(), utf8.size(), format);
    }
    const SaveResult r = saveFileAtomically(path, encoded.bytes);
    if (result)
        *result = r;
    return r.ok ? WriteStatus::Written : WriteStatus::Failed;
}

void DocumentController::showSaveError(const SaveResult& result)
{
    dialogs().message(&m_window,
                      {applicationTitle(), saveErrorMessage(result), MessageIcon::Error, static_cast<unsigned>(Answer::Ok)});
}

bool DocumentController::confirmOverwriteOfChangedFile()
{
    // Asks only when a file is watched and the watch reports a change made by another program; a
    // deleted or unchanged file is written without asking.
    if (m_watch->path().isEmpty() || m_watch->state() != FileWatch::State::Changed)
        return true;
    return dialogs().question(&m_window,
                              QStringLiteral("Plik '") + m_window.fileName() +
                                  QStringLiteral("' został zmieniony na dysku przez inny program od czasu, gdy go "
                                                 "wczytano.\r\rCzy zapisać dokument, zastępując zmiany wprowadzone "
                                                 "przez tamten program ???")) == Answer::Yes;
}

void DocumentController::documentReplaced(const QString& path, const FileIdentity& known)
{
    // m_asked is cleared so the next disk change of the new file is asked about, even if its
    // identity matches an old answer.
    ++m_document;
    m_asked.reset();
    m_watch->watch(path, known);
}

void DocumentController::scheduleDiskCheck()
{
    // Asked once the event that noticed the change has been handled.
    if (m_diskCheckQueued)
        return;
    // Several triggers in one event turn queue a single check.
    m_diskCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_diskCheckQueued = false;
        checkDiskState();
    });
}

void DocumentController::checkDiskState()
{
    // m_asking stops a second question while one is open, since the dialog's own event loop can
    // deliver activation and watch events.
    if (m_asking || m_watch->path().isEmpty() || m_window.fileName().isEmpty())
        return;
    if (m_autosaveRunning) {
        // Our own autosave may be what changed the file; look again once it is done.
        m_diskCheckDeferred = true;
        return;
    }
    const FileWatch::State state = m_watch->state();
    const FileIdentity now = fileIdentity(m_window.fileName());
    // m_asked holds the disk identity last asked about. After a 'No', the same changed file is not
    // asked about again on every activation, but any further change is.
    if (state == FileWatch::State::Unchanged || (m_asked && now == *m_asked))
        return;
    m_asked = now;
    m_asking = true;
    const QString path = m_window.fileName();
    if (state == FileWatch::State::Deleted) {
        dialogs().warning(&m_window, QStringLiteral("Plik '") + path +
                                         QStringLiteral("' został usunięty z dysku przez inny program.\r\rDokument "
                                                        "pozostaje w edytorze, a jego zapisanie utworzy plik ponownie "
                                                        "!!!"));
        // The text now exists nowhere else: closing must not drop it without asking.
        m_editor.setModified(true);
    } else {
        const QString text =
            m_editor.isModified()
                ? QStringLiteral("Plik '") + path +
                      QStringLiteral("' został zmieniony na dysku przez inny program, a dokument zawiera niezapisane "
                                     "zmiany.\r\rTak - wczytaj plik z dysku (niezapisane zmiany zostaną utracone).\r"
                                     "Nie - zachowaj dokument z edytora ???")
                : QStringLiteral("Plik '") + path +
                      QStringLiteral("' został zmieniony na dysku przez inny program.\r\rCzy wczytać go ponownie ???");
        // Reloading keeps the current read-only state. After 'No' the watch stays in its changed
        // state, so save asks before overwriting and kind 0 autosave skips the file.
        if (dialogs().question(&m_window, text) == Answer::Yes)
            openFile(path, m_editor.isReadOnly());
    }
    m_asking = false;
}

QByteArray DocumentController::textWithFooter(QString* footer) const
{
    // footer must point to a string; it is set only when a footer is configured. A CR LF goes
    // before the footer unless the text is empty, so 'abc' becomes 'abc\r\n' followed by the
    // footer line.
    const FooterLine f = footerLine(Settings::integer(QStringLiteral("Options.Stopka")), QDateTime::currentDateTime(),
                                    m_window.programCaption(), Settings::text(QStringLiteral("Options.StopkaText")));
    QByteArray text = m_editor.utf8Text();
    if (!f.present)
        return text;
    *footer = (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + f.text;
    text += footer->toUtf8();
    return text;
}

void DocumentController::appendFooterToEditor(const QString& footer)
{
    if (footer.isEmpty())
        return;
    // The footer goes in at the end even in a read-only editor: read-only is lifted for the
    // insert, then restored along with the caret.
    const int caret = m_editor.caretOffset();
    const bool readOnly = m_editor.isReadOnly();
    m_editor.setReadOnly(false);
    m_editor.setSelection(m_editor.length(), 0);
    m_editor.replaceSelection(footer);
    m_editor.setReadOnly(readOnly);
    m_editor.setCaretOffset(caret);
}

SaveOutcome DocumentController::save()
{
    // A file deleted behind our back is written again under its own name while its folder is there.
    const QString name = m_window.fileName();
    // Falls back to Save As for an untitled document, or when the file is gone together with its
    // folder. A deleted file whose folder remains is written again under its name.
    if (name.isEmpty() || (!currentFileExists() && !QFileInfo(QFileInfo(name).absolutePath()).isDir()))
        return saveAs();
    // Waiting first lets a finishing autosave record what it wrote in the watch, so that write is
    // not taken for another program's change.
    waitForAutosave();
    if (!confirmOverwriteOfChangedFile())
        return SaveOutcome::Failed;
    // The footer goes into the editor only once the file holds it, so a failed save (for
    // instance on every autosave tick) leaves the document as it was.
    QString footer;
    const QByteArray text = textWithFooter(&footer);
    TextFormat format = m_format;
    SaveResult result;
    switch (writeText(name, text, format, &result)) {
    case WriteStatus::Refused: return SaveOutcome::Failed;
    case WriteStatus::Failed: showSaveError(result); return SaveOutcome::Failed;
    case WriteStatus::Written: break;
    }
    // The watch now knows the identity just written, so this save is not reported back as an
    // outside change.
    m_watch->setKnown(result.written);
    appendFooterToEditor(footer);
    setFormat(format);
    m_editor.setModified(false);
    m_window.statusPanel(1)->clear();
    Q_EMIT fileSaved(m_window.fileName());
    return SaveOutcome::Saved;
}

// The current suffix becomes the default extension, so a document saved as 'a.pas' proposes pas.
// folder, when given, overrides the proposed directory.
SaveOutcome DocumentController::saveAs(const QString& folder)
{
    FileDialogRequest r;
    r.mode = FileDialogMode::Save;
    r.title = QStringLiteral("Kalmo NotePad - Zapisz jako ...");
    r.filter = m_filter.qtFilter();
    // A document whose file was deleted still proposes its own name.
    if (!m_window.fileName().isEmpty()) {
        const QFileInfo current(m_window.fileName());
        if (current.dir().exists())
            r.directory = current.absolutePath();
        r.fileName = current.completeBaseName();
        m_defaultExtension = current.suffix();
    } else {
        r.fileName = QStringLiteral("Bez nazwy");
    }
    if (!folder.isEmpty())
        r.directory = folder;
    r.defaultSuffix = m_defaultExtension;
    const FileDialogResult result = dialogs().file(&m_window, r);
    if (!result.accepted || result.files.isEmpty())
        return SaveOutcome::NotWritten;
    const QString chosen = withDefaultExtension(result.files.first(), m_defaultExtension);
    // A name that still has no suffix, because there was no default extension to add, is not
    // written.
    if (chosen.isEmpty() || QFileInfo(chosen).suffix().isEmpty())
        return SaveOutcome::NotWritten;
    const bool existed = QFileInfo::exists(chosen);
    if (existed && dialogs().message(&m_window, {QStringLiteral("UWAGA !!!"),
                                                 QStringLiteral("Plik o nazwie '") + nameOnly(chosen) +
                                                     QStringLiteral("' już istieje w tym folderze, czy chcesz go "
                                                                    "zatąpić ???"),
                                                 MessageIcon::Warning, Answer::Yes | Answer::No}) != Answer::Yes)
        return SaveOutcome::NotWritten;

    QString footer;
    const QByteArray text = textWithFooter(&footer);
    TextFormat format = m_format;
    SaveResult saved;
    switch (writeText(chosen, text, format, &saved)) {
    case WriteStatus::Refused: return SaveOutcome::Failed;
    case WriteStatus::Failed: showSaveError(saved); return SaveOutcome::Failed;
    case WriteStatus::Written: break;
    }
    // The document now belongs to the new file: a new document number makes pending autosaves of
    // the old path stale, and the watch moves to the written identity.
    documentReplaced(chosen, saved.written);
    appendFooterToEditor(footer);
    setFormat(format);
    m_window.setFileName(chosen);
    m_editor.setModified(false);
    // Panel 1 reads 'Zapisany' only when an existing file was replaced.
    m_window.statusPanel(1)->setText(existed ? QStringLiteral("Zapisany") : QString());
    m_window.setCaption(documentTitle(m_window.programCaption(), chosen, false));
    addRecentFile(chosen);
    Q_EMIT recentFilesChanged();
    Q_EMIT fileSaved(chosen);
    return SaveOutcome::Saved;
}

// True means the caller may go on: nothing to save, 'No', or 'Yes' followed by a save that wrote
// the file. Cancel stops the caller, and so does a save that failed or was cancelled in its
// dialog.
bool DocumentController::askUnsavedChanges()
{
    if (!m_editor.isModified())
        return true;
    const Answer a = dialogs().message(
        &m_window, {QStringLiteral("UWAGA !!!"),
                    QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego "
                                   "doumentu zapisać dokonane zmiany ???"),
                    MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel});
    if (a == Answer::Yes)
        return m_window.documents().save() == SaveOutcome::Saved;
    return a == Answer::No;
}

void DocumentController::newDocument()
{
    if (askUnsavedChanges())
        m_window.newDocumentReset();
}

void DocumentController::newByType(const QString& extension, const QString& defaultExtension)
{
    m_window.newDocumentReset();
    if (m_window.syntax().pickForNewType)
        m_window.syntax().pickForNewType(extension);
    m_defaultExtension = defaultExtension;
}

void DocumentController::newTextDocument()
{
    m_window.newDocumentReset();
    if (m_window.syntax().clear)
        m_window.syntax().clear();
    m_defaultExtension = QStringLiteral("txt");
}

void DocumentController::newFromClipboard()
{
    if (!askUnsavedChanges())
        return;
    m_window.newDocumentReset();
    m_editor.setText(QApplication::clipboard()->text());
    m_editor.setModified(false);
}

void DocumentController::newWindow()
{
    // Starts the same executable with no arguments as a separate process; the result of the start
    // is not checked.
    QProcess::startDetached(programPath, {});
}

void DocumentController::openWithDialog(bool readOnlyCommand)
{
    if (!askUnsavedChanges())
        return;
    FileDialogRequest r;
    r.mode = FileDialogMode::Open;
    r.title = QStringLiteral("Kalmo NotePad - Otwórz ...");
    r.filter = m_filter.qtFilter();
    // The read-only check box is offered only for the plain open, since the read-only command
    // opens read-only in any case.
    r.readOnlyCheckBox = !readOnlyCommand;
    if (!m_window.fileName().isEmpty())
        r.directory = QFileInfo(m_window.fileName()).absolutePath();
    // The stored folder buttons become places in the dialog's side bar.
    for (const auto& [caption, folder] : openDialogFolders()) {
        r.sidebar << QUrl::fromLocalFile(folder);
        r.sidebarNames << caption;
    }
    // The encoding is guessed unless the user knows better; the choice holds for this open only.
    r.choiceLabel = QStringLiteral("Kodowanie:");
    // Choice 0 is automatic detection, and choice i picks encodings[i - 1]; for example, choice 2
    // picks the second encoding. Any other value keeps Auto.
    r.choices << QStringLiteral("Automatycznie");
    const QList<TextEncoding> encodings = choosableEncodings();
    for (TextEncoding e : encodings)
        r.choices << encodingCaption(e);
    const FileDialogResult result = dialogs().file(&m_window, r);
    if (result.accepted && !result.files.isEmpty()) {
        if (result.choice > 0 && result.choice <= encodings.size())
            m_openChoice = choiceOf(encodings.at(result.choice - 1));
        openFile(QFileInfo(result.files.first()).absoluteFilePath(), readOnlyCommand || result.readOnly);
        // Reset so that later opens detect the encoding again.
        m_openChoice = EncodingChoice::Auto;
    }
    if (readOnlyCommand)
        m_editor.setReadOnly(true);
    m_editor.widget()->setFocus();
}

void DocumentController::reloadFromDisk()
{
    // Asks only when there are unsaved changes. The reload always opens writable, which ends
    // read-only mode.
    if (m_editor.isModified() &&
        dialogs().message(&m_window,
                          {QStringLiteral("UWAGA !!!"),
                           QStringLiteral("Plik został zmodyfikowany, odświeżenie pliku z dysku spowoduje utratę "
                                          "wszystkich wprowadzonych, nie zapisanych zmian.\r\rCzy mimo to kontynuować ???"),
                           MessageIcon::Warning, Answer::Yes | Answer::No}) != Answer::Yes)
        return;
    openFile(m_window.fileName(), false);
}

void DocumentController::reloadAs(EncodingChoice choice)
{
    // An untitled document has nothing to reload.
    if (m_window.fileName().isEmpty())
        return;
    // Only this reload reads in the chosen encoding; every later open detects again.
    m_openChoice = choice;
    reloadFromDisk();
    m_openChoice = EncodingChoice::Auto;
}

void DocumentController::saveSelectionAs()
{
    FileDialogRequest r;
    r.mode = FileDialogMode::Save;
    r.title = QStringLiteral("Kalmo NotePad - Zapisz jako ...");
    r.filter = m_filter.qtFilter();
    QString extension;
    // index counts filter entries from 1, hence the index - 1 below. The value 2 is used when
    // there is no file on disk, and the extension is then TXT.
    int index = 2;
    if (currentFileExists()) {
        const QFileInfo current(m_window.fileName());
        r.directory = current.absolutePath();
        r.fileName = QStringLiteral("Fragment pliku ") + current.completeBaseName() + QLatin1Char('.') +
                     current.suffix().toLower();
        extension = current.suffix();
        index = m_filter.indexContaining(extension);
    } else {
        r.fileName = QStringLiteral("Frgment niezapisanego pliku.txt");
        extension = QStringLiteral("TXT");
    }
    r.defaultSuffix = extension;
    r.selectedFilter = m_filter.qtEntry(index - 1);
    const FileDialogResult result = dialogs().file(&m_window, r);
    if (!result.accepted || result.files.isEmpty())
        return;
    const QString chosen = withDefaultExtension(result.files.first(), extension);
    if (chosen.isEmpty() || QFileInfo(chosen).suffix().isEmpty())
        return;
    if (QFileInfo::exists(chosen) &&
        dialogs().message(&m_window, {QStringLiteral("UWAGA !!!"),
                                      QStringLiteral("Plik o podanej nazwie istieje, czy chcesz go zatąpić ???"),
                                      MessageIcon::Warning, Answer::Yes | Answer::No}) != Answer::Yes)
        return;
    // The fragment ends with one line break, in the document's own style and encoding.
    TextFormat format = m_format;
    format.finalLineBreak = true;
    SaveResult saved;
    // Only a failed write reports an error; a refused switch to UTF-8 ends silently. The
    // document's file, format and modified state are left as they were.
    if (writeText(chosen, m_editor.selectedText().toUtf8(), format, &saved) == WriteStatus::Failed)
        showSaveError(saved);
}

void DocumentController::saveBackup()
{
    const QString backup = backupFileName();
    if (QFileInfo::exists(backup) &&
        dialogs().message(&m_window, {QStringLiteral("UWAGA !!!"),
                                      QStringLiteral("Plik '") + nameOnly(backup) + QStringLiteral("' już istnieje.") +
                                          QStringLiteral("\r\r") + QStringLiteral("Czy chcesz zastąpić go teraz ???"),
                                      MessageIcon::Warning, Answer::Yes | Answer::No}) != Answer::Yes)
        return;
    // The format is a copy, so a switch to UTF-8 for the backup leaves the document's format
    // alone. The backup gets no footer, and the document's modified state does not change.
    TextFormat format = m_format;
    if (writeText(backup, m_editor.utf8Text(), format, nullptr) == WriteStatus::Failed)
        dialogs().error(&m_window, QStringLiteral("Zapisanie kopii pliku '") + nameOnly(m_window.fileName()) +
                                       QStringLiteral("' nie jest możliwe !!!"));
}

void DocumentController::openBackup()
{
    const QString backup = backupFileName();
    if (backup.isEmpty() || !QFileInfo(backup).isFile()) {
        dialogs().error(&m_window, QStringLiteral("Plik BACK nie istnieje !!!"));
        return;
    }
    // The question shows the size and modification time of both the file and its backup.
    const QFileInfo file(m_window.fileName()), back(backup);
    const QLocale locale = QLocale::system();
    auto describe = [&](const QFileInfo& info) {
        return QStringLiteral("Rozmiar pliku '") + info.fileName() + QStringLiteral("': ") +
               byteCountText(info.size(), locale) + QStringLiteral(", data ostatniej modyfikacji: ") +
               locale.toString(info.lastModified(), QLocale::ShortFormat);
    };
    const QString text = QStringLiteral("Czy jesteś pewien że chcesz otworzyć plik kopii zapasowej pliku '") +
                         file.fileName() + QStringLiteral("' ???") + QStringLiteral("\r\r") + describe(file) +
                         QStringLiteral("\r") + describe(back);
    if (dialogs().message(&m_window, {QStringLiteral("UWAGA !!!"), text, MessageIcon::Question,
                                      Answer::Yes | Answer::No}) != Answer::Yes)
        return;
    QFile f(backup);
    if (!f.open(QIODevice::ReadOnly)) {
        dialogs().error(&m_window, QStringLiteral("Nie mogę otworzyć pliku '") + backup + QStringLiteral("' !!!"));
        return;
    }
    // The backup's encoding is detected afresh and becomes the document's format, but the file
    // name stays the original's, so a later save writes the backup's text to the original file.
    const DecodedEditorText decoded = decodeEditorText(f.readAll());
    const bool readOnly = m_editor.isReadOnly();
    m_editor.setReadOnly(false);
    m_editor.loadText(decoded.text);
    m_editor.setReadOnly(readOnly);
    setFormat(decoded.format);
    m_editor.setModified(false);
}

void DocumentController::stopAutosave()
{
    m_window.autosaveTimer()->stop();
    m_window.statusPanel(6)->setText(QStringLiteral("Autozapis nieaktywny"));
}

void DocumentController::autosaveTick()
{
    // Panel 6 shows whether the timer is active.
    QLabel* panel = m_window.statusPanel(6);
    if (!currentFileExists()) {
        panel->setText(QStringLiteral("Autozapis nieaktywny"));
        return;
    }
    panel->setText(m_window.autosaveTimer()->isActive() ? QStringLiteral("Autozapis aktywny")
                                                        : QStringLiteral("Autozapis nieaktywny"));
    // A tick while a job is still running does nothing; the next tick tries again.
    if (m_autosaveRunning)
        return;
    // Kind 0 writes the document's own file, kind 1 writes a numbered copy into the configured
    // folder, and any other value does nothing.
    const int kind = Settings::integer(QStringLiteral("Options.AutoSaveKind"));
    AutosaveJob job;
    // The job is a snapshot taken on the GUI thread (document number, text version, format, path
    // and text), so the worker reads nothing of the controller.
    job.document = m_document;
    job.textVersion = m_textVersion;
    job.format = m_format;
    if (kind == 0) {
        // Another program's change is never overwritten unasked; the question comes with the focus.
        if (!m_editor.isModified() || m_watch->state() == FileWatch::State::Changed)
            return;
        job.path = m_window.fileName();
        job.text = textWithFooter(&job.footer);
        startAutosave(std::move(job));
        return;
    }
    if (kind != 1)
        return;
    // A copy only when there is something new to keep: the text is not what the file holds (as
    // read or saved) and has changed since the last copy. Otherwise an idle big document would
    // get a new full copy beside it on every tick, filling the disk.
    if (!m_editor.isModified() || (m_copied.document == m_document && m_copied.textVersion == m_textVersion))
        return;
    const QString folder = autosaveFolder(Settings::integer(QStringLiteral("Options.AutoSaveFolderType")),
                                          m_window.fileName(), Settings::text(QStringLiteral("Options.AutoSavePath")));
    // The counter grows before the folder is checked, so a failed tick also uses up a number.
    const int counter = m_window.autosaveCounter() + 1;
    m_window.setAutosaveCounter(counter);
    // A missing folder switches autosave off instead of repeating the error on every tick.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        stopAutosave();
        dialogs().error(&m_window, QStringLiteral("Autozapis pliku nie jest możliwy, folder do którego plik ma być "
                                                  "zapisany, nie istnieje !!!\rZmień ustawienia w opcjach programu na "
                                                  "zakładce Inne."));
        return;
    }
    job.numberedCopy = true;
    job.folder = folder;
    job.path = autosaveCopyPath(folder, counter, m_window.fileName());
    job.text = m_editor.utf8Text();
    startAutosave(std::move(job));
}

// Runs on the pool's thread and works only on the job. For the document's own file, an unencodable
// character ends the job with nothing written and leaves unencodableAt set for applyAutosave.
void DocumentController::runAutosave(AutosaveJob& job)
{
    EncodeResult encoded = encodeEditorBytes(job.text.constData(), job.text.size(), job.format);
    if (!encoded.ok()) {
        // A numbered copy is made without asking: text the document's encoding cannot hold goes to
        // UTF-8. The document's own file is left to the save command, which asks.
        if (!job.numberedCopy) {
            job.unencodableAt = encoded.unencodableAt;
            return;
        }
        TextFormat utf8 = job.format;
        utf8.encoding = TextEncoding::Utf8Bom;
        encoded = encodeEditorBytes(job.text.constData(), job.text.size(), utf8);
    }
    // The UTF-8 copy is dropped before writing, so only the encoded bytes are held during the
    // write.
    job.text.clear();
    job.result = saveFileAtomically(job.path, encoded.bytes);
}

// m_autosaveRunning stays true until finishAutosave takes the result. The finished job is handed
// over through m_autosaveDone under the mutex, and finishAutosave is queued to run on the
// controller's thread.
void DocumentController::startAutosave(AutosaveJob job)
{
    m_autosaveRunning = true;
    m_autosavePool.start([this, job = std::move(job)]() mutable {
        runAutosave(job);
        {
            const std::lock_guard<std::mutex> lock(m_autosaveMutex);
            m_autosaveDone = std::move(job);
        }
        QMetaObject::invokeMethod(this, &DocumentController::finishAutosave, Qt::QueuedConnection);
    });
}

void DocumentController::waitForAutosave()
{
    if (!m_autosaveRunning)
        return;
    // Blocks until the job is done and takes its result at once; the queued finishAutosave that
    // follows finds m_autosaveDone empty and returns.
    m_autosavePool.waitForDone();
    finishAutosave();
}

void DocumentController::finishAutosave()
{
    std::optional<AutosaveJob> done;
    {
        const std::lock_guard<std::mutex> lock(m_autosaveMutex);
        // The swap takes the result only once, so the second of the two calls per job does
        // nothing.
        done.swap(m_autosaveDone);
    }
    if (!done)
        return;
    m_autosaveRunning = false;
    applyAutosave(*done);
    // A disk check put off while the job ran is queued now, when the watch already knows what the
    // autosave wrote.
    if (m_diskCheckDeferred) {
        m_diskCheckDeferred = false;
        scheduleDiskCheck();
    }
}

void DocumentController::applyAutosave(const AutosaveJob& job)
{
    // A numbered copy never touches the document. Success records which text it holds, for the
    // tick's skip test; failure reports the problem and stops autosave.
    if (job.numberedCopy) {
        if (job.result.ok) {
            m_copied = {job.document, job.textVersion};
            return;
        }
        dialogs().message(
            &m_window,
            {QStringLiteral("UWAGA !!!"),
             QStringLiteral("Nie masz uprawnień do zapisu pliku w folderze '") + job.folder +
                 QStringLiteral("'. Sprawdź czy zapis pliku we wskazanym folderze jest możliwy lub skontaktuj się z "
                                "administratorem systemu w celu uzyskania odpowiednich uprawnień.") +
                 QStringLiteral("\r") +
                 QStringLiteral("Możesz także zmienić ustawienia programu w Opcjach na zakładce Inne wskazując inny "
                                "folder dla plików autozapisywanych.") +
                 QStringLiteral("\r\r\r") + QStringLiteral("Autozapis pliku nie jest możliwy i zostanie wyłączony !!!"),
             MessageIcon::Warning, static_cast<unsigned>(Answer::Ok)});
        stopAutosave();
        return;
    }
    // The document was replaced meanwhile: what was written belongs to the file, not to the editor.
    if (job.document != m_document)
        return;
    // The save is queued for the next turn rather than run from here, and it runs only if the
    // document is still modified then.
    if (job.unencodableAt >= 0) {
        // The save command asks whether to write UTF-8; not from inside another save.
        QTimer::singleShot(0, this, [this] {
            if (m_editor.isModified())
                m_window.documents().save();
        });
        return;
    }
    if (!job.result.ok) {
        showSaveError(job.result);
        return;
    }
    // As after a manual save: the watch learns the written identity, the footer goes into the
    // editor and the possibly changed format is applied.
    m_watch->setKnown(job.result.written);
    appendFooterToEditor(job.footer);
    setFormat(job.format);
    // Typing after the text was taken is not in the file yet.
    if (job.textVersion == m_textVersion)
        m_editor.setModified(false);
    m_window.statusPanel(1)->clear();
    Q_EMIT fileSaved(job.path);
}

void DocumentController::dropFiles(const QList<QUrl>& urls)
{
    // Only the first URL is used; an empty list or a non-local first URL does nothing.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    openFile(QFileInfo(urls.first().toLocalFile()).absoluteFilePath(), false);
}

}  // namespace kalmo
