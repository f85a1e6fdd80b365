#include "documents/TextFile.h"

#include "core/ByteCodec.h"
#include "core/Cp1250.h"
#include "documents/Utf8Scan.h"

#include <QFileDevice>
#include <QIODevice>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kalmo {

namespace {

bool hasMultibyte(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

class Utf8Validator {
public:
    void feed(const char* data, qsizetype size)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        const unsigned char* end = p + size;
        Utf8State s = m_state;
        while (s.ok() && p < end) {
            // Plain ASCII runs are the common case: eight bytes at a time.
            if (s.between() && end - p >= 8 && !(loadWord(p) & kHighBits)) {
                p += 8;
                continue;
            }
            s.step(*p++);
        }
        m_state = s;
    }
    bool valid() const { return m_state.between(); }

private:
    Utf8State m_state;
};

bool startsWithBom(const char* data, qsizetype size)
{
    return size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
}

// Text after a byte-order mark that starts with another one is not taken as UTF-8: the character
// would not survive the editor's conversions.
bool validUtf8(const char* data, qsizetype size)
{
    if (startsWithBom(data, size))
        return false;
    Utf8Validator v;
    v.feed(data, size);
    return v.valid();
}

std::optional<QString> strictUtf8(const char* data, int size)
{
    if (!validUtf8(data, size))
        return std::nullopt;
    return QString::fromUtf8(data, size);
}

std::optional<QString> utf16(const char* data, int size, bool littleEndian)
{
    if (size % 2 != 0)
        return std::nullopt;
    QString s(static_cast<int>(size / 2), Qt::Uninitialized);
    QChar* dst = s.data();
    for (int i = 0; i < size / 2; ++i) {
        const auto lo = static_cast<unsigned char>(data[2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(data[2 * i + (littleEndian ? 1 : 0)]);
        dst[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    // Lone surrogates could not be kept in the editor; such a file is read byte for byte instead.
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return std::nullopt;
            ++i;
        } else if (s.at(i).isLowSurrogate()) {
            return std::nullopt;
        }
    }
    return s;
}

QByteArray toUtf16(const QString& s, bool littleEndian)
{
    QByteArray out(s.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        out[2 * i + (littleEndian ? 0 : 1)] = static_cast<char>(u & 0xFF);
        out[2 * i + (littleEndian ? 1 : 0)] = static_cast<char>(u >> 8);
    }
    return out;
}

}  // namespace

LineBreakCounts countLineBreaks(const QByteArray& bytes, TextEncoding encoding)
{
    LineBreakCounts counts;
    const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const int step = wide ? 2 : 1;
    const int low = encoding == TextEncoding::Utf16BE ? 1 : 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto unit = [&](qsizetype i) -> char16_t {
        if (!wide)
            return data[i];
        return static_cast<char16_t>(data[i + low] | (data[i + 1 - low] << 8));
    };
    const qsizetype n = bytes.size() - (wide ? 1 : 0);
    for (qsizetype i = 0; i < n; i += step) {
        const char16_t c = unit(i);
        if (c == u'\n') {
            ++counts.lf;
        } else if (c == u'\r') {
            if (i + step < n && unit(i + step) == u'\n') {
                ++counts.crLf;
                i += step;
            } else {
                ++counts.cr;
            }
        }
    }
    return counts;
}

QString unifyLineBreaks(const QString& editorText, LineBreak style)
{
    // Back to the file's characters first: the editor's CR LF stands for a break of the style.
    const QString raw = style == LineBreak::CrLf
        ? editorText
        : QString(editorText).replace(QLatin1String("\r\n"), lineBreakText(style));
    QString out;
    out.reserve(raw.size());
    const QChar* p = raw.constData();
    const int n = raw.size();
    for (int i = 0; i < n; ++i) {
        if (p[i] == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n')) {
            out.append(QLatin1String("\r\n"));
            ++i;
        } else if (p[i] == QLatin1Char('\r') || p[i] == QLatin1Char('\n')) {
            out.append(QLatin1String("\r\n"));
        } else {
            out.append(p[i]);
        }
    }
    return out;
}

QString lineBreakText(LineBreak style)
{
    switch (style) {
    case LineBreak::CrLf: return QStringLiteral("\r\n");
    case LineBreak::Lf: return QStringLiteral("\n");
    case LineBreak::Cr: return QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

namespace {

// One row per encoding: how the status bar names it, how menus caption it, the table that reads
// and writes its bytes (none for UTF-8 and UTF-16) and the choice that forces it.
struct EncodingRow {
    TextEncoding encoding;
    const char* name;
    const char* caption;
    std::optional<ByteCodecId> codec;
    EncodingChoice choice;
};

constexpr EncodingRow kEncodingRows[] = {
    { TextEncoding::Cp1250, "CP1250", "Windows-1250", ByteCodecId::Cp1250, EncodingChoice::Cp1250 },
    { TextEncoding::Utf8, "UTF-8", "UTF-8", std::nullopt, EncodingChoice::Utf8 },
    { TextEncoding::Utf8Bom, "UTF-8 BOM", "UTF-8 z BOM", std::nullopt, EncodingChoice::Utf8Bom },
    { TextEncoding::Utf16LE, "UTF-16 LE", "UTF-16 LE", std::nullopt, EncodingChoice::Utf16LE },
    { TextEncoding::Utf16BE, "UTF-16 BE", "UTF-16 BE", std::nullopt, EncodingChoice::Utf16BE },
    { TextEncoding::Iso8859_2, "ISO-8859-2", "ISO-8859-2", ByteCodecId::Iso8859_2, EncodingChoice::Iso8859_2 },
    { TextEncoding::Cp852, "CP852", "CP852", ByteCodecId::Cp852, EncodingChoice::Cp852 },
    { TextEncoding::Cp1252, "CP1252", "Windows-1252", ByteCodecId::Cp1252, EncodingChoice::Cp1252 },
    { TextEncoding::Iso8859_1, "ISO-8859-1", "ISO-8859-1", ByteCodecId::Iso8859_1, EncodingChoice::Iso8859_1 },
};

const EncodingRow* encodingRow(TextEncoding encoding)
{
    for (const EncodingRow& row : kEncodingRows)
        if (row.encoding == encoding)
            return &row;
    return nullptr;
}

} // namespace

QString encodingName(TextEncoding encoding)
{
    const EncodingRow* row = encodingRow(encoding);
    return row ? QString::fromLatin1(row->name) : QString();
}

QString encodingCaption(TextEncoding encoding)
{
    const EncodingRow* row = encodingRow(encoding);
    return row ? QString::fromLatin1(row->caption) : QString();
}

const ByteCodec* byteCodecOf(TextEncoding encoding)
{
    const EncodingRow* row = encodingRow(encoding);
    return row && row->codec ? &byteCodec(*row->codec) : nullptr;
}

EncodingChoice choiceOf(TextEncoding encoding)
{
    const EncodingRow* row = encodingRow(encoding);
    return row ? row->choice : EncodingChoice::Auto;
}

QList<TextEncoding> choosableEncodings()
{
    return { TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
        TextEncoding::Cp1250, TextEncoding::Iso8859_2, TextEncoding::Cp852, TextEncoding::Cp1252,
        TextEncoding::Iso8859_1 };
}

namespace {

struct EncodingNames {
    TextEncoding encoding;
    const char* names; // the iconv spelling first, then aliases, separated by '|'
};
constexpr EncodingNames kEncodingNames[] = {
    { TextEncoding::Utf8, "UTF-8|UTF8" },
    { TextEncoding::Utf8Bom, "UTF-8-BOM|UTF8-BOM" },
    { TextEncoding::Utf16LE, "UTF-16LE|UTF16LE" },
    { TextEncoding::Utf16BE, "UTF-16BE|UTF16BE" },
    { TextEncoding::Cp1250, "WINDOWS-1250|CP1250|MS-EE" },
    { TextEncoding::Iso8859_2, "ISO-8859-2|ISO8859-2|ISO_8859-2|LATIN2|L2" },
    { TextEncoding::Cp852, "CP852|IBM852|852" },
    { TextEncoding::Cp1252, "WINDOWS-1252|CP1252|MS-ANSI" },
    { TextEncoding::Iso8859_1, "ISO-8859-1|ISO8859-1|ISO_8859-1|LATIN1|L1" },
};

// How Polish text looks through a code page: its letters weighted by how often they occur, the
// typographic marks Polish writing uses, and penalties for what such text hardly holds (other
// letters, symbols and box drawing, and most of all control codes).
int polishWeight(char16_t u)
{
    switch (u) {
    case u'ł':
        return 14;
    case u'ę':
        return 10;
    case u'ą':
        return 9;
    case u'ó':
        return 8;
    case u'ż':
        return 7;
    case u'ś':
        return 6;
    case u'ć':
        return 4;
    case u'ń':
        return 3;
    case u'ź':
        return 2;
    case u'Ł':
    case u'Ś':
    case u'Ż':
        return 3;
    case u'Ą':
    case u'Ę':
    case u'Ó':
    case u'Ć':
    case u'Ń':
    case u'Ź':
        return 2;
    case 0x00A0:
    case 0x00A7:
    case 0x00B0:
    case 0x2013:
    case 0x2014:
    case 0x201E:
    case 0x201D:
    case 0x201C:
    case 0x2026:
        return 3;
    case 0x00AB:
    case 0x00BB:
        return 1; // Polish quotes are mostly „”; « » are rarer
    default:
        break;
    }
    if (u >= 0x80 && u < 0xA0)
        return -20;
    return QChar(u).isLetter() ? -2 : -4;
}

} // namespace

TextEncoding detectPolishCodePage(const qint64 (&highCounts)[128])
{
    constexpr TextEncoding kCandidates[] = { TextEncoding::Cp1250, TextEncoding::Iso8859_2, TextEncoding::Cp852 };
    TextEncoding best = TextEncoding::Cp1250;
    qint64 bestScore = 0;
    for (TextEncoding candidate : kCandidates) {
        const ByteCodec& codec = *byteCodecOf(candidate);
        qint64 score = 0;
        for (int i = 0; i < 128; ++i)
            if (highCounts[i] != 0)
                score += highCounts[i] * polishWeight(codec.toUnicode(static_cast<unsigned char>(0x80 + i)).unicode());
        // Only a reading that looks like Polish text, and strictly better, moves the guess off
        // Windows-1250: bytes of no language (binary files, every value once) stay with it.
        if (candidate == TextEncoding::Cp1250 || (score > 0 && score > bestScore)) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

QString iconvName(TextEncoding encoding)
{
    for (const EncodingNames& e : kEncodingNames)
        if (e.encoding == encoding)
            return QString::fromLatin1(e.names).section(QLatin1Char('|'), 0, 0);
    return {};
}

std::optional<TextEncoding> encodingFromName(const QString& name)
{
    for (const EncodingNames& e : kEncodingNames)
        for (const QString& alias : QString::fromLatin1(e.names).split(QLatin1Char('|')))
            if (alias.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return e.encoding;
    return std::nullopt;
}

QStringList knownEncodingNames()
{
    QStringList names;
    for (const EncodingNames& e : kEncodingNames)
        names << QString::fromLatin1(e.names).section(QLatin1Char('|'), 0, 0);
    return names;
}

namespace
{

// The 8-bit code page a choice names, or the one detected from the high bytes at the text's start.
TextEncoding codePageFor(EncodingChoice choice, const qint64 (&sample)[128])
{
    switch (choice) {
    case EncodingChoice::Iso8859_2:
        return TextEncoding::Iso8859_2;
    case EncodingChoice::Cp852:
        return TextEncoding::Cp852;
    case EncodingChoice::Cp1252:
        return TextEncoding::Cp1252;
    case EncodingChoice::Iso8859_1:
        return TextEncoding::Iso8859_1;
    case EncodingChoice::Auto:
        return detectPolishCodePage(sample);
    default:
        return TextEncoding::Cp1250;
    }
}

TextEncoding codePageFor(EncodingChoice choice, const char* data, qsizetype size)
{
    qint64 counts[128] = {};
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0, n = qMin(size, kCodePageSample); i < n; ++i)
        if (p[i] >= 0x80)
            ++counts[p[i] - 0x80];
    return codePageFor(choice, counts);
}

bool unicodeChoice(EncodingChoice choice)
{
    return choice == EncodingChoice::Auto || choice == EncodingChoice::Utf8 || choice == EncodingChoice::Utf8Bom
        || choice == EncodingChoice::Utf16LE || choice == EncodingChoice::Utf16BE;
}

QString decodeCharacters(const QByteArray& bytes, EncodingChoice choice, TextEncoding& encoding)
{
    const char* data = bytes.constData();
    const int size = bytes.size();
    if (choice == EncodingChoice::Utf16LE || choice == EncodingChoice::Utf16BE) {
        const bool le = choice == EncodingChoice::Utf16LE;
        const int mark = bytes.startsWith(le ? "\xFF\xFE" : "\xFE\xFF") ? 2 : 0;
        if (auto s = utf16(data + mark, size - mark, le)) {
            encoding = le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
            return *s;
        }
    } else if (unicodeChoice(choice)) {
        if (size >= 3 && bytes.startsWith("\xEF\xBB\xBF")) {
            if (auto s = strictUtf8(data + 3, size - 3)) {
                encoding = TextEncoding::Utf8Bom;
                return *s;
            }
        } else if (choice == EncodingChoice::Auto && size >= 2 && bytes.startsWith("\xFF\xFE")) {
            if (auto s = utf16(data + 2, size - 2, true)) {
                encoding = TextEncoding::Utf16LE;
                return *s;
            }
        } else if (choice == EncodingChoice::Auto && size >= 2 && bytes.startsWith("\xFE\xFF")) {
            if (auto s = utf16(data + 2, size - 2, false)) {
                encoding = TextEncoding::Utf16BE;
                return *s;
            }
        }
        if (choice != EncodingChoice::Auto || hasMultibyte(bytes)) {
            if (auto s = strictUtf8(data, size)) {
                encoding = TextEncoding::Utf8;
                return *s;
            }
        }
    }
    encoding = codePageFor(choice, data, size);
    return byteCodecOf(encoding)->decode(data, size);
}

// The first line break decides the style; CR LF when there is none.
LineBreak detectLineBreak(const QString& text)
{
    const QChar* p = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (p[i] == QLatin1Char('\n'))
            return LineBreak::Lf;
        if (p[i] == QLatin1Char('\r'))
            return i + 1 < n && p[i + 1] == QLatin1Char('\n') ? LineBreak::CrLf : LineBreak::Cr;
    }
    return LineBreak::CrLf;
}

} // namespace

DecodedText decodeText(const QByteArray& bytes, EncodingChoice choice)
{
    DecodedText result;
    const QString text = decodeCharacters(bytes, choice, result.format.encoding);
    result.format.lineBreak = detectLineBreak(text);
    result.lines = text.split(lineBreakText(result.format.lineBreak));
    if (result.lines.size() > 1 && result.lines.last().isEmpty()) {
        result.lines.removeLast();
        result.format.finalLineBreak = true;
    }
    return result;
}

namespace {

// The editor's form of a line-break style's text (no final break), for text decoded as a whole.
QString toEditorBreaks(const QString& text, LineBreak style, bool& finalBreak)
{
    const QString separator = lineBreakText(style);
    finalBreak = text.endsWith(separator);
    const int size = text.size() - (finalBreak ? separator.size() : 0);
    if (style == LineBreak::CrLf)
        return text.left(size);
    const QChar key = separator.at(0);
    QString out;
    out.reserve(size + static_cast<int>(QStringView(text).left(size).count(key)));
    const QChar* p = text.constData();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        if (p[i] != key)
            continue;
        out.append(p + start, i - start);
        out.append(QLatin1String("\r\n"));
        start = i + 1;
    }
    out.append(p + start, size - start);
    return out;
}

// How many more bytes a Windows-1250 byte takes in UTF-8: none for ASCII, one for every other
// byte, and one more for the few of 0x80..0x9F that stand for characters from U+0800 on (quotes,
// dashes, the euro). The first pass counts high bytes and those, marked by bit (byte - 0x80).
struct Cp1250Extra {
    quint32 threeByteForms = 0;
    Cp1250Extra()
    {
        for (int b = 0; b < 256; ++b) {
            const int extra = Cp1250::toUtf8(static_cast<unsigned char>(b)).size - 1;
            Q_ASSERT(extra == (b >= 0x80) + (b >= 0x80 && b < 0xA0 && extra == 2));
            if (extra == 2)
                threeByteForms |= quint32(1) << (b - 0x80);
        }
    }
};
const Cp1250Extra kCp1250Extra;

// The UTF-8 form of every byte of a code page, packed for one four-byte store.
struct CodePageUtf8 {
    char forms[256][4];
    unsigned char lengths[256];
    explicit CodePageUtf8(const ByteCodec& codec)
    {
        for (int b = 0; b < 256; ++b) {
            const ByteCodec::Utf8Form& f = codec.toUtf8(static_cast<unsigned char>(b));
            std::memset(forms[b], 0, 4);
            std::memcpy(forms[b], f.bytes, static_cast<size_t>(f.size));
            lengths[b] = static_cast<unsigned char>(f.size);
        }
    }
    char* put(unsigned char b, char* w) const
    {
        std::memcpy(w, forms[b], 4);
        return w + lengths[b];
    }
};

const CodePageUtf8 kCp1250Utf8(byteCodec(ByteCodecId::Cp1250));

const CodePageUtf8* codePageUtf8(TextEncoding encoding)
{
    static const CodePageUtf8 iso8859_2(byteCodec(ByteCodecId::Iso8859_2));
    static const CodePageUtf8 cp852(byteCodec(ByteCodecId::Cp852));
    static const CodePageUtf8 cp1252(byteCodec(ByteCodecId::Cp1252));
    static const CodePageUtf8 iso8859_1(byteCodec(ByteCodecId::Iso8859_1));
    switch (encoding) {
    case TextEncoding::Cp1250:
        return &kCp1250Utf8;
    case TextEncoding::Iso8859_2:
        return &iso8859_2;
    case TextEncoding::Cp852:
        return &cp852;
    case TextEncoding::Cp1252:
        return &cp1252;
    case TextEncoding::Iso8859_1:
        return &iso8859_1;
    default:
        return nullptr;
    }
}

// Where the last character of [from, end) starts: the last byte that is not a continuation byte
// among the last four. When there is none, the bytes are not UTF-8 anyway.
const unsigned char* lastCharacterStart(const unsigned char* from, const unsigned char* end)
{
    const unsigned char* q = end;
    while (q > from && end - q < 4) {
        --q;
        if ((*q & 0xC0) != 0x80)
            break;
    }
    return q;
}

// The first pass over a file: its encoding, its line-break style, whether it ends with a break,
// and the exact size of its editor form.
class FormatScan {
public:
    /// Without `sizes`, editorSize() is not known for Windows-1250 text, and the pass is quicker.
    explicit FormatScan(EncodingChoice choice, bool sizes = true)
        : m_choice(choice)
        , m_sizes(sizes)
        , m_marked(choice == EncodingChoice::Cp1252 ? byteCodec(ByteCodecId::Cp1252).threeByteLowMask()
                                                    : kCp1250Extra.threeByteForms)
    {
    }

    void feed(const char* data, qsizetype size)
    {
        if (size <= 0)
            return;
        if (m_head.size() < 6)
            m_head.append(data, static_cast<int>(qMin<qsizetype>(6 - m_head.size(), size)));
        if (m_total == 0)
            m_first = data[0];
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        // The code page guess looks at the start only, so its cost does not grow with the file.
        for (qsizetype i = 0, n = qMin<qint64>(size, qMax<qint64>(0, kCodePageSample - m_total)); i < n; ++i)
            if (p[i] >= 0x80)
                ++m_sample[p[i] - 0x80];
        for (qsizetype i = 0; !m_style && i < size; ++i) {
            const unsigned char c = p[i];
            if (m_crPending)
                m_style = c == '\n' ? LineBreak::CrLf : LineBreak::Cr;
            else if (c == '\n')
                m_style = LineBreak::Lf;
            m_crPending = c == '\r';
        }
        // The bulk goes through the region scan (32 bytes at a step where the processor has
        // AVX2), which validates whole characters only: the automaton finishes a character cut at
        // the previous piece's end and takes the last one, which this piece's end may cut. Once
        // the text is not UTF-8 the bytes are only counted.
        Utf8State utf8 = m_utf8;
        ByteCounts counts;
        const quint32 marked = m_sizes ? m_marked : 0;
        const unsigned char* q = p;
        const unsigned char* end = p + size;
        for (; q < end && utf8.ok() && !utf8.between(); ++q) {
            countByte(*q, marked, counts);
            utf8.step(*q);
        }
        if (utf8.ok()) {
            const unsigned char* lastStart = lastCharacterStart(q, end);
            if (!scanUtf8Region(reinterpret_cast<const char*>(q), static_cast<size_t>(lastStart - q), marked, counts))
                utf8.reject();
            for (q = lastStart; q < end && utf8.ok(); ++q) {
                countByte(*q, marked, counts);
                utf8.step(*q);
            }
        }
        countBytes(reinterpret_cast<const char*>(q), static_cast<size_t>(end - q), marked, counts);
        m_utf8 = utf8;
        m_lf += counts.lf;
        m_cr += counts.cr;
        m_high += counts.high;
        m_cp1250Extra += counts.high + counts.marked;
        m_multibyte = m_multibyte || counts.high != 0;
        m_beforeLast = size >= 2 ? data[size - 2] : m_last;
        m_last = data[size - 1];
        m_total += size;
    }

    /// A UTF-16 candidate is decoded as a whole, by the character path.
    bool utf16() const
    {
        return (m_choice == EncodingChoice::Auto && (m_head.startsWith("\xFF\xFE") || m_head.startsWith("\xFE\xFF")))
            || m_choice == EncodingChoice::Utf16LE || m_choice == EncodingChoice::Utf16BE;
    }

    /// Text this pass cannot size exactly is decoded as a whole too: UTF-16, and the code pages
    /// whose upper half holds characters of three UTF-8 bytes (CP852's box drawing).
    bool wholeText() const
    {
        if (utf16())
            return true;
        const ByteCodec* codec = byteCodecOf(format().encoding);
        return codec && !codec->upperHalfTwoBytes();
    }

    TextFormat format() const
    {
        TextFormat f;
        f.encoding = TextEncoding::Cp1250;
        const bool bom = m_head.startsWith("\xEF\xBB\xBF");
        bool unicode = false;
        if (unicodeChoice(m_choice) && m_utf8.between()) {
            unicode = true;
            if (bom && !m_head.mid(3).startsWith("\xEF\xBB\xBF"))
                f.encoding = TextEncoding::Utf8Bom;
            else if (!bom && (m_choice != EncodingChoice::Auto || m_multibyte))
                f.encoding = TextEncoding::Utf8;
            else
                unicode = false;
        }
        if (!unicode) {
            qint64 sample[128];
            std::copy(std::begin(m_sample), std::end(m_sample), sample);
            f.encoding = codePageFor(m_choice, sample);
        }
        f.lineBreak = m_style.value_or(m_crPending ? LineBreak::Cr : LineBreak::CrLf);
        switch (f.lineBreak) {
        case LineBreak::CrLf: f.finalLineBreak = m_total >= 2 && m_beforeLast == '\r' && m_last == '\n'; break;
        case LineBreak::Lf: f.finalLineBreak = m_total >= 1 && m_last == '\n'; break;
        case LineBreak::Cr: f.finalLineBreak = m_total >= 1 && m_last == '\r'; break;
        }
        return f;
    }

    qsizetype bomSize(const TextFormat& f) const { return f.encoding == TextEncoding::Utf8Bom ? 3 : 0; }

    /// Whether the rest of the bytes, up to the last two, can no longer change format(): an 8-bit
    /// code page is decided by the sample at the start and the line-break style by the first
    /// break, and without sizes nothing else is counted. The caller may then skip() them.
    bool settled() const
    {
        const bool codePage = !unicodeChoice(m_choice) || !m_utf8.ok();
        return !m_sizes && codePage && m_style && m_total >= kCodePageSample;
    }
    /// Counts `size` bytes as read without looking at them; only for a settled scan, which must
    /// still be fed the last two bytes of its range.
    void skip(qint64 size) { m_total += size; }

    /// Adds the scan of the bytes that directly follow this scan's, as if they had been fed here.
    /// The later part must start on a byte that is not a UTF-8 continuation byte, unless it is
    /// preceded by more continuation bytes than a character can have.
    void append(const FormatScan& later)
    {
        if (later.m_total == 0)
            return;
        if (m_head.size() < 6)
            m_head.append(later.m_head.left(6 - m_head.size()));
        if (!m_style) {
            if (m_crPending) {
                m_style = later.m_first == '\n' ? LineBreak::CrLf : LineBreak::Cr;
            } else {
                m_style = later.m_style;
                m_crPending = later.m_crPending;
            }
        }
        if (m_total == 0)
            m_first = later.m_first;
        // A character cut at the border cannot continue: the later part starts on a lead byte.
        m_utf8.state = m_utf8.between() ? later.m_utf8.state : utf8::kRejected;
        m_multibyte = m_multibyte || later.m_multibyte;
        m_beforeLast = later.m_total >= 2 ? later.m_beforeLast : m_last;
        m_last = later.m_last;
        m_total += later.m_total;
        m_lf += later.m_lf;
        m_cr += later.m_cr;
        m_cp1250Extra += later.m_cp1250Extra;
        m_high += later.m_high;
        if (m_total - later.m_total < kCodePageSample)
            for (int i = 0; i < 128; ++i)
                m_sample[i] += later.m_sample[i];
    }

    qint64 editorSize(const TextFormat& f) const
    {
        // Windows-1250 and Windows-1252: one more byte per high byte, two for the marked ones;
        // the ISO code pages: one more per high byte.
        qint64 size = m_total - bomSize(f);
        if (f.encoding == TextEncoding::Cp1250 || f.encoding == TextEncoding::Cp1252)
            size = m_total + m_cp1250Extra;
        else if (byteCodecOf(f.encoding))
            size = m_total + m_high;
        if (f.lineBreak == LineBreak::Lf)
            size += m_lf;
        else if (f.lineBreak == LineBreak::Cr)
            size += m_cr;
        return f.finalLineBreak ? size - 2 : size;
    }

private:
    EncodingChoice m_choice;
    bool m_sizes;
    QByteArray m_head;
    Utf8State m_utf8;
    quint32 m_marked;
    bool m_multibyte = false;
    qint64 m_total = 0, m_lf = 0, m_cr = 0, m_cp1250Extra = 0, m_high = 0;
    qint64 m_sample[128] = {};
    std::optional<LineBreak> m_style;
    bool m_crPending = false;  // the first break character so far is a CR at the end of a piece
    char m_first = 0, m_last = 0, m_beforeLast = 0;
};

// The file descriptor behind a device, or -1 when it is not an open file.
int fileHandle(QIODevice& device)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    return file ? file->handle() : -1;
}

ssize_t readAt(int fd, char* data, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t n = ::pread(fd, data, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

int threadsToUse(int threads)
{
    return threads > 0 ? threads : static_cast<int>(qMax(1u, std::thread::hardware_concurrency()));
}

// The first pass in `parts` ranges at once, one thread each, joined in order. Each range after the
// first starts on a byte that can begin a character (`peek` gives up to three bytes at an offset).
// `scanRange` feeds a range to its scan and says whether it could read it all.
template <typename Peek, typename ScanRange>
std::optional<FormatScan> scanInParts(qint64 size, qint64 parts, const FormatScan& prototype, Peek peek, ScanRange scanRange)
{
    std::vector<qint64> starts{0};
    for (qint64 k = 1; k < parts; ++k) {
        qint64 at = size * k / parts;
        char bytes[3];
        const qint64 n = peek(at, bytes);
        if (n < 0)
            return std::nullopt;
        for (qint64 i = 0; i < n && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80; ++i)
            ++at;
        if (at > starts.back() && at < size)
            starts.push_back(at);
    }
    starts.push_back(size);
    std::vector<FormatScan> scans(starts.size() - 1, prototype);
    std::vector<char> failed(scans.size(), 0);
    const auto run = [&](size_t k) { failed[k] = scanRange(scans[k], starts[k], starts[k + 1]) ? 0 : 1; };
    std::vector<std::thread> workers;
    for (size_t k = 1; k < scans.size(); ++k)
        workers.emplace_back(run, k);
    run(0);
    for (std::thread& t : workers)
        t.join();
    for (size_t k = 0; k < scans.size(); ++k) {
        if (failed[k])
            return std::nullopt;
        if (k > 0)
            scans[0].append(scans[k]);
    }
    return scans[0];
}

// A file's first pass, each thread reading its range with pread so the threads share no file
// position. Nullopt where the device is not a file, the file is too small to be worth threads, or
// a read fails or ends early (the caller then scans it in one piece).
std::optional<FormatScan> scanFileInParts(QIODevice& device, EncodingChoice choice, qint64 piece, int threads,
                                          bool sizes)
{
    const int fd = fileHandle(device);
    if (fd < 0)
        return std::nullopt;
    const qint64 size = device.size();
    const qint64 parts = qMin<qint64>(threadsToUse(threads), size / (8 * piece));
    if (parts < 2)
        return std::nullopt;
    const auto peek = [fd](qint64 at, char* out) -> qint64 { return readAt(fd, out, 3, at); };
    const auto scanRange = [fd, piece](FormatScan& scan, qint64 from, qint64 to) {
        const std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(piece)]);
        for (qint64 at = from; at < to;) {
            if (scan.settled() && to - at > 2) {
                scan.skip(to - 2 - at);
                at = to - 2;
            }
            const ssize_t n = readAt(fd, buffer.get(), qMin(piece, to - at), at);
            if (n <= 0)
                return false;
            scan.feed(buffer.get(), n);
            at += n;
        }
        return true;
    };
    return scanInParts(size, parts, FormatScan(choice, sizes), peek, scanRange);
}

// The whole file's format: in parts on threads where the device allows it, else in one pass.
std::optional<FormatScan> scanWholeFile(QIODevice& file, EncodingChoice choice, qint64 piece, int threads,
                                        bool sizes)
{
    std::optional<FormatScan> scanned = scanFileInParts(file, choice, piece, threads, sizes);
    if (scanned)
        return scanned;
    scanned.emplace(choice, sizes);
    QByteArray buffer(static_cast<int>(piece), Qt::Uninitialized);
    for (;;) {
        if (scanned->settled() && file.size() - file.pos() > 2) {
            const qint64 skipped = file.size() - 2 - file.pos();
            if (!file.seek(file.pos() + skipped))
                return std::nullopt;
            scanned->skip(skipped);
        }
        const qint64 n = file.read(buffer.data(), piece);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        scanned->feed(buffer.constData(), n);
    }
    return scanned;
}

// The first pass over text in memory; big texts in one thread per processor. Without `sizes` the
// Windows-1250 size of the editor form is not counted.
FormatScan scanBytes(const QByteArray& bytes, EncodingChoice choice, bool sizes)
{
    constexpr qint64 kPerThread = qint64(8) << 20;
    const qint64 size = bytes.size();
    const qint64 parts = qMin<qint64>(threadsToUse(0), size / kPerThread);
    if (parts >= 2) {
        const char* data = bytes.constData();
        const auto peek = [data, size](qint64 at, char* out) -> qint64 {
            const qint64 n = qMin<qint64>(3, size - at);
            std::memcpy(out, data + at, static_cast<size_t>(n));
            return n;
        };
        const auto scanRange = [data](FormatScan& scan, qint64 from, qint64 to) {
            scan.feed(data + from, to - from);
            return true;
        };
        if (std::optional<FormatScan> scan = scanInParts(size, parts, FormatScan(choice, sizes), peek, scanRange))
            return *scan;
    }
    FormatScan scan(choice, sizes);
    scan.feed(bytes.constData(), bytes.size());
    return scan;
}


// The second pass: file bytes of a known encoding (Windows-1250 or UTF-8 after its mark) and
// line-break style to the editor's UTF-8 with CR LF breaks. A break is written only once text
// follows it, so the final one is dropped; a CR at the end of a piece waits for the next.
class EditorTextConverter {
public:
    explicit EditorTextConverter(const TextFormat& format)
        : m_table(codePageUtf8(format.encoding))
        , m_style(format.lineBreak)
        , m_key(format.lineBreak == LineBreak::Lf ? '\n' : '\r')
    {
    }

    void convert(const char* data, qsizetype size, QByteArray& out)
    {
        const qsizetype before = out.size();
        // A break held from the last piece, and the spare bytes of the last four-byte store.
        out.resize(static_cast<int>(before + (m_table ? 3 : 2) * size + 8));
        char* w = out.data() + before;
        qsizetype i = 0;
        if (m_heldCr && size > 0) {
            m_heldCr = false;
            if (data[0] == '\n') {
                lineBreak(w);
                i = 1;
            } else {
                flush(w);
                *w++ = '\r';
            }
        }
        while (i < size) {
            const auto* hit = static_cast<const char*>(std::memchr(data + i, m_key, static_cast<size_t>(size - i)));
            const qsizetype stop = hit ? hit - data : size;
            if (stop > i) {
                flush(w);
                w = copy(data + i, stop - i, w);
            }
            if (!hit)
                break;
            i = stop + 1;
            if (m_style != LineBreak::CrLf) {
                lineBreak(w);
            } else if (i == size) {
                m_heldCr = true;
            } else if (data[i] == '\n') {
                ++i;
                lineBreak(w);
            } else {
                flush(w);
                *w++ = '\r';
            }
        }
        out.resize(static_cast<int>(w - out.constData()));
    }

    /// Ends the text; a break still waiting is the final one and is dropped.
    void finish(QByteArray& out)
    {
        if (m_heldCr) {
            m_heldCr = false;
            if (m_pending)
                out.append("\r\n", 2);
            out.append('\r');
        }
        m_pending = false;
    }

private:
    void flush(char*& w)
    {
        if (m_pending) {
            *w++ = '\r';
            *w++ = '\n';
            m_pending = false;
        }
    }
    void lineBreak(char*& w)
    {
        flush(w);
        m_pending = true;
    }
    char* copy(const char* p, qsizetype n, char* w) const
    {
        if (!m_table) {
            std::memcpy(w, p, static_cast<size_t>(n));
            return w + n;
        }
        // The default code page's table at a fixed address, as the common case compiles best.
        return m_table == &kCp1250Utf8 ? copyThrough(kCp1250Utf8, p, n, w) : copyThrough(*m_table, p, n, w);
    }
    static char* copyThrough(const CodePageUtf8& table, const char* p, qsizetype n, char* w)
    {
        // Each byte stores four bytes of its UTF-8 form and moves on by its length, with no branch;
        // the output has room for the last store's spare bytes.
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        qsizetype k = 0;
        for (; n - k >= 8; k += 8) {
            const quint64 word = loadWord(u + k);
            if (!(word & kHighBits)) {
                std::memcpy(w, &word, 8);
                w += 8;
                continue;
            }
            for (int j = 0; j < 8; ++j)
                w = table.put(u[k + j], w);
        }
        for (; k < n; ++k)
            w = table.put(u[k], w);
        return w;
    }

    const CodePageUtf8* m_table;
    LineBreak m_style;
    char m_key;
    bool m_pending = false;
    bool m_heldCr = false;
};

// Converted pieces on their way from the thread that reads and converts a file to the thread that
// hands them to the sink. At most `capacity` wait; their buffers go back to the reader, so the
// same few are filled again instead of new memory being touched for every piece.
class PieceChannel {
public:
    struct Piece {
        QByteArray bytes;
        qint64 units = 0;
    };

    explicit PieceChannel(size_t capacity) : m_capacity(capacity) {}

    /// Reader: an empty buffer to fill once there is room; false when the receiver has stopped.
    bool room(Piece& piece)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_ready.size() < m_capacity; });
        if (m_stopped)
            return false;
        if (!m_spare.empty()) {
            piece = std::move(m_spare.back());
            m_spare.pop_back();
        }
        piece.bytes.resize(0);
        piece.units = 0;
        return true;
    }
    void send(Piece&& piece)
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(piece));
        m_changed.notify_all();
    }
    /// Reader: no more pieces; `ok` is false after a read error.
    void close(bool ok)
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ok = ok;
        m_changed.notify_all();
    }

    /// Receiver: the next piece, or false once the reader has closed and all are taken.
    bool receive(Piece& piece)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || !m_ready.empty(); });
        if (m_ready.empty())
            return false;
        piece = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        return true;
    }
    void giveBack(Piece&& piece)
    {
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(piece));
    }
    /// Receiver: wants no more pieces (also when it leaves early).
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }
    bool ok() const
    {
        std::lock_guard lock(m_mutex);
        return m_ok;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_ready;
    std::vector<Piece> m_spare;
    size_t m_capacity;
    bool m_closed = false;
    bool m_ok = true;
    bool m_stopped = false;
};

