/*
 * Checks the date and time text that the insert commands produce: fifteen menu forms from one
 * fixed moment, the date-and-time, short date and short time, and the letters of the pattern
 * language. The fixture makes Polish the default locale for its tests and puts the previous
 * default back afterwards. A test that switches the default inside its body therefore leaves
 * nothing behind for later tests.
 */
#include "textops/DateFormat.h"

#include "documents/DocumentRules.h"
#include "tools/FileProperties.h"

#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Day, month, minute and second are all below ten, so padded and unpadded fields differ (05
// against 5, 07 against 7). The hour 14 differs from its 12-hour form 02.
const QDateTime kMonday(QDate(2007, 3, 5), QTime(14, 7, 9));

// The short date is the locale's; the rest of the forms do not depend on it.
class PolishLocale : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    void TearDown() override { QLocale::setDefault(m_before); }
    // A default-constructed QLocale holds the default locale at construction. The member is built
    // before SetUp runs, so it keeps the locale from before the test, and TearDown restores it.
    QLocale m_before;
};

TEST_F(PolishLocale, TheFifteenFormsOnAMondayAfternoon)
{
    const struct {
        const char* item;
        const char16_t* expected;
    } rows[] = {
        { "D1", u"05.03.2007" },
        { "D2", u"05-03-07" },
        { "D3", u"05.03.2007" },
        { "D4", u"05 mar 2007" },
        { "D5", u"poniedziałek, 05 marzec 2007" },
        { "D6", u"05 marzec 2007" },
        { "D7", u"poniedziałek 05" },
        { "D8", u"2007/03/05" },
        { "D9", u"05 marzec 2007r" },
        { "D10", u"marzec 2007, 05 dzień miesiąca" },
        { "G1", u"14:07:09" },
        { "G2", u"14:07" },
        { "G3", u"14:7" },
        { "G4", u"02:07 PM" },
        { "G5", u"14-07-09" },
    };
    const std::vector<DateTimeForm> forms = dateTimeForms(kMonday);
    // The forms come in menu order, so both the count and each item name are checked position by
    // position against the rows.
    ASSERT_EQ(forms.size(), std::size(rows));
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_STREQ(forms[i].item, rows[i].item);
        EXPECT_EQ(forms[i].value, QString::fromUtf16(rows[i].expected)) << rows[i].item;
    }
    EXPECT_EQ(dateAndTime(kMonday), QStringLiteral("05.03.2007 14:07"));
    EXPECT_EQ(shortDate(kMonday), QStringLiteral("05.03.2007"));
    EXPECT_EQ(shortTime(kMonday), QStringLiteral("14:07"));
}

TEST_F(PolishLocale, ShortDateIsTheLocalesWhereverTheProgramShowsOne)
{
    const struct {
        QLocale locale;
        const char16_t* expected;
    } cases[] = {
        { QLocale(QLocale::Polish, QLocale::Poland), u"05.03.2007" },
        { QLocale(QLocale::English, QLocale::UnitedStates), u"3/5/07" },
        { QLocale(QLocale::German, QLocale::Germany), u"05.03.07" },
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        const QString expected = QString::fromUtf16(c.expected);
        EXPECT_EQ(shortDate(kMonday), expected) << c.locale.name().toStdString();
        // The first form is the locale's short date too, so it must change with each locale set
        // above, just as shortDate does.
        EXPECT_EQ(dateTimeForms(kMonday).front().value, expected) << c.locale.name().toStdString();
        // The footer of a save and the file properties show the same short date.
        EXPECT_EQ(footerLine(1, kMonday, QString(), QString(), QLocale()).text, expected);
        EXPECT_TRUE(props::timeText(kMonday, QLocale()).startsWith(expected + QLatin1Char(' ')));
    }
}

TEST(DateFormat, PatternLetters)
{
    const QDateTime morning(QDate(2009, 12, 1), QTime(9, 5, 3));
    const QDateTime midnight(QDate(2010, 1, 31), QTime(0, 30, 0));
    const QDateTime noon(QDate(2010, 1, 31), QTime(12, 0, 0));
    const struct {
        const char* pattern;
        QDateTime at;
        const char16_t* expected;
    } cases[] = {
        { "h:m", morning, u"9:5" },
        { "d.m.yy", morning, u"1.12.09" },
        { "m", morning, u"12" }, // no hour before it: the month
        { "h 'x' mm", morning, u"9 'x' 05" }, // literal characters between keep the minutes
        { "mm-dd hh", morning, u"12-01 09" },
        { "hh:mm AM/PM", midnight, u"12:30 AM" }, // midnight on the 12-hour clock
        { "hh AM/PM", noon, u"12 PM" },
        { "DDDD MMMM", midnight, u"niedziela styczeń" },
        { "mmm", QDateTime(QDate(2010, 10, 1), QTime()), u"paź" },
        { "ss s y", morning, u"03 s y" }, // single s and y are no letters of the language
        { "ddd", morning, u"011" },
    };
    // Here m means minutes after an hour and the month otherwise. The expected 011 is day 1 read
    // as dd and then d. The long names are Polish although this test sets no locale.
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromLatin1(c.pattern), c.at), QString::fromUtf16(c.expected)) << c.pattern;
}

} // namespace
