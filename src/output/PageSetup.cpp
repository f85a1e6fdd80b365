/*
 * Implements the print settings' rules. Margins are stored in millimetres and converted through
 * millimetresPerUnit on every read and write, so switching the unit never changes a stored
 * distance. Header and footer items each carry their own font and a line number that renumber
 * compacts. PrintSettings fills its header and footer with the defaults on construction.
 * expandMacros, marginText and readMarginText turn settings into printed or edited text and back.
 */
#include "output/PageSetup.h"

#include "documents/DocumentRules.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace kalmo::output
{

namespace
{
// Start values in millimetres, in MarginField order.
constexpr double kDefaultMillimetres[kMarginFieldCount] = { 25, 15, 25, 25, 0, 15, 15, 2, 2, 0.5 };
} // namespace

const QStringList& marginUnitNames()
{
    static const QStringList names
        = { QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("cale"), QStringLiteral("mikro-cale") };
    return names;
}

// A value outside the four listed units falls through to 1.0, so it behaves as millimetres.
double millimetresPerUnit(MarginUnit unit)
{
    switch (unit) {
    case MarginUnit::Centimetres:
        return 10.0;
    case MarginUnit::Inches:
        return 25.4;
    case MarginUnit::Thousandths:
        return 0.0254;
    case MarginUnit::Millimetres:
        break;
    }
    return 1.0;
}

PrintMargins::PrintMargins()
{
    std::copy(std::begin(kDefaultMillimetres), std::end(kDefaultMillimetres), m_mm);
}

// Example: 25 mm read in inches gives 25 / 25.4, about 0.984; setValue multiplies by the same
// factor on the way back.
double PrintMargins::value(MarginField field) const
{
    return m_mm[static_cast<int>(field)] / millimetresPerUnit(m_unit);
}

void PrintMargins::setValue(MarginField field, double valueInUnit)
{
    m_mm[static_cast<int>(field)] = valueInUnit * millimetresPerUnit(m_unit);
}

HeaderFooter::HeaderFooter()
    : defaultFont(QStringLiteral("Arial"), 10)
{
}

void HeaderFooter::add(const QString& text, ItemAlignment alignment, int line, std::optional<QFont> font)
{
    // The default font is copied at the time of the call, so a later change to defaultFont leaves
    // items already added unchanged.
    items.push_back({ text, font.value_or(defaultFont), alignment, line });
}

void HeaderFooter::renumber()
{
    std::stable_sort(items.begin(), items.end(),
        [](const HeaderFooterItem& a, const HeaderFooterItem& b) { return a.line < b.line; });
    int number = 0;
    int previous = 0;
    bool first = true;
    for (HeaderFooterItem& item : items) {
        if (first || item.line != previous)
            ++number;
        first = false;
        previous = item.line;
        item.line = number;
    }
}

int HeaderFooter::lineCount() const
{
    int count = 0;
    for (const HeaderFooterItem& item : items)
        count = std::max(count, item.line);
    return count;
}

PrintSettings::PrintSettings()
{
    // The header and footer members are built before this body runs, so their default fonts
    // already exist here.
    setDefaultHeaderFooter(*this);
}

QString creditLine()
{
    return QStringLiteral("Otwarte i wydrukowane za pomocą Kalmo'a   -   ") + makerAddress();
}

void setDefaultHeaderFooter(PrintSettings& settings)
{
    settings.header.items.clear();
    settings.footer.items.clear();
    settings.header.add(QStringLiteral("Strona: $PAGENUM$ z $PAGECOUNT$"), ItemAlignment::Right, 1);
    settings.header.add(QStringLiteral("$TITLE$"), ItemAlignment::Left, 1);
    settings.footer.add(QStringLiteral("Data i czas wydruku:"), ItemAlignment::Right, 1);
    settings.footer.add(QStringLiteral("$DATE$ $TIME$"), ItemAlignment::Right, 2);
    QFont small = settings.footer.defaultFont;
    small.setPointSize(6);
    settings.footer.add(creditLine(), ItemAlignment::Left, 1, small);
}

QString expandMacros(const QString& text, const MacroValues& values)
{
    if (!text.contains(QLatin1Char('$')))
        return text;
    const QLocale locale;
    // One pass, so a title that itself holds a macro name is printed as it is.
    static const QRegularExpression macro(QStringLiteral("\\$(PAGENUM|PAGECOUNT|TITLE|DATE|TIME)\\$"));
    QString out;
    qsizetype at = 0;
    for (auto it = macro.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text before this match; a name the pattern does not list, such as "$PAGE$",
        // stays in this plain text.
        out += QStringView(text).mid(at, m.capturedStart() - at);
        const QStringView name = m.capturedView(1);
        // The pattern admits only five names, so the final else is TIME.
        if (name == QLatin1String("PAGENUM"))
            out += QString::number(values.page);
        else if (name == QLatin1String("PAGECOUNT"))
            out += QString::number(values.pageCount);
        else if (name == QLatin1String("TITLE"))
            out += values.title;
        else if (name == QLatin1String("DATE"))
            out += locale.toString(values.printed.date(), QLocale::ShortFormat);
        else
            out += locale.toString(values.printed.time(), QLocale::ShortFormat);
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

QString marginText(double value, const QLocale& locale)
{
    // 'g' form can switch to an exponent, e.g. 0.00001 gives "1e-05"; fixed form with trailing
    // zeros and a bare point stripped then gives "0.00001".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

std::optional<double> readMarginText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Both separators become a point before the C locale reads the text, so "1,5" gives 1.5, while
    // "1.000,5" becomes "1.000.5" and is rejected.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace kalmo::output
