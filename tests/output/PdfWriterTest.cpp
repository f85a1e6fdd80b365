// Real PDF files written and read back by qpdf, pdfinfo and pdftotext.

#include "output/PdfReaders.h"
#include "output/PdfWriter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::pdf;
using namespace kalmo::test;

namespace
{

// Each line holds its number and Polish letters, so a page check can find it in pdftotext output
// and see that the letters survive.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("wiersz %1 zażółć").arg(i);
    return lines;
}

// The size name must be in the table, because the lookup result is dereferenced.
LayoutOptions options(const char* size = "A4", bool landscape = false)
{
    LayoutOptions o;
    o.page = pageDimensions(*findPageSize(QLatin1String(size)), landscape);
    return o;
}

// Writes into a fresh temporary folder, with labels built from the settings and the optional file
// name. It checks that writePdf succeeded and that qpdf accepts the file, but returns the path
// either way so the caller's checks still run.
QString write(const PdfLayout& layout, DocumentSettings settings = defaultSettings(), const QString& fileName = {})
{
    const QString path = makeTempDir(QStringLiteral("pdf")) + QStringLiteral("/wynik.pdf");
    const WriteOutcome outcome = writePdf(path, layout, settings, labelContext(settings, fileName));
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(qpdfAccepts(path));
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PdfWriter, WritesInformationAndPolishTextReadableByOtherTools)
{
    DocumentSettings settings = defaultSettings();
    settings.title = QStringLiteral("Żółta łódź");
    settings.author = QStringLiteral("Łucja Ćwik");
    settings.subject = QStringLiteral("Próba");
    const QStringList lines = { QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"),
        QStringLiteral("(nawiasy) \\ ukośnik") };
    const QString path = write(PdfLayout::make(lines, options()), settings, QStringLiteral("/dom/łucja/list.txt"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Title")), settings.title);
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Author")), settings.author);
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Subject")), settings.subject);
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Creator")), QStringLiteral("Kalmo NotePad"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Keywords")), QStringLiteral("https://www.brendwick.pl/kalmo"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
    // Only the start is compared, since pdfinfo may print more after the points.
    EXPECT_TRUE(pdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842 pts")));
    const QString text = pdfPageText(path, 1);
    for (const QString& line : lines)
        EXPECT_TRUE(text.contains(line)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/dom/łucja/list.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 1 z 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Plik wykonano w Kalmie")));
}

TEST(PdfWriter, PutsPageBreaksWhereTheLayoutDoes)
{
    const struct {
        const char* size;
        bool landscape;
        int lines;
        int pages;
        const char* pageSize;
    } cases[] = {
        { "A4", false, 43, 2, "595 x 842" },
        { "A4", false, 42, 2, "595 x 842" }, // exactly one page long: a second, empty page
        { "A4", true, 30, 2, "840 x 594" }, // 29 lines per landscape page
        { "Letter", true, 10, 1, "864 x 611" },
    };
    for (const auto& c : cases) {
        const PdfLayout layout = PdfLayout::make(numberedLines(c.lines), options(c.size, c.landscape));
        const QString path = write(layout);
        const std::string name = std::string(c.size) + (c.landscape ? " landscape " : " ") + std::to_string(c.lines);
        EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QString::number(c.pages)) << name;
        EXPECT_TRUE(pdfInfo(path, QStringLiteral("Page size")).startsWith(QLatin1String(c.pageSize))) << name;
        // The expected contents of each page follow the layout's own lines per page, not a fixed
        // number.
        const int perPage = layout.linesPerPage();
        for (int page = 1; page <= c.pages; ++page) {
            const QString text = pdfPageText(path, page);
            // Page n holds lines (n-1)*perPage+1 up to n*perPage, capped at the total. first >
            // last marks the empty page after an exact fit.
            const int first = (page - 1) * perPage + 1;
            const int last = std::min(page * perPage, c.lines);
            for (int line = first; line <= last; ++line)
                EXPECT_TRUE(text.contains(QStringLiteral("wiersz %1 zażółć\n").arg(line))) << name << " line " << line;
            if (first > last)
                EXPECT_FALSE(text.contains(QStringLiteral("wiersz"))) << name << " page " << page;
            else
                EXPECT_FALSE(text.contains(QStringLiteral("wiersz %1 ").arg(last + 1))) << name << " page " << page;
            EXPECT_TRUE(text.contains(QStringLiteral("Strona %1 z %2").arg(page).arg(c.pages))) << name;
        }
    }
}

TEST(PdfWriter, WritesViewerSettingsIntoTheCatalogue)
{
    DocumentSettings settings = defaultSettings();
    // Turns on all four viewer flags, with page layout 2 and page mode 3, which the checks expect
    // as /TwoColumnLeft and /FullScreen.
    settings.hideToolbar = settings.hideMenubar = settings.hideWindowUi = settings.centerWindow = true;
    settings.pageLayout = 2;
    settings.pageMode = 3;
    const QString objects = pdfObjects(write(PdfLayout::make({ QStringLiteral("a") }, options()), settings));
    for (const char* entry : { "/HideToolbar true", "/HideMenubar true", "/HideWindowUI true", "/CenterWindow true",
             "/PageLayout /TwoColumnLeft", "/PageMode /FullScreen" })
        EXPECT_TRUE(objects.contains(QLatin1String(entry))) << entry;
    // With default settings these entries are not written at all, shown here on /HideToolbar.
    const QString plain = pdfObjects(write(PdfLayout::make({ QStringLiteral("a") }, options())));
    EXPECT_FALSE(plain.contains(QLatin1String("/HideToolbar")));
}

TEST(PdfWriter, RefusesMarginsWithoutRoomBeforeWriting)
{
    LayoutOptions o = options();
    // Top and bottom margins of 120 leave no room, so writePdf must refuse before touching the old
    // file.
    o.margins = { .top = 120, .left = 10, .bottom = 120, .right = 10 };
    const PdfLayout layout = PdfLayout::make(numberedLines(5), o);
    const QString path = makeTempDir(QStringLiteral("pdf")) + QStringLiteral("/stary.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stara zawartość");
    old.close();
    const WriteOutcome outcome = writePdf(path, layout, defaultSettings(), {});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, noRoomMessage());
    EXPECT_EQ(readAll(path), QByteArray("stara zawartość"));
}

TEST(PdfWriter, ReportsTheRealReasonOfAFailedWriteAndKeepsTheOldFile)
{
    const PdfLayout layout = PdfLayout::make(numberedLines(3), options());
    // The target sits in a folder that does not exist. The write fails with the generic message,
    // and no file appears.
    const QString missing = makeTempDir(QStringLiteral("pdf")) + QStringLiteral("/nie ma/wynik.pdf");
    const WriteOutcome noFolder = writePdf(missing, layout, defaultSettings(), {});
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.message.startsWith(QStringLiteral("Nie mogę zapisać pliku.")))
        << noFolder.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A folder stands where the file should go: nothing may replace it.
    const QString folder = makeTempDir(QStringLiteral("pdf")) + QStringLiteral("/katalog.pdf");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/w środku")));
    const WriteOutcome onFolder = writePdf(folder, layout, defaultSettings(), {});
    EXPECT_FALSE(onFolder.ok);
    EXPECT_TRUE(onFolder.message.contains(QStringLiteral("Wystąpił błąd nr"))) << onFolder.message.toStdString();
    // The folder and its content are still there after the failed write.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/w środku")).isDir());
}

