#include "documents/ui/DocumentController.h"

#include "app/Dialogs.h"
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
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>

namespace kalmo {

namespace {

const QString kObjectName = QStringLiteral("DocumentController");

QString nameOnly(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Applies the dialog's default extension to a name that has none, as the dialog itself would.
QString withDefaultExtension(const QString& chosen, const QString& extension)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty() || extension.isEmpty())
        return chosen;
    return chosen + QLatin1Char('.') + extension;
}

// The line and column (from 1) of a character index in the editor's CR LF text.
std::pair<int, int> lineAndColumn(const QString& text, int index)
{
    const QStringView before = QStringView(text).left(index);
    const int line = static_cast<int>(before.count(QLatin1Char('\n'))) + 1;
    const int lastBreak = static_cast<int>(before.lastIndexOf(QLatin1Char('\n')));
    return {line, index - lastBreak};
}

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

DocumentController::DocumentController(MainWindow& window)
    : QObject(&window), programPath(QCoreApplication::applicationFilePath()), m_window(window), m_editor(window.editor())
{
    setObjectName(kObjectName);
}

DocumentController* DocumentController::of(const QObject* window)
{
    return window ? window->findChild<DocumentController*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

void DocumentController::buildFilter()
{
    const auto& hook = m_window.syntax().dialogFilters;
    m_filter = DialogFilter(hook ? hook() : QStringList());
}

bool DocumentController::currentFileExists() const
{
    const QString name = m_window.fileName();
    return !name.isEmpty() && QFileInfo(name).isFile();
}

QString DocumentController::backupFileName() const
{
    return m_window.fileName().isEmpty() ? QString() : backupPath(m_window.fileName());
}

void DocumentController::setFormat(const TextFormat& format)
{
    const bool changed = format.encoding != m_format.encoding || format.lineBreak != m_format.lineBreak ||
                         format.finalLineBreak != m_format.finalLineBreak;
    m_format = format;
    if (changed)
        Q_EMIT formatChanged();
}

void DocumentController::openFile(const QString& path, bool readOnly)
{
    BusyCursor busy;
    addRecentFile(path);
    Q_EMIT recentFilesChanged();
    m_window.setCaption(documentTitle(m_window.programCaption(), path, false));
    if (m_window.syntax().pickForFile)
        m_window.syntax().pickForFile(path);

    bool loaded = false;
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        // Binary form files have no text form here; they load byte for byte like any file.
        m_editor.setReadOnly(false);
        if (const std::optional<TextFormat> format = m_editor.loadFile(file)) {
            setFormat(*format);
            m_window.setFileName(path);
            loaded = true;
        }
    }
    if (!loaded) {
        m_window.setFileName(QString());
        m_editor.setReadOnly(false);
        m_editor.loadText(QString());
        setFormat(TextFormat{});
        m_window.setCaption(m_window.programCaption());
        dialogs().error(&m_window, QStringLiteral("Nie mogę otworzyć pliku '") + path + QStringLiteral("' !!!"));
    }
    m_editor.setReadOnly(readOnly);
    if (readOnly)
        m_window.setCaption(m_window.windowTitle() + QStringLiteral(" [tryb tylko do odczytu]"));
    m_editor.setModified(false);
    m_editor.widget()->setFocus();
    if (m_window.syntax().applyAfterOpen)
        m_window.syntax().applyAfterOpen();
    Q_EMIT fileOpened(loaded ? path : QString());
}

DocumentController::WriteStatus DocumentController::writeText(const QString& path, const QString& wholeText,
                                                              TextFormat& format, int* error)
{
    EncodeResult encoded = encodeEditorText(wholeText, format);
    if (!encoded.ok()) {
        const auto [line, column] = lineAndColumn(wholeText, encoded.unencodableAt);
        const Answer a = dialogs().message(
            &m_window,
            {QStringLiteral("UWAGA !!!"),
             QStringLiteral("Dokument zawiera znak '%1' (wiersz %2, znak %3), którego nie można zapisać w kodowaniu "
                            "Windows-1250.\r\rCzy zapisać plik w kodowaniu UTF-8 ???")
                 .arg(wholeText.mid(encoded.unencodableAt, wholeText.at(encoded.unencodableAt).isHighSurrogate() ? 2 : 1))
                 .arg(line)
                 .arg(column),
             MessageIcon::Warning, Answer::Yes | Answer::No});
        if (a != Answer::Yes)
            return WriteStatus::Refused;
        format.encoding = TextEncoding::Utf8;
        encoded = encodeEditorText(wholeText, format);
    }
    const SaveResult r = saveFileAtomically(path, encoded.bytes);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return WriteStatus::Failed;
    }
    return WriteStatus::Written;
}

