#pragma once
// The print job's settings: margins with their unit, header and footer items, the printing
// switches, and the rules the page-setup dialog applies to them (unit conversion, number texts,
// macro expansion). Held in memory for the run by the main window's print job; nothing of it is
// stored in the settings. No widget here: the printer and the dialog in ui/ read and write it.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo::output
{

/// `UnitSystem`: the unit the margins are shown and edited in.
enum class MarginUnit { Millimetres = 0, Centimetres = 1, Inches = 2, Thousandths = 3 };

/// The unit selector's items, in code order: "mm", "cm", "cale", "mikro-cale".
const QStringList& marginUnitNames();
/// Millimetres in one unit.
double millimetresPerUnit(MarginUnit unit);

/// The ten distances, in the order the dialog stores them.
enum class MarginField {
    Left,
    Right,
    Top,
    Bottom,
    Gutter,
    Header,
    Footer,
    LeftHFTextIndent,
    RightHFTextIndent,
    HFInternalMargin,
};
inline constexpr int kMarginFieldCount = 10;

/// `Margins`: kept in millimetres, read and written in the current unit.
class PrintMargins
{
public:
    PrintMargins();

    MarginUnit unit() const { return m_unit; }
    void setUnit(MarginUnit unit) { m_unit = unit; }
    /// A distance in the current unit.
    double value(MarginField field) const;
    void setValue(MarginField field, double valueInUnit);
    double millimetres(MarginField field) const { return m_mm[static_cast<int>(field)]; }
    void setMillimetres(MarginField field, double mm) { m_mm[static_cast<int>(field)] = mm; }

    bool mirror = false; // `MirrorMargins`

private:
    MarginUnit m_unit = MarginUnit::Millimetres;
    double m_mm[kMarginFieldCount];
};

/// Alignment codes of header and footer items.
enum class ItemAlignment { Left = 0, Right = 1, Center = 2 };

struct HeaderFooterItem {
    QString text;
    QFont font;
    ItemAlignment alignment = ItemAlignment::Left;
    int line = 1; // from 1; items with the same number share a printed line
};

/// Frame bits of `FrameTypes`.
enum FrameBit { FrameLine = 1, FrameBox = 2, FrameShaded = 4 };

/// `Header` or `Footer`.
struct HeaderFooter {
    HeaderFooter();

    std::vector<HeaderFooterItem> items;
    QFont defaultFont;
    int frameTypes = FrameLine;
    QColor lineColor = Qt::black;
    QColor shadedColor = QColor(0xC0, 0xC0, 0xC0); // silver
    bool mirrorPosition = false;

    /// Adds an item; without a font it takes the default font.
    void add(const QString& text, ItemAlignment alignment, int line, std::optional<QFont> font = std::nullopt);
    /// Consecutive line numbers from 1 in line order, keeping the items' order within a line.
    void renumber();
    /// The number of printed lines (the highest line number).
    int lineCount() const;
};

/// Everything the print job holds.
struct PrintSettings {
    PrintSettings();

    QString title; // `Title`: the document's file name, "" for an untitled one
    QColor color = Qt::white; // `Color`: the page background
    bool colors = true; // `Colors`
    bool highlight = true; // `Highlight`
    bool wrap = true; // `Wrap`
    bool lineNumbers = false; // `LineNumbers`
    bool lineNumbersInMargin = false; // `LineNumbersInMargin`
    int copies = 1;
    int tabWidth = 8;
    PrintMargins margins;
    HeaderFooter header;
    HeaderFooter footer;
};

/// The credit line of the default footer.
QString creditLine();
/// Empties both lists and puts in the default header and footer.
void setDefaultHeaderFooter(PrintSettings& settings);

struct MacroValues {
    int page = 1;
    int pageCount = 1;
    QString title;
    QDateTime printed;
};
/// Replaces "$PAGENUM$", "$PAGECOUNT$", "$TITLE$", "$DATE$" and "$TIME$" (date and time in the
/// locale's short formats); other text stays as it is.
QString expandMacros(const QString& text, const MacroValues& values);

/// A distance as the dialog writes it: the shortest form with up to 15 significant digits and
/// the locale's decimal separator.
QString marginText(double value, const QLocale& locale);
/// A distance field's text as a number; both "," and "." are accepted as the decimal separator,
/// whatever the locale. nullopt for text that is not a number (an empty field included).
std::optional<double> readMarginText(const QString& text);

} // namespace kalmo::output