// The second pass of a file: pieces read with pread and converted on a thread of their own, one
// step ahead of the sink, which takes them on the calling thread. For a big file the conversion
// then costs no time beside the editor taking in the text.
bool convertFileAhead(int fd, qint64 from, qint64 piece, EditorTextConverter& converter, const EditorTextSink& sink)
{
    PieceChannel channel(2);
    std::thread reader([&channel, &converter, fd, from, piece] {
        const std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(piece)]);
        PieceChannel::Piece out;
        for (qint64 at = from;;) {
            if (!channel.room(out))
                return;
            out.bytes.reserve(static_cast<int>(3 * piece + 8));
            const ssize_t n = readAt(fd, buffer.get(), piece, at);
            if (n < 0) {
                channel.close(false);
                return;
            }
            if (n == 0)
                converter.finish(out.bytes);
            else
                converter.convert(buffer.get(), n, out.bytes);
            out.units = editorTextUnits(out.bytes.constData(), out.bytes.size());
            channel.send(std::move(out));
            if (n == 0)
                break;
            at += n;
        }
        channel.close(true);
    });
    // Stops and waits for the reader however this thread leaves, a throwing sink included.
    struct Join {
        PieceChannel& channel;
        std::thread& reader;
        ~Join()
        {
            channel.stop();
            reader.join();
        }
    } join{channel, reader};
    PieceChannel::Piece in;
    while (channel.receive(in)) {
        if (!in.bytes.isEmpty())
            sink.append(in.bytes.constData(), in.bytes.size(), in.units);
        channel.giveBack(std::move(in));
    }
    return channel.ok();
}

