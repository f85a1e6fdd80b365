// kalmo-text pdf writes the PDF the window writes; read back by qpdf, pdfinfo and pdftotext.

#include "output/PdfReaders.h"
#include "support/KalmoText.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kalmo::test;

namespace
{

// Always writes to notatka.txt in the given folder. The bytes are written raw, so the Windows-1250
// text stays undecoded until the tool reads it.
QString writeInput(const QString& folder, const QByteArray& bytes)
{
    const QString path = folder + QStringLiteral("/notatka.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(PdfCli, WritesWithTheWindowsDefaults)
{
    freshSettings();
    const QString folder = makeTempDir(QStringLiteral("pdfcli"));
    // Windows-1250 input with Polish letters, one line more than an A4 page holds.
    QByteArray text = "Pierwsza linia \xbf\xf3\xb3\x74\x61\r\n"; // "żółta"
    // The loop gives 43 lines in all, each ending in CRLF. The final CRLF yields a 44th, empty
    // line.
    for (int i = 2; i <= 43; ++i)
        text += "linia " + QByteArray::number(i) + "\r\n";
    const QString input = writeInput(folder, text);
    const QString out = folder + QStringLiteral("/wynik.pdf");
    // The title and author contain non-ASCII letters. They are read back from the PDF metadata
    // through pdfInfo.
    const CliResult r = runKalmoText({ QStringLiteral("pdf"), QStringLiteral("--title"), QStringLiteral("Próba"),
        QStringLiteral("--author"), QStringLiteral("Ścibor"), QStringLiteral("-o"), out, input });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // This is an assertion rather than an expectation, so the later readers never run on a file
    // that qpdf rejects.
    ASSERT_TRUE(qpdfAccepts(out));
    EXPECT_EQ(pdfInfo(out, QStringLiteral("Title")), QStringLiteral("Próba"));
    EXPECT_EQ(pdfInfo(out, QStringLiteral("Author")), QStringLiteral("Ścibor"));
    EXPECT_EQ(pdfInfo(out, QStringLiteral("Pages")), QStringLiteral("2")); // 44 lines with the last, empty one
    // 595 x 842 points is A4.
    EXPECT_TRUE(pdfInfo(out, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")));
    const QString first = pdfPageText(out, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Pierwsza linia żółta")));
    EXPECT_TRUE(first.contains(QStringLiteral("linia 42\n")));
    // The page text includes the input's absolute path, not the path as it was given on the
    // command line.
    EXPECT_TRUE(first.contains(QFileInfo(input).absoluteFilePath()));
    EXPECT_TRUE(first.contains(QStringLiteral("Strona 1 z 2")));
    EXPECT_TRUE(pdfPageText(out, 2).contains(QStringLiteral("linia 43\n")));
}

TEST(PdfCli, TakesPageFontMarginsAndLabelOptions)
{
    freshSettings();
    const QString folder = makeTempDir(QStringLiteral("pdfcli"));
    const QString out = folder + QStringLiteral("/wynik.pdf");
    // There are 30 LF-ended lines, read from standard input because no file is named.
    QByteArray text;
    for (int i = 1; i <= 30; ++i)
        text += "wiersz " + QByteArray::number(i) + "\n";
    const CliResult r = runKalmoText(
        { QStringLiteral("pdf"), QStringLiteral("--page-size"), QStringLiteral("Letter"), QStringLiteral("--landscape"),
            QStringLiteral("--font"), QStringLiteral("courier"), QStringLiteral("--font-size"), QStringLiteral("10"),
            QStringLiteral("--margins"), QStringLiteral("20,30,20,30"), QStringLiteral("--header"),
            QStringLiteral("0,8,0"), QStringLiteral("--footer"), QStringLiteral("0,0,0"), QStringLiteral("-o"), out },
        text);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_TRUE(qpdfAccepts(out));
    EXPECT_TRUE(pdfInfo(out, QStringLiteral("Page size")).startsWith(QStringLiteral("864 x 611")));
    // (611 - 105 - 105) / 14 = 28 lines per page.
    EXPECT_EQ(pdfInfo(out, QStringLiteral("Pages")), QStringLiteral("2"));
    const QString second = pdfPageText(out, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("wiersz 29")));
    // With the header and footer settings given above, page 2 carries the "-= 2 =-" label and
    // lacks the "Plik wykonano" text.
    EXPECT_TRUE(second.contains(QStringLiteral("-= 2 =-")));
    EXPECT_FALSE(second.contains(QStringLiteral("Plik wykonano")));
    // pdffonts lists the fonts in the file. --font courier must bring in Courier.
    const QString fonts = runTool(QStringLiteral("pdffonts"), { out }).out;
    EXPECT_TRUE(fonts.contains(QStringLiteral("Courier"))) << fonts.toStdString();
}

TEST(PdfCli, RefusesBadOptionsAndMarginsWithoutRoom)
{
    freshSettings();
    const QString folder = makeTempDir(QStringLiteral("pdfcli"));
    const QString out = folder + QStringLiteral("/wynik.pdf");
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        { { QStringLiteral("--page-size"), QStringLiteral("A11") }, 2, "Nieznany rozmiar strony" },
        { { QStringLiteral("--font"), QStringLiteral("comic") }, 2, "Nieznana czcionka" },
        { { QStringLiteral("--font-size"), QStringLiteral("13") }, 2, "Nieznany rozmiar czcionki" },
        { { QStringLiteral("--margins"), QStringLiteral("10,10,10") }, 2, "--margins" },
        { { QStringLiteral("--margins"), QStringLiteral("0,10,10,10") }, 2, "--margins" },
        { { QStringLiteral("--header"), QStringLiteral("0,12,0") }, 2, "--header" },
        { { QStringLiteral("--wrap"), QStringLiteral("--no-wrap") }, 2, "--no-wrap" },
        { { QStringLiteral("--page-size"), QStringLiteral("A10"), QStringLiteral("--margins"),
              QStringLiteral("10,20,10,20") },
            1, "Marginesy są większe niż strona" },
    };
    for (const auto& c : cases) {
        const CliResult r = runKalmoText(
            QStringList { QStringLiteral("pdf") } + c.args + QStringList { QStringLiteral("-o"), out }, "tekst\n");
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // The out path is never created, whether the run fails at parsing or at layout.
        EXPECT_FALSE(QFileInfo::exists(out)) << c.args.join(' ').toStdString();
    }
    // Without -o the PDF is refused with status 2, and the message names -o, rather than being
    // written to stdout.
    const CliResult noOutput = runKalmoText({ QStringLiteral("pdf") }, "tekst\n");
    EXPECT_EQ(noOutput.status, 2);
    EXPECT_TRUE(noOutput.err.contains(QStringLiteral("-o")));
}
