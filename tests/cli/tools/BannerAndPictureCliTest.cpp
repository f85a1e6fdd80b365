/*
 * Runs the kalmo text tool's figlet, fonts and pic2ascii commands as child processes through
 * runKalmoText, and checks the exit status, standard output and error text of each run. Figlet
 * output is compared with golden files read from kGolden. The pic2ascii tests first write small
 * pictures into a fresh temporary folder and then read them back through the tool. Each failing
 * case expects empty standard output, with status 2 for a rejected option and status 1 for a font
 * or file the command cannot use.
 */
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using kalmo::test::readFile;

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{
// Golden files sit in the tools folder beside the tests. The path is joined at compile time from
// KALMO_TEST_DIR, and the trailing slash lets file names be appended directly.
const QString kGolden = QStringLiteral(KALMO_TEST_DIR "/../../tools/golden/");

} // namespace

TEST(FigletCli, DrawsFileOrStandardInputAsInserted)
{
    // The file-argument path is checked against a full golden rendering. The standard-input path
    // below is checked only by its first row, and it uses a different font, spacing and interline.
    const auto fromFile = runKalmoText({ "figlet", "--font", "standard", kGolden + "figlet-input.txt" });
    EXPECT_EQ(fromFile.status, 0) << fromFile.err.toStdString();
    EXPECT_EQ(fromFile.out, readFile(kGolden + "figlet-standard.txt"));

    const auto big = runKalmoText(
        { "figlet", "--font", "big", "--spacing", "2", "--interline", "1" }, readFile(kGolden + "figlet-input.txt"));
    EXPECT_EQ(big.status, 0);
    EXPECT_TRUE(big.out.startsWith("  _  __              _  ")) << big.out.left(80).toStdString();

    // With the term font the one row comes out as "a b ". Then --interline 2 adds two empty lines,
    // and every line ends with CR LF.
    const auto one = runKalmoText({ "figlet", "--font", "term", "--interline", "2" }, "ab\n");
    EXPECT_EQ(one.text(), QStringLiteral("a b \r\n\r\n\r\n"));
}

TEST(FigletCli, ReportsFontAndOptionErrors)
{
    // Each row pairs the arguments with the expected status and a fragment of the error text.
    // Standard input is fed "x", so a command that ran by mistake would print something and fail
    // the empty-output check.
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        { { "figlet", "--font", "no-such-font" }, 1, "Czcionka 'no-such-font' została usunięta !!!" },
        { { "figlet" }, 2, "--font" },
        { { "figlet", "--font", "standard", "--spacing", "0" }, 2, "--spacing" },
        { { "figlet", "--font", "standard", "--interline", "11" }, 2, "--interline" },
        { { "figlet", "--font", "standard", "--spacing", "x" }, 2, "--spacing" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args, "x");
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(FigletCli, ListsTheShippedFonts)
{
    const auto r = runKalmoText({ "fonts" });
    EXPECT_EQ(r.status, 0);
    // Font names come one per line. They must be in case-insensitive alphabetical order, not plain
    // code-unit order.
    const QStringList names = r.text().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(names.contains(QStringLiteral("standard")));
    EXPECT_TRUE(names.contains(QStringLiteral("big")));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
}

TEST(PictureCli, ConvertsAtTheGivenScale)
{
    const QString dir = test::makeTempDir(QStringLiteral("pic"));
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(qRgb(51, 153, 51)); // palette index 65: "A"
    img.setPixel(3, 1, qRgb(204, 255, 51)); // index 185: "ą"
    ASSERT_TRUE(img.save(dir + "/p.png"));

    // At scale 100 each pixel becomes two characters. So the 4 by 2 picture gives two rows of
    // eight, and only the last two characters of the second row come from the changed pixel.
    const auto full = runKalmoText({ "pic2ascii", "--scale", "100", dir + "/p.png" });
    EXPECT_EQ(full.status, 0) << full.err.toStdString();
    EXPECT_EQ(full.text(), QStringLiteral("AAAAAAAA\r\nAAAAAAąą\r\n"));

    // Black and white: black is index 0 (spaces), white index 255 ("˙"), so the contrast shows.
    QImage halves(2, 1, QImage::Format_RGB32);
    halves.setPixel(0, 0, qRgb(0, 0, 0));
    halves.setPixel(1, 0, qRgb(255, 255, 255));
    ASSERT_TRUE(halves.save(dir + "/bw.png"));
    const auto bw = runKalmoText({ "pic2ascii", "--scale", "100", dir + "/bw.png" });
    EXPECT_EQ(bw.status, 0) << bw.err.toStdString();
    EXPECT_EQ(bw.text(), QString::fromUtf8("  \u02d9\u02d9\r\n"));

    // At scale 250 the 4 by 2 picture grows to 10 by 5 pixels. That gives 20 characters per row
    // and five rows.
    const auto big = runKalmoText({ "pic2ascii", "--scale", "250", dir + "/p.png" });
    const QStringList lines = big.text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6); // five rows and the end of the last one
    EXPECT_EQ(lines.at(0).size(), 20);
    EXPECT_TRUE(lines.at(4).endsWith(QStringLiteral("ąąąąąą")));

    // This file has a picture-like suffix but text content. It lets a file that cannot be read as
    // an image be told apart from a missing file.
    QFile notPicture(dir + "/photo.jp");
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("text");
    notPicture.close();
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        { { "pic2ascii", "--scale", "7", dir + "/p.png" }, 2, "--scale" },
        { { "pic2ascii", "--scale", "255", dir + "/p.png" }, 2, "--scale" },
        { { "pic2ascii", "--scale", "0", dir + "/p.png" }, 2, "--scale" },
        { { "pic2ascii", "--scale", "100" }, 2, "Podaj plik" },
        { { "pic2ascii", "--scale", "100", dir + "/none.png" }, 1, "Wskazany plik nie istnieje !!!" },
        { { "pic2ascii", "--scale", "100", dir + "/photo.jp" }, 1, "Wskazany plik nie jest plikiem graficznym !!!" },
        { { "pic2ascii", "--scale", "100", dir + "/p.txt" }, 1, "Wskazany plik nie istnieje !!!" },
        { { "pic2ascii", "--scale", "100",
              QStringLiteral(KALMO_TEST_DIR "/../../fuzz/corpus/picture/huge-30000x30000-1bit.png") },
            1, "Wskazany obraz jest zbyt duży" },
        { { "pic2ascii", "--scale", "250", dir + "/wide.png" }, 1, "zbyt duży do przekształcenia" },
    };
    // The 4000 by 4000 picture must be saved before the loop, because the last case reads it. At
    // scale 250 it is expected to be refused as too big to convert, while the larger 1-bit corpus
    // file is refused with a different message.
    QImage wide(4000, 4000, QImage::Format_Mono);
    wide.fill(1);
    ASSERT_TRUE(wide.save(dir + "/wide.png"));
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
    }
}
