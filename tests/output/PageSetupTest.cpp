// The print job's settings: unit conversions and the texts the page-setup dialog writes and
// reads, macro expansion, the default header and footer, renumbering of items.

#include "output/PageSetup.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kalmo::output;

TEST(PageSetup, UnitConversionsGiveTheDialogsTexts)
{
    // The Polish locale writes a decimal comma, as the expected texts do.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // Each case reads a default margin of a fresh PrintMargins in one unit. For example, 25 mm /
    // 25.4 gives 0.984251968503937 in, or 984,25… thousandths, and the 15 mm right margin gives
    // 0.590551… in.
    const struct {
        MarginUnit unit;
        MarginField field;
        QString text;
    } cases[] = {
        { MarginUnit::Millimetres, MarginField::Left, "25" },
        { MarginUnit::Centimetres, MarginField::Left, "2,5" },
        { MarginUnit::Centimetres, MarginField::HFInternalMargin, "0,05" },
        { MarginUnit::Inches, MarginField::Left, "0,984251968503937" },
        { MarginUnit::Thousandths, MarginField::Left, "984,251968503937" },
        { MarginUnit::Thousandths, MarginField::Gutter, "0" },
        { MarginUnit::Inches, MarginField::Right, "0,590551181102362" },
    };
    for (const auto& c : cases) {
        PrintMargins m;
        m.setUnit(c.unit);
        EXPECT_EQ(marginText(m.value(c.field), polish), c.text) << int(c.unit);
        // Reading the text back in the same unit gives the same distance.
        PrintMargins back;
        back.setUnit(c.unit);
        back.setValue(c.field, *readMarginText(c.text));
        EXPECT_NEAR(back.millimetres(c.field), m.millimetres(c.field), 1e-9);
    }
    // With the C locale the separator is a dot.
    EXPECT_EQ(marginText(30.5, QLocale::c()), "30.5");
}

TEST(PageSetup, FieldTextsReadWithEitherSeparator)
{
    // Either separator is read, surrounding spaces are trimmed and negative numbers are accepted.
    // Empty text, a second separator or a trailing unit gives nullopt.
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        { "0,5", 0.5 },
        { "0.5", 0.5 },
        { " 25 ", 25.0 },
        { "-3", -3.0 },
        { "0", 0.0 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "1,2,3", std::nullopt },
        { "2,5cm", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(readMarginText(c.text), c.value) << c.text.toStdString();
}

TEST(PageSetup, MacrosExpandOnceAndLeaveOtherDollarsAlone)
{
    MacroValues v;
    v.page = 3;
    v.pageCount = 12;
    // The title itself holds a macro name, so the check can show that substituted text is not
    // expanded again.
    v.title = QStringLiteral("/dom/$PAGENUM$.txt");
    v.printed = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
    const QLocale locale;
    EXPECT_EQ(expandMacros(QStringLiteral("Strona: $PAGENUM$ z $PAGECOUNT$"), v), "Strona: 3 z 12");
    EXPECT_EQ(expandMacros(QStringLiteral("$TITLE$"), v), "/dom/$PAGENUM$.txt");
    EXPECT_EQ(expandMacros(QStringLiteral("$DATE$ $TIME$"), v),
        locale.toString(v.printed.date(), QLocale::ShortFormat) + ' '
            + locale.toString(v.printed.time(), QLocale::ShortFormat));
    // A dollar before digits, an unknown name such as $PAGE$, and a doubled dollar all pass
    // through unchanged.
    EXPECT_EQ(expandMacros(QStringLiteral("$5 $PAGE$ $$"), v), "$5 $PAGE$ $$");
    v.title.clear();
    // An empty title expands to nothing.
    EXPECT_EQ(expandMacros(QStringLiteral("[$TITLE$]"), v), "[]");
}

TEST(PageSetup, DefaultsAndRenumbering)
{
    // Default settings use millimetres with a 0.5 mm internal margin. The header has two items
    // with a line frame, and the footer has three items over two lines, the last in 6-point Arial.
    const PrintSettings s;
    EXPECT_EQ(s.margins.millimetres(MarginField::HFInternalMargin), 0.5);
    EXPECT_EQ(s.margins.unit(), MarginUnit::Millimetres);
    ASSERT_EQ(s.header.items.size(), 2u);
    EXPECT_EQ(s.header.items[0].alignment, ItemAlignment::Right);
    EXPECT_EQ(s.header.items[1].text, "$TITLE$");
    EXPECT_EQ(s.header.frameTypes, FrameLine);
    ASSERT_EQ(s.footer.items.size(), 3u);
    EXPECT_EQ(s.footer.lineCount(), 2);
    EXPECT_EQ(s.footer.items[2].font.pointSize(), 6);
    EXPECT_EQ(s.footer.items[2].font.family(), "Arial");
    EXPECT_TRUE(s.footer.items[2].text.startsWith("Otwarte i wydrukowane za pomocą Kalmo'a   -   "));

    HeaderFooter h;
    // Items are added with the line numbers 7 and 2, out of order.
    h.add("c", ItemAlignment::Left, 7);
    h.add("a", ItemAlignment::Left, 2);
    h.add("b", ItemAlignment::Right, 7);
    h.add("z", ItemAlignment::Center, 2);
    h.renumber();
    QStringList order;
    for (const auto& item : h.items)
        order << item.text + QString::number(item.line);
    EXPECT_EQ(order, QStringList({ "a1", "z1", "c2", "b2" }));
}
