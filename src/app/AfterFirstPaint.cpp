/*
 * Defers start-up work with a one-shot event filter, parented to the widget, that waits for the
 * first paint and then posts the work to the event loop. Separately, it releases free heap memory
 * once, when the loop first goes idle.
 */
#include "app/AfterFirstPaint.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <malloc.h>

namespace kalmo
{

namespace
{

class FirstPaintWatch : public QObject
{
public:
    // Because the watcher is a child of the widget, it dies with the widget, so work never runs
    // for a widget deleted before its first paint.
    FirstPaintWatch(QWidget* painted, std::function<void()> work)
        : QObject(painted)
        , m_work(std::move(work))
    {
        painted->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_done keeps a second paint, arriving before deleteLater takes effect, from posting the
        // work twice.
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            watched->removeEventFilter(this);
            // After the paint, not inside it: the picture reaches the screen first.
            QTimer::singleShot(0, watched, [work = std::move(m_work)] { work(); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
    bool m_done = false;
};

} // namespace

void afterFirstPaint(QWidget* painted, std::function<void()> work)
{
    new FirstPaintWatch(painted, std::move(work));
}

void trimHeapWhenIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Without an application object there is no dispatcher, and nothing is trimmed.
    if (!dispatcher)
        return;
    // The connection lives on the heap so that the lambda can disconnect itself on first use and
    // then free it.
    auto* connection = new QMetaObject::Connection;
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [connection] {
        QObject::disconnect(*connection);
        delete connection;
        malloc_trim(0);
    });
}

} // namespace kalmo
