#pragma once
// The main window's print job (`SynEditPrint`) and its five commands of "&Plik": printer setup,
// the page-setup dialog on either page, preview and print. The job's settings live in memory for
// the run; the printer, the page-setup dialog and the preview window are created at their first
// use (a printer asks the print system for its defaults) and kept.

#include <QObject>
#include <functional>

class QPrinter;
class QWidget;

namespace kalmo
{
class MainWindow;
class CommandRegistry;
} // namespace kalmo

namespace kalmo::output
{

class DocumentPrinter;
class PageSetupDialog;
class PrintPreviewWindow;

class PrintJob : public QObject
{
    Q_OBJECT
public:
    explicit PrintJob(MainWindow& window);
    ~PrintJob() override;

    /// The job of a main window; nullptr when it has none.
    static PrintJob* of(const QObject* window);

    void registerCommands(CommandRegistry& commands);

    DocumentPrinter& printer();
    PageSetupDialog& pageSetup();
    PrintPreviewWindow& preview();

    /// "Marginesy i styl wydruku" (page 0) and "Nagłówek i stopka" (page 1).
    void showPageSetup(int page);
    void showPreview();
    void print();

    /// The system's print dialog (true: print) and printer-setup dialog; tests replace them.
    static std::function<bool(QPrinter& printer, QWidget* parent, bool hasSelection)>& printDialog();
    static std::function<void(QPrinter& printer, QWidget* parent)>& printerSetupDialog();

private:
    /// Attaches the editor: the title and, for a preview, the page colour of the editor.
    void attach(bool forPreview);
    /// Prints lines [from, to] (negative: all) on the printer as it is set; a PDF file is written
    /// whole or not at all. Failures are shown.
    void printLines(int from, int to);

    MainWindow& m_window;
    DocumentPrinter* m_printer = nullptr;
    PageSetupDialog* m_pageSetup = nullptr;
    PrintPreviewWindow* m_preview = nullptr;
};

} // namespace kalmo::output
