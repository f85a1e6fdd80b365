/*
 * Paints a PdfLayout in a scroll area. setLayout keeps three borrowed pointers and recomputes the
 * scroll ranges, and a resize recomputes them again. paintEvent draws only the pages whose top
 * lies inside the viewport: each page is a white, framed rectangle of the page size in pixels,
 * holding that page's lines and, when both the choices and the context are set, its header and
 * footer labels. All text goes through drawFitted, so on screen it takes the width the PDF font
 * metrics give it.
 */
#include "output/ui/PdfPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace kalmo
{

namespace
{

// Pixel gaps: kGap separates one page from the next, and kSide is the space to the left of every
// page.
constexpr int kGap = 20;
constexpr int kSide = 10;

// The family, or a font with the metrics of the PDF font it is written with.
QFont screenFont(pdf::Font font, double pixelSize)
{
    QFont f;
    switch (font) {
    case pdf::Font::Arial:
        f.setFamilies({ QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans") });
        f.setStyleHint(QFont::SansSerif);
        break;
    case pdf::Font::CourierNew:
        f.setFamilies(
            { QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("Nimbus Mono PS") });
        f.setStyleHint(QFont::TypeWriter);
        break;
    case pdf::Font::TimesNewRoman:
        f.setFamilies(
            { QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman") });
        f.setStyleHint(QFont::Serif);
        break;
    }
    // The size is rounded and held at 1 or more, because QFont does not accept a pixel size of
    // zero or less.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    return f;
}

// Draws a text as wide as the PDF will print it, whatever font the screen found.
void drawFitted(QPainter& painter, const QPointF& baseline, const QString& text, pdf::Font font, double size)
{
    const double printed = pdf::FontMetrics::width(font, text, size);
    const double shown = painter.fontMetrics().horizontalAdvance(text);
    // Text is drawn as it is when either width is zero or the two widths differ by less than half
    // a pixel. Otherwise it is stretched sideways: printed 120 against shown 100 gives a scale of
    // 1.2.
    if (shown <= 0 || printed <= 0 || qAbs(shown - printed) < 0.5) {
        painter.drawText(baseline, text);
        return;
    }
    painter.save();
    // Translating to the baseline first makes the scale stretch from the start of the text instead
    // of from the page's left edge.
    painter.translate(baseline);
    painter.scale(printed / shown, 1.0);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

} // namespace

PdfPreview::PdfPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PodgladPDF"));
    setAccessibleName(QStringLiteral("Podgląd"));
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(p);
}

void PdfPreview::setLayout(
    const pdf::PdfLayout* layout, const pdf::HeaderFooter* choices, const pdf::LabelContext* context)
{
    m_layout = layout;
    m_choices = choices;
    m_context = context;
    updateScrollBars();
    viewport()->update();
}

int PdfPreview::pageTop(int index) const
{
    // Each page takes its height plus the gap. With a page height of 842 the stride is 862, so
    // page 2 starts at 1724.
    return m_layout ? index * (m_layout->options().page.height + kGap) : 0;
}

void PdfPreview::updateScrollBars()
{
    if (!m_layout) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    // Computed in qint64 so that thousands of pages cannot overflow int before the result is
    // clamped to INT_MAX. The range runs to the total height minus the viewport height and never
    // goes below 0.
    const qint64 total = static_cast<qint64>(m_layout->pageCount()) * (m_layout->options().page.height + kGap);
    const int height = viewport()->height();
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<qint64>(INT_MAX, std::max<qint64>(0, total - height))));
    verticalScrollBar()->setPageStep(height);
    // One twentieth of the page height, plus 1 so the step is never 0.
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
    // Reset before the early return so that paintedPages reads 0 when there is nothing to show.
    m_paintedPages = 0;
    if (!m_layout || m_layout->pageCount() == 0)
        return;
    QPainter painter(viewport());
    const pdf::LayoutOptions& o = m_layout->options();
    // at() throws if the layout's text size index is out of range.
    const pdf::TextSize& ts = pdf::textSizes().at(o.textSize);
    const int stride = o.page.height + kGap;
    const int scroll = verticalScrollBar()->value();
    const int x = kSide - horizontalScrollBar()->value();
    const QFont textFont = screenFont(o.font, ts.size);
    const QFont labelFont = screenFont(o.font, pdf::kLabelFontSize);
    // The font's ascent is divided by 1000 and then scaled by the text size to place the first
    // baseline under the top of the text area.
    const double ascent = pdf::FontMetrics::ascent(o.font) / 1000.0;
    // Starting at scroll / stride skips the pages above the view: a scroll of 1800 with a stride
    // of 862 starts at page 2, whose top is drawn at -76.
    for (int index = scroll / stride; index < m_layout->pageCount(); ++index) {
        const int top = index * stride - scroll;
        // The first page that starts below the viewport ends the loop, so pages further down are
        // never touched.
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
            drawFitted(painter, QPointF(m_layout->textLeft(), baseline), line, o.font, ts.size);
            baseline += ts.leading;
        }
        if (m_choices && m_context) {
            painter.setFont(labelFont);
            for (const pdf::Label& label : m_layout->labels(index, *m_choices, *m_context))
                if (!label.text.isEmpty())
                    drawFitted(painter, QPointF(label.left, label.top + ascent * pdf::kLabelFontSize), label.text,
                        o.font, pdf::kLabelFontSize);
        }
        // Resetting the transform makes the next page's translate absolute instead of adding to
        // this one.
        painter.resetTransform();
    }
}

} // namespace kalmo
