/*
 * Turns a list of text lines into PDF pages and supplies the page metrics around them. make
 * expands tabs and measures every character with widths read once from libharu's standard fonts.
 * It then cuts and wraps lines that are too wide, recording each output line as a slice of a
 * source line plus the index where each page starts. pageLines rebuilds a page's text from those
 * slices, and labels places the six header and footer texts with the same metrics. Page sizes in
 * millimetres become page units through pageDimensions, and margins through marginUnits.
 */
#include "output/PdfLayout.h"

#include "core/Cp1250.h"
#include "documents/DocumentRules.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <hpdf.h>
#include <mutex>

namespace kalmo::pdf
{

const std::vector<PageSize>& pageSizes()
{
    static const std::vector<PageSize> sizes = {
        { "A0", 841, 1189 },
        { "A1", 594, 841 },
        { "A2", 420, 594 },
        { "A3", 297, 420 },
        { "A4", 210, 297 },
        { "A5", 148, 210 },
        { "A6", 105, 148 },
        { "A7", 74, 105 },
        { "A8", 52, 74 },
        { "A9", 37, 52 },
        { "A10", 26, 37 },
        { "B0", 1000, 1414 },
        { "B1", 707, 1000 },
        { "B2", 500, 707 },
        { "B3", 353, 500 },
        { "B4", 250, 353 },
        { "B5", 176, 250 },
        { "B6", 125, 176 },
        { "B7", 88, 125 },
        { "B8", 62, 88 },
        { "B9", 44, 62 },
        { "B10", 31, 44 },
        { "C0", 917, 1297 },
        { "C1", 648, 917 },
        { "C2", 458, 648 },
        { "C3", 324, 458 },
        { "C4", 229, 324 },
        { "C5", 162, 229 },
        { "C6", 114, 162 },
        { "C7", 81, 114 },
        { "C8", 57, 81 },
        { "C9", 40, 57 },
        { "C10", 28, 40 },
        { "640x480", 226, 169 },
        { "800x600", 282, 212 },
        { "1024x768", 361, 271 },
        { "Letter", 216, 280 },
        { "Legal", 216, 356 },
        { "Tabloid", 279, 432 },
        { "2 x 3", 51, 76 },
        { "4 x 6", 102, 152 },
        { "5 x 7", 127, 178 },
        { "8 x 10", 203, 254 },
    };
    return sizes;
}

// Case is ignored and the first match wins; the pointer refers into the static table, so it stays
// valid for the whole run, and nullptr means no size has that name.
const PageSize* findPageSize(const QString& name)
{
    for (const PageSize& s : pageSizes())
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString fontCaption(Font font)
{
    switch (font) {
    case Font::Arial:
        return QStringLiteral("Arial");
    case Font::CourierNew:
        return QStringLiteral("Courier New");
    case Font::TimesNewRoman:
        break;
    }
    return QStringLiteral("Times New Roman");
}

const char* baseFontName(Font font)
{
    switch (font) {
    case Font::Arial:
        return "Helvetica";
    case Font::CourierNew:
        return "Courier";
    case Font::TimesNewRoman:
        break;
    }
    return "Times-Roman";
}

const std::vector<TextSize>& textSizes()
{
    // Measuring sizes per font in the order of Font: Arial, Courier New, Times New Roman.
    static const std::vector<TextSize> sizes = {
        { "Najmniejsza", 8, 9, { 6, 6, 6 } },
        { "Mała", 10, 14, { 7, 8, 7 } },
        { "Średnia", 14, 18, { 11, 10, 11 } },
        { "Większa", 18, 19, { 14, 14, 14 } },
        { "Duża", 20, 23, { 15, 15, 15 } },
        { "Bardzo duża", 23, 25, { 17, 17, 17 } },
        { "Największa", 26, 30, { 19, 20, 20 } },
        { "Ogromna", 36, 40, { 27, 26, 28 } },
        { "Kolosalna", 54, 58, { 38, 41, 40 } },
    };
    return sizes;
}

int roundHalfEven(double value)
{
    // Example: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

PageDimensions pageDimensions(const PageSize& size, bool landscape)
{
    // Portrait A4: 210 / 210 * 595 = 595 wide and 297 / 210 * 595 = 841.5 high, which rounds to
    // even as 842.
    if (!landscape)
        return { roundHalfEven(size.widthMm / 210.0 * 595.0), roundHalfEven(size.heightMm / 210.0 * 595.0) };
    // The width follows from the A-series proportion of the short side, whatever the size.
    const int height = roundHalfEven(size.widthMm / 297.0 * 840.0);
    // Landscape A4: the height is 210 / 297 * 840 ≈ 593.94, so 594, and the width is 594 / 297 *
    // 840 / 2 = 840; the size's long side is never read.
    return { roundHalfEven(height / 297.0 * 840.0 / 2.0), height };
}

QString sizeDescription(const PageSize& size, bool landscape)
{
    // Landscape swaps the two sides in all three lines of the description: pixels, millimetres and
    // inches.
    const int a = landscape ? size.heightMm : size.widthMm;
    const int b = landscape ? size.widthMm : size.heightMm;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto px = [&](int mm) { return locale.toString(mm * 11.8109393579, 'f', 0); };
    const auto in = [&](int mm) { return locale.toString(mm / 25.400438, 'f', 1); };
    return px(a) + QStringLiteral(" x ") + px(b) + QStringLiteral(" pix\n") + QString::number(a) + QStringLiteral(" x ")
        + QString::number(b) + QStringLiteral(" mm\n") + in(a) + QStringLiteral(" x ") + in(b)
        + QStringLiteral(" cale");
}

int marginUnits(int mm)
{
    // Example: 25 mm is 87.5, which rounds to even as 88, and 15 mm is 52.5, which rounds to 52.
    return roundHalfEven(mm * 3.5);
}

int linesPerPage(int pageHeight, const Margins& margins, int leading)
{
    // Margins taller than the page make room negative, giving a count of zero or less; PageMaker
    // then never starts a second page.
    const int room = pageHeight - marginUnits(margins.top) - marginUnits(margins.bottom);
    // The whole part, towards zero, as the window shows it.
    return leading > 0 ? room / leading : 0;
}

namespace
{

QString shortDate(const QDateTime& t)
{
    // These helpers use the system locale, not the default QLocale that expandMacros uses.
    return QLocale::system().toString(t.date(), QLocale::ShortFormat);
}

QString shortTime(const QDateTime& t)
{
    return QLocale::system().toString(t.time(), QLocale::ShortFormat);
}

QString dateAndTime(const QDateTime& t)
{
    return shortDate(t) + QLatin1Char(' ') + shortTime(t);
}

} // namespace

QString choiceListText(int choice, const LabelContext& context)
{
    // Choices 0 and 6 to 8 show a placeholder in the list because their text depends on the page;
    // the others show their real text, as on page 1 of 1.
    switch (choice) {
    case 0:
        return QStringLiteral("(brak)");
    case 6:
        return QStringLiteral("(numer strony)");
    case 7:
        return QStringLiteral("(Strona ... z ...)");
    case 8:
        return QStringLiteral("-= (numer strony) =-");
    default:
        break;
    }
    return choicePageText(choice, context, 1, 1);
}

QString choicePageText(int choice, const LabelContext& context, int page, int pageCount)
{
    // Choice 0 and any number outside 1 to 11 give an empty text, so that position prints nothing.
    switch (choice) {
    case 1:
        return QStringLiteral("Data wydruku: ") + shortDate(context.now);
    case 2:
        return QStringLiteral("Czas wydruku: ") + shortTime(context.now);
    case 3:
        return dateAndTime(context.now);
    case 4:
        return context.fileName;
    case 5:
        // Choice 4 gives the name as stored; choice 5 keeps only its last path part, and an empty
        // name stays empty.
        return context.fileName.isEmpty() ? QString() : QFileInfo(context.fileName).fileName();
    case 6:
        return QString::number(page);
    case 7:
        return QStringLiteral("Strona ") + QString::number(page) + QStringLiteral(" z ") + QString::number(pageCount);
    case 8:
        return QStringLiteral("-= ") + QString::number(page) + QStringLiteral(" =-");
    case 9:
        return QStringLiteral("Plik wykonano w Kalmie ") + makerAddress();
    case 10:
        return QStringLiteral("Utworzony przez ") + context.author;
    case 11:
        return QStringLiteral("Data i czas utworzenia: ") + dateAndTime(context.created);
    default:
        break;
    }
    return {};
}

namespace
{

struct FontTable {
    std::array<std::array<int, 256>, 3> widths {};
    std::array<int, 3> ascents {};
};

void ignoreError(HPDF_STATUS, HPDF_STATUS, void*) { }

// The widths come from libharu's own metrics of the standard fonts, read once.
const FontTable& fontTable()
{
    static FontTable table;
    static std::once_flag once;
    // std::call_once fills the static table exactly once, even when several threads ask for it at
    // the same time.
    std::call_once(once, [] {
        HPDF_Doc doc = HPDF_New(&ignoreError, nullptr);
        // If the document cannot be made, every width and ascent stays zero; a font that fails to
        // load leaves only its own row at zero.
        if (!doc)
            return;
        for (int f = 0; f < 3; ++f) {
            // The index f follows the Font order. Loading with CP1250 makes each byte index the
            // same character that charWidth maps to.
            HPDF_Font font = HPDF_GetFont(doc, baseFontName(static_cast<Font>(f)), "CP1250");
            if (!font)
                continue;
            for (int b = 0; b < 256; ++b) {
                const HPDF_BYTE byte = static_cast<HPDF_BYTE>(b);
                // Each of the 256 bytes is measured alone, giving its advance in the 1/1000 em
                // units that make compares against.
                table.widths[f][b] = static_cast<int>(HPDF_Font_TextWidth(font, &byte, 1).width);
            }
            table.ascents[f] = HPDF_Font_GetAscent(font);
        }
        HPDF_Free(doc);
    });
    return table;
}

} // namespace

int FontMetrics::charWidth(Font font, QChar c)
{
    const auto& widths = fontTable().widths[static_cast<int>(font)];
    const ushort u = c.unicode();
    // ASCII code points index the table directly; other characters go through CP1250, and one it
    // cannot hold is measured as '?'.
    if (u < 0x80)
        return widths[u];
    const std::optional<unsigned char> byte = Cp1250::fromUnicode(c);
    return widths[byte ? *byte : static_cast<unsigned char>('?')];
}

double FontMetrics::width(Font font, const QString& text, double size)
{
    qint64 units = 0;
    for (QChar c : text)
        units += charWidth(font, c);
    // Example: two characters of 500 units each at 10 points give 1000 * 10 / 1000 = 10.
    return units * size / 1000.0;
}

int FontMetrics::ascent(Font font)
{
    return fontTable().ascents[static_cast<int>(font)];
}

namespace
{

// Places lines on pages: a new page starts when a page holds lines-per-page lines (never when
// the margins leave no room: then everything stays on page 1 and the layout does not fit).
class PageMaker
{
public:
    PageMaker(std::vector<PlacedLine>& placed, std::vector<qsizetype>& starts, int perPage)
        : m_placed(placed)
        , m_starts(starts)
        , m_perPage(perPage)
    {
        m_starts.push_back(0);
    }
    void place(qint32 source, qint32 start, qint32 length)
    {
        m_placed.push_back({ source, start, length });
        // With a limit of zero or less the count never equals it, so no further page start is
        // added.
        if (++m_count == m_perPage) {
            m_starts.push_back(static_cast<qsizetype>(m_placed.size()));
            m_count = 0;
        }
    }

private:
    std::vector<PlacedLine>& m_placed;
    std::vector<qsizetype>& m_starts;
    int m_perPage;
    int m_count = 0;
};

// The text box's word wrapping at the text size: a line wider than the box goes on as more
// lines, broken after the last space that fits, or inside a word longer than the box. Each
// character is measured once; a break re-adds only the part of the word carried over.
void placeWrapped(PageMaker& maker, const QString& line, qint32 source, qint32 start, qint32 length, const int* units,
    double boxUnits)
{
    qint32 from = start;
    const qint32 end = start + length;
    while (from < end) {
        qint64 sum = 0;
        qint32 i = from;
        qint32 lastSpace = -1;
        // The i == from test admits one character even when it alone is wider than the box, so
        // each pass advances by at least one character.
        while (i < end && (sum + units[i - start] <= boxUnits || i == from)) {
            if (line.at(i) == QLatin1Char(' '))
                lastSpace = i;
            sum += units[i - start];
            ++i;
        }
        if (i == end) {
            maker.place(source, from, end - from);
            return;
        }
        // Example: box 1000 units, each character 300, line "ab cd". The scan stops at 'c' with
        // 900 units and the last space at 2. "ab" is placed, the space is dropped, and the next
        // pass starts at "cd". A space at the piece's first position is not used as a break.
        if (lastSpace > from) {
            maker.place(source, from, lastSpace - from);
            from = lastSpace + 1;
        } else {
            // With no usable space, the word is cut where the box filled.
            maker.place(source, from, i - from);
            from = i;
        }
    }
}

} // namespace

QString expandTabs(const QString& line, int tabWidth)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    // A tab width below 1 is treated as 1, which keeps the modulo below from dividing by zero.
    const int width = std::max(1, tabWidth);
    QString out;
    out.reserve(line.size() + width * 4);
    for (const QChar c : line) {
        // Spaces run to the next multiple of width, counted in output characters. With width 8,
        // "ab\t" gets 6 spaces, and a tab at column 8 gets a full 8.
        if (c == QLatin1Char('\t'))
            out.append(QString(width - out.size() % width, QLatin1Char(' ')));
        else
            out.append(c);
    }
    return out;
}

PdfLayout PdfLayout::make(
    QStringList lines, const LayoutOptions& options, const std::function<void(qint64, qint64)>& progress)
{
    PdfLayout layout;
    layout.m_source = std::move(lines);
    // Tabs are expanded before measuring, so every stored slice indexes the expanded text.
    for (QString& line : layout.m_source)
        if (line.contains(QLatin1Char('\t')))
            line = expandTabs(line, options.tabWidth);
    layout.m_options = options;
    // An out-of-range textSize is clamped to the first or last entry.
    const TextSize& ts = textSizes().at(std::clamp(options.textSize, 0, static_cast<int>(textSizes().size()) - 1));
    layout.m_linesPerPage = pdf::linesPerPage(options.page.height, options.margins, ts.leading);
    PageMaker maker(layout.m_placed, layout.m_pageStarts, layout.m_linesPerPage);

    const Font font = options.font;
    const double pageWidth = options.page.width;
    const double area = pageWidth - marginUnits(options.margins.left) - marginUnits(options.margins.right);
    // Widths in font units (1/1000 em) compared against limits scaled the same way.
    const double measuring = ts.measuringPoints[static_cast<int>(font)] * 96.0 / 72.0;
    const double pageUnits = pageWidth * 1000.0 / measuring;
    const double areaUnits = area * 1000.0 / measuring;
    // The text box limit uses the text size itself, not the measuring size, so it is a second,
    // separate width test.
    const double boxUnits = area * 1000.0 / ts.size;
    std::vector<int> units;
    const qint64 total = layout.m_source.size();
    for (qint32 index = 0; index < total; ++index) {
        const QString& line = layout.m_source.at(index);
        const qint32 length = static_cast<qint32>(line.size());
        if (!options.wrap) {
            // Without wrapping, each source line is one placed line whatever its width. An empty
            // line yields one empty placed line in either mode.
            maker.place(index, 0, length);
        } else {
            units.resize(static_cast<size_t>(length));
            qint64 lineUnits = 0;
            for (qint32 i = 0; i < length; ++i)
                lineUnits += units[i] = FontMetrics::charWidth(font, line.at(i));
            // A piece is placed as the text box shows it: wrapped again at the text size.
            const auto place = [&](qint32 start, qint32 count) {
                qint64 pieceUnits = 0;
                for (qint32 i = start; i < start + count; ++i)
                    pieceUnits += units[i];
                if (pieceUnits <= boxUnits)
                    maker.place(index, start, count);
                else
                    placeWrapped(maker, line, index, start, count, units.data() + start, boxUnits);
            };
            // Only a line wider than the whole page at the measuring size is cut first; a narrower
            // one reaches the text box test whole.
            if (lineUnits > pageUnits) {
                // Cut by the measuring font: a character joins the piece while the piece is
                // still narrower than the text area.
                qint32 start = 0;
                qint64 buffer = 0;
                for (qint32 i = 0; i < length; ++i) {
                    // A character still joins while the sum is below the area, so a piece can
                    // overrun the area by its last character. The character that finds the sum
                    // full opens the next piece.
                    if (buffer < areaUnits) {
                        buffer += units[i];
                    } else {
                        place(start, i - start);
                        start = i;
                        buffer = units[i];
                    }
                }
                // The last piece is always placed and holds at least one character when the line
                // is not empty.
                place(start, length - start);
            } else {
                place(0, length);
            }
        }
        if (progress && (index & 1023) == 0)
            progress(index, total);
    }
    if (progress)
        progress(total, total);
    return layout;
}

QStringList PdfLayout::pageLines(int index) const
{
    QStringList result;
    if (index < 0 || index >= pageCount())
        return result;
    const qsizetype from = m_pageStarts[index];
    // A page ends where the next one starts; the last page ends at the last placed line.
    const qsizetype to = index + 1 < pageCount() ? m_pageStarts[index + 1] : placedLineCount();
    result.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const PlacedLine& p = m_placed[i];
        result << m_source.at(p.source).mid(p.start, p.length);
    }
    return result;
}

double PdfLayout::textLeft() const
{
    return marginUnits(m_options.margins.left);
}

double PdfLayout::textTop() const
{
    return marginUnits(m_options.margins.top);
}

double PdfLayout::textWidth() const
{
    // Uses the same formula as the area in make, so this is the width that lines were cut against.
    return m_options.page.width - marginUnits(m_options.margins.left) - marginUnits(m_options.margins.right);
}

double PdfLayout::textHeight() const
{
    return m_options.page.height - marginUnits(m_options.margins.top) - marginUnits(m_options.margins.bottom);
}

std::array<Label, 6> PdfLayout::labels(int index, const HeaderFooter& choices, const LabelContext& context) const
{
    std::array<Label, 6> result;
    const double width = m_options.page.width;
    const double left = marginUnits(m_options.margins.left);
    const double right = marginUnits(m_options.margins.right);
    const double bottomBand = marginUnits(m_options.margins.bottom);
    // footerTop + bottomBand equals the page height, so footer labels sit 20 or 31 units above the
    // bottom edge whatever the bottom margin.
    const double footerTop = m_options.page.height - bottomBand;
    for (int p = 0; p < 6; ++p) {
        Label& label = result[p];
        // Label texts count pages from 1, while index counts from 0.
        label.text = choicePageText(choices[p], context, index + 1, pageCount());
        const double textWidth = FontMetrics::width(m_options.font, label.text, kLabelFontSize);
        switch (p) {
        case HeaderLeft:
            label.left = left;
            // Header tops are fixed and do not depend on the top margin.
            label.top = 4;
            break;
        case HeaderRight:
            // Right labels end at the right margin, measured at kLabelFontSize in the layout's
            // font.
            label.left = width - textWidth - right;
            label.top = 4;
            break;
        case HeaderCentre:
            // Centred labels ignore both margins and are centred on the whole page width, rounded
            // to even.
            label.left = roundHalfEven((width - textWidth) / 2);
            label.top = 19;
            break;
        case FooterLeft:
            label.left = left;
            label.top = footerTop + bottomBand - 20;
            break;
        case FooterRight:
            label.left = width - textWidth - right;
            label.top = footerTop + bottomBand - 20;
            break;
        case FooterCentre:
            label.left = roundHalfEven((width - textWidth) / 2);
            label.top = footerTop + bottomBand - 31;
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace kalmo::pdf
