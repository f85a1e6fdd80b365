/*
 * Tests page geometry and text layout for PDF output. Page sizes become point dimensions with
 * half-to-even rounding, and lines per page follow from height, margins and leading. Text lines
 * are split into pages, and only lines wider than the page, measured with a font's metrics, are
 * cut. The label tests check which header or footer text each of the six positions gets, and where
 * it stands. Every layout is built by PdfLayout::make from lines and LayoutOptions and read back
 * through pageCount, pageLines and labels.
 */
#include "output/PdfLayout.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kalmo::pdf;

namespace
{

// Portrait A4, used by most tests. The lookup result is dereferenced, so the name must be in the
// table.
PageDimensions a4()
{
    return pageDimensions(*findPageSize(QStringLiteral("A4")), false);
}

// Numbered lines make any missing, repeated or moved line show up in a comparison.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("linia %1").arg(i);
    return lines;
}

// Joins all pages in order, so the whole placed text can be compared with the input whatever the
// page breaks.
QStringList allPlacedLines(const PdfLayout& layout)
{
    QStringList all;
    for (int p = 0; p < layout.pageCount(); ++p)
        all << layout.pageLines(p);
    return all;
}

} // namespace

TEST(PdfPageSize, ComputesPagesWithHalfToEvenRounding)
{
    // Landscape A4 is 840 x 594, not 842 x 595, so landscape is not a plain swap. Its long side is
    // computed from the short side.
    const struct {
        const char* size;
        bool landscape;
        int width;
        int height;
    } cases[] = {
        { "A4", false, 595, 842 }, // 841.5 rounds to the even 842
        { "A4", true, 840, 594 },
        { "Letter", true, 864, 611 }, // the width follows the A-series proportion of the short side
        { "Letter", false, 612, 793 }, { "A10", false, 74, 105 },
        { "640x480", true, 904, 639 }, // a size given wider than high: the landscape rule still applies
        { "2 x 3", false, 144, 215 }, // 144.5 rounds to the even 144
    };
    for (const auto& c : cases) {
        const PageDimensions d = pageDimensions(*findPageSize(QLatin1String(c.size)), c.landscape);
        EXPECT_EQ(d.width, c.width) << c.size << (c.landscape ? " landscape" : "");
        EXPECT_EQ(d.height, c.height) << c.size << (c.landscape ? " landscape" : "");
    }
    // Ties go to the even neighbour for either sign: 0.5 to 0, 2.5 to 2 and -1.5 to -2.
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
    // The trailing comments show the margin value multiplied by 3.5 before half-to-even rounding:
    // 10.5 goes to the even 10, and 3.5 goes to 4.
    EXPECT_EQ(marginUnits(3), 10); // 10.5
    EXPECT_EQ(marginUnits(1), 4); // 3.5
    // The table holds 43 sizes, and lookup ignores letter case. An unknown name gives nullptr.
    EXPECT_EQ(pageSizes().size(), 43u);
    EXPECT_EQ(findPageSize(QStringLiteral("letter")), findPageSize(QStringLiteral("Letter")));
    EXPECT_EQ(findPageSize(QStringLiteral("A11")), nullptr);
}

TEST(PdfPageSize, DescribesTheSizeInThreeUnitsTurnedWithTheOrientation)
{
    const PageSize& size = *findPageSize(QStringLiteral("A4"));
    // The three lines are in pixels, millimetres and inches ("cale").
    const QStringList portrait = sizeDescription(size, false).split(QLatin1Char('\n'));
    ASSERT_EQ(portrait.size(), 3);
    EXPECT_EQ(portrait[0], QStringLiteral("2480 x 3508 pix"));
    EXPECT_EQ(portrait[1], QStringLiteral("210 x 297 mm"));
    EXPECT_TRUE(portrait[2].endsWith(QStringLiteral(" cale")));
    // Landscape swaps the two numbers, shown here on the millimetre line.
    EXPECT_EQ(sizeDescription(size, true).split(QLatin1Char('\n'))[1], QStringLiteral("297 x 210 mm"));
}

