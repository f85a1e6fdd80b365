#include "tools/TextStatistics.h"

#include <QFileInfo>
#include <cmath>

namespace kalmo::stats
{

namespace
{
bool isPolishLetter(char16_t c)
{
    static constexpr char16_t kPolish[] = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    for (const char16_t p : kPolish)
        if (p != 0 && p == c)
            return true;
    return false;
}

QString lineFigureText(const LineFigure& f)
{
    return QStringLiteral("nr %1   -   %2 znaki(ów)").arg(f.line).arg(f.length);
}
} // namespace

TextStatistics compute(const QStringList& lines, const std::function<void(int, int)>& progress)
{
    TextStatistics s;
    s.lineCount = int(lines.size());
    const int step = std::max(1, s.lineCount / 100);
    for (int i = 0; i < s.lineCount; ++i) {
        const QString& line = lines.at(i);
        qint64 length = 0;
        const char16_t* p = reinterpret_cast<const char16_t*>(line.utf16());
        const char16_t* end = p + line.size();
        for (; p != end; ++p) {
            const char16_t c = *p;
            if (QChar::isLowSurrogate(c) && p != reinterpret_cast<const char16_t*>(line.utf16())
                && QChar::isHighSurrogate(p[-1]))
                continue;
            ++length;
            if (c == u' ')
                ++s.spaces;
            else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isPolishLetter(c))
                ++s.letters;
            else if (c >= u'0' && c <= u'9')
                ++s.digits;
            else if (c != u'\r' && c != u'\n')
                ++s.others;
        }
        s.lengthSum += length;
        if (length == 0) {
            ++s.emptyLines;
        } else {
            if (s.longest.line == 0 || length > s.longest.length)
                s.longest = { i + 1, length };
            if (s.shortest.line == 0 || length < s.shortest.length)
                s.shortest = { i + 1, length };
        }
        if (progress && ((i + 1) % step == 0 || i + 1 == s.lineCount))
            progress(i + 1, s.lineCount);
    }
    return s;
}

int percentOf(qint64 part, qint64 total)
{
    if (total <= 0)
        return 0;
    return int(std::lround(100.0 * double(part) / double(total)));
}

QString fileNameText(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QStringLiteral("(plik nie jest zapisany)");
    return QFileInfo(path).fileName();
}

std::vector<Row> rows(const TextStatistics& s, const QString& fileName, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const bool none = s.lineCount == 0;
    const QString longest = none ? QStringLiteral("0") : lineFigureText(s.longest);
    const QString shortest = none ? QStringLiteral("0") : lineFigureText(s.shortest);
    const QString average
        = none ? QStringLiteral("0") : plain.toString(s.average(), 'f', 2) + QStringLiteral(" znaki(ów)");
    return {
        { QStringLiteral("Nazwa pliku:"), fileName },
        { QStringLiteral("Liczba wszystkich znaków:"), QString::number(s.total()) },
        { QStringLiteral("Liczba znaków (bez spacji):"), QString::number(s.withoutSpaces()) },
        { QStringLiteral("Litery:"), QString::number(s.letters) },
        { QStringLiteral("Cyfry:"), QString::number(s.digits) },
        { QStringLiteral("Pozostałe:"), QString::number(s.others) },
        { QStringLiteral("Liczba wierszy:"), QString::number(s.lineCount) },
        { QStringLiteral("Najdłuższy wiersz:"), longest },
        { QStringLiteral("Najkrótszy wiersz:"), shortest },
        { QStringLiteral("Średnia długość wiersza:"), average },
        { QStringLiteral("Ilość pustych linii:"), QString::number(s.emptyLines) },
    };
}

} // namespace kalmo::stats
