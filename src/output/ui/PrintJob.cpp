/*
 * Connects the main window's print commands to one print job that lives as a child of the window.
 * The job lazily creates a DocumentPrinter holding every choice, plus page-setup and preview
 * windows that share it. Printing runs the print dialog, copies the document's title and tab width
 * into the settings, works out the line range, then prints through a fresh copy of the printer;
 * PDF output is first written to a scratch folder and then saved atomically. The dialog functions
 * are static and returned by reference, so they can be replaced.
 */
#include "output/ui/PrintJob.h"

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/AtomicSave.h"
#include "output/ui/PageSetupDialog.h"
#include "output/ui/PrintEngine.h"
#include "output/ui/PrintPreviewWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

namespace kalmo::output
{

namespace
{
const QString kObjectName = QStringLiteral("SynEditPrint");
}

std::function<bool(QPrinter&, QWidget*, bool)>& PrintJob::printDialog()
{
    static std::function<bool(QPrinter&, QWidget*, bool)> dialog = [](QPrinter& printer, QWidget* parent, bool) {
        QPrintDialog d(&printer, parent);
        d.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintSelection
            | QAbstractPrintDialog::PrintPageRange);
        return d.exec() == QDialog::Accepted;
    };
    return dialog;
}

std::function<void(QPrinter&, QWidget*)>& PrintJob::printerSetupDialog()
{
    static std::function<void(QPrinter&, QWidget*)> dialog = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog d(&printer, parent);
        d.exec();
    };
    return dialog;
}

PrintJob::PrintJob(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    // The fixed object name lets of() find the job among the window's children.
    setObjectName(kObjectName);
}

PrintJob::~PrintJob()
{
    // The windows use the printer: they go first.
    delete m_preview;
    delete m_pageSetup;
    delete m_printer;
}

DocumentPrinter& PrintJob::printer()
{
    if (!m_printer)
        m_printer = new DocumentPrinter;
    return *m_printer;
}

PageSetupDialog& PrintJob::pageSetup()
{
    if (!m_pageSetup) {
        m_pageSetup = new PageSetupDialog(&m_window);
        // Stores the dialog's current, unaccepted values so the preview shows them before the user
        // confirms.
        m_pageSetup->onPreview = [this] {
            attach(true);
            m_pageSetup->store(printer().settings());
            showPreview();
        };
    }
    return *m_pageSetup;
}

PrintPreviewWindow& PrintJob::preview()
{
    if (!m_preview) {
        m_preview = new PrintPreviewWindow(printer(), &m_window);
        // The preview prints every page, whatever range the print dialog was last given.
        m_preview->onPrint = [this] {
            // m_printer already exists here, because constructing the preview called printer().
            m_printer->setPrintRange(QPrinter::AllPages);
            m_printer->setFromTo(0, 0);
            printLines(-1, -1);
        };
    }
    return *m_preview;
}

PrintJob* PrintJob::of(const QObject* window)
{
    // Only direct children named kObjectName are searched; a null window gives null.
    return window ? window->findChild<PrintJob*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

void PrintJob::attach(bool forPreview)
{
    PrintSettings& s = printer().settings();
    s.title = m_window.fileName();
    QsciScintilla* sci = m_window.editor().widget();
    s.tabWidth = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH));
    // Only the preview takes the editor's background colour as paper colour; an actual print keeps
    // the colour already in the settings.
    if (forPreview) {
        const long bgr = sci->SendScintilla(
            QsciScintillaBase::SCI_STYLEGETBACK, static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT));
        // The default style's background is unpacked from 0xBBGGRR: 0x563412 gives red 0x12, green
        // 0x34, blue 0x56.
        s.color = QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    }
}

void PrintJob::showPageSetup(int page)
{
    PageSetupDialog& dialog = pageSetup();
    dialog.load(printer().settings(), page);
    if (dialog.exec() == QDialog::Accepted)
        dialog.store(printer().settings());
}

