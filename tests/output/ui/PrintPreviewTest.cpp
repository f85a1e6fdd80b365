// The print preview and the print command: page moves and their enabling, zoom by menu and mouse,
// monochrome, a 10 000-page document shown at once and laid out in slices, and printing through
// the print dialog to a PDF file.

#include "output/ui/PrintEngine.h"
#include "output/ui/PrintJob.h"
#include "output/ui/PrintPreviewWindow.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::output;

namespace
{

// Drives the print preview and the print commands on a started main window. Each test loads text
// into the editor, starts the preview on the editor widget, and then checks the page actions, the
// zoom, the colour settings or the printed output. The fixture takes the window's PrintJob in
// SetUp and keeps that job's preview, so one job and one preview serve each test. Call start()
// before reading pages, and call finishLayout() before relying on pageCount(), because layout can
// still be running after start() returns. Printing is checked by replacing the static print dialog
// hook and reading the PDF back with external tools.
QString manyLines(int count)
{
    QString text;
    text.reserve(count * 12);
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("linia ");
        text += QString::number(i);
        if (i < count)
            text += QStringLiteral("\r\n");
    }
    return text;
}

class PrintPreview : public test::MainWindowFixture
{
protected:
    // The window must exist before PrintJob::of is given it. A missing job ends the test through
    // ASSERT, before preview is dereferenced.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow();
        job = PrintJob::of(window.get());
        ASSERT_NE(job, nullptr);
        preview = &job->preview();
        // Gives the preview a fixed size before any test lays out or measures pages.
        preview->resize(800, 900);
    }

    // Both helpers look actions up by name, so the strings passed in must match the preview's own
    // action names exactly.
    bool enabled(const char* name) { return preview->action(QString::fromLatin1(name))->isEnabled(); }
    void trigger(const char* name) { preview->action(QString::fromLatin1(name))->trigger(); }

    PrintJob* job = nullptr;
    PrintPreviewWindow* preview = nullptr;
};

} // namespace

// A one-page document must leave all four moves disabled. The 200-line document needs at least
// three pages, so that page 2 is a middle page with every move enabled.
TEST_F(PrintPreview, PageMovesEnableTheirButtons)
{
    editor().loadText(QStringLiteral("jedna strona"));
    preview->start(editor().widget());
    // A single short page is fully laid out when start() returns, unlike the large document in the
    // later test.
    EXPECT_TRUE(preview->layoutDone());
    for (const char* name : { "FirstCmd", "PrevCmd", "NextCmd", "LastCmd" })
        EXPECT_FALSE(enabled(name)) << name;
    // Status field 2 holds the page counter, as " Strona: current z total".
    EXPECT_EQ(preview->statusText(2), " Strona: 1 z 1");
    EXPECT_FALSE(preview->pageImage().isNull());

    editor().loadText(manyLines(200));
    preview->start(editor().widget());
    // Completes the layout so that pageCount() is the final total before LastCmd is compared with
    // it.
    preview->finishLayout();
    const int pages = preview->pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_FALSE(enabled("FirstCmd"));
    EXPECT_TRUE(enabled("NextCmd"));
    trigger("NextCmd");
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_TRUE(enabled("FirstCmd") && enabled("PrevCmd") && enabled("NextCmd") && enabled("LastCmd"));
    trigger("LastCmd");
    EXPECT_EQ(preview->currentPage(), pages);
    // On the last page only the backward moves remain enabled.
    EXPECT_FALSE(enabled("NextCmd") || enabled("LastCmd"));
    EXPECT_EQ(preview->statusText(2), QStringLiteral(" Strona: %1 z %1").arg(pages));
    trigger("FirstCmd");
    EXPECT_EQ(preview->currentPage(), 1);
}

