/*
 * Turns a pattern of date and time letters into text, using a DateLocale whose day names, month
 * names and time separator are read once from Qt's Polish locale data. formatDateTime reads the
 * pattern left to right and takes each letter run as one group. Any other character is copied. A
 * flag carried from one group to the next decides whether m means minutes or the month.
 * dateTimeForms, dateAndTime and shortTime pass fixed patterns through it, while shortDate asks a
 * QLocale for its own short date instead.
 */
#include "textops/DateFormat.h"

#include <QLocale>

namespace kalmo
{

const DateLocale& DateLocale::polish()
{
    // The lambda runs only on the first call; every later call returns the same object, so the Qt
    // lookups happen once.
    static const DateLocale locale = [] {
        const QLocale pl(QLocale::Polish, QLocale::Poland);
        DateLocale l;
        // QLocale numbers days from 1 = Monday to 7 = Sunday, so formatDateTime picks the name
        // with dayOfWeek() - 1.
        for (int d = 1; d <= 7; ++d)
            l.longDayNames << pl.dayName(d, QLocale::LongFormat);
        // Nominative month names ("marzec"): the dates are written as a heading, not in a sentence.
        for (int m = 1; m <= 12; ++m) {
            l.shortMonthNames << pl.standaloneMonthName(m, QLocale::ShortFormat);
            l.longMonthNames << pl.standaloneMonthName(m, QLocale::LongFormat);
        }
        // The separator is the character right after the last H of the locale's short time format,
        // so "HH:mm" gives ":". With no H (index -1 becomes 0), or with H as the final character,
        // ":" is used.
        const QString time = pl.timeFormat(QLocale::ShortFormat);
        const int afterHour = time.lastIndexOf(QLatin1Char('H')) + 1;
        l.timeSeparator = afterHour > 0 && afterHour < time.size() ? time.mid(afterHour, 1) : QStringLiteral(":");
        return l;
    }();
    return locale;
}

namespace
{

// Counts the characters from i whose lower case equals c, stopping at max or at the end of the
// pattern, so c must already be lower case. Example: "ddddd" at 0 with max 4 gives 4, and the
// fifth d starts the next group.
int runLength(const QString& p, int i, QChar c, int max)
{
    int n = 0;
    while (i + n < p.size() && n < max && p.at(i + n).toLower() == c)
        ++n;
    return n;
}

// Pads with a leading zero to at least two digits; a value of 100 or more is written in full.
QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatDateTime(const QString& pattern, const QDateTime& at, const DateLocale& locale)
{
    static const QString ampm = QStringLiteral("AM/PM");
    // AM/PM anywhere in the pattern switches every h group to the 12-hour clock, including one
    // that comes before it.
    const bool twelveHour = pattern.contains(ampm);
    const QDate date = at.date();
    const QTime time = at.time();
    QString out;
    bool afterHour = false; // the last letter group was h or hh: m and mm mean minutes
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        // Checked before the letter cases, because the M of AM/PM would otherwise be read as a
        // month group.
        if (pattern.mid(i, ampm.size()) == ampm) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += ampm.size();
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            const int n = runLength(pattern, i, c, 4);
            if (n == 4)
                out += locale.longDayNames.at(date.dayOfWeek() - 1);
            else if (n >= 2)
                out += twoDigits(date.day());
            else
                out += QString::number(date.day());
            i += n == 3 ? 2 : n;
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            const int n = runLength(pattern, i, c, 4);
            if (n >= 3) {
                out += (n == 4 ? locale.longMonthNames : locale.shortMonthNames).at(date.month() - 1);
                i += n;
            } else {
                // Neither ':' nor copied characters reset the flag, so in "hh-mm-ss" mm is
                // minutes, while in "dd.mm" it is the month.
                const int v = afterHour ? time.minute() : date.month();
                out += n == 2 ? twoDigits(v) : QString::number(v);
                i += n;
            }
            afterHour = false;
        } else if (c == QLatin1Char('y') && runLength(pattern, i, c, 4) >= 2) {
            const int n = runLength(pattern, i, c, 4);
            if (n == 4) {
                out += QString::number(date.year());
                i += 4;
            } else {
                // Only the last two digits are kept: a year ending in 05 gives "05".
                out += twoDigits(date.year() % 100);
                i += 2;
            }
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            const int n = runLength(pattern, i, c, 2);
            int hour = time.hour();
            if (twelveHour) {
                // The 12-hour conversion turns hour 0 into 12 and 13 into 1, and 12 stays 12.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n == 2 ? twoDigits(hour) : QString::number(hour);
            i += n;
            afterHour = true;
        } else if (c == QLatin1Char('s') && runLength(pattern, i, c, 2) == 2) {
            out += twoDigits(time.second());
            i += 2;
            afterHour = false;
        } else if (c == QLatin1Char(':')) {
            // afterHour is left as it was, so the mm in hh:mm still reads minutes.
            out += locale.timeSeparator;
            ++i;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

std::vector<DateTimeForm> dateTimeForms(const QDateTime& at)
{
    // Every pattern form uses the default Polish DateLocale; only D1 follows the user's locale.
    const auto f = [&at](const QString& pattern) { return formatDateTime(pattern, at); };
    return {
        { "D1", shortDate(at) },
        { "D2", f(QStringLiteral("dd-mm-yy")) },
        { "D3", f(QStringLiteral("dd.mm.yyyy")) },
        { "D4", f(QStringLiteral("dd mmm yyyy")) },
        { "D5", f(QStringLiteral("dddd, dd mmmm yyyy")) },
        { "D6", f(QStringLiteral("dd mmmm yyyy")) },
        { "D7", f(QStringLiteral("dddd dd")) },
        // Formatted piece by piece so that the slashes stay slashes.
        { "D8",
            f(QStringLiteral("yyyy")) + f(QStringLiteral("/")) + f(QStringLiteral("mm")) + f(QStringLiteral("/"))
                + f(QStringLiteral("dd")) },
        { "D9", f(QStringLiteral("dd mmmm yyyyr")) },
        { "D10", f(QStringLiteral("mmmm yyyy, dd")) + QStringLiteral(" dzień miesiąca") },
        { "G1", f(QStringLiteral("hh:mm:ss")) },
        { "G2", f(QStringLiteral("hh:mm")) },
        { "G3", f(QStringLiteral("h:m")) },
        { "G4", f(QStringLiteral("hh:mm AM/PM")) },
        { "G5", f(QStringLiteral("hh-mm-ss")) },
    };
}

QString dateAndTime(const QDateTime& at)
{
    return formatDateTime(QStringLiteral("dd.mm.yyyy"), at) + QLatin1Char(' ')
        + formatDateTime(QStringLiteral("hh:mm"), at);
}

QString shortDate(const QDateTime& at, const QLocale& locale)
{
    // Follows the QLocale passed in, by default the system one, and not DateLocale.
    return locale.toString(at.date(), QLocale::ShortFormat);
}

QString shortTime(const QDateTime& at)
{
    return formatDateTime(QStringLiteral("hh:mm"), at);
}

} // namespace kalmo