DecodedEditorText decodeWholeText(const QByteArray& bytes, EncodingChoice choice)
{
    DecodedEditorText result;
    const QString text = decodeCharacters(bytes, choice, result.format.encoding);
    result.format.lineBreak = detectLineBreak(text);
    result.text = toEditorBreaks(text, result.format.lineBreak, result.format.finalLineBreak);
    return result;
}

}  // namespace

qint64 editorTextUnits(const char* data, qint64 size)
{
    // Eight bytes at a time: continuation bytes (10xxxxxx) add nothing, lead bytes of four-byte
    // sequences (11110xxx) add a second unit.
    qint64 units = 0;
    qint64 i = 0;
    while (size - i >= 8) {
        // Per-byte counts (at most two a byte) gather in the byte lanes of one word, 127 words at a time.
        quint64 lanes = 0;
        const qint64 words = qMin<qint64>((size - i) / 8, 127);
        for (qint64 k = 0; k < words; ++k, i += 8) {
            quint64 w;
            std::memcpy(&w, data + i, 8);
            const quint64 continuation = (w & ~(w << 1) & kHighBits) >> 7;
            const quint64 four = (w & (w << 1) & (w << 2) & (w << 3) & kHighBits) >> 7;
            lanes += (0x0101010101010101ULL - continuation) + four;
        }
        units += laneSum(lanes);
    }
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        units += (c & 0xC0) != 0x80;
        units += c >= 0xF0;
    }
    return units;
}