TEST(PdfLinesPerPage, FollowsHeightMarginsAndLeading)
{
    // The default margins give 35 points top and bottom. 772 / 18 = 42.9, and the division
    // truncates to 42.
    EXPECT_EQ(linesPerPage(842, {}, 18), 42); // (842 - 35 - 35) / 18
    EXPECT_EQ(linesPerPage(594, {}, 18), 29);
    // Margins of 1 become marginUnits(1) = 4 points each, so (842 - 8) / 9 = 92.67, which
    // truncates to 92.
    EXPECT_EQ(linesPerPage(842, { .top = 1, .left = 1, .bottom = 1, .right = 1 }, 9), 92);
    // Margins of 14 become 49 points each, which leaves 7 points: less than one 58-point line.
    EXPECT_EQ(linesPerPage(105, { .top = 14, .left = 10, .bottom = 14, .right = 10 }, 58), 0);
    // Margins taller than the page give a count of zero or less.
    EXPECT_LE(linesPerPage(105, { .top = 100, .left = 10, .bottom = 100, .right = 10 }, 18), 0);
}

TEST(PdfLayoutPages, BreaksAfterLinesPerPageLines)
{
    LayoutOptions options;
    options.page = a4();
    const struct {
        int lines;
        int pages;
        int onLast;
    } cases[] = {
        { 1, 1, 1 },
        { 41, 1, 41 },
        { 42, 2, 0 }, // a text exactly one page long makes a second, empty page
        { 43, 2, 1 },
        { 126, 4, 0 },
        { 0, 1, 0 },
    };
    for (const auto& c : cases) {
        // For zero lines an empty list is passed, not a list holding one empty line.
        const PdfLayout layout = PdfLayout::make(c.lines ? numberedLines(c.lines) : QStringList(), options);
        EXPECT_EQ(layout.linesPerPage(), 42);
        EXPECT_EQ(layout.pageCount(), c.pages) << c.lines << " lines";
        EXPECT_EQ(layout.pageLines(layout.pageCount() - 1).size(), c.onLast) << c.lines << " lines";
    }
    const PdfLayout two = PdfLayout::make(numberedLines(43), options);
    EXPECT_EQ(two.pageLines(0).constFirst(), QStringLiteral("linia 1"));
    EXPECT_EQ(two.pageLines(0).constLast(), QStringLiteral("linia 42"));
    EXPECT_EQ(two.pageLines(1), QStringList { QStringLiteral("linia 43") });
}

TEST(PdfLayoutPages, MarginsWithoutRoomKeepEverythingOnPageOneAndDoNotFit)
{
    LayoutOptions options;
    options.page = a4();
    // Margins of 150 become 525 points each, more than the page height in total. The layout
    // reports that it does not fit and keeps all lines on page 1.
    options.margins = { .top = 150, .left = 10, .bottom = 150, .right = 10 };
    const PdfLayout layout = PdfLayout::make(numberedLines(100), options);
    EXPECT_FALSE(layout.fits());
    EXPECT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(layout.pageLines(0).size(), 100);
}

