#include "tools/PictureToAscii.h"

#include "core/Cp1250.h"
#include "core/LineBreaks.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <climits>
#include <vector>

namespace kalmo::pic2ascii
{

namespace
{
// The layout of the classic 256-colour system palette: twenty static colours, ten at each end
// (black at 0, white at 255), the 6 x 6 x 6 colour cube between them, and twenty greys after the
// cube. A picture's contrast then lands on codes far apart, most of them visible characters.
constexpr int kCubeFirst = 10;
constexpr int kGreyFirst = kCubeFirst + 216;
constexpr int kGreys = 20;
constexpr std::array<int, 6> kCubeLevels = { 0, 51, 102, 153, 204, 255 };
constexpr int kStatic[20][4] = {
    { 0, 0, 0, 0 },
    { 1, 128, 0, 0 },
    { 2, 0, 128, 0 },
    { 3, 128, 128, 0 },
    { 4, 0, 0, 128 },
    { 5, 128, 0, 128 },
    { 6, 0, 128, 128 },
    { 7, 192, 192, 192 },
    { 8, 192, 220, 192 },
    { 9, 166, 202, 240 },
    { 246, 255, 251, 240 },
    { 247, 160, 160, 164 },
    { 248, 128, 128, 128 },
    { 249, 255, 0, 0 },
    { 250, 0, 255, 0 },
    { 251, 255, 255, 0 },
    { 252, 0, 0, 255 },
    { 253, 255, 0, 255 },
    { 254, 0, 255, 255 },
    { 255, 255, 255, 255 },
};

constexpr int greyLevel(int k)
{
    return (255 * (k + 1) + 10) / 21;
}

constexpr std::array<QRgb, 256> makePalette()
{
    std::array<QRgb, 256> p {};
    for (const auto& c : kStatic)
        p[size_t(c[0])] = qRgb(c[1], c[2], c[3]);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[size_t(kCubeFirst + 36 * r + 6 * g + b)]
                    = qRgb(kCubeLevels[size_t(r)], kCubeLevels[size_t(g)], kCubeLevels[size_t(b)]);
    for (int k = 0; k < kGreys; ++k)
        p[size_t(kGreyFirst + k)] = qRgb(greyLevel(k), greyLevel(k), greyLevel(k));
    return p;
}
constexpr std::array<QRgb, 256> kPalette = makePalette();

int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// Whether `path`'s extension, lower-cased, occurs in the list text of accepted extensions.
bool acceptedExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return false;
    return QStringLiteral(".jpg.jpeg.bmp.ico.emf.wmf.gif.png.").contains(name.mid(dot).toLower());
}

// Decodes with the pixel limit: the header's size is known before any pixel is decoded.
LoadedPicture read(QImageReader& reader)
{
    LoadedPicture loaded;
    reader.setDecideFormatFromContent(true);
    if (!fitsLimit(reader.size(), kDefaultPosition)) {
        loaded.status = LoadStatus::TooLarge;
        return loaded;
    }
    loaded.image = reader.read();
    // A header may understate what the decoder then builds.
    if (!loaded.image.isNull() && !fitsLimit(loaded.image.size(), kDefaultPosition)) {
        loaded.image = QImage();
        loaded.status = LoadStatus::TooLarge;
        return loaded;
    }
    loaded.status = loaded.image.isNull() ? LoadStatus::NotAPicture : LoadStatus::Ok;
    return loaded;
}

QRgb onWhite(QRgb p)
{
    const int a = qAlpha(p);
    if (a == 255)
        return p;
    auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)));
}
} // namespace

const std::array<QRgb, 256>& palette()
{
    return kPalette;
}