QString editorTextFromUtf8(const char* data, qsizetype size)
{
    // The UTF-8 conversion drops a leading byte-order mark; in the document it is a character.
    if (startsWithBom(data, size))
        return QChar(0xFEFF) + QString::fromUtf8(data + 3, static_cast<int>(size - 3));
    return QString::fromUtf8(data, static_cast<int>(size));
}

DecodedEditorBytes decodeEditorBytes(const QByteArray& bytes, EncodingChoice choice)
{
    DecodedEditorBytes result;
    const FormatScan scan = scanBytes(bytes, choice, true);
    if (scan.wholeText()) {
        const DecodedEditorText whole = decodeWholeText(bytes, choice);
        result.utf8 = whole.text.toUtf8();
        result.format = whole.format;
        return result;
    }
    result.format = scan.format();
    result.utf8.reserve(static_cast<int>(scan.editorSize(result.format)));
    EditorTextConverter converter(result.format);
    const qsizetype skip = scan.bomSize(result.format);
    converter.convert(bytes.constData() + skip, bytes.size() - skip, result.utf8);
    converter.finish(result.utf8);
    return result;
}

std::optional<ByteFormat> detectByteFormat(const QByteArray& bytes, EncodingChoice choice)
{
    const FormatScan scan = scanBytes(bytes, choice, false);
    if (scan.utf16())
        return std::nullopt;
    const TextFormat format = scan.format();
    // The byte paths know Windows-1250 and UTF-8 only; other code pages go by characters.
    if (format.encoding != TextEncoding::Cp1250 && byteCodecOf(format.encoding))
        return std::nullopt;
    return ByteFormat{format, scan.bomSize(format)};
}