TEST(PdfWriter, TabsBecomeSpacesToTheDocumentsTabStopsInLayoutAndFile)
{
    const struct {
        QString line;
        int tabWidth;
        QString expected;
    } cases[] = {
        { QStringLiteral("\tx"), 4, QStringLiteral("    x") },
        { QStringLiteral("ab\tc"), 4, QStringLiteral("ab  c") },
        { QStringLiteral("abcd\te"), 4, QStringLiteral("abcd    e") },
        { QStringLiteral("a\t\tb"), 3, QStringLiteral("a     b") },
        { QStringLiteral("bez tabulatora"), 8, QStringLiteral("bez tabulatora") },
        { QStringLiteral("\t"), 0, QStringLiteral(" ") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandTabs(c.line, c.tabWidth), c.expected) << c.line.toStdString();

    LayoutOptions o = options();
    o.tabWidth = 4;
    o.font = Font::CourierNew;
    // In fixed-width Courier New at tab width 4, "Źdźbło" (6 characters) pads with two spaces to
    // column 8, and "Tab" ends at 11 and pads with one space to 12.
    const PdfLayout layout = PdfLayout::make({ QStringLiteral("Źdźbło\tTab\tpo"), QStringLiteral("\tkoniec") }, o);
    // The preview shows the layout's lines; the file must read the same.
    EXPECT_EQ(layout.pageLines(0), QStringList({ QStringLiteral("Źdźbło  Tab po"), QStringLiteral("    koniec") }));
    // pdftotext gives a run of spaces as one; the indent of a line shows as its own position.
    const QString text = pdfPageText(write(layout), 1);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Źdźbło +Tab +po")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n +koniec")))) << text.toStdString();
    // No tab character reaches the file.
    EXPECT_FALSE(text.contains(QLatin1Char('\t')));
}