TEST_F(PrintPreview, ZoomByMenuAndMouse)
{
    editor().loadText(manyLines(10));
    preview->start(editor().widget());
    EXPECT_EQ(preview->zoomMode(), PrintPreviewWindow::ZoomMode::WholePage);
    // Each case sets a zoom, presses the page with one button, and expects percent mode with the
    // given result. A left press goes from whole page to 100, doubles 200 to 400, and stays at
    // 400. A right press keeps 25 at 25 and halves 50 to 25. A middle press halves 100 to 50.
    const struct {
        PrintPreviewWindow::ZoomMode mode;
        int percent;
        Qt::MouseButton button;
        int after;
    } cases[] = {
        { PrintPreviewWindow::ZoomMode::WholePage, 0, Qt::LeftButton, 100 },
        { PrintPreviewWindow::ZoomMode::Percent, 200, Qt::LeftButton, 400 },
        { PrintPreviewWindow::ZoomMode::Percent, 400, Qt::LeftButton, 400 },
        { PrintPreviewWindow::ZoomMode::Percent, 25, Qt::RightButton, 25 },
        { PrintPreviewWindow::ZoomMode::Percent, 50, Qt::RightButton, 25 },
        { PrintPreviewWindow::ZoomMode::Percent, 100, Qt::MiddleButton, 50 },
    };
    for (const auto& c : cases) {
        preview->setZoom(c.mode, c.percent);
        preview->pagePressed(c.button);
        EXPECT_EQ(preview->zoomMode(), PrintPreviewWindow::ZoomMode::Percent);
        EXPECT_EQ(preview->zoomPercent(), c.after) << c.percent;
    }
    // The shown page grows with the scale.
    preview->setZoom(PrintPreviewWindow::ZoomMode::Percent, 50);
    // The width at 50% is measured first. At 100% it should be twice that, within two pixels of
    // rounding.
    const int half = preview->pageImage().width();
    preview->setZoom(PrintPreviewWindow::ZoomMode::Percent, 100);
    EXPECT_NEAR(preview->pageImage().width(), 2 * half, 2);
}

TEST_F(PrintPreview, MonochromeLastsUntilTheNextPageSetupStore)
{
    editor().loadText(manyLines(10));
    // A reference to the printer's settings, so the changes made by the preview's action are read
    // directly.
    PrintSettings& s = job->printer().settings();
    s.color = Qt::yellow;
    preview->start(editor().widget());
    // Turning colour off must clear the colours flag and replace the yellow set above with white.
    trigger("ShowColor");
    EXPECT_FALSE(s.colors);
    EXPECT_EQ(s.color, QColor(Qt::white));
    trigger("LastCmd");
    EXPECT_FALSE(enabled("ShowColor"));
}

// 600 000 lines at about 55 a page give more than 10 000 pages.
TEST_F(PrintPreview, TenThousandPagesShowTheFirstPageAtOnce)
{
    // About 55 lines a page with the default margins and font.
    editor().loadText(manyLines(600000));
    QElapsedTimer shown;
    shown.start();
    preview->start(editor().widget());
    const qint64 firstPage = shown.elapsed();
    // start() must return within two seconds with the first page drawn and the layout unfinished.
    // NextCmd is already enabled because more pages are known to follow.
    EXPECT_LT(firstPage, 2000);
    EXPECT_FALSE(preview->pageImage().isNull());
    EXPECT_FALSE(preview->layoutDone());
    EXPECT_TRUE(enabled("NextCmd"));
    QElapsedTimer all;
    all.start();
    preview->finishLayout();
    // Timings are printed for information only; nothing checks them.
    std::printf("first page %lld ms, whole layout %lld ms, %d pages\n", static_cast<long long>(firstPage),
        static_cast<long long>(all.elapsed()), preview->pageCount());
    EXPECT_GE(preview->pageCount(), 10000);
    trigger("LastCmd");
    EXPECT_EQ(preview->currentPage(), preview->pageCount());
}

