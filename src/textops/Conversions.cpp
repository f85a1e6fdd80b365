/*
 * Implements the text conversions with a few walkers. transformChars visits each code point,
 * joining surrogate pairs, and lets a step append that code point's output; filterChars,
 * replaceChar and byteText are built on it. mapChars instead rewrites a copy in place while each
 * result is one UTF-16 unit, switching to the general walk at the first surrogate or wide result.
 * byteText turns each character into document bytes, using the code page's byte first and
 * characterBytes otherwise, and formats each byte. Progress is reported as input units consumed.
 */
#include "textops/Conversions.h"

#include "core/ByteCodec.h"
#include "core/Cp1250.h"
#include "textops/CaseTables.h"

namespace kalmo::textops {

namespace {

// Code points above 0xFFFF are written as a high and low surrogate pair.
void appendChar(QString& out, char32_t c)
{
    if (c < 0x10000) {
        out.append(QChar(static_cast<char16_t>(c)));
    } else {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    }
}

// Walks the input a code point at a time; `step(c, position, out)` appends the output of one
// character (position counted from 1).
template <typename Step>
QString transformChars(const QString& in, qsizetype reserve, const Progress& progress, Step&& step)
{
    QString out;
    out.reserve(reserve);
    const QChar* d = in.constData();
    const qsizetype n = in.size();
    qint64 position = 0;
    for (qsizetype i = 0; i < n;) {
        char32_t c = d[i].unicode();
        qsizetype len = 1;
        // A surrogate unit without its partner is passed on as its own unit value.
        if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(d[i], d[i + 1]);
            len = 2;
        }
        // The position counts code points from 1, so a surrogate pair takes one position;
        // alternateCase depends on this.
        step(c, ++position, out);
        i += len;
        progress.at(i, n);
    }
    return out;
}

template <typename Keep>
QString filterChars(const QString& in, const Progress& progress, Keep&& keep)
{
    return transformChars(in, in.size(), progress, [&](char32_t c, qint64, QString& out) {
        if (keep(c))
            appendChar(out, c);
    });
}

template <typename Map>
QString mapChars(const QString& in, const Progress& progress, Map&& map)
{
    // Nearly every character maps to one UTF-16 unit: those are written in place, and only a text
    // with surrogates (or a mapping that leaves the basic plane) takes the general walk.
    QString out = in;
    // data() gives a writable buffer for the copy of the input, which is then overwritten unit by
    // unit.
    QChar* d = out.data();
    const QChar* src = in.constData();
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = src[i].unicode();
        if (!QChar::isSurrogate(u)) {
            const char32_t m = map(char32_t(u));
            // Only a result that is one non-surrogate unit can replace the source unit in place.
            if (m <= 0xFFFF && !QChar::isSurrogate(m)) {
                d[i] = QChar(static_cast<char16_t>(m));
                progress.at(i + 1, n);
                continue;
            }
            // The output keeps the i units already mapped, then takes the wide result and moves
            // past its source unit so the map is not called twice: a wide result at index 5 keeps
            // units 0-4, appends the pair, and continues at 6.
            out.truncate(static_cast<int>(i));
            appendChar(out, m);
            ++i;
        } else {
            // A surrogate in the input stops the in-place pass, and the general loop takes over
            // from that unit so the pair is combined.
            out.truncate(static_cast<int>(i));
        }
        // The rest goes the general way; the map has seen each character exactly once so far,
        // which matters for maps that carry state from one character to the next.
        for (; i < n;) {
            char32_t c = src[i].unicode();
            qsizetype len = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < n && src[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(src[i], src[i + 1]);
                len = 2;
            }
            appendChar(out, map(c));
            i += len;
            progress.at(i, n);
        }
        return out;
    }
    // Reached only when every unit mapped in place.
    return out;
}

QString replaceChar(const QString& in, char16_t from, const QString& to, const Progress& progress)
{
    return transformChars(in, in.size(), progress, [&](char32_t c, qint64, QString& out) {
        if (c == from)
            out.append(to);
        else
            appendChar(out, c);
    });
}

QString spaces(int count)
{
    // A negative count is clamped to 0, giving an empty string.
    return QString(qMax(0, count), QLatin1Char(' '));
}

