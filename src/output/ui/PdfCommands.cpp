// "Zapisz jako PDF" of "&Plik": the opening question, the optional removal of diacritics and
// tabs, and the PDF window, made once per main window and shown modally for each use.

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "output/ui/PdfWindow.h"
#include "textops/Conversions.h"
#include "textops/ui/TextOperationFrame.h"

#include <QPointer>

namespace kalmo
{

namespace
{

QString openingQuestion()
{
    return QStringLiteral(
        "Właśnie uruchamiasz kreatora plików PDF. Generowanie podglądu pliku PDF trwa kilka minut w zależności od "
        "ilości linii i znaków w dokumencie który zapisujesz jako PDF. Przed przystąpieniem do konwersji musisz "
        "wiedzieć że ...\r\rUWAGA !!!\rDokument który konwertujesz na PDF nie może zawierać polskich znaków oraz "
        "znaku TAB, zostaną one wyświetlone jako inne zupełnie niezrozumiałe znaki co może utrudnić odczyt "
        "stworzonego pliku PDF.\rKliknięcie na przycisk TAK spowoduje usunięcie \"ogonków\", zmianę TAB na spacje i "
        "uruchomienie kreatora PDF,\rKliknięcie na NIE uruchomi kreatora PDF z zawartością taką jaka jest w "
        "dokumencie nie dokonując zmian w zawartości,\rKliknięcie na Anuluj przerwie proces tworzenia pliku PDF");
}

const QString kBusySuffix = QStringLiteral(
    "   trwa generowanie podglądu pliku PDF, może to potrwać kilka minut w zależności od ilości linii ...");

// Yes converts the whole text first and then opens the PDF window, No opens it with the text
// unchanged, and any other answer, Cancel included, returns without opening anything.
void saveAsPdf(MainWindow& window, QPointer<PdfWindow>& pdfWindow)
{
    const Answer answer = dialogs().message(&window,
        { QStringLiteral("UWAGA !!!"), openingQuestion(), MessageIcon::Warning,
            Answer::Yes | Answer::No | Answer::Cancel });
    if (answer == Answer::Yes) {
        const int tabWidth = window.tabWidth();
        runTextOperation(window,
            { .busyCaption = kBusyConverting,
                .wholeText = true,
                .transform = [tabWidth](const QString& in, const Progress& p) {
                    // Diacritics are removed before tabs become spaces, and both steps report to
                    // the same progress object; the tab width is read once, before the operation
                    // runs.
                    return textops::tabsToSpaces(textops::removeDiacritics(in, p), tabWidth, p);
                } });
    } else if (answer != Answer::No) {
        return;
    }
    // The window is made on first use and then reused for each later export; the QPointer turns
    // null if that window is destroyed, and a new one is then made here.
    if (!pdfWindow) {
        // Not a child: the main window is disabled while the PDF window is open.
        pdfWindow = new PdfWindow(nullptr);
        keepUntilDestroyed(pdfWindow, &window);
    }
    // The plain caption is kept so it can be put back after exec returns, however the PDF window
    // was closed; the main window stays disabled for the whole modal run.
    const QString caption = window.windowTitle();
    window.setCaption(caption + kBusySuffix);
    window.setEnabled(false);
    // The editor's lines are read only after runTextOperation has returned, so the PDF window is
    // given the text as that operation left it.
    pdfWindow->prepare(window.editor().lines(), window.fileName(), window.tabWidth());
    pdfWindow->exec();
    window.setEnabled(true);
    window.setCaption(caption);
}

} // namespace

KALMO_FEATURE(PdfExport, 640)
{
    MainWindow& w = ctx.window;
    // The QPointer sits on the heap so the command's lambda can share it for the main window's
    // life, and it is deleted when the main window is destroyed.
    auto* pdfWindow = new QPointer<PdfWindow>;
    QObject::connect(&w, &QObject::destroyed, [pdfWindow] { delete pdfWindow; });
    ctx.commands.add({ .name = QStringLiteral("ZapiszjakoPDF1"),
        .caption = QStringLiteral("Zapisz jako PDF"),
        .handler = QStringLiteral("ZapiszjakoPDF1Click"),
        .placements = { { QStringLiteral("&Plik"), 140 } },
        .run = [&w, pdfWindow] { saveAsPdf(w, *pdfWindow); } });
}

} // namespace kalmo
