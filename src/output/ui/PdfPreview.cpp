#include "output/ui/PdfPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace kalmo {

namespace {

constexpr int kGap = 20;
constexpr int kSide = 10;

QFont screenFont(pdf::Font font, double pixelSize)
{
    QFont f(pdf::fontCaption(font));
    switch (font) {
    case pdf::Font::Arial: f.setStyleHint(QFont::SansSerif); break;
    case pdf::Font::CourierNew: f.setStyleHint(QFont::TypeWriter); break;
    case pdf::Font::TimesNewRoman: f.setStyleHint(QFont::Serif); break;
    }
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    return f;
}

}  // namespace

PdfPreview::PdfPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PodgladPDF"));
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(p);
}

void PdfPreview::setLayout(const pdf::PdfLayout* layout, const pdf::HeaderFooter* choices,
                           const pdf::LabelContext* context)
{
    m_layout = layout;
    m_choices = choices;
    m_context = context;
    updateScrollBars();
    viewport()->update();
}

int PdfPreview::pageTop(int index) const
{
    return m_layout ? index * (m_layout->options().page.height + kGap) : 0;
}

void PdfPreview::updateScrollBars()
{
    if (!m_layout) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    const qint64 total = static_cast<qint64>(m_layout->pageCount()) * (m_layout->options().page.height + kGap);
    const int height = viewport()->height();
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<qint64>(INT_MAX, std::max<qint64>(0, total - height))));
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(m_layout->options().page.height / 20 + 1);
    horizontalScrollBar()->setRange(0, std::max(0, m_layout->options().page.width + 2 * kSide - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PdfPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PdfPreview::paintEvent(QPaintEvent*)
{
    m_paintedPages = 0;
    if (!m_layout || m_layout->pageCount() == 0)
        return;
    QPainter painter(viewport());
    const pdf::LayoutOptions& o = m_layout->options();
    const pdf::TextSize& ts = pdf::textSizes().at(o.textSize);
    const int stride = o.page.height + kGap;
    const int scroll = verticalScrollBar()->value();
    const int x = kSide - horizontalScrollBar()->value();
    const QFont textFont = screenFont(o.font, ts.size);
    const QFont labelFont = screenFont(o.font, pdf::kLabelFontSize);
    const double ascent = pdf::FontMetrics::ascent(o.font) / 1000.0;
    for (int index = scroll / stride; index < m_layout->pageCount(); ++index) {
        const int top = index * stride - scroll;
        if (top >= viewport()->height())
            break;
        ++m_paintedPages;
        painter.translate(x, top);
        painter.fillRect(0, 0, o.page.width, o.page.height, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, o.page.width - 1, o.page.height - 1);
        painter.setFont(textFont);
        double baseline = m_layout->textTop() + ascent * ts.size;
        for (const QString& line : m_layout->pageLines(index)) {
            painter.drawText(QPointF(m_layout->textLeft(), baseline), line);
            baseline += ts.leading;
        }
        if (m_choices && m_context) {
            painter.setFont(labelFont);
            for (const pdf::Label& label : m_layout->labels(index, *m_choices, *m_context))
                if (!label.text.isEmpty())
                    painter.drawText(QPointF(label.left, label.top + ascent * pdf::kLabelFontSize), label.text);
        }
        painter.resetTransform();
    }
}

}  // namespace kalmo
