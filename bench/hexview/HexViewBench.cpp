// Opens a file in the hex view window without a window system and prints: the time from opening
// to the first paint, the peak resident memory before and after, the time to jump to the end and
// paint it, and the mean time of a page-down repaint there and in the middle.
// Usage: bench_hexview FILE
#include "tools/ui/HexView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QKeyEvent>
#include <cstdio>

using namespace kalmo;

namespace
{

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Processes events until the view has painted `count` times; returns the milliseconds it took.
double untilPainted(const HexView& view, int count, QElapsedTimer& t)
{
    while (view.paintCount() < count)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return t.nsecsElapsed() / 1e6;
}

void press(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_hexview FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const long before = peakKilobytes();

    QElapsedTimer t;
    t.start();
    HexViewWindow window;
    if (window.open(path) != HexFile::Status::Open) {
        std::fprintf(stderr, "cannot show %s\n", argv[1]);
        return 1;
    }
    window.resize(900, 700);
    window.show();
    HexView* view = window.view();
    const double firstPaint = untilPainted(*view, 1, t);
    const long afterOpen = peakKilobytes();

    t.restart();
    press(view, Qt::Key_End);
    const double toEnd = untilPainted(*view, view->paintCount() + 1, t);
    const bool atEnd = view->firstRow() + view->visibleRows() >= view->file().rowCount();

    const auto pageDowns = [&](qint64 fromRow) {
        view->scrollToRow(fromRow);
        view->viewport()->update();
        untilPainted(*view, view->paintCount() + 1, t);
        constexpr int kPages = 2000;
        t.restart();
        for (int i = 0; i < kPages; ++i) {
            const int painted = view->paintCount();
            const qint64 row = view->firstRow();
            press(view, Qt::Key_PageDown);
            if (view->firstRow() != row)
                untilPainted(*view, painted + 1, t);
        }
        return t.nsecsElapsed() / 1e6 / kPages;
    };
    const double middle = pageDowns(view->file().rowCount() / 2);
    const double nearEnd = pageDowns(view->file().rowCount() - 2001LL * view->visibleRows());
    const long afterAll = peakKilobytes();

    std::printf("file                 %s (%lld bytes, %lld rows)\n", argv[1],
        static_cast<long long>(view->file().size()), static_cast<long long>(view->file().rowCount()));
    std::printf("first paint          %.1f ms\n", firstPaint);
    std::printf("jump to end + paint  %.1f ms (last row shown: %s)\n", toEnd, atEnd ? "yes" : "NO");
    std::printf("page down + paint    %.3f ms mean (middle), %.3f ms mean (towards the end)\n", middle, nearEnd);
    std::printf("peak memory          %ld kB before opening, %ld kB after the first paint, %ld kB at the end\n", before,
        afterOpen, afterAll);
    std::printf("last row             %s\n", qPrintable(view->rowText(view->file().rowCount() - 1)));
    return atEnd ? 0 : 1;
}