template <typename Put>
QString byteText(const QString& in, TextEncoding encoding, qsizetype perByte, const Progress& progress, Put&& put)
{
    return transformChars(in, in.size() * perByte, progress, [&](char32_t c, qint64, QString& out) {
        // For Windows-1250 documents, a character the code page holds gives its one byte; anything
        // else falls through to characterBytes.
        if (c < 0x10000 && (encoding == TextEncoding::Cp1250)) {
            if (const auto b = Cp1250::fromUnicode(QChar(static_cast<char16_t>(c)))) {
                put(*b, out);
                return;
            }
        }
        for (char b : characterBytes(c, encoding))
            put(static_cast<unsigned char>(b), out);
    });
}

}  // namespace

QString toUpper(const QString& text, const Progress& progress)
{
    return mapChars(text, progress, toUpperChar);
}

QString toLower(const QString& text, const Progress& progress)
{
    return mapChars(text, progress, toLowerChar);
}

QString invertCase(const QString& text, const Progress& progress)
{
    // A character equal to its upper form is lower-cased, so non-letters pass through toLowerChar
    // unchanged.
    return mapChars(text, progress, [](char32_t c) { return toUpperChar(c) == c ? toLowerChar(c) : toUpperChar(c); });
}

QString alternateCase(const QString& text, bool oddUpper, const Progress& progress)
{
    // Uses transformChars for the position: with oddUpper, "abc" gives "AbC".
    return transformChars(text, text.size(), progress, [oddUpper](char32_t c, qint64 position, QString& out) {
        const bool odd = (position & 1) != 0;
        appendChar(out, odd == oddUpper ? toUpperChar(c) : toLowerChar(c));
    });
}

QString capitalizeWords(const QString& text, const Progress& progress)
{
    bool afterLetter = false;
    // The map sees each character once and in order in both of mapChars' paths, and afterLetter
    // follows the input character: "ab-cd" gives "Ab-Cd", and "2x" gives "2X" because digits are
    // not word letters.
    return mapChars(text, progress, [&afterLetter](char32_t c) {
        const char32_t result = afterLetter ? c : toUpperChar(c);
        afterLetter = isWordLetter(c);
        return result;
    });
}

QString sentenceCase(const QString& text, const Progress& progress)
{
    // 0: copying; 1: after a full stop; 2: in the spaces after ". "
    int state = 0;
    return transformChars(text, text.size(), progress, [&state](char32_t c, qint64, QString& out) {
        // Tracing "a.  b": '.' sets state 1, the first space sets 2, the second keeps 2, and 'b'
        // is upper-cased. ".b" stays unchanged, because 'b' in state 1 resets the state to 0.
        if (state == 2 && c != U' ') {
            appendChar(out, toUpperChar(c));
            state = 0;  // the capitalised character does not start a new pair
            return;
        }
        appendChar(out, c);
        if (state == 1)
            state = c == U' ' ? 2 : (c == U'.' ? 1 : 0);
        else if (state == 0)
            state = c == U'.' ? 1 : 0;
    });
}

QString spaced(const QString& text, const Progress& progress)
{
    return transformChars(text, text.size() * 2, progress, [](char32_t c, qint64, QString& out) {
        appendChar(out, c);
        out.append(QLatin1Char(' '));
    });
}

QString spacesToNewlines(const QString& text, const Progress& progress)
{
    return replaceChar(text, u' ', QStringLiteral("\r\n"), progress);
}

QString newlinesToSpaces(const QString& text, const Progress& progress)
{
    bool afterCr = false;
    // Each CR is written as a space and the LF directly after it is dropped; a lone LF is copied
    // unchanged.
    return transformChars(text, text.size(), progress, [&afterCr](char32_t c, qint64, QString& out) {
        const bool skip = afterCr && c == U'\n';
        afterCr = c == U'\r';
        if (skip)
            return;
        appendChar(out, afterCr ? U' ' : c);
    });
}

QString spacesToTabWidth(const QString& text, int tabWidth, const Progress& progress)
{
    return replaceChar(text, u' ', spaces(tabWidth), progress);
}

QString tabsToSpaces(const QString& text, int tabWidth, const Progress& progress)
{
    return replaceChar(text, u'\t', spaces(tabWidth), progress);
}

QString backslashesToSlashes(const QString& text, const Progress& progress)
{
    return mapChars(text, progress, [](char32_t c) { return c == U'\\' ? U'/' : c; });
}

QString commasToDots(const QString& text, const Progress& progress)
{
    return mapChars(text, progress, [](char32_t c) { return c == U',' ? U'.' : c; });
}

