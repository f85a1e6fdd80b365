#pragma once
// The page preview of the PDF window: the pages of a PdfLayout one under another, 20 pixels
// apart, one page unit to a pixel. Only the pages in view are painted, from the layout's line
// ranges, so a text of thousands of pages costs no widget and no text per page.

#include "output/PdfLayout.h"

#include <QAbstractScrollArea>

namespace kalmo
{

class PdfPreview : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PdfPreview(QWidget* parent = nullptr);

    /// Shows `layout` with these labels; the pointers stay valid until the next call.
    void setLayout(const pdf::PdfLayout* layout, const pdf::HeaderFooter* choices, const pdf::LabelContext* context);
    /// Pages painted by the last paint (for checking that painting stays with the visible ones).
    int paintedPages() const { return m_paintedPages; }
    /// The top of page `index` (from 0) in the scrolled area.
    int pageTop(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollBars();

    const pdf::PdfLayout* m_layout = nullptr;
    const pdf::HeaderFooter* m_choices = nullptr;
    const pdf::LabelContext* m_context = nullptr;
    int m_paintedPages = 0;
};

} // namespace kalmo
