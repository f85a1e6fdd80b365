/*
 * Counts the characters of a text by class (spaces, letters including Polish ones, digits and
 * others) and measures its lines, either from lines already decoded or straight from the bytes of
 * a document. Both compute overloads classify through classOf and record each line's length
 * through addLine. rows() then lays the figures out as labelled text for display.
 */
#include "tools/TextStatistics.h"

#include "core/ByteCodec.h"
#include "core/Cp1250.h"

#include <QFileInfo>
#include <array>
#include <cmath>

namespace kalmo::stats
{

namespace
{
bool isPolishLetter(char16_t c)
{
    static constexpr char16_t kPolish[] = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    // The loop also visits the string's terminating zero, which the p != 0 test keeps from
    // matching a NUL character.
    for (const char16_t p : kPolish)
        if (p != 0 && p == c)
            return true;
    return false;
}

// Line breaks inside a line (another style than the document's) count in its length only.
enum class CharClass { Space, Letter, Digit, Other, LineBreak };

CharClass classOf(char16_t c)
{
    if (c == u' ')
        return CharClass::Space;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isPolishLetter(c))
        return CharClass::Letter;
    if (c >= u'0' && c <= u'9')
        return CharClass::Digit;
    return c == u'\r' || c == u'\n' ? CharClass::LineBreak : CharClass::Other;
}

void count(TextStatistics& s, CharClass c)
{
    switch (c) {
    case CharClass::Space: ++s.spaces; break;
    case CharClass::Letter: ++s.letters; break;
    case CharClass::Digit: ++s.digits; break;
    case CharClass::Other: ++s.others; break;
    case CharClass::LineBreak: break;
    }
}

void addLine(TextStatistics& s, int line, qint64 length)
{
    s.lengthSum += length;
    if (length == 0) {
        ++s.emptyLines;
    } else {
        if (s.longest.line == 0 || length > s.longest.length)
            s.longest = { line, length };
        if (s.shortest.line == 0 || length < s.shortest.length)
            s.shortest = { line, length };
    }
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
    // Progress is reported about every hundredth line and at the last one: with 250 lines, every
    // 2nd line.
    const int step = std::max(1, s.lineCount / 100);
    for (int i = 0; i < s.lineCount; ++i) {
        const QString& line = lines.at(i);
        qint64 length = 0;
        const char16_t* p = reinterpret_cast<const char16_t*>(line.utf16());
        const char16_t* end = p + line.size();
        for (; p != end; ++p) {
            const char16_t c = *p;
            // A low surrogate right after a high one is skipped, so a pair counts as one
            // character, classed as Other by its high surrogate.
            if (QChar::isLowSurrogate(c) && p != reinterpret_cast<const char16_t*>(line.utf16())
                && QChar::isHighSurrogate(p[-1]))
                continue;
            ++length;
            count(s, classOf(c));
        }
        addLine(s, i + 1, length);
        if (progress && ((i + 1) % step == 0 || i + 1 == s.lineCount))
            progress(i + 1, s.lineCount);
    }
    return s;
}

TextStatistics compute(const textops::ByteDocument& doc)
{
    // One class per Windows-1250 byte, or per ASCII byte of UTF-8; a UTF-8 sequence is one
    // character, and one beyond the basic plane counts as "other" as its surrogate pair does.
    std::array<CharClass, 256> classes;
    // The table is built once per document; for UTF-8 only its ASCII entries are read, since
    // longer sequences are decoded below.
    for (int b = 0; b < 256; ++b)
        classes[size_t(b)] = classOf(doc.isUtf8() ? char16_t(b) : doc.codec()->toUnicode(uchar(b)).unicode());
    TextStatistics s;
    std::array<qint64, 5> counts {};
    textops::forEachLine(doc, [&](std::string_view line) {
        qint64 length = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        const auto* end = p + line.size();
        if (!doc.isUtf8()) {
            // In a single-byte encoding each byte is one character, so the length is the byte
            // count.
            length = qint64(line.size());
            for (; p != end; ++p)
                ++counts[size_t(classes[*p])];
        } else {
            while (p != end) {
                const unsigned char lead = *p;
                ++length;
                if (lead < 0x80) {
                    ++counts[size_t(classes[lead])];
                    ++p;
                    continue;
                }
                // The lead byte gives the sequence length and keeps its low bits: "ą" is C4 85, C4
                // & 0x1F = 0x04, then (0x04 << 6) | (0x85 & 0x3F) = 0x105, a Letter.
                const int n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                char32_t c = lead & (0x7F >> n);
                for (int k = 1; k < n; ++k)
                    c = (c << 6) | (p[k] & 0x3F);
                p += n;
                ++counts[size_t(c < 0x10000 ? classOf(char16_t(c)) : CharClass::Other)];
            }
        }
        ++s.lineCount;
        addLine(s, s.lineCount, length);
    });
    // The LineBreak slot of counts is filled but never copied out, since breaks add only to a
    // line's length.
    s.spaces = counts[size_t(CharClass::Space)];
    s.letters = counts[size_t(CharClass::Letter)];
    s.digits = counts[size_t(CharClass::Digit)];
    s.others = counts[size_t(CharClass::Other)];
    return s;
}

int percentOf(qint64 part, qint64 total)
{
    if (total <= 0)
        return 0;
    // Rounds to the nearest whole percent with halves away from zero: 1 of 3 gives 33 and 2 of 3
    // gives 67. A total of zero or less gives 0 instead of dividing.
    return int(std::lround(100.0 * double(part) / double(total)));
}

QString fileNameText(const QString& path)
{
    // A path that is empty or no longer on disk is shown as an unsaved document.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QStringLiteral("(plik nie jest zapisany)");
    return QFileInfo(path).fileName();
}

std::vector<Row> rows(const TextStatistics& s, const QString& fileName, const QLocale& locale)
{
    // Only the average is formatted by the locale, with its decimal separator but no grouping; the
    // counts use QString::number and are never grouped.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // With no lines, the three line figures are shown as "0" rather than as a line number and
    // length.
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