void PrintJob::showPreview()
{
    attach(true);
    PrintPreviewWindow& window = preview();
    window.start(m_window.editor().widget());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void PrintJob::print()
{
    Editor& editor = m_window.editor();
    QPrinter& printer = this->printer();
    // Copies start at one on every print, whatever the previous job used.
    printer.setCopyCount(1);
    // Print to file is offered ticked: a PDF beside the document, or in the home folder.
    if (printer.outputFileName().isEmpty()) {
        const QFileInfo document(m_window.fileName());
        printer.setOutputFileName(m_window.fileName().isEmpty()
                ? QDir::home().filePath(QStringLiteral("Bez nazwy.pdf"))
                : document.absoluteDir().filePath(document.completeBaseName() + QStringLiteral(".pdf")));
    }
    printer.setPrintRange(QPrinter::AllPages);
    if (!printDialog()(printer, &m_window, editor.hasSelection()))
        return;
    attach(false);
    printer.setDocName(this->printer().settings().title);
    int from = -1;
    int to = -1;
    if (printer.printRange() == QPrinter::Selection && editor.hasSelection()) {
        QsciScintilla* sci = editor.widget();
        const long start = sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        from = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
        // The end is the line holding the selection's end, and DocumentPrinter prints that whole
        // line.
        to = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
    }
    if (printer.printRange() != QPrinter::PageRange)
        printer.setFromTo(0, 0);
    printLines(from, to);
}

void PrintJob::printLines(int from, int to)
{
    Editor& editor = m_window.editor();
    // Each print gets a printer of its own: the job's printer only keeps the choices, so a failed
    // print cannot leave it active and refusing every later one.
    const std::unique_ptr<DocumentPrinter> printer = this->printer().freshCopy();
    // A file is written whole or not at all: printed beside, then put in place by the atomic save.
    const QString target = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
    // The scratch folder and its PDF are removed when this method returns.
    QTemporaryDir scratch;
    if (!target.isEmpty())
        printer->setOutputFileName(scratch.filePath(QStringLiteral("wydruk.pdf")));
    const int pages = printer->printRange(editor.widget(), from, to);
    if (target.isEmpty()) {
        // For a physical printer only a job that printed no pages counts as failed.
        if (pages == 0)
            dialogs().error(&m_window, QStringLiteral("Nie mogę wydrukować dokumentu !!!"));
        return;
    }
    QFile printed(scratch.filePath(QStringLiteral("wydruk.pdf")));
    SaveResult saved;
    saved.ok = false;
    // Nothing is saved when no page was printed or the scratch file cannot be read; the error then
    // reports either the save failure or the print failure.
    if (pages > 0 && printed.open(QIODevice::ReadOnly))
        saved = saveFileAtomically(target, printed.readAll());
    if (!saved.ok)
        dialogs().error(
            &m_window, pages > 0 ? saveErrorMessage(saved) : QStringLiteral("Nie mogę wydrukować dokumentu !!!"));
}

void PrintJob::registerCommands(CommandRegistry& commands)
{
    const QString file = QStringLiteral("&Plik");
    commands.add({ .name = QStringLiteral("Ustawieniadrukarkiistrony1"),
        .caption = QStringLiteral("Ustawienia drukarki i strony"),
        .handler = QStringLiteral("Ustawieniadrukarkiistrony1Click"),
        .placements = { { file, 400, {}, {}, true } },
        .run = [this] { printerSetupDialog()(printer(), &m_window); } });
    commands.add({ .name = QStringLiteral("Marginesyistylwydruku1"),
        .caption = QStringLiteral("Marginesy i styl wydruku"),
        .handler = QStringLiteral("Marginesyistylwydruku1Click"),
        .placements = { { file, 410 } },
        .run = [this] { showPageSetup(0); } });
    commands.add({ .name = QStringLiteral("Nagwekistopka1"),
        .caption = QStringLiteral("Nagłówek i stopka"),
        .handler = QStringLiteral("Nagwekistopka1Click"),
        .placements = { { file, 420 } },
        .run = [this] { showPageSetup(1); } });
    commands.add({ .name = QStringLiteral("Podgldwydruku1"),
        .caption = QStringLiteral("Podgląd wydruku"),
        .handler = QStringLiteral("Podgldwydruku1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+P")),
        .placements = { { file, 430 }, { kContextMenu, 8400, {}, QStringLiteral("Podgldwydruku2"), true } },
        .run = [this] { showPreview(); } });
    commands.add({ .name = QStringLiteral("Drukuj1"),
        .caption = QStringLiteral("Drukuj"),
        .handler = QStringLiteral("Drukuj1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+P")),
        .placements = { { file, 440 }, { kContextMenu, 8410, {}, QStringLiteral("Drukuj2") } },
        .run = [this] { print(); } });
}

// The job is parented to the window, so the window deletes it and its command handlers cannot
// outlive it.
KALMO_FEATURE(Printing, 630)
{
    (new PrintJob(ctx.window))->registerCommands(ctx.commands);
}

} // namespace kalmo::output
