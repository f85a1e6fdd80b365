// Printing through QPrinter to a PDF file, read back with pdfinfo and pdftotext: header and
// footer macros expanded on every page, page count and range, wrapping and line numbers.

#include "output/ui/PrintEngine.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::output;

namespace
{

// Runs an external tool and returns its standard output; a tool that runs past 60 seconds or exits
// non-zero fails the test, but whatever output there is is still returned.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line; -1 means no such line was found.
int pdfPages(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), { pdf });
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// The text of every page, in order.
QStringList pdfPageTexts(const QString& pdf)
{
    // pdftotext ends each page with a form feed, so splitting on it leaves one empty piece after
    // the last page, which is dropped below.
    QStringList pages = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Joins with CR LF so the editor loads real separate lines; the word can be swapped for any text,
// such as a line of code.
QString numberedLines(int count, const QString& word = QStringLiteral("wiersz"))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 %2").arg(word).arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

class PrintEngine : public test::MainWindowFixture
{
protected:
    // Prints A4 to a PDF file in a fresh temp folder, with a title that has diacritics so the
    // header's title can be found in the text.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow();
        pdf = test::makeTempDir() + QStringLiteral("/wydruk.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.settings().title = QStringLiteral("/dom/Zażółć.txt");
    }

    // Prints the editor's text and returns how many pages were printed, which is compared with the
    // PDF's own count.
    int print() { return printer.printRange(editor().widget()); }

    DocumentPrinter printer;
    QString pdf;
};

} // namespace

TEST_F(PrintEngine, EveryPageCarriesTheDefaultHeaderAndFooterWithMacrosExpanded)
{
    editor().loadText(numberedLines(200));
    const int printed = print();
    const int pages = pdfPages(pdf);
    ASSERT_GT(pages, 2);
    EXPECT_EQ(printed, pages);
    const QStringList texts = pdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    const QLocale locale;
    for (int page = 1; page <= pages; ++page) {
        const QString& t = texts.at(page - 1);
        SCOPED_TRACE(page);
        // Both numbers of the page macro must be expanded on every page, counting from 1 up to the
        // total.
        EXPECT_TRUE(t.contains(QStringLiteral("Strona: %1 z %2").arg(page).arg(pages))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("/dom/Zażółć.txt")));
        EXPECT_TRUE(t.contains(QStringLiteral("Data i czas wydruku:")));
        EXPECT_TRUE(t.contains(locale.toString(QDate::currentDate(), QLocale::ShortFormat)));
        EXPECT_TRUE(t.contains(QStringLiteral("Otwarte i wydrukowane za pomocą Kalmo'a")));
        // A '$' left anywhere would mean a macro was printed unexpanded.
        EXPECT_FALSE(t.contains(QLatin1Char('$')));
    }
    EXPECT_TRUE(texts.first().contains(QRegularExpression(QStringLiteral("\\bwiersz 1\\b"))));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("wiersz 200")));
    // Every line printed once, in order, across the pages.
    const QString all = texts.join(QLatin1Char('\n'));
    int at = 0;
    for (int i = 1; i <= 200; ++i) {
        // Each search starts where the last match ended, so the lines must appear in order; \b
        // keeps "wiersz 1" from matching inside "wiersz 10" or "wiersz 100".
        const auto m = QRegularExpression(QStringLiteral("\\bwiersz %1\\b").arg(i)).match(all, at);
        ASSERT_TRUE(m.hasMatch()) << i;
        at = static_cast<int>(m.capturedEnd());
    }
}

TEST_F(PrintEngine, PageRangeOfThePrinterIsHonoured)
{
    editor().loadText(numberedLines(200));
    // Only page 2 is printed, yet its footer still counts all pages, hence "z" followed by a digit
    // of 3 or more.
    printer.setFromTo(2, 2);
    EXPECT_EQ(print(), 1);
    ASSERT_EQ(pdfPages(pdf), 1);
    const QString t = pdfPageTexts(pdf).first();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Strona: 2 z [3-9]"))));
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\bwiersz 1\\b"))));
}

