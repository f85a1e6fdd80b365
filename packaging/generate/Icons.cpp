// Renders the program's SVG icon into the PNG sizes of the hicolor theme.
// Usage: kalmo_icons ICON.svg OUTPUT_FOLDER   (writes OUTPUT_FOLDER/NxN/apps/kalmo.png)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    // A wrong number of arguments exits with 2. An unreadable SVG or a failed write exits with 1.
    if (argc != 3) {
        std::fputs("Usage: kalmo_icons ICON.svg OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "kalmo_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // Each size starts from a fresh, fully transparent image.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without an explicit target rectangle, the whole SVG is fitted to the full image.
        svg.render(&painter);
        // The painter must finish before the image is saved.
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        // mkpath also creates the missing parent folders. The first failure stops the run and
        // leaves the sizes already written in place.
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/kalmo.png"))) {
            std::fprintf(stderr, "kalmo_icons: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