DecodedEditorText decodeEditorText(const QByteArray& bytes, EncodingChoice choice)
{
    FormatScan scan(choice);
    scan.feed(bytes.constData(), qMin<qsizetype>(bytes.size(), 6));
    if (scan.utf16())
        return decodeWholeText(bytes, choice);
    const DecodedEditorBytes decoded = decodeEditorBytes(bytes, choice);
    return {editorTextFromUtf8(decoded.utf8.constData(), decoded.utf8.size()), decoded.format};
}

struct ByteFormatScan::Scan {
    FormatScan scan;
};

ByteFormatScan::ByteFormatScan(EncodingChoice choice)
    : m_scan(std::make_unique<Scan>(Scan{FormatScan(choice, false)}))
{
}

ByteFormatScan::~ByteFormatScan() = default;

void ByteFormatScan::feed(const char* data, qint64 size)
{
    FormatScan& scan = m_scan->scan;
    // Once settled, only the last two bytes can still matter.
    if (scan.settled() && size > 2) {
        scan.skip(size - 2);
        data += size - 2;
        size = 2;
    }
    scan.feed(data, size);
}

std::optional<ByteFormat> ByteFormatScan::result(bool* utf16) const
{
    const FormatScan& scan = m_scan->scan;
    if (utf16)
        *utf16 = scan.utf16();
    if (scan.utf16())
        return std::nullopt;
    const TextFormat format = scan.format();
    return ByteFormat{format, scan.bomSize(format)};
}

