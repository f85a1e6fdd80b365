#pragma once
// The document and its files: the open-file routine, the save command, Save As, saving the
// selection, the ".back" backup, autosave, new documents, reloading and dropped files. One
// controller lives as a child of the main window; it provides MainWindow::documents() and owns the
// format the document was read in (encoding, line-break style, final line break), which the status
// bar shows through encodingName(). It watches the open file for other programs' changes (asked
// about when the window is activated and before saving) and runs autosave's encoding and writing
// on a worker thread of its own.

#include "app/MainWindow.h"
#include "documents/AtomicSave.h"
#include "documents/DialogFilter.h"
#include "documents/FileWatch.h"
#include "documents/TextFile.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <mutex>
#include <optional>

namespace kalmo {

class DocumentController : public QObject {
    Q_OBJECT
public:
    explicit DocumentController(MainWindow& window);
    /// Waits for an autosave still writing, so that it ends complete.
    ~DocumentController() override;

    /// The controller of a main window (nullptr when the documents feature is not installed).
    static DocumentController* of(const QObject* window);

    const TextFormat& format() const { return m_format; }
    /// The document's encoding for the status bar ("CP1250", "UTF-8", ...).
    QString encodingName() const { return kalmo::encodingName(m_format.encoding); }

    const DialogFilter& filter() const { return m_filter; }
    /// Builds the dialogs' filter from the highlighters' filters (start-up step 7).
    void buildFilter();
    QString defaultExtension() const { return m_defaultExtension; }
    void setDefaultExtension(const QString& extension) { m_defaultExtension = extension; }

    /// A new document's format: Windows-1250, CR LF, no final line break.
    void resetFormat() { setFormat(TextFormat{}); }
    /// The format of text loaded from elsewhere than a file (a web page's source).
    void setFormat(const TextFormat& format);

    bool currentFileExists() const;
    QString backupFileName() const;

    // The shared operations.
    /// `addToRecent` false: the find-file and explorer windows' opens stay off the recent-files list.
    void openFile(const QString& path, bool readOnly, bool addToRecent = true);
    SaveOutcome save();
    /// Save As; the dialog starts in `folder` when one is given.
    SaveOutcome saveAs(const QString& folder = QString());
    /// The unsaved-changes question before replacing the document; false when the command stops.
    bool askUnsavedChanges();

    // The commands.
    void newDocument();
    void newByType(const QString& extension, const QString& defaultExtension);
    void newTextDocument();
    void newFromClipboard();
    void newWindow();
    void openWithDialog(bool readOnlyCommand);
    void reloadFromDisk();
    /// Reads the document's file again in the given encoding (the unsaved question first).
    void reloadAs(EncodingChoice choice);
    void saveSelectionAs();
    void saveBackup();
    void openBackup();
    /// Starts an autosave; the text is encoded and written on a worker thread, and a tick is
    /// skipped while the previous one still writes.
    void autosaveTick();
    /// Waits until a running autosave has finished and its outcome is applied.
    void waitForAutosave();
    /// Asks what to do when another program changed or deleted the file since we read or wrote
    /// it; runs when the window is activated and when the watch reports a change meanwhile.
    void checkDiskState();
    /// Opens the first dropped local file, writable, without the unsaved-changes question.
    void dropFiles(const QList<QUrl>& urls);
    /// The document now stands for `path` as it was on disk when `known` was taken (a recovered
    /// text): a later change of the file is asked about as for any document.
    void watchFile(const QString& path, const FileIdentity& known) { documentReplaced(path, known); }

    /// The executable "Nowy" -> "Okno" starts (this program by default).
    QString programPath;

Q_SIGNALS:
    void formatChanged();
    void fileOpened(const QString& path);
    void fileSaved(const QString& path);
    /// The recent-files list changed (after an open or a Save As).
    void recentFilesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class WriteStatus { Written, Refused, Failed };
    /// Encodes and writes text; a Windows-1250 document holding a character the code page lacks
    /// is saved as UTF-8 only when the user agrees. `format` may change to UTF-8.
    WriteStatus writeText(const QString& path, const QByteArray& wholeText, TextFormat& format, SaveResult* result);
    void showSaveError(const SaveResult& result);
    /// Before saving over the file: false when another program changed it and the user keeps that.
    bool confirmOverwriteOfChangedFile();
    void scheduleDiskCheck();
    /// The open routine's failure message; the document stays as it was.
    void failedOpen(const QString& path);
    /// After a load failed midway: the unsaved text taken before it comes back, modified, under its
    /// name; with none, the document is an empty untitled one.
    void restoreAfterFailedLoad(std::optional<QByteArray> text, const TextFormat& format, const QString& fileName,
                                const QString& caption);
    /// The document now shows another file (or none); a running autosave's outcome no longer applies to it.
    void documentReplaced(const QString& path, const FileIdentity& known);

    /// One autosave: what the window's thread took, and what the worker thread made of it.
    struct AutosaveJob {
        bool numberedCopy = false;  // kind 1: a numbered copy; kind 0: the document's own file
        QString path;
        QString folder;  // of the numbered copy, for its message
        QByteArray text;  // the editor's UTF-8, taken as bytes: a string of a big text costs far more
        TextFormat format;
        QString footer;
        quint64 document = 0;  // the document it belongs to
        quint64 textVersion = 0;  // the text's version when it was taken
        SaveResult result;
        int unencodableAt = -1;
    };
    static void runAutosave(AutosaveJob& job);
    void startAutosave(AutosaveJob job);
    void finishAutosave();
    void applyAutosave(const AutosaveJob& job);
    /// The whole text with the configured footer, and the footer line itself (empty when none).
    QByteArray textWithFooter(QString* footer) const;
    void appendFooterToEditor(const QString& footer);
    void stopAutosave();

    MainWindow& m_window;
    Editor& m_editor;
    TextFormat m_format;
    EncodingChoice m_openChoice = EncodingChoice::Auto; // the encoding the next open reads in
    DialogFilter m_filter;
    QString m_defaultExtension = QStringLiteral("txt");

    FileWatch* m_watch;
    std::optional<FileIdentity> m_asked;  // the disk state the user last answered about
    bool m_asking = false;
    bool m_diskCheckQueued = false;
    bool m_diskCheckDeferred = false;

    QThreadPool m_autosavePool;
    bool m_autosaveRunning = false;
    std::mutex m_autosaveMutex;
    std::optional<AutosaveJob> m_autosaveDone;  // guarded by m_autosaveMutex
    quint64 m_document = 0;
    quint64 m_textVersion = 0;
    struct CopiedText {
        quint64 document = 0;
        quint64 textVersion = 0;
    };
    CopiedText m_copied;  // the text the last numbered copy holds
};

}  // namespace kalmo
