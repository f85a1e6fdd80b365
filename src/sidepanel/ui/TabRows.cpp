#include "sidepanel/ui/TabRows.h"

#include "sidepanel/ui/TabRowsAccessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

namespace kalmo
{

TabRows::TabRows(QTabWidget* pages, QWidget* parent)
    : QWidget(parent)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("PageControl1_Tabs"));
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_pages->tabBar()->hide();
    connect(m_pages, &QTabWidget::currentChanged, this, qOverload<>(&QWidget::update));
    installTabRowsAccessible();
    setAccessibleName(QStringLiteral("Zakładki paska pomocniczego"));
    setAccessibleDescription(
        QStringLiteral("Strzałki, Ctrl+Tab i Ctrl+Shift+Tab zmieniają zakładkę; Ctrl+F6 przechodzi do tekstu"));
    connect(m_pages, &QTabWidget::currentChanged, this, &TabRows::announceCurrent);
}

void TabRows::announceCurrent()
{
    const int current = m_pages->currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || current < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current);
    QAccessible::updateAccessibility(&focus);
}

void TabRows::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    announceCurrent();
}

int TabRows::tabWidth(int index) const
{
    // A slimmer padding than a one-row bar's: more tabs share a row, fewer rows take the height.
    const QFontMetrics metrics = fontMetrics();
    return metrics.horizontalAdvance(m_pages->tabText(index)) + 2 * metrics.averageCharWidth();
}

QString TabRows::captionFor(int index, int width) const
{
    const QFontMetrics metrics = fontMetrics();
    // A tab alone on its row keeps only a narrow margin around its caption.
    const int room = std::max(1, width - metrics.averageCharWidth());
    QStringList lines;
    for (const QString& word : m_pages->tabText(index).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= room)
            lines.last() = joined;
        else
            lines << metrics.elidedText(word, Qt::ElideRight, room);
    }
    return lines.join(QLatin1Char('\n'));
}

QVector<TabRows::Tab> TabRows::layOut(int width) const
{
    QVector<Tab> tabs;
    const int count = m_pages->count();
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    const int lineHeight = fontMetrics().height();
    int first = 0;
    int y = 0;
    while (first < count) {
        // As many tabs as fit; a tab wider than the whole row gets a row of its own, its caption
        // broken into lines.
        int used = tabWidth(first);
        int last = first + 1;
        while (used <= width && last < count && used + tabWidth(last) <= width)
            used += tabWidth(last++);
        int lines = 1;
        if (used > width) {
            const QString caption = captionFor(first, width);
            lines = int(caption.count(QLatin1Char('\n'))) + 1;
            tabs << Tab { QRect(0, y, width, lines * lineHeight + vspace), caption };
        } else {
            // The row's spare width is shared out so that every row ends at the right edge.
            const int spare = width - used;
            const int n = last - first;
            int x = 0;
            for (int i = first; i < last; ++i) {
                const int k = i - first;
                const int w = tabWidth(i) + spare * (k + 1) / n - spare * k / n;
                tabs << Tab { QRect(x, y, w, lineHeight + vspace), m_pages->tabText(i) };
                x += w;
            }
        }
        y += lines * lineHeight + vspace;
        first = last;
    }
    return tabs;
}

void TabRows::relayout()
{
    m_tabs = layOut(width());
    m_rows = 0;
    int lastTop = -1;
    for (const Tab& t : m_tabs)
        if (t.rect.top() != lastTop) {
            ++m_rows;
            lastTop = t.rect.top();
        }
    update();
}

QRect TabRows::tabRect(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index).rect : QRect();
}

QString TabRows::shownCaption(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index).text : QString();
}

int TabRows::rowCount() const
{
    return m_rows;
}

int TabRows::tabAt(const QPoint& pos) const
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).rect.contains(pos))
            return i;
    return -1;
}

int TabRows::heightForWidth(int width) const
{
    const QVector<Tab> tabs = layOut(width);
    return tabs.isEmpty() ? 0 : tabs.last().rect.bottom() + 1;
}

QSize TabRows::sizeHint() const
{
    const int w = width() > 0 ? width() : 200;
    return { w, heightForWidth(w) };
}

QSize TabRows::minimumSizeHint() const
{
    // Any width will do: captions break into lines, and words are elided as a last resort.
    const int w = fontMetrics().averageCharWidth() * 5;
    return { w, heightForWidth(w) };
}

void TabRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    // A new width may need another number of rows.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void TabRows::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        relayout();
        updateGeometry();
    }
}

bool TabRows::event(QEvent* event)
{
    // A caption shortened to fit is shown whole over its tab.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = tabAt(help->pos());
        if (i >= 0 && shownCaption(i).replace(QLatin1Char('\n'), QLatin1Char(' ')) != m_pages->tabText(i))
            QToolTip::showText(help->globalPos(), m_pages->tabText(i), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TabRows::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    const int current = m_pages->currentIndex();
    for (int i = 0; i < m_tabs.size(); ++i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.rect = m_tabs.at(i).rect;
        tab.text = m_tabs.at(i).text;
        tab.position = QStyleOptionTab::Middle;
        if (i == current)
            tab.state |= QStyle::State_Selected;
        if (i == current && hasFocus())
            tab.state |= QStyle::State_HasFocus;
        if (!m_pages->isTabEnabled(i))
            tab.state &= ~QStyle::State_Enabled;
        // The shape is the style's; the caption is drawn here with the narrow margin it was
        // laid out for (the style's own padding would cut a broken caption's lines).
        p.drawControl(QStyle::CE_TabBarTabShape, tab);
        const int margin = fontMetrics().averageCharWidth() / 2;
        p.drawItemText(tab.rect.adjusted(margin, 0, -margin, 0), Qt::AlignCenter, tab.palette,
            tab.state & QStyle::State_Enabled, tab.text, QPalette::WindowText);
        // Where the keyboard is: the style's focus mark around the shown tab's caption.
        if (i == current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = tab.rect.adjusted(margin, margin, -margin, -margin);
            // Some styles draw the mark only once the keyboard has moved the focus.
            focus.state |= QStyle::State_KeyboardFocusChange;
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

void TabRows::mousePressEvent(QMouseEvent* event)
{
    const int i = tabAt(event->pos());
    if (event->button() == Qt::LeftButton && i >= 0 && m_pages->isTabEnabled(i))
        m_pages->setCurrentIndex(i);
}

void TabRows::keyPressEvent(QKeyEvent* event)
{
    const int count = m_pages->count();
    if (count > 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int step = event->key() == Qt::Key_Left ? count - 1 : 1;
        m_pages->setCurrentIndex((m_pages->currentIndex() + step) % count);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kalmo
