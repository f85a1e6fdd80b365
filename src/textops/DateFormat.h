#pragma once
// The date and time pattern language of the insert menu and the fifteen ready-made forms
// (D1-D10, G1-G5). Names come from Qt's own Polish locale data, so the output does not depend on
// the locales installed on the machine; the short date of D1 is the user's locale's, like every
// other short date the program shows.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo
{

struct DateLocale {
    QStringList longDayNames; // Monday first
    QStringList shortMonthNames; // January first
    QStringList longMonthNames;
    QString timeSeparator;

    static const DateLocale& polish();
};

/// Formats with the pattern letters d dd dddd, m mm (minutes right after an h group), mmm mmmm,
/// yy yyyy, h hh (12-hour when the pattern holds AM/PM), ss, AM/PM and ':' (the time separator);
/// every other character is copied.
QString formatDateTime(const QString& pattern, const QDateTime& at, const DateLocale& locale = DateLocale::polish());

struct DateTimeForm {
    const char* item; // component name: D1 ... D10, G1 ... G5
    QString value;
};

/// The fifteen forms in menu order.
std::vector<DateTimeForm> dateTimeForms(const QDateTime& at);
/// "Data i godzina": "dd.mm.yyyy hh:mm".
QString dateAndTime(const QDateTime& at);
/// The context menu's "Data", D1 and the side panel's first date: the locale's short date, as the
/// file properties and the footer show dates; "Godzina" is "hh:mm".
QString shortDate(const QDateTime& at, const QLocale& locale = QLocale());
QString shortTime(const QDateTime& at);

} // namespace kalmo
