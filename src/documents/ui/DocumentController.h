#pragma once
// The document and its files: the open-file routine, the save command, Save As, saving the
// selection, the ".back" backup, autosave, new documents, reloading and dropped files. One
// controller lives as a child of the main window; it provides MainWindow::documents() and owns the
// format the document was read in (encoding, line-break style, final line break), which the status
// bar shows through encodingName().

#include "app/MainWindow.h"
#include "documents/DialogFilter.h"
#include "documents/TextFile.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace kalmo {

class DocumentController : public QObject {
    Q_OBJECT
public:
    explicit DocumentController(MainWindow& window);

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

    bool currentFileExists() const;
    QString backupFileName() const;

    // The shared operations.
    void openFile(const QString& path, bool readOnly);
    SaveOutcome save();
    SaveOutcome saveAs();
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
    void saveSelectionAs();
    void saveBackup();
    void openBackup();
    void autosaveTick();
    /// Opens the first dropped local file, writable, without the unsaved-changes question.
    void dropFiles(const QList<QUrl>& urls);

    /// The executable "Nowy" -> "Okno" starts (this program by default).
    QString programPath;

Q_SIGNALS:
    void formatChanged();
    void fileOpened(const QString& path);
    void fileSaved(const QString& path);
    /// The recent-files list changed (after an open or a Save As).
    void recentFilesChanged();

private:
    enum class WriteStatus { Written, Refused, Failed };
    /// Encodes and writes text; a Windows-1250 document holding a character the code page lacks
    /// is saved as UTF-8 only when the user agrees. `format` may change to UTF-8.
    WriteStatus writeText(const QString& path, const QString& wholeText, TextFormat& format, int* error);
    void showSaveError(int error);
    /// The whole text with the configured footer, and the footer line itself (empty when none).
    QString textWithFooter(QString* footer) const;
    void appendFooterToEditor(const QString& footer);
    void setFormat(const TextFormat& format);
    void stopAutosave();

    MainWindow& m_window;
    Editor& m_editor;
    TextFormat m_format;
    DialogFilter m_filter;
    QString m_defaultExtension = QStringLiteral("txt");
};

}  // namespace kalmo