// An encoding with a ByteCodec uses it, falling back to UTF-8 when the codec cannot encode the
// character. UTF-16 is written unit by unit in the requested byte order ('A' in UTF-16LE gives
// 0x41 0x00), so a pair gives four bytes.
QByteArray characterBytes(char32_t c, TextEncoding encoding)
{
    QString s;
    appendChar(s, c);
    if (const ByteCodec* codec = byteCodecOf(encoding)) {
        if (const auto bytes = codec->encode(s))
            return *bytes;
        return s.toUtf8();
    }
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        return s.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        QByteArray out;
        for (QChar unit : s) {
            const char hi = static_cast<char>(unit.unicode() >> 8);
            const char lo = static_cast<char>(unit.unicode() & 0xFF);
            out.append(encoding == TextEncoding::Utf16LE ? lo : hi);
            out.append(encoding == TextEncoding::Utf16LE ? hi : lo);
        }
        return out;
    }
    default:
        break;
    }
    // Any other encoding without a codec falls back to UTF-8.
    return s.toUtf8();
}

QString charCodes(const QString& text, TextEncoding encoding, const Progress& progress)
{
    return byteText(text, encoding, 3, progress, [](unsigned char b, QString& out) { out.append(QString::number(b)); });
}

QString charHex(const QString& text, TextEncoding encoding, const Progress& progress)
{
    // The high nibble picks the first digit and the low nibble the second: byte 0x41 gives "41".
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    return byteText(text, encoding, 2, progress, [](unsigned char b, QString& out) {
        out.append(QChar(kDigits[b >> 4]));
        out.append(QChar(kDigits[b & 15]));
    });
}

QString removeSpaces(const QString& text, const Progress& progress)
{
    return filterChars(text, progress, [](char32_t c) { return c != U' '; });
}

QString removeUpper(const QString& text, const Progress& progress)
{
    // Keeps every character equal to its lower-case form, including non-letters.
    return filterChars(text, progress, [](char32_t c) { return toLowerChar(c) == c; });
}

QString removeLower(const QString& text, const Progress& progress)
{
    return filterChars(text, progress, [](char32_t c) { return toUpperChar(c) == c; });
}

QString removeDigits(const QString& text, const Progress& progress)
{
    return filterChars(text, progress, [](char32_t c) { return !isAsciiDigit(c); });
}

QString removeDiacritics(const QString& text, const Progress& progress)
{
    return mapChars(text, progress, withoutDiacritic);
}

QString removePunctuation(const QString& text, const Progress& progress)
{
    return filterChars(text, progress, [](char32_t c) { return !isPunctuation(c); });
}

bool isSingleCharacter(const QString& answer)
{
    // Accepts either one non-surrogate unit or exactly one valid surrogate pair.
    return answer.size() == 1 ? !answer[0].isSurrogate()
                              : answer.size() == 2 && answer[0].isHighSurrogate() && answer[1].isLowSurrogate();
}

RemovedChar removeChar(const QString& text, const QString& character, const Progress& progress)
{
    RemovedChar result;
    // An invalid answer returns the text unchanged with a count of 0.
    if (!isSingleCharacter(character)) {
        result.text = text;
        return result;
    }
    const char32_t target = character.size() == 1 ? character[0].unicode() : QChar::surrogateToUcs4(character[0], character[1]);
    // The count is raised inside the keep predicate, once per dropped occurrence.
    result.text = filterChars(text, progress, [&](char32_t c) {
        if (c != target)
            return true;
        ++result.count;
        return false;
    });
    return result;
}

QString reverseText(const QString& text, const Progress& progress)
{
    // The output is filled from its end backwards. A surrogate pair is copied in its original
    // order so it stays valid, while CR LF comes out as LF CR.
    QString out(text.size(), Qt::Uninitialized);
    const QChar* src = text.constData();
    QChar* dst = out.data() + text.size();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (src[i].isHighSurrogate() && i + 1 < n && src[i + 1].isLowSurrogate()) {
            dst -= 2;
            dst[0] = src[i];
            dst[1] = src[i + 1];
            ++i;
        } else {
            *--dst = src[i];
        }
        // Progress is reported after each step, counted in input units including both units of a
        // pair.
        progress.at(i + 1, n);
    }
    return out;
}

}  // namespace kalmo::textops