TEST(PdfLayoutLines, CutsOnlyLinesWiderThanThePageByTheMeasuringFont)
{
    LayoutOptions options;
    options.page = a4();
    // The text area is the page width minus the default 35-point left and right margins, which
    // gives 525 points.
    const double area = 595 - 35 - 35;
    const TextSize& ts = textSizes()[kDefaultTextSize];
    // The font's measuring size from the default text size entry, scaled by 96/72.
    const double measuring = ts.measuringPoints[static_cast<int>(options.font)] * 96.0 / 72.0;

    // Wider than the page: cut into pieces; a piece takes characters while it is narrower than
    // the text area, so each is at least as wide as the area without its last character... and
    // reaches the area with it.
    const QString longLine = QString(400, QLatin1Char('x'));
    const PdfLayout cut = PdfLayout::make({ longLine }, options);
    const QStringList pieces = allPlacedLines(cut);
    ASSERT_GT(pieces.size(), 1);
    // The joined pieces restore the line, so a cut neither drops nor adds a character.
    EXPECT_EQ(pieces.join(QString()), longLine);
    for (int i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_LT(FontMetrics::width(options.font, pieces[i].chopped(1), measuring), area) << i;
        EXPECT_GE(FontMetrics::width(options.font, pieces[i], measuring), area) << i;
    }

    // Wider than the text area but not than the page: the program does not cut it; the text box
    // wraps it at a space, and nothing is lost.
    QString words;
    // Adds words while the next word would still fit at the text size, then adds one more, so the
    // line just exceeds the area.
    while (FontMetrics::width(options.font, words + QStringLiteral("słowo"), ts.size) <= area)
        words += QStringLiteral("słowo ");
    words += QStringLiteral("słowo");
    ASSERT_LT(FontMetrics::width(options.font, words, measuring), 595);
    const QStringList wrapped = allPlacedLines(PdfLayout::make({ words }, options));
    // Wrapping at the last space gives exactly two lines. Joining them with one space gives back
    // the input, because the space at the break is consumed.
    ASSERT_EQ(wrapped.size(), 2);
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), words);
    EXPECT_LE(FontMetrics::width(options.font, wrapped[0], ts.size), area);

    // Without wrapping nothing is cut, whatever the width.
    options.wrap = false;
    // With wrapping off, every line is placed exactly as given, the empty one included.
    EXPECT_EQ(allPlacedLines(PdfLayout::make({ longLine, words, QString() }, options)),
        (QStringList { longLine, words, QString() }));
}

TEST(PdfLayoutLines, EveryFontAndSizeKeepsEachCharacterAndFitsTheBox)
{
    // Polish letters, an unbroken run of 300 'm's, short words and 50 'W's need both cutting and
    // wrapping.
    const QString text = QStringLiteral("Zażółć gęślą jaźń ") + QString(300, QLatin1Char('m'))
        + QStringLiteral(" i krótkie słowa ") + QString(50, QLatin1Char('W'));
    // Runs the three fonts, as enum values 0 to 2, at every text size in the table.
    for (int f = 0; f < 3; ++f)
        for (int s = 0; s < static_cast<int>(textSizes().size()); ++s) {
            LayoutOptions options;
            options.page = a4();
            options.font = static_cast<Font>(f);
            options.textSize = s;
            const PdfLayout layout = PdfLayout::make({ text, QString() }, options);
            const QStringList lines = allPlacedLines(layout);
            QString joined = lines.join(QString());
            // Spaces are removed from both sides because a wrap may consume one. Every other
            // character must survive.
            joined.remove(QLatin1Char(' '));
            QString expected = text;
            expected.remove(QLatin1Char(' '));
            EXPECT_EQ(joined, expected) << fontCaption(options.font).toStdString() << " " << textSizes()[s].caption;
            EXPECT_EQ(lines.constLast(), QString()) << "an empty line places one empty line";
            for (const QString& line : lines)
                EXPECT_LE(FontMetrics::width(options.font, line, textSizes()[s].size), layout.textWidth() + 0.01)
                    << fontCaption(options.font).toStdString() << " " << textSizes()[s].caption;
        }
}

TEST(PdfLabels, PageOfPagesIsFilledInEveryPositionThatChoosesIt)
{
    LayoutOptions options;
    options.page = a4();
    // At 42 lines per page, 100 lines make pages of 42, 42 and 16.
    const PdfLayout layout = PdfLayout::make(numberedLines(100), options); // 3 pages
    ASSERT_EQ(layout.pageCount(), 3);
    const LabelContext context { QStringLiteral("/dom/ala/notatki.txt"), QStringLiteral("Ala"),
        QDateTime::currentDateTime(), QDateTime::currentDateTime() };
    // One choice per position, in the order header left, centre and right, then footer left,
    // centre and right. Choice 0 is none, 5 the file name without folders, 6 the page number, 7
    // "Strona n z m" and 8 the number between "-=" and "=-".
    const HeaderFooter choices = { 0, 6, 7, 8, 7, 5 };
    for (int p = 0; p < 3; ++p) {
        const auto labels = layout.labels(p, choices, context);
        // The "of" part of the text is the layout's page count, so every page shows the same
        // total.
        const QString pageOf = QStringLiteral("Strona %1 z 3").arg(p + 1);
        EXPECT_EQ(labels[HeaderLeft].text, QString());
        EXPECT_EQ(labels[HeaderCentre].text, QString::number(p + 1));
        EXPECT_EQ(labels[HeaderRight].text, pageOf);
        EXPECT_EQ(labels[FooterLeft].text, QStringLiteral("-= %1 =-").arg(p + 1));
        EXPECT_EQ(labels[FooterCentre].text, pageOf);
        EXPECT_EQ(labels[FooterRight].text, QStringLiteral("notatki.txt"));
    }
}

