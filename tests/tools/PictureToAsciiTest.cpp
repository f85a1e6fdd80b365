#include "tools/PictureToAscii.h"

#include "core/Cp1250.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <climits>
#include <vector>

using namespace kalmo;
using namespace kalmo::pic2ascii;

namespace
{

// The palette entry nearest to a colour, searched entry by entry as the rule is stated: the
// twenty static colours first, then the rest by index; a later entry wins only when nearer.
int bruteNearest(QRgb c)
{
    std::vector<int> order;
    for (int i = 0; i < 256; ++i)
        if (i < 10 || i >= 246)
            order.push_back(i);
    for (int i = 10; i < 246; ++i)
        order.push_back(i);
    int best = 0, bestDistance = INT_MAX;
    for (const int i : order) {
        const QRgb p = palette()[size_t(i)];
        const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

QString twice(QChar c)
{
    return QString(2, c);
}

QImage filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

} // namespace

TEST(PictureToAsciiPalette, HasTheClassicSystemLayout)
{
    const auto& p = palette();
    const struct {
        int index;
        QRgb colour;
    } cases[] = {
        { 0, qRgb(0, 0, 0) }, // the static colours: ten at the start...
        { 1, qRgb(128, 0, 0) },
        { 7, qRgb(192, 192, 192) },
        { 9, qRgb(166, 202, 240) },
        { 246, qRgb(255, 251, 240) }, // ... and ten at the end
        { 248, qRgb(128, 128, 128) },
        { 249, qRgb(255, 0, 0) },
        { 252, qRgb(0, 0, 255) },
        { 255, qRgb(255, 255, 255) },
        { 10, qRgb(0, 0, 0) }, // the cube between, red slowest
        { 11, qRgb(0, 0, 51) },
        { 16, qRgb(0, 51, 0) },
        { 46, qRgb(51, 0, 0) },
        { 225, qRgb(255, 255, 255) },
        { 226, qRgb(12, 12, 12) }, // twenty greys after it
        { 245, qRgb(243, 243, 243) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(p[size_t(c.index)], c.colour) << c.index;
}

TEST(PictureToAsciiPalette, NearestColourFollowsTheDistanceRule)
{
    // Exact colours and ties: the static colours win, then the lower index.
    const struct {
        QRgb colour;
        int index;
    } cases[] = {
        { qRgb(0, 0, 0), 0 },
        { qRgb(255, 255, 255), 255 },
        { qRgb(255, 0, 0), 249 },
        { qRgb(127, 127, 127), 248 },
        { qRgb(51, 102, 51), 59 },
        { qRgb(4, 4, 4), 0 },
        { qRgb(13, 13, 13), 226 },
        { qRgb(243, 243, 243), 245 },
        { qRgb(250, 250, 250), 255 },
        { qRgb(0, 0, 47), 11 },
        { qRgb(60, 60, 60), 230 },
        { qRgb(255, 251, 240), 246 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestIndex(c.colour), c.index) << std::hex << c.colour;
    // The structured search must agree with the plain definition everywhere.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 7)
                ASSERT_EQ(nearestIndex(qRgb(r, g, b)), bruteNearest(qRgb(r, g, b))) << r << ' ' << g << ' ' << b;
}

TEST(PictureToAscii, ScalesHalvesToEven)
{
    const struct {
        int side, position, expected;
    } cases[] = {
        { 2, 20, 2 },
        { 4, 50, 10 },
        { 2, 50, 5 },
        { 1, 50, 2 },
        { 3, 50, 8 },
        { 1, 10, 0 },
        { 3, 10, 2 },
        { 5, 10, 2 },
        { 7, 10, 4 },
        { 1, 1, 0 },
        { 10, 1, 0 },
        { 30, 1, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaledSide(c.side, c.position), c.expected) << c.side << " at " << c.position;
}

TEST(PictureToAscii, ConvertsSizesAsShown)
{
    const struct {
        int w, h, position, lines, width;
    } cases[] = {
        { 2, 1, 20, 1, 4 },
        { 4, 2, 50, 5, 20 },
        { 2, 1, 50, 2, 10 },
        { 1, 1, 1, 0, 0 },
        { 3, 3, 10, 2, 4 },
    };
    for (const auto& c : cases) {
        const QStringList out = convert(filled(c.w, c.h, qRgb(0, 0, 0)), c.position);
        ASSERT_EQ(out.size(), c.lines) << c.w << "x" << c.h << " at " << c.position;
        for (const QString& line : out)
            EXPECT_EQ(line.size(), c.width);
    }
    EXPECT_TRUE(convert(QImage(), 20).isEmpty());
}

TEST(PictureToAscii, EveryPaletteColourGivesItsCode)
{
    // A 16 x 16 picture of the palette in index order: each pixel gives the character of the entry
    // its colour is nearest to (the cube repeats some static colours, which win), twice.
    QImage img(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        img.setPixel(i % 16, i / 16, palette()[size_t(i)]);
    const QStringList out = convert(img, 20);
    ASSERT_EQ(out.size(), 16);
    for (int i = 0; i < 256; ++i) {
        const int index = bruteNearest(palette()[size_t(i)]);
        EXPECT_TRUE(index == i || (palette()[size_t(index)] == palette()[size_t(i)] && (index < 10 || index >= 246)))
            << i;
        const QChar expected = index < 32 ? QLatin1Char(' ') : Cp1250::toUnicode(static_cast<unsigned char>(index));
        EXPECT_EQ(out.at(i / 16).mid(2 * (i % 16), 2), twice(expected)) << i;
    }
}

TEST(PictureToAscii, MapsKnownColoursToCharacters)
{
    const struct {
        QRgb pixel;
        QString text;
    } cases[] = {
        { qRgb(0, 0, 0), QStringLiteral("  ") }, // black, index 0
        { qRgb(255, 255, 255), QString(2, Cp1250::toUnicode(255)) }, // white, index 255: "˙"
        { qRgba(0, 0, 0, 0), QString(2, Cp1250::toUnicode(255)) }, // transparent: white
        { qRgb(0, 0, 51), QStringLiteral("  ") }, // index 11 would be a control code: spaces
        { qRgb(51, 153, 51), QStringLiteral("AA") }, // index 65
        { qRgb(204, 255, 51), QStringLiteral("ąą") }, // index 185 is "ą" in Windows-1250
        { qRgb(153, 255, 204), QString(2, QChar(0x98)) }, // index 152, an undefined byte of the code page
        { qRgb(255, 0, 0), QString(2, Cp1250::toUnicode(249)) },
        { qRgb(12, 12, 12), QString(2, Cp1250::toUnicode(226)) }, // the first grey
        { qRgb(51, 102, 51), QStringLiteral(";;") }, // index 59
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(filled(1, 1, c.pixel), 20), QStringList { c.text }) << std::hex << c.pixel;

    // Nearest-neighbour sampling keeps columns and rows in order.
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(51, 153, 51));
    two.setPixel(1, 0, qRgb(204, 255, 51));
    EXPECT_EQ(convert(two, 20), QStringList { QStringLiteral("AAąą") });
    EXPECT_EQ(convert(two, 50), (QStringList { QStringLiteral("AAAAąąąąąą"), QStringLiteral("AAAAąąąąąą") }));
    EXPECT_EQ(insertionText({ "a", "b", "c" }), QStringLiteral("a\r\nb\r\nc\r\n"));
}

TEST(PictureToAscii, BlackAndWhiteGiveVisibleContrast)
{
    // Half black, half white: the white half is drawn in a visible character, not in spaces.
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    const QString white(4, Cp1250::toUnicode(255));
    EXPECT_EQ(convert(img, 20), (QStringList { QStringLiteral("    ") + white, QStringLiteral("    ") + white }));
}

TEST(PictureToAscii, LoadsPicturesWithTheWindowChecks)
{
    const QString dir = test::makeTempDir(QStringLiteral("pictures"));
    QImage img = filled(3, 2, qRgb(51, 153, 51));
    for (const char* format : { "png", "bmp", "jpg", "ico" })
        ASSERT_TRUE(img.save(dir + QStringLiteral("/pic.") + QLatin1String(format), format)) << format;
    img.save(dir + QStringLiteral("/UPPER.PNG"), "png");
    img.save(dir + QStringLiteral("/noextension"), "png");
    img.save(dir + QStringLiteral("/pic.txt"), "png");
    {
        // Qt writes no GIF: a 1 x 1 black GIF, byte by byte.
        QFile gif(dir + QStringLiteral("/pic.gif"));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write(QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00"
                             "\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
            35));
    }
    for (const char* name : { "photo.jp", "drawing.emf", "drawing.wmf", "empty.png" }) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (QLatin1String(name) != QLatin1String("empty.png"))
            f.write("not a picture at all");
    }

    const struct {
        const char* name;
        LoadStatus status;
    } cases[] = {
        { "pic.png", LoadStatus::Ok },
        { "pic.bmp", LoadStatus::Ok },
        { "pic.jpg", LoadStatus::Ok },
        { "pic.ico", LoadStatus::Ok },
        { "UPPER.PNG", LoadStatus::Ok },
        { "missing.png", LoadStatus::Missing },
        { "noextension", LoadStatus::BadExtension },
        { "pic.txt", LoadStatus::BadExtension },
        { "photo.jp", LoadStatus::NotAPicture },
        { "drawing.emf", LoadStatus::NotAPicture },
        { "drawing.wmf", LoadStatus::NotAPicture },
        { "empty.png", LoadStatus::NotAPicture },
    };
    for (const auto& c : cases) {
        const LoadedPicture p = loadPicture(dir + QLatin1Char('/') + QLatin1String(c.name));
        EXPECT_EQ(p.status, c.status) << c.name;
        if (c.status == LoadStatus::Ok) {
            EXPECT_EQ(p.image.size(), QSize(3, 2)) << c.name;
        }
    }
    const LoadedPicture gif = loadPicture(dir + QStringLiteral("/pic.gif"));
    ASSERT_EQ(gif.status, LoadStatus::Ok);
    EXPECT_EQ(convert(gif.image, 20), QStringList { QStringLiteral("  ") });
    EXPECT_EQ(convert(loadPicture(dir + QStringLiteral("/pic.png")).image, 20),
        (QStringList { QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA") }));
    EXPECT_EQ(loadMessage(LoadStatus::NotAPicture), QStringLiteral("Wskazany plik nie jest plikiem graficznym !!!"));
}

// A small file may declare a picture far too big to decode: it is refused from its header, before
// any pixel is allocated, and a picture that fits only at a smaller size is refused at the larger.
TEST(PictureToAscii, RefusesPicturesBeyondThePixelLimit)
{
    const QString corpus = QStringLiteral(KALMO_TEST_DIR "/../fuzz/corpus/picture/");
    const struct {
        const char* name;
        LoadStatus status;
    } files[] = {
        { "huge-30000x30000-1bit.png", LoadStatus::TooLarge }, // 110 KB on disk, 3.6 GB decoded
        { "huge-header-truncated.png", LoadStatus::TooLarge },
        { "huge-header.bmp", LoadStatus::NotAPicture }, // Qt refuses this header itself
        { "huge-header.gif", LoadStatus::TooLarge },
        { "small-2x1.png", LoadStatus::Ok },
    };
    for (const auto& f : files)
        EXPECT_EQ(loadPicture(corpus + QLatin1String(f.name)).status, f.status) << f.name;
    EXPECT_TRUE(loadMessage(LoadStatus::TooLarge).contains(QStringLiteral("zbyt duży")));

    const struct {
        QSize size;
        int position;
        bool fits;
    } sizes[] = {
        { { 30000, 30000 }, 20, false },
        { { 32000, 1000 }, 20, true },
        { { 32001, 1000 }, 20, false },
        { { 32000, 1000 }, 21, false },
        { { 4000, 4000 }, 20, true },
        { { 4000, 4000 }, 50, false }, // 10000 x 10000 once scaled
        { { 4000, 4000 }, 1, true },
        { { 0, 0 }, 50, true },
        { { 2147483647, 2147483647 }, 50, false },
    };
    for (const auto& c : sizes)
        EXPECT_EQ(fitsLimit(c.size, c.position), c.fits)
            << c.size.width() << "x" << c.size.height() << "@" << c.position;

    QImage mono(4000, 4000, QImage::Format_Mono);
    mono.fill(0);
    EXPECT_TRUE(convert(mono, 50).isEmpty());
    EXPECT_EQ(convert(mono, 1).size(), 200);
}