TEST_F(PrintPreview, PrintCommandWritesTheChosenFileWithTheTitleAndRange)
{
    // Writes a 200-line file and opens it as a document, so the printed header can name the file's
    // path.
    const QString dir = test::makeTempDir();
    const QString document = dir + QStringLiteral("/raport.txt");
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(manyLines(200).toUtf8());
    }
    window->documents().open(document, false);
    const QString pdf = dir + QStringLiteral("/raport wydruk.pdf");
    bool asked = false;
    // Stands in for the print dialog. It checks that a file name is already offered, sends the
    // output to the PDF, and asks for pages 2 to 3. Returning true stands for accepting the
    // dialog.
    PrintJob::printDialog() = [&](QPrinter& printer, QWidget*, bool) {
        asked = true;
        // Print to file is offered ticked.
        EXPECT_FALSE(printer.outputFileName().isEmpty());
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    ASSERT_TRUE(run("Drukuj1"));
    // Cleared at once, so later prints do not call a lambda that captures this test's locals.
    PrintJob::printDialog() = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_EQ(job->printer().docName(), document);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(60000));
    // The text extractor ends each page with a form feed. Splitting on it and skipping empty parts
    // gives one string per printed page, so the range 2 to 3 yields exactly two strings.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // The header numbers the pages within the whole document, and it carries the document's path.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Strona: 2 z \\d"))));
    EXPECT_TRUE(pages[0].contains(document));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Strona: 3 z \\d"))));
    // Nothing was left beside the file.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Printing from the preview prints every page, whatever range the dialog was given.
    preview->start(editor().widget());
    preview->finishLayout();
    const int all = preview->pageCount();
    // The printer still holds the PDF name from the dialog, so this print overwrites that file,
    // and pdfinfo must report every laid-out page.
    trigger("PrintCmd");
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(all))))
        << infoText.toStdString();
}

TEST_F(PrintPreview, AFailedPrintLeavesEveryLaterPrintWorking)
{
    editor().loadText(manyLines(120));
    // Printing from the preview with nothing to print to fails...
    job->printer().setOutputFormat(QPrinter::PdfFormat);
    job->printer().setOutputFileName(QString());
    preview->start(editor().widget());
    trigger("PrintCmd");
    EXPECT_EQ(dialogs().messageTexts(), QStringList { QStringLiteral("Nie mogę wydrukować dokumentu !!!") });
    // Closes the preview, and the reset clears the recorded messages so the checks below see only
    // those from the next prints.
    preview->done(0);
    dialogs().reset();
    // ...and the next two prints of the run, to PDF files, both work.
    const QString dir = test::makeTempDir();
    // Prints twice in a row, each time with its own dialog hook naming a different file.
    for (const QString& name : { QStringLiteral("pierwszy.pdf"), QStringLiteral("drugi.pdf") }) {
        SCOPED_TRACE(name.toStdString());
        PrintJob::printDialog() = [&](QPrinter& printer, QWidget*, bool) {
            printer.setOutputFileName(dir + QLatin1Char('/') + name);
            return true;
        };
        ASSERT_TRUE(run("Drukuj1"));
        PrintJob::printDialog() = nullptr;
        EXPECT_TRUE(dialogs().messageTexts().isEmpty()) << dialogs().messageTexts().join('\n').toStdString();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), { dir + QLatin1Char('/') + name });
        ASSERT_TRUE(info.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Pages:")));
    }
}

TEST_F(PrintPreview, TheCommandShowsThePreviewWithTheEditorsPageColour)
{
    editor().loadText(manyLines(100));
    editor().setColours(QColor(0x10, 0x20, 0x30), Qt::white, Qt::blue, Qt::white);
    bool seen = false;
    // The command does not return while the preview is shown. A zero-delay timer therefore runs
    // the checks inside the preview's event loop, then closes it with CloseCmd so that run() can
    // return.
    QTimer::singleShot(0, [&] {
        seen = preview->isVisible() && preview->currentPage() == 1 && preview->pageCount() >= 1;
        // A pixel near the corner must show the page colour, the first colour given to the editor.
        EXPECT_EQ(preview->pageImage().pixelColor(2, 2), QColor(0x10, 0x20, 0x30));
        trigger("CloseCmd");
    });
    ASSERT_TRUE(run("Podgldwydruku1"));
    EXPECT_TRUE(seen);
    // After closing, the printer settings keep the editor's page colour and an empty title.
    EXPECT_EQ(job->printer().settings().color, QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(job->printer().settings().title.isEmpty());
    // Closed, it holds no pages.
    EXPECT_EQ(preview->pageCount(), 0);
}