std::optional<ByteFormat> detectFileByteFormat(QIODevice& file, EncodingChoice choice, bool* utf16)
{
    constexpr qint64 kPiece = qint64(1) << 20;
    if (utf16)
        *utf16 = false;
    if (!file.seek(0))
        return std::nullopt;
    const std::optional<FormatScan> scanned = scanWholeFile(file, choice, kPiece, 0, false);
    if (!scanned)
        return std::nullopt;
    if (scanned->utf16()) {
        if (utf16)
            *utf16 = true;
        return std::nullopt;
    }
    const TextFormat format = scanned->format();
    return ByteFormat { format, scanned->bomSize(format) };
}

std::optional<TextFormat> readEditorText(QIODevice& file, EncodingChoice choice, const EditorTextSink& sink,
                                         qint64 pieceSize, int scanThreads)
{
    const qint64 kPiece = qMax<qint64>(1, pieceSize);
    QByteArray piece(static_cast<int>(kPiece), Qt::Uninitialized);
    if (!file.seek(0))
        return std::nullopt;
    std::optional<FormatScan> scanned = scanWholeFile(file, choice, kPiece, scanThreads, true);
    if (!scanned)
        return std::nullopt;
    FormatScan& scan = *scanned;
    if (!file.seek(0))
        return std::nullopt;
    if (scan.wholeText()) {
        const QByteArray bytes = file.readAll();
        if (bytes.size() != file.size())
            return std::nullopt;
        const DecodedEditorBytes decoded = decodeEditorBytes(bytes, choice);
        sink.begin(decoded.utf8.size());
        sink.append(decoded.utf8.constData(), decoded.utf8.size(),
                    editorTextUnits(decoded.utf8.constData(), decoded.utf8.size()));
        return decoded.format;
    }
    const TextFormat format = scan.format();
    sink.begin(scan.editorSize(format));
    EditorTextConverter converter(format);
    qint64 skip = scan.bomSize(format);
    const int fd = fileHandle(file);
    if (fd >= 0 && threadsToUse(scanThreads) > 1 && file.size() >= 4 * kPiece) {
        // Small pieces: the few on their way cost memory on top of the whole text in the editor.
        const qint64 ahead = qMin<qint64>(kPiece, qint64(256) << 10);
        return convertFileAhead(fd, skip, ahead, converter, sink) ? std::optional(format) : std::nullopt;
    }
    QByteArray out;
    const auto put = [&sink, &out] {
        if (!out.isEmpty())
            sink.append(out.constData(), out.size(), editorTextUnits(out.constData(), out.size()));
    };
    for (;;) {
        const qint64 n = file.read(piece.data(), kPiece);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        const qint64 from = qMin(skip, n);
        skip -= from;
        out.resize(0);
        converter.convert(piece.constData() + from, n - from, out);
        put();
    }
    out.resize(0);
    converter.finish(out);
    put();
    return format;
}

