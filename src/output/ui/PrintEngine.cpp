/*
 * Lays out and draws printed pages of an editor's document. makeView builds a hidden control on
 * the editor's document with the job's colours, fonts, margins and wrapping. PageRenderer asks
 * that control's FORMATRANGE to measure pages, keeping each page's first position, then draws a
 * chosen page with background, header and footer bands and the text body. Page areas depend on
 * page parity because mirrored margins and band positions swap on even pages. DocumentPrinter
 * turns a line range into positions, lays out every page, then prints the printer's page range,
 * starting a new sheet between pages.
 */
#include "output/ui/PrintEngine.h"

#include "settings/Catalogue.h"
#include "settings/ColourScheme.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <Qsci/qsciscintillabase.h>
#include <QApplication>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <algorithm>

namespace kalmo::output
{

namespace
{

using Sci = QsciScintillaBase;

/// A view that is never shown, sharing the editor's document and looking like the editor, with
/// the job's switches applied.
std::unique_ptr<Sci> makeView(Sci* editor, const PrintSettings& s)
{
    auto view = std::make_unique<Sci>();
    view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0ul, editor->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER));
    view->SendScintilla(Sci::SCI_SETCODEPAGE, editor->SendScintilla(Sci::SCI_GETCODEPAGE));
    view->SendScintilla(Sci::SCI_SETTABWIDTH, editor->SendScintilla(Sci::SCI_GETTABWIDTH));
    char font[256];
    // Paper is white: a dark scheme's screen colours print as the light ones (colours the user
    // chose print as chosen).
    const bool darkScreen = s.colors && isDarkPalette(QApplication::palette());
    const auto* qsci = qobject_cast<QsciScintilla*>(editor);
    const auto* lexer = qsci ? qobject_cast<syntax::SyntaxLexer*>(qsci->lexer()) : nullptr;
    const std::pair<QColor, QColor> plain = {
        paperColour(QStringLiteral("Editor.Font.Color"), Settings::colour(QStringLiteral("Editor.Font.Color"))),
        paperColour(QStringLiteral("Editor.Color"), Settings::colour(QStringLiteral("Editor.Color")))};
    // Scintilla colours are packed as 0xBBGGRR, so QColor(0x12, 0x34, 0x56) becomes 0x563412.
    const auto bgr = [](const QColor& c) { return static_cast<long>(c.red() | (c.green() << 8) | (c.blue() << 16)); };
    // Every style up to STYLE_MAX is copied, including the line-number and default styles, so the
    // margin and unstyled text also print like the editor.
    for (unsigned long style = 0; style <= Sci::STYLE_MAX; ++style) {
        if (darkScreen) {
            // A style the lexer has no paper look for falls back to the plain editor text and
            // background colours.
            const auto look = lexer ? lexer->paperLook(static_cast<int>(style)).value_or(plain) : plain;
            view->SendScintilla(Sci::SCI_STYLESETFORE, style, bgr(look.first));
            view->SendScintilla(Sci::SCI_STYLESETBACK, style, bgr(look.second));
        } else {
            view->SendScintilla(Sci::SCI_STYLESETFORE, style, editor->SendScintilla(Sci::SCI_STYLEGETFORE, style));
            view->SendScintilla(Sci::SCI_STYLESETBACK, style, editor->SendScintilla(Sci::SCI_STYLEGETBACK, style));
        }
        view->SendScintilla(
            Sci::SCI_STYLESETSIZEFRACTIONAL, style, editor->SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, style));
        view->SendScintilla(
            Sci::SCI_STYLESETEOLFILLED, style, editor->SendScintilla(Sci::SCI_STYLEGETEOLFILLED, style));
        view->SendScintilla(
            Sci::SCI_STYLESETCHARACTERSET, style, editor->SendScintilla(Sci::SCI_STYLEGETCHARACTERSET, style));
        // The buffer is cleared before each style so a shorter name never keeps the tail of the
        // previous style's name.
        std::fill(std::begin(font), std::end(font), '\0');
        // The name is copied only when its reported length fits the 256-byte buffer with its
        // terminator; otherwise the view keeps its own font for that style.
        if (editor->SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<void*>(font)) < 255)
            view->SendScintilla(Sci::SCI_STYLESETFONT, style, static_cast<void*>(font));
        // Without the syntax style every element prints in the regular face, colours stay.
        const bool keep = s.highlight;
        // 400 is Scintilla's normal weight, so without highlighting bold styles print regular.
        view->SendScintilla(
            Sci::SCI_STYLESETWEIGHT, style, keep ? editor->SendScintilla(Sci::SCI_STYLEGETWEIGHT, style) : 400l);
        view->SendScintilla(
            Sci::SCI_STYLESETITALIC, style, keep ? editor->SendScintilla(Sci::SCI_STYLEGETITALIC, style) : 0l);
        view->SendScintilla(
            Sci::SCI_STYLESETUNDERLINE, style, keep ? editor->SendScintilla(Sci::SCI_STYLEGETUNDERLINE, style) : 0l);
    }
    // The control prints only a line-number margin, with its own width for the printed digits.
    for (unsigned long margin = 0; margin < 5; ++margin)
        view->SendScintilla(Sci::SCI_SETMARGINWIDTHN, margin, 0l);
    if (s.lineNumbers) {
        view->SendScintilla(Sci::SCI_SETMARGINTYPEN, 0ul, static_cast<long>(Sci::SC_MARGIN_NUMBER));
        view->SendScintilla(Sci::SCI_SETMARGINWIDTHN, 0ul, 40l);
    }
    view->SendScintilla(Sci::SCI_SETPRINTWRAPMODE, s.wrap ? Sci::SC_WRAP_WORD : Sci::SC_WRAP_NONE);
    // Zero magnification prints at the styles' own sizes, whatever zoom the screen uses.
    view->SendScintilla(Sci::SCI_SETPRINTMAGNIFICATION, 0ul);
    // No colours prints black on white; colours on white paper keep text colours but use the
    // default background; any other paper colour prints the styles as they are.
    long mode = Sci::SC_PRINT_BLACKONWHITE;
    if (s.colors)
        mode = s.color.rgb() == QColor(Qt::white).rgb() ? Sci::SC_PRINT_COLOURONWHITEDEFAULTBG : Sci::SC_PRINT_NORMAL;
    view->SendScintilla(Sci::SCI_SETPRINTCOLOURMODE, static_cast<unsigned long>(mode));
    return view;
}

