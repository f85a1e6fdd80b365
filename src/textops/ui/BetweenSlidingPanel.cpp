#include "textops/ui/BetweenSlidingPanel.h"

#include <QCheckBox>
#include <QLayout>
#include <QMouseEvent>
#include <QTimer>

namespace kalmo {

SlidingPanel::SlidingPanel(const QString& objectName, int fullHeight, QWidget* parent)
    : QFrame(parent), m_full(fullHeight), m_timer(new QTimer(this))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &SlidingPanel::step);
    setOpenNow(false);
}

int SlidingPanel::fullHeight() const
{
    // The design height, or more where the contents need it (a larger font, a narrow window).
    const QLayout* l = layout();
    if (!l)
        return m_full;
    // A closed panel keeps a stale width; no narrower than its contents would like.
    const int w = std::max(width(), l->totalSizeHint().width());
    const int needed = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
    return std::max(m_full, needed);
}

void SlidingPanel::open()
{
    m_opening = true;
    setVisible(true);
    m_timer->start();
}

void SlidingPanel::close()
{
    m_opening = false;
    m_timer->start();
}

void SlidingPanel::setOpenNow(bool open)
{
    m_timer->stop();
    m_opening = open;
    m_height = open ? fullHeight() : 0;
    setFixedHeight(m_height);
    setVisible(open);
}

void SlidingPanel::step()
{
    const int full = fullHeight();
    m_height = m_opening ? std::min(m_height + kOpenStep, full) : std::max(m_height - kCloseStep, 0);
    setFixedHeight(m_height);
    repaint();
    if (m_height == (m_opening ? full : 0)) {
        m_timer->stop();
        if (!m_opening)
            setVisible(false);
    }
}

ToggleLabel::ToggleLabel(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), m_box(box)
{
    // With a buddy the '&' of the caption marks its mnemonic instead of showing; the first line
    // stands level with the box.
    setBuddy(box);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ToggleLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_box->isEnabled())
        m_box->toggle();
    QLabel::mousePressEvent(event);
}

}  // namespace kalmo