void DocumentController::showSaveError(int error)
{
    dialogs().message(&m_window, {applicationTitle(),
                                  QStringLiteral("Nie mogę zapisać pliku. Wystąpił błąd nr %1").arg(error),
                                  MessageIcon::Error, static_cast<unsigned>(Answer::Ok)});
}

QString DocumentController::textWithFooter(QString* footer) const
{
    const FooterLine f = footerLine(Settings::integer(QStringLiteral("Options.Stopka")), QDateTime::currentDateTime(),
                                    m_window.programCaption(), Settings::text(QStringLiteral("Options.StopkaText")));
    const QString text = m_editor.text();
    if (!f.present)
        return text;
    *footer = (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + f.text;
    return text + *footer;
}

void DocumentController::appendFooterToEditor(const QString& footer)
{
    if (footer.isEmpty())
        return;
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
    if (!currentFileExists())
        return saveAs();
    // The footer goes into the editor only once the file holds it, so a failed save (for
    // instance on every autosave tick) leaves the document as it was.
    QString footer;
    const QString text = textWithFooter(&footer);
    TextFormat format = m_format;
    int error = 0;
    switch (writeText(m_window.fileName(), text, format, &error)) {
    case WriteStatus::Refused: return SaveOutcome::Failed;
    case WriteStatus::Failed: showSaveError(error); return SaveOutcome::Failed;
    case WriteStatus::Written: break;
    }
    appendFooterToEditor(footer);
    setFormat(format);
    m_editor.setModified(false);
    m_window.statusPanel(1)->clear();
    Q_EMIT fileSaved(m_window.fileName());
    return SaveOutcome::Saved;
}

SaveOutcome DocumentController::saveAs()
{
    FileDialogRequest r;
    r.mode = FileDialogMode::Save;
    r.title = QStringLiteral("Kalmo NotePad - Zapisz jako ...");
    r.filter = m_filter.qtFilter();
    if (currentFileExists()) {
        const QFileInfo current(m_window.fileName());
        r.directory = current.absolutePath();
        r.fileName = current.completeBaseName();
        m_defaultExtension = current.suffix();
    } else {
        r.fileName = QStringLiteral("Bez nazwy");
    }
    r.defaultSuffix = m_defaultExtension;
    const FileDialogResult result = dialogs().file(&m_window, r);
    if (!result.accepted || result.files.isEmpty())
        return SaveOutcome::NotWritten;
    const QString chosen = withDefaultExtension(result.files.first(), m_defaultExtension);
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
    const QString text = textWithFooter(&footer);
    TextFormat format = m_format;
    int error = 0;
    switch (writeText(chosen, text, format, &error)) {
    case WriteStatus::Refused: return SaveOutcome::Failed;
    case WriteStatus::Failed: showSaveError(error); return SaveOutcome::Failed;
    case WriteStatus::Written: break;
    }
    appendFooterToEditor(footer);
    setFormat(format);
    m_window.setFileName(chosen);
    m_editor.setModified(false);
    m_window.statusPanel(1)->setText(existed ? QStringLiteral("Zapisany") : QString());
    m_window.setCaption(documentTitle(m_window.programCaption(), chosen, false));
    addRecentFile(chosen);
    Q_EMIT recentFilesChanged();
    Q_EMIT fileSaved(chosen);
    return SaveOutcome::Saved;
}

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
        return m_window.documents().save() != SaveOutcome::Failed;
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
    r.readOnlyCheckBox = !readOnlyCommand;
    if (!m_window.fileName().isEmpty())
        r.directory = QFileInfo(m_window.fileName()).absolutePath();
    // The stored folder buttons become places in the dialog's side bar.
    for (const auto& [caption, folder] : openDialogFolders()) {
        r.sidebar << QUrl::fromLocalFile(folder);
        r.sidebarNames << caption;
    }
    const FileDialogResult result = dialogs().file(&m_window, r);
    if (result.accepted && !result.files.isEmpty())
        openFile(QFileInfo(result.files.first()).absoluteFilePath(), readOnlyCommand || result.readOnly);
    if (readOnlyCommand)
        m_editor.setReadOnly(true);
    m_editor.widget()->setFocus();
}