int xPixels(const QPainter& p, double mm)
{
    // Converts millimetres to device pixels at the device's logical resolution, rounding to
    // nearest: 25.4 mm at 1200 dpi gives 1200.
    return static_cast<int>(mm * p.device()->logicalDpiX() / 25.4 + 0.5);
}

int yPixels(const QPainter& p, double mm)
{
    return static_cast<int>(mm * p.device()->logicalDpiY() / 25.4 + 0.5);
}

} // namespace

// m_to can ask m_view for the length because m_view is declared, and so initialised, before m_to.
// m_settings is held by reference, so the settings must outlive the renderer.
PageRenderer::PageRenderer(QsciScintillaBase* editor, const PrintSettings& settings, long from, long to)
    : m_settings(settings)
    , m_view(makeView(editor, settings))
    , m_from(from)
    , m_to(to < 0 ? m_view->SendScintilla(Sci::SCI_GETLENGTH) : to)
    , m_next(from)
{
}

PageRenderer::~PageRenderer() = default;

bool PageRenderer::paginate(QPainter& painter, const QSize& paper, int morePages)
{
    // Pages are laid out in order and never redone, so a later call continues from m_next; the
    // preview can lay out a few pages at a time.
    while (!m_complete && morePages-- > 0) {
        // The page number matters because mirrored margins change the body width on even pages.
        const QRect body = areas(painter, paper, pageCount() + 1).body;
        // Drawing flag 0 only measures; the result is the first position that did not fit on the
        // page.
        const long next = m_view->SendScintilla(Sci::SCI_FORMATRANGE, 0ul, &painter, body, m_next, m_to);
        // An empty range still records one page whose start equals m_to, so the header and footer
        // print once.
        m_starts.push_back(m_next);
        // A page that takes nothing (a line taller than the page) ends the layout, not the program.
        if (next >= m_to || next <= m_next)
            m_complete = true;
        m_next = next;
    }
    return m_complete;
}

void PageRenderer::drawPage(QPainter& painter, const QSize& paper, int page)
{
    // Page numbers outside the laid-out pages draw nothing.
    if (page < 1 || page > pageCount())
        return;
    const long start = m_starts[static_cast<size_t>(page - 1)];
    // The last page ends at the range end; any other page ends where the next one starts.
    const long end = page < pageCount() ? m_starts[static_cast<size_t>(page)] : m_to;
    painter.save();
    // White paper is left unpainted; any other job colour fills the whole sheet first.
    if (m_settings.color.rgb() != QColor(Qt::white).rgb())
        painter.fillRect(QRect(QPoint(0, 0), paper), m_settings.color);
    const Areas a = areas(painter, paper, page);
    drawBand(painter, m_settings.header, a.header, true, page);
    drawBand(painter, m_settings.footer, a.footer, false, page);
    // A page whose start meets its end gets only its header and footer.
    if (start < end)
        m_view->SendScintilla(Sci::SCI_FORMATRANGE, 1ul, &painter, a.body, start, end);
    painter.restore();
}

