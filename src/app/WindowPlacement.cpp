/*
 * Centres tool windows on a screen's work area or over another window, before they are shown.
 * workArea picks the screen, and placeCentred turns a centre point into a top-left corner using
 * the size the window will have with its frame. Both public functions pass through placeCentred,
 * differing only in the centre they give.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace kalmo {

namespace {

// This uses the reference's screen, or the primary screen when there is no reference or it has no
// screen. With no screen at all, an invalid rectangle is returned and placeCentred skips clamping.
QRect workArea(const QWidget* reference)
{
    const QScreen* s = reference && reference->screen() ? reference->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void placeCentred(QWidget* window, const QPoint& centre, const QRect& area)
{
    // A window never resized is first sized to its contents, so the measured size is the one it
    // will open with.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    // The layout may still grow the window to its minimum when it is shown.
    const QSize size = window->size().expandedTo(window->minimumSizeHint()) +
                       (window->frameGeometry().size() - window->geometry().size());
    QPoint topLeft(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    if (area.isValid()) {
        // `qMax` is applied last, so the left and top edges win when the window is larger than the
        // area. For an area spanning 0 to 1919 and a 2000-pixel-wide window, `qMin` gives -80 and
        // `qMax` gives 0.
        topLeft.setX(qMax(area.left(), qMin(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}

}  // namespace

void centreOnScreen(QWidget* window, const QWidget* reference)
{
    const QRect area = workArea(reference);
    placeCentred(window, area.center(), area);
}

// Without a reference, the centre falls back to the work area's centre, the same as
// centreOnScreen.
void centreOver(QWidget* window, const QWidget* reference)
{
    const QRect area = workArea(reference);
    placeCentred(window, reference ? reference->frameGeometry().center() : area.center(), area);
}

}  // namespace kalmo