TEST(PdfLabels, StandInTheirBandsAlignedToTheMargins)
{
    LayoutOptions options;
    options.page = a4();
    const PdfLayout layout = PdfLayout::make({ QStringLiteral("x") }, options);
    const LabelContext context { {}, QStringLiteral("Ala"), QDateTime::currentDateTime(),
        QDateTime::currentDateTime() };
    // Choice 10, "Utworzony przez" plus the author, goes in every position, so all six labels have
    // the same width.
    const auto labels = layout.labels(0, { 10, 10, 10, 10, 10, 10 }, context);
    const double width = FontMetrics::width(options.font, QStringLiteral("Utworzony przez Ala"), kLabelFontSize);
    // Left labels start at the 35-point margin, and right labels end at the right margin, 595 -
    // 35.
    EXPECT_EQ(labels[HeaderLeft].left, 35);
    EXPECT_EQ(labels[HeaderLeft].top, 4);
    EXPECT_DOUBLE_EQ(labels[HeaderRight].left + width, 595 - 35);
    // The header centre label sits lower than the side ones at 19 versus 4. In the footer it sits
    // higher, 31 versus 20 from the bottom edge.
    EXPECT_EQ(labels[HeaderCentre].top, 19);
    // The centre label is centred on the whole page width, not the text area, and rounded
    // half-to-even.
    EXPECT_EQ(labels[HeaderCentre].left, roundHalfEven((595 - width) / 2));
    EXPECT_EQ(labels[FooterLeft].top, 842 - 20);
    EXPECT_EQ(labels[FooterCentre].top, 842 - 31);
    // Without a file name the file-name choices print nothing.
    const auto untitled = layout.labels(0, { 4, 5, 0, 0, 0, 0 }, context);
    EXPECT_EQ(untitled[HeaderLeft].text, QString());
    EXPECT_EQ(untitled[HeaderCentre].text, QString());
}

TEST(PdfLabels, ListTextsOfEveryChoice)
{
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 7));
    const LabelContext context { QStringLiteral("/a/b.txt"), QStringLiteral("Łucja"), created, created };
    const QStringList expected = {
        QStringLiteral("(brak)"),
        QStringLiteral("Data wydruku: ") + QLocale::system().toString(created.date(), QLocale::ShortFormat),
        QStringLiteral("Czas wydruku: ") + QLocale::system().toString(created.time(), QLocale::ShortFormat),
        QLocale::system().toString(created.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + QLocale::system().toString(created.time(), QLocale::ShortFormat),
        QStringLiteral("/a/b.txt"),
        QStringLiteral("b.txt"),
        QStringLiteral("(numer strony)"),
        QStringLiteral("(Strona ... z ...)"),
        QStringLiteral("-= (numer strony) =-"),
        QStringLiteral("Plik wykonano w Kalmie https://www.brendwick.pl/kalmo"),
        QStringLiteral("Utworzony przez Łucja"),
        QStringLiteral("Data i czas utworzenia: ") + QLocale::system().toString(created.date(), QLocale::ShortFormat)
            + QLatin1Char(' ') + QLocale::system().toString(created.time(), QLocale::ShortFormat),
    };
    // The expected list holds one text per choice, so its size must equal kChoiceCount.
    for (int i = 0; i < kChoiceCount; ++i)
        EXPECT_EQ(choiceListText(i, context), expected[i]) << i;
    // On a page, choice 0 gives an empty string, while the list shows "(brak)".
    EXPECT_EQ(choicePageText(0, context, 1, 1), QString());
}