EncodeResult encodeEditorText(const QString& text, const TextFormat& format)
{
    if (const ByteCodec* codec = byteCodecOf(format.encoding)) {
        // Report the first character the code page cannot hold by its place in the editor's text.
        const QChar* p = text.constData();
        for (int i = 0; i < text.size(); ++i)
            if (p[i].unicode() >= 0x80 && !codec->canEncode(p[i])) {
                EncodeResult bad;
                bad.unencodableAt = i;
                return bad;
            }
    }
    TextFormat joined = format;
    joined.finalLineBreak = false;
    const QString separator = lineBreakText(format.lineBreak);
    const QString ending = format.finalLineBreak ? separator : QString();
    if (format.lineBreak == LineBreak::CrLf)
        return encodeText(QStringList{text + ending}, joined);
    // One pass into a new string: replacing inside the text would move its tail at every break.
    QString out;
    out.reserve(text.size() + ending.size());
    const QChar* p = text.constData();
    const int n = text.size();
    int start = 0;
    for (int i = 0; i + 1 < n; ++i) {
        if (p[i] != QLatin1Char('\r') || p[i + 1] != QLatin1Char('\n'))
            continue;
        out.append(p + start, i - start);
        out.append(separator);
        start = i + 2;
        ++i;
    }
    out.append(p + start, n - start);
    out.append(ending);
    return encodeText(QStringList{out}, joined);
}