TEST_F(PrintEngine, WrappingLineNumbersAndAnUntitledDocument)
{
    const QString longLine
        = QStringLiteral("początek ") + QString(QStringLiteral("słowo ")).repeated(60) + QStringLiteral("KONIEC");
    // Sixty repeats put "KONIEC" far past the right margin, so it is printed only when long lines
    // wrap.
    editor().loadText(longLine + QStringLiteral("\r\ndruga"));
    printer.settings().title.clear();
    printer.settings().lineNumbers = true;
    print();
    QString t = pdfPageTexts(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(QStringLiteral("KONIEC")));
    // With line numbers on, the second line starts with its number 2.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\b2\\s+druga"))));
    // An untitled document prints an empty title and no macro name.
    EXPECT_FALSE(t.contains(QStringLiteral("$TITLE$")));

    printer.settings().wrap = false;
    printer.settings().lineNumbers = false;
    print();
    t = pdfPageTexts(pdf).join(QLatin1Char('\n'));
    // With wrapping off, the end of the long line is cut away, while the short second line still
    // prints, now without its number.
    EXPECT_FALSE(t.contains(QStringLiteral("KONIEC")));
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\b2\\s+druga"))));
    EXPECT_TRUE(t.contains(QStringLiteral("druga")));
}

namespace
{

// A page drawn at 100 dpi on A4, as the preview draws it.
QImage drawnPage(QsciScintillaBase* editor, const PrintSettings& settings, int page)
{
    // 827 x 1169 pixels is A4 (210 x 297 mm) at 100 dpi; 100 / 0.0254 is about 3937 dots per
    // metre, rounded by the + 0.5.
    const int dpi = 100;
    const QSize paper(827, 1169);
    QImage image(paper, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    PageRenderer renderer(editor, settings);
    QPainter p(&image);
    renderer.paginate(p, paper);
    renderer.drawPage(p, paper, page);
    return image;
}

// Counts pixels whose strongest and weakest colour channels differ by more than 40, so white, grey
// and black never count, only coloured ink.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() }) > 40)
                ++count;
        }
    return count;
}

// The leftmost column with ink between the header and the footer.
int leftmostInk(const QImage& image)
{
    // Scans column by column from the left and returns the first column with a dark pixel,
    // skipping 200 rows at the top and bottom; -1 means no ink at all.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 200; y < image.height() - 200; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

TEST_F(PrintEngine, ColoursFollowTheSwitchesAndMirrorMarginsSwapOnFacingPages)
{
    const QString path = test::makeTempDir() + QStringLiteral("/kod.cpp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(numberedLines(120, QStringLiteral("int x = 1; // komentarz")).toUtf8());
    }
    window->documents().open(path, false);
    PrintSettings s;
    // With the default settings the page shows more than 100 coloured pixels; with colours off it
    // shows none.
    EXPECT_GT(colouredPixels(drawnPage(editor().widget(), s, 1)), 100);
    s.colors = false;
    EXPECT_EQ(colouredPixels(drawnPage(editor().widget(), s, 1)), 0);

    // Left 40 mm, right 10 mm: the text of a facing page starts 30 mm further left.
    s.margins.setMillimetres(MarginField::Left, 40);
    s.margins.setMillimetres(MarginField::Right, 10);
    const int odd = leftmostInk(drawnPage(editor().widget(), s, 1));
    // Without mirroring, even pages use the same left margin as odd ones.
    EXPECT_EQ(leftmostInk(drawnPage(editor().widget(), s, 2)), odd);
    s.margins.mirror = true;
    const int facing = leftmostInk(drawnPage(editor().widget(), s, 2));
    // With mirroring, page 2 uses the 10 mm margin on the left: 30 mm at 100 dpi is 30 * 100 /
    // 25.4, about 118 pixels, within 3.
    EXPECT_NEAR(odd - facing, 30 * 100 / 25.4, 3);
}
