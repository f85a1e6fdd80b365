#pragma once
// The page layout of "Zapisz jako PDF": page sizes, text sizes, margins, lines per page, the
// splitting of over-long lines and the page breaks, and the texts of the header and footer labels.
// Headless: the PDF window previews a PdfLayout, the writer and kalmo-text write one.
//
// Widths are measured with the widths of the standard PDF fonts in the Windows-1250 encoding
// (the fonts the file is written with), so a layout made without a display is the one printed.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace kalmo::pdf
{

struct PageSize {
    const char* name; // "A4", "Letter", "2 x 3", ...
    int widthMm; // portrait
    int heightMm;
};

/// The page sizes in the order `ComboBox3` lists them.
const std::vector<PageSize>& pageSizes();
/// The size of that name, or nullptr.
const PageSize* findPageSize(const QString& name);

/// `ComboBox1`, sorted: Arial (written as Helvetica), Courier New (Courier), Times New Roman
/// (Times-Roman).
enum class Font { Arial = 0, CourierNew = 1, TimesNewRoman = 2 };
QString fontCaption(Font font);
/// The standard PDF font the family is written with.
const char* baseFontName(Font font);

struct TextSize {
    const char* caption; // "Średnia"
    int size; // S, page units
    int leading; // L, page units
    std::array<int, 3> measuringPoints; // screen font size per Font
};

/// `ComboBox2`'s choices, smallest first; index 2 is "Średnia".
const std::vector<TextSize>& textSizes();
constexpr int kDefaultTextSize = 2;

/// Rounds to the nearest integer, halves to even.
int roundHalfEven(double value);

struct PageDimensions {
    int width = 596;
    int height = 842;
    bool operator==(const PageDimensions&) const = default;
};

/// The page in page units (points) for a size and orientation.
PageDimensions pageDimensions(const PageSize& size, bool landscape);
/// `l_Rozmiar`'s three lines: pixels, millimetres and inches.
QString sizeDescription(const PageSize& size, bool landscape);

/// Margins in millimetres, each at least 1.
struct Margins {
    int top = 10;
    int left = 10;
    int bottom = 10;
    int right = 10;
};

/// A margin of `mm` millimetres in page units.
int marginUnits(int mm);
/// Whole lines of `leading` between the top and bottom margins; 0 or less when the margins leave
/// no room.
int linesPerPage(int pageHeight, const Margins& margins, int leading);

/// The six header and footer positions, in the order the properties window lists them.
enum Position { HeaderLeft = 0, HeaderCentre, HeaderRight, FooterLeft, FooterCentre, FooterRight };
using HeaderFooter = std::array<int, 6>; // a choice (0 to 11) per position
/// Header left = full file name, header right = "(Strona ... z ...)", footer left = the maker's
/// line, footer right = creation date and time.
constexpr HeaderFooter kDefaultHeaderFooter = { 4, 0, 7, 9, 0, 11 };
constexpr int kPageOfPagesChoice = 7;
constexpr int kChoiceCount = 12;

/// What the header and footer texts are made from.
struct LabelContext {
    QString fileName; // the document's full file name, empty when untitled
    QString author; // the author field
    QDateTime created; // the creation date and time fields
    QDateTime now; // the moment the pages are made
};

/// The text of a choice as the properties window lists it.
QString choiceListText(int choice, const LabelContext& context);
/// The text a choice prints on page `page` (from 1) of `pageCount`.
QString choicePageText(int choice, const LabelContext& context, int page, int pageCount);

struct LayoutOptions {
    PageDimensions page;
    Font font = Font::TimesNewRoman;
    int textSize = kDefaultTextSize; // index into textSizes()
    bool wrap = true;
    Margins margins;
    int tabWidth = 8; // the document's: tabs become spaces up to the next multiple of it
};

/// `line` with its tabs turned into spaces up to the next multiple of `tabWidth` columns, as the
/// editor shows them (the PDF fonts have no tab stops).
QString expandTabs(const QString& line, int tabWidth);

/// A placed line: a piece of a source line.
struct PlacedLine {
    qint32 source;
    qint32 start;
    qint32 length;
};

/// One label of a page: its text and where its top-left corner stands, in page units from the
/// page's top-left corner.
struct Label {
    QString text;
    double left = 0;
    double top = 0;
};

/// The pages made from a text. Pages hold ranges of placed lines; texts are cut from the source
/// lines only when a page is shown or written, so a big text costs a few integers per line.
class PdfLayout
{
public:
    PdfLayout() = default;

    /// Lays out `lines`. Progress gets (source lines done, source lines) now and then.
    static PdfLayout make(
        QStringList lines, const LayoutOptions& options, const std::function<void(qint64, qint64)>& progress = {});

    const LayoutOptions& options() const { return m_options; }
    /// Lines per page; 0 or less means the margins leave no room and nothing can be written.
    int linesPerPage() const { return m_linesPerPage; }
    bool fits() const { return m_linesPerPage > 0; }
    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    qsizetype placedLineCount() const { return static_cast<qsizetype>(m_placed.size()); }
    /// The lines of page `index` (from 0).
    QStringList pageLines(int index) const;
    /// The text box: left, top, width and height in page units.
    double textLeft() const;
    double textTop() const;
    double textWidth() const;
    double textHeight() const;
    /// Where the six labels of page `index` stand, with their texts.
    std::array<Label, 6> labels(int index, const HeaderFooter& choices, const LabelContext& context) const;

private:
    QStringList m_source;
    LayoutOptions m_options;
    int m_linesPerPage = 0;
    std::vector<PlacedLine> m_placed;
    std::vector<qsizetype> m_pageStarts; // first placed line of each page
};

/// Label height and the size of the label font in page units (10 points on a 96 dpi screen).
constexpr double kLabelHeight = 15;
constexpr double kLabelFontSize = 10.0 * 96.0 / 72.0;

/// Widths of the standard fonts in the Windows-1250 encoding.
class FontMetrics
{
public:
    /// Width of `text` at `size` page units.
    static double width(Font font, const QString& text, double size);
    /// Width of one character at 1000 units per em (characters outside the code page count as '?').
    static int charWidth(Font font, QChar c);
    /// The font's ascent at 1000 units per em.
    static int ascent(Font font);
};

} // namespace kalmo::pdf