EncodeResult encodeEditorBytes(const char* data, qsizetype size, const TextFormat& format)
{
    if (format.encoding == TextEncoding::Utf16LE || format.encoding == TextEncoding::Utf16BE)
        return encodeEditorText(editorTextFromUtf8(data, size), format);
    const QByteArray separator = lineBreakText(format.lineBreak).toLatin1();
    EncodeResult result;
    QByteArray& out = result.bytes;
    const ByteCodec* codec = byteCodecOf(format.encoding);
    const bool codePage = codec != nullptr;
    out.resize(static_cast<int>(size + 3 + separator.size()));
    char* w = out.data();
    if (format.encoding == TextEncoding::Utf8Bom) {
        std::memcpy(w, "\xEF\xBB\xBF", 3);
        w += 3;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    int index = 0;  // UTF-16 units of the editor's text before p[i]
    while (i < size) {
        if (!codePage) {
            // Runs up to the next CR are copied as they are.
            const auto* hit = static_cast<const unsigned char*>(std::memchr(p + i, '\r', static_cast<size_t>(size - i)));
            const qsizetype stop = hit ? hit - p : size;
            std::memcpy(w, p + i, static_cast<size_t>(stop - i));
            w += stop - i;
            i = stop;
            if (i == size)
                break;
        }
        const unsigned char c = p[i];
        if (c == '\r' && i + 1 < size && p[i + 1] == '\n') {
            std::memcpy(w, separator.constData(), static_cast<size_t>(separator.size()));
            w += separator.size();
            i += 2;
            index += 2;
            continue;
        }
        if (c < 0x80 || !codePage) {
            *w++ = static_cast<char>(c);
            ++i;
            ++index;
            continue;
        }
        // One UTF-8 sequence to one Windows-1250 byte.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t cp = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : c & 0x1F;
        bool wellFormed = length > 1 && i + length <= size;
        for (int k = 1; wellFormed && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                wellFormed = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        const int byte = wellFormed ? codec->fromCodePoint(cp) : -1;
        if (byte < 0) {
            EncodeResult bad;
            bad.unencodableAt = index;
            return bad;
        }
        *w++ = static_cast<char>(byte);
        i += length;
        ++index;
    }
    if (format.finalLineBreak) {
        std::memcpy(w, separator.constData(), static_cast<size_t>(separator.size()));
        w += separator.size();
    }
    out.resize(static_cast<int>(w - out.constData()));
    return result;
}

QStringList splitEditorText(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

EncodeResult encodeText(const QStringList& lines, const TextFormat& format)
{
    QString text = lines.join(lineBreakText(format.lineBreak));
    if (format.finalLineBreak)
        text += lineBreakText(format.lineBreak);
    EncodeResult result;
    if (const ByteCodec* codec = byteCodecOf(format.encoding)) {
        int bad = -1;
        if (auto b = codec->encode(text, &bad))
            result.bytes = *b;
        else
            result.unencodableAt = bad;
        return result;
    }
    switch (format.encoding) {
    case TextEncoding::Utf8:
        result.bytes = text.toUtf8();
        break;
    case TextEncoding::Utf8Bom:
        result.bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case TextEncoding::Utf16LE:
        result.bytes = QByteArray("\xFF\xFE") + toUtf16(text, true);
        break;
    case TextEncoding::Utf16BE:
        result.bytes = QByteArray("\xFE\xFF") + toUtf16(text, false);
        break;
    default:
        break;
    }
    return result;
}

}  // namespace kalmo