int nearestIndex(QRgb colour)
{
    // The cube is separable: its nearest entry is the nearest level of each channel (the levels
    // are 51 apart, so no channel value lies half-way). The static colours are tried first and
    // win every tie, so black is 0 and white 255; the greys then win only when strictly nearer.
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    int best = -1;
    int bestDistance = INT_MAX;
    for (const auto& c : kStatic)
        if (const int d = distance(colour, kPalette[size_t(c[0])]); d < bestDistance) {
            best = c[0];
            bestDistance = d;
        }
    const auto level = [](int v) { return (v + 25) / 51; };
    const int cube = kCubeFirst + 36 * level(r) + 6 * level(g) + level(b);
    if (const int d = distance(colour, kPalette[size_t(cube)]); d < bestDistance) {
        best = cube;
        bestDistance = d;
    }
    for (int i = kGreyFirst; i < kGreyFirst + kGreys; ++i)
        if (const int d = distance(colour, kPalette[size_t(i)]); d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    return best;
}

int scaledSide(int side, int position)
{
    const qint64 numerator = qint64(side) * position;
    qint64 q = numerator / 20;
    const qint64 rem = numerator % 20;
    if (rem > 10 || (rem == 10 && (q % 2) == 1))
        ++q;
    return int(q);
}

bool fitsLimit(const QSize& size, int position)
{
    if (size.width() <= 0 || size.height() <= 0)
        return true;
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return false;
    return qint64(scaledSide(size.width(), position)) * scaledSide(size.height(), position) <= kMaxPixels;
}

LoadedPicture loadPicture(const QString& path)
{
    LoadedPicture loaded;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        loaded.status = LoadStatus::Missing;
        return loaded;
    }
    if (!acceptedExtension(path)) {
        loaded.status = LoadStatus::BadExtension;
        return loaded;
    }
    QImageReader reader(path);
    return read(reader);
}

LoadedPicture decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return read(reader);
}

QString loadMessage(LoadStatus status)
{
    switch (status) {
    case LoadStatus::Ok:
        return {};
    case LoadStatus::Missing:
        return QStringLiteral("Wskazany plik nie istnieje !!!");
    case LoadStatus::BadExtension:
        return QStringLiteral("Wskazany plik ma nieprawidłowe rozszerzenie (nie jest plikiem graficznym) !!!");
    case LoadStatus::NotAPicture:
        return QStringLiteral("Wskazany plik nie jest plikiem graficznym !!!");
    case LoadStatus::TooLarge:
        return QStringLiteral("Wskazany obraz jest zbyt duży (ponad 32 miliony pikseli) !!!");
    }
    return {};
}

QString tooLargeMessage()
{
    return QStringLiteral("Obraz w tym rozmiarze jest zbyt duży do przekształcenia (ponad 32 miliony pikseli) !!!");
}

QString fileFilter()
{
    // No reader for Windows metafiles exists here, so EMF and WMF are not offered.
    return QStringLiteral("Wszystkie akceptowane pliki (*.jpg *.jpeg *.bmp *.ico *.gif *.png);;JPG, JPEG (*.jpg "
                          "*.jpeg);;GIF (*.gif);;BMP (*.bmp);;ICO (*.ico);;PNG (*.png)");
}

QStringList convert(const QImage& image, int position, const std::function<bool(int, int)>& progress)
{
    if (image.isNull() || position <= 0 || !fitsLimit(image.size(), position))
        return {};
    const int w = image.width(), h = image.height();
    const int outW = scaledSide(w, position), outH = scaledSide(h, position);
    if (outW <= 0 || outH <= 0)
        return {};
    // The conversion allocates a new picture; without memory for it Qt returns a null one.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull())
        return {};

    std::array<QChar, 256> glyph {};
    // Control codes would break a row (13 is a carriage return) or stay invisible: they are drawn
    // as spaces, like the indexes 0..12.
    for (int i = 0; i < 256; ++i)
        glyph[size_t(i)] = i < 32 ? QLatin1Char(' ') : Cp1250::toUnicode(static_cast<unsigned char>(i));
    // Nearest-neighbour sampling at pixel centres.
    std::vector<int> columns(static_cast<size_t>(outW));
    for (int x = 0; x < outW; ++x)
        columns[size_t(x)] = int((qint64(2 * x + 1) * w) / (2 * qint64(outW)));

    QStringList lines;
    lines.reserve(outH);
    QRgb lastPixel = 0;
    QChar lastChar = glyph[size_t(nearestIndex(onWhite(lastPixel)))];
    for (int y = 0; y < outH; ++y) {
        const int sy = int((qint64(2 * y + 1) * h) / (2 * qint64(outH)));
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        QString line(2 * outW, Qt::Uninitialized);
        QChar* out = line.data();
        for (int x = 0; x < outW; ++x) {
            const QRgb p = row[columns[size_t(x)]];
            if (p != lastPixel) {
                lastPixel = p;
                lastChar = glyph[size_t(nearestIndex(onWhite(p)))];
            }
            *out++ = lastChar;
            *out++ = lastChar;
        }
        lines << line;
        if (progress && !progress(y + 1, outH))
            break;
    }
    return lines;
}

QString insertionText(const QStringList& lines)
{
    return linesWithBreaks(lines);
}

} // namespace kalmo::pic2ascii
