#include "textops/ui/BetweenSlidingPanel.h"

#include <QCheckBox>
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
    m_height = open ? m_full : 0;
    setFixedHeight(m_height);
    setVisible(open);
}

void SlidingPanel::step()
{
    m_height = m_opening ? std::min(m_height + kOpenStep, m_full) : std::max(m_height - kCloseStep, 0);
    setFixedHeight(m_height);
    repaint();
    if (m_height == (m_opening ? m_full : 0)) {
        m_timer->stop();
        if (!m_opening)
            setVisible(false);
    }
}

ToggleLabel::ToggleLabel(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), m_box(box)
{
}

void ToggleLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_box->isEnabled())
        m_box->toggle();
    QLabel::mousePressEvent(event);
}

}  // namespace kalmo