void DocumentController::reloadFromDisk()
{
    if (m_editor.isModified() &&
        dialogs().message(&m_window,
                          {QStringLiteral("UWAGA !!!"),
                           QStringLiteral("Plik został zmodyfikowany, odświeżenie pliku z dysku spowoduje utratę "
                                          "wszystkich wprowadzonych, nie zapisanych zmian.\r\rCzy mimo to kontynuować ???"),
                           MessageIcon::Warning, Answer::Yes | Answer::No}) != Answer::Yes)
        return;
    openFile(m_window.fileName(), false);
}

void DocumentController::saveSelectionAs()
{
    FileDialogRequest r;
    r.mode = FileDialogMode::Save;
    r.title = QStringLiteral("Kalmo NotePad - Zapisz jako ...");
    r.filter = m_filter.qtFilter();
    QString extension;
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
    int error = 0;
    if (writeText(chosen, m_editor.selectedText(), format, &error) == WriteStatus::Failed)
        showSaveError(error);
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
    TextFormat format = m_format;
    if (writeText(backup, m_editor.text(), format, nullptr) == WriteStatus::Failed)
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
    QLabel* panel = m_window.statusPanel(6);
    if (!currentFileExists()) {
        panel->setText(QStringLiteral("Autozapis nieaktywny"));
        return;
    }
    panel->setText(m_window.autosaveTimer()->isActive() ? QStringLiteral("Autozapis aktywny")
                                                        : QStringLiteral("Autozapis nieaktywny"));
    const int kind = Settings::integer(QStringLiteral("Options.AutoSaveKind"));
    if (kind == 0) {
        if (m_editor.isModified())
            m_window.documents().save();
        return;
    }
    if (kind != 1)
        return;
    const QString folder = autosaveFolder(Settings::integer(QStringLiteral("Options.AutoSaveFolderType")),
                                          m_window.fileName(), Settings::text(QStringLiteral("Options.AutoSavePath")));
    const int counter = m_window.autosaveCounter() + 1;
    m_window.setAutosaveCounter(counter);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        stopAutosave();
        dialogs().error(&m_window, QStringLiteral("Autozapis pliku nie jest możliwy, folder do którego plik ma być "
                                                  "zapisany, nie istnieje !!!\rZmień ustawienia w opcjach programu na "
                                                  "zakładce Inne."));
        return;
    }
    // A copy is made without asking; text the document's encoding cannot hold goes to UTF-8.
    const QString text = m_editor.text();
    EncodeResult encoded = encodeEditorText(text, m_format);
    if (!encoded.ok()) {
        TextFormat utf8 = m_format;
        utf8.encoding = TextEncoding::Utf8Bom;
        encoded = encodeEditorText(text, utf8);
    }
    if (!saveFileAtomically(autosaveCopyPath(folder, counter, m_window.fileName()), encoded.bytes).ok) {
        dialogs().message(
            &m_window,
            {QStringLiteral("UWAGA !!!"),
             QStringLiteral("Nie masz uprawnień do zapisu pliku w folderze '") + folder +
                 QStringLiteral("'. Sprawdź czy zapis pliku we wskazanym folderze jest możliwy lub skontaktuj się z "
                                "administratorem systemu w celu uzyskania odpowiednich uprawnień.") +
                 QStringLiteral("\r") +
                 QStringLiteral("Możesz także zmienić ustawienia programu w Opcjach na zakładce Inne wskazując inny "
                                "folder dla plików autozapisywanych.") +
                 QStringLiteral("\r\r\r") + QStringLiteral("Autozapis pliku nie jest możliwy i zostanie wyłączony !!!"),
             MessageIcon::Warning, static_cast<unsigned>(Answer::Ok)});
        stopAutosave();
    }
}

void DocumentController::dropFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    openFile(QFileInfo(urls.first().toLocalFile()).absoluteFilePath(), false);
}

}  // namespace kalmo