PageRenderer::Areas PageRenderer::areas(const QPainter& painter, const QSize& paper, int page) const
{
    const PrintMargins& m = m_settings.margins;
    double left = m.millimetres(MarginField::Left);
    double right = m.millimetres(MarginField::Right);
    // With mirroring, even pages swap left and right; for example left 20, right 10, gutter 5
    // gives page 1 left 25, right 10 and page 2 left 10, right 25.
    const bool facing = m.mirror && page % 2 == 0;
    if (facing)
        std::swap(left, right);
    // The binding margin lies on the inner side: the left of every page, the right of facing ones.
    (facing ? right : left) += m.millimetres(MarginField::Gutter);
    const int x0 = xPixels(painter, left);
    const int x1 = paper.width() - xPixels(painter, right);
    const int y0 = yPixels(painter, m.millimetres(MarginField::Top));
    const int y1 = paper.height() - yPixels(painter, m.millimetres(MarginField::Bottom));
    Areas a;
    // When margins overlap, the body keeps at least one pixel of width and height.
    a.body = QRect(QPoint(x0, y0), QPoint(std::max(x0 + 1, x1) - 1, std::max(y0 + 1, y1) - 1));
    if (m_settings.lineNumbers && m_settings.lineNumbersInMargin)
        a.body.setLeft(std::max(0, a.body.left() - lineNumberWidth(painter)));
    const int headerTop = yPixels(painter, m.millimetres(MarginField::Header));
    // The header's top sits at the header margin from the top; the footer's bottom sits at the
    // footer margin from the bottom.
    a.header = QRect(x0, headerTop, std::max(1, x1 - x0), bandHeight(painter, m_settings.header));
    const int footerHeight = bandHeight(painter, m_settings.footer);
    const int footerBottom = paper.height() - yPixels(painter, m.millimetres(MarginField::Footer));
    a.footer = QRect(x0, footerBottom - footerHeight, std::max(1, x1 - x0), footerHeight);
    return a;
}

int PageRenderer::bandHeight(const QPainter& painter, const HeaderFooter& band) const
{
    int height = 0;
    // Each band line is as tall as its tallest item's font; a line with no items takes the band's
    // default font height.
    for (int line = 1; line <= band.lineCount(); ++line) {
        int lineHeight = QFontMetrics(band.defaultFont, painter.device()).height();
        bool any = false;
        for (const HeaderFooterItem& item : band.items) {
            if (item.line != line)
                continue;
            const int h = QFontMetrics(item.font, painter.device()).height();
            // The first item replaces the default height rather than being compared with it, so a
            // small item font can make a line shorter than the default.
            lineHeight = any ? std::max(lineHeight, h) : h;
            any = true;
        }
        height += lineHeight;
    }
    return height;
}

void PageRenderer::drawBand(QPainter& painter, const HeaderFooter& band, const QRect& area, bool header, int page) const
{
    // A band with no items draws neither text nor frame.
    if (band.items.empty())
        return;
    const PrintMargins& m = m_settings.margins;
    const int gap = yPixels(painter, m.millimetres(MarginField::HFInternalMargin));
    // The frame reaches the internal margin above and below the text area.
    const QRect frame = area.adjusted(0, -gap, 0, gap);
    if (band.frameTypes & FrameShaded)
        painter.fillRect(frame, band.shadedColor);
    // Frame lines are 0.2 mm wide, and at least one device pixel on low-resolution devices.
    painter.setPen(QPen(band.lineColor, std::max(1, xPixels(painter, 0.2))));
    painter.setBrush(Qt::NoBrush);
    if (band.frameTypes & FrameBox)
        painter.drawRect(frame);
    else if (band.frameTypes & FrameLine)
        painter.drawLine(
            header ? frame.bottomLeft() : frame.topLeft(), header ? frame.bottomRight() : frame.topRight());

    const MacroValues values { page, pageCount(), m_settings.title, m_printed };
    // With mirrored positions, even pages swap left and right items; centred ones stay.
    const bool swapSides = band.mirrorPosition && page % 2 == 0;
    const int leftX = area.left() + xPixels(painter, m.millimetres(MarginField::LeftHFTextIndent));
    const int rightX = area.right() - xPixels(painter, m.millimetres(MarginField::RightHFTextIndent));
    painter.setPen(Qt::black);
    int top = area.top();
    for (int line = 1; line <= band.lineCount(); ++line) {
        int lineHeight = 0;
        int ascent = 0;
        for (const HeaderFooterItem& item : band.items) {
            if (item.line != line)
                continue;
            const QFontMetrics fm(item.font, painter.device());
            lineHeight = std::max(lineHeight, fm.height());
            // Items on one line share the tallest ascent as their baseline, so mixed fonts line
            // up.
            ascent = std::max(ascent, fm.ascent());
        }
        if (lineHeight == 0) {
            top += QFontMetrics(band.defaultFont, painter.device()).height();
            continue;
        }
        for (const HeaderFooterItem& item : band.items) {
            if (item.line != line)
                continue;
            const QString text = expandMacros(item.text, values);
            painter.setFont(item.font);
            const int width = QFontMetrics(item.font, painter.device()).horizontalAdvance(text);
            ItemAlignment alignment = item.alignment;
            if (swapSides && alignment != ItemAlignment::Center)
                alignment = alignment == ItemAlignment::Left ? ItemAlignment::Right : ItemAlignment::Left;
            int x = leftX;
            if (alignment == ItemAlignment::Right)
                x = rightX - width;
            else if (alignment == ItemAlignment::Center)
                x = area.left() + (area.width() - width) / 2;
            painter.drawText(QPoint(x, top + ascent), text);
        }
        top += lineHeight;
    }
}

