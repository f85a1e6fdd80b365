// Draws the 31 category icons of the templates window (32 x 32 pixels, PNG): a sheet of paper
// with a folded corner in the icon's colour and a short mark of what the category holds.
// Usage: kalmo_template_icons <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace
{

struct IconDrawing {
    const char* mark; // UTF-8 text drawn on the sheet; empty for the plain lined sheet
    unsigned colour; // 0xRRGGBB of the fold and the mark
};

// Index 0 is the plain sheet every category without an icon of its own shows.
constexpr IconDrawing kIcons[31] = {
    { "", 0x2e6baf },
    { "TXT", 0x4a4a4a },
    { "@", 0xc0392b },
    { "zł", 0x1e8449 },
    { "<>", 0xd35400 },
    { "C", 0x2471a3 },
    { "C++", 0x1a5276 },
    { "Py", 0x2e86c1 },
    { "JS", 0xb7950b },
    { "PHP", 0x6c3483 },
    { "SQL", 0x117864 },
    { "XML", 0xa04000 },
    { "CSS", 0x1f618d },
    { "!", 0xcb4335 },
    { "i", 0x2874a6 },
    { "31", 0x943126 },
    { "✓", 0x239b56 },
    { "★", 0xd4ac0d },
    { "♥", 0xc0392b },
    { "⚙", 0x566573 },
    { "BAT", 0x212f3d },
    { "PAS", 0x7d6608 },
    { "#", 0x5b2c6f },
    { "¶", 0x34495e },
    { "Σ", 0x0e6655 },
    { "♪", 0x7e5109 },
    { "?", 0x1b4f72 },
    { "€", 0x196f3d },
    { "✎", 0x6e2c00 },
    { "INI", 0x515a5a },
    { "MD", 0x283747 },
};

QImage drawIcon(const IconDrawing& icon)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour { QRgb(icon.colour) };

    // The sheet with its top-right corner folded down.
    QPainterPath sheet;
    sheet.moveTo(5.5, 1.5);
    sheet.lineTo(20.5, 1.5);
    sheet.lineTo(27.5, 8.5);
    sheet.lineTo(27.5, 30.5);
    sheet.lineTo(5.5, 30.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(252, 252, 250));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(20.5, 1.5);
    fold.lineTo(20.5, 8.5);
    fold.lineTo(27.5, 8.5);
    fold.closeSubpath();
    p.setBrush(colour.lighter(150));
    p.drawPath(fold);

    // A band of the icon's colour along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(6, 26, 21, 4));

    const QString mark = QString::fromUtf8(icon.mark);
    if (mark.isEmpty()) {
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int y = 11; y <= 23; y += 3)
            p.drawLine(QPointF(9, y + 0.5), QPointF(y == 23 ? 18 : 24, y + 0.5));
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        font.setPixelSize(mark.size() >= 3 ? 8 : mark.size() == 2 ? 11 : 14);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(5, 8, 23, 17), Qt::AlignCenter, mark);
    }
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Painting text needs the font machinery of a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalmo_template_icons <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (int i = 0; i < 31; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0')));
        if (!drawIcon(kIcons[i]).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