int PageRenderer::lineNumberWidth(const QPainter& painter) const
{
    // Reads the view's line-number style; a missing or non-positive size falls back to 10 points.
    char font[256] = {};
    m_view->SendScintilla(
        Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(Sci::STYLE_LINENUMBER), static_cast<void*>(font));
    const long size = m_view->SendScintilla(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(Sci::STYLE_LINENUMBER));
    const QFont f(QString::fromUtf8(font), size > 0 ? static_cast<int>(size) : 10);
    // The control's own printed line-number margin: five digits and two blanks.
    return QFontMetrics(f, painter.device()).horizontalAdvance(QStringLiteral("99999  "));
}

DocumentPrinter::DocumentPrinter()
    : QsciPrinter(QPrinter::HighResolution)
{
    // Margins are the job's: the painter's origin is the paper's corner.
    setFullPage(true);
}

std::unique_ptr<DocumentPrinter> DocumentPrinter::freshCopy() const
{
    auto copy = std::make_unique<DocumentPrinter>();
    // A PDF job keeps its output file; a printer job keeps the printer name.
    if (outputFormat() == QPrinter::PdfFormat) {
        copy->setOutputFormat(QPrinter::PdfFormat);
        copy->setOutputFileName(outputFileName());
    } else {
        copy->setPrinterName(printerName());
    }
    copy->setPageLayout(pageLayout());
    copy->setCopyCount(copyCount());
    copy->setCollateCopies(collateCopies());
    copy->setColorMode(colorMode());
    copy->setDuplex(duplex());
    copy->setPageOrder(pageOrder());
    copy->setDocName(docName());
    // QPrinter must be named because this class's own printRange overloads hide the base class's
    // accessor.
    copy->setPrintRange(QPrinter::printRange());
    copy->setFromTo(fromPage(), toPage());
    copy->m_settings = m_settings;
    return copy;
}

int DocumentPrinter::printRange(QsciScintillaBase* editor, int from, int to)
{
    QPainter painter;
    if (!painter.begin(this))
        return 0;
    const int pages = printRange(editor, painter, from, to);
    painter.end();
    return pages;
}

int DocumentPrinter::printRange(QsciScintillaBase* editor, QPainter& painter, int from, int to)
{
    if (!editor)
        return 0;
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    const long start
        = from > 0 ? editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(from)) : 0;
    long end = length;
    if (to >= 0 && to + 1 < editor->SendScintilla(Sci::SCI_GETLINECOUNT))
        end = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(to + 1));
    // max keeps the range non-negative when the end falls before the start.
    PageRenderer renderer(editor, m_settings, start, std::max(start, end));
    const QSize paper = pageLayout().fullRectPixels(resolution()).size();
    renderer.paginate(painter, paper);
    const int count = renderer.pageCount();
    // A page range of 0 means every page; the end of the range is clamped to the pages laid out.
    const int first = std::max(1, fromPage());
    const int last = toPage() > 0 ? std::min(toPage(), count) : count;
    for (int page = first; page <= last; ++page) {
        // If the printer cannot start a new sheet, the pages already printed are returned.
        if (page > first && !newPage())
            return page - first;
        renderer.drawPage(painter, paper, page);
    }
    // When the range starts past the last page, nothing is printed and 0 is returned.
    return std::max(0, last - first + 1);
}

} // namespace kalmo::output
