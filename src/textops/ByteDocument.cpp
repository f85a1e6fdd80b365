#include "textops/ByteDocument.h"

#include "core/Cp1250.h"

#include <algorithm>
#include <cstring>

namespace kalmo::textops
{

namespace
{

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool hasHighByte(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Whether the UTF-16 text after a byte-order mark is one the loader accepts (even length, no
// lone surrogates); such a file has no byte path.
bool isLoadableUtf16(std::string_view data, bool littleEndian)
{
    if (data.size() % 2 != 0)
        return false;
    const size_t n = data.size() / 2;
    auto unit = [&](size_t i) {
        const auto lo = static_cast<unsigned char>(data[2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(data[2 * i + (littleEndian ? 1 : 0)]);
        return static_cast<char16_t>(lo | (hi << 8));
    };
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(unit(i + 1)))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        }
    }
    return true;
}

LineBreak firstLineBreak(std::string_view text)
{
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\r')
        return at != std::string_view::npos && (at + 1 >= text.size() || text[at + 1] != '\n') ? LineBreak::Cr
                                                                                               : LineBreak::CrLf;
    return LineBreak::Lf;
}

std::string_view separatorOf(LineBreak style)
{
    switch (style) {
    case LineBreak::CrLf:
        return "\r\n";
    case LineBreak::Lf:
        return "\n";
    case LineBreak::Cr:
        return "\r";
    }
    return "\r\n";
}

} // namespace

std::string_view ByteDocument::separator() const
{
    return separatorOf(format.lineBreak);
}

bool isStrictUtf8(std::string_view bytes)
{
    if (bytes.substr(0, 3) == kBom)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: the common case of a text file.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        char32_t min;
        char32_t code;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2, min = 0x80, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, min = 0x800, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

std::optional<ByteDocument> byteDocument(const QByteArray& bytes, EncodingChoice choice)
{
    const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
    ByteDocument doc;
    doc.format.encoding = TextEncoding::Cp1250;
    doc.body = all;
    bool decided = false;
    if (choice != EncodingChoice::Cp1250) {
        if (all.size() >= 3 && all.substr(0, 3) == kBom) {
            if (isStrictUtf8(all.substr(3))) {
                doc.format.encoding = TextEncoding::Utf8Bom;
                doc.prefix = all.substr(0, 3);
                doc.body = all.substr(3);
                decided = true;
            }
        } else if (choice == EncodingChoice::Auto && all.size() >= 2
            && (all.substr(0, 2) == "\xFF\xFE" || all.substr(0, 2) == "\xFE\xFF")) {
            if (isLoadableUtf16(all.substr(2), all[0] == '\xFF'))
                return std::nullopt;
        }
        if (!decided && (choice == EncodingChoice::Utf8 || hasHighByte(all)) && isStrictUtf8(all)) {
            doc.format.encoding = TextEncoding::Utf8;
            decided = true;
        }
    }
    doc.format.lineBreak = firstLineBreak(doc.body);
    const std::string_view sep = doc.separator();
    if (doc.body.size() >= sep.size() && doc.body.substr(doc.body.size() - sep.size()) == sep) {
        doc.body.remove_suffix(sep.size());
        doc.format.finalLineBreak = true;
    }
    return doc;
}

ByteSink::ByteSink(Flush flush, qsizetype chunkSize)
    : m_flush(std::move(flush))
    , m_chunkSize(static_cast<size_t>(std::max<qsizetype>(1, chunkSize)))
    , m_buffer(m_chunkSize, '\0')
{
}

ByteSink::~ByteSink() = default;

void ByteSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (m_used == m_chunkSize)
            flush();
        const size_t n = std::min(m_chunkSize - m_used, bytes.size());
        std::memcpy(m_buffer.data() + m_used, bytes.data(), n);
        m_used += n;
        bytes.remove_prefix(n);
    }
}

char* ByteSink::space(size_t size)
{
    if (m_chunkSize - m_used < size) {
        flush();
        if (size > m_chunkSize) {
            m_chunkSize = size;
            m_buffer.resize(size);
        }
    }
    return m_buffer.data() + m_used;
}

void ByteSink::flush()
{
    if (m_used > 0)
        m_flush(m_buffer.data(), static_cast<qsizetype>(m_used));
    m_used = 0;
}

QString editorText(const ByteDocument& doc)
{
    const std::string_view body = doc.body;
    const bool crlf = doc.format.lineBreak == LineBreak::CrLf;
    const char sep = doc.separator()[0]; // LF or CR; unused for CR LF
    if (!doc.isUtf8()) {
        const auto extra = crlf ? 0 : std::count(body.begin(), body.end(), sep);
        QString out(static_cast<qsizetype>(body.size()) + extra, Qt::Uninitialized);
        QChar* d = out.data();
        for (const char c : body) {
            if (!crlf && c == sep) {
                *d++ = QLatin1Char('\r');
                *d++ = QLatin1Char('\n');
            } else {
                *d++ = Cp1250::toUnicode(static_cast<unsigned char>(c));
            }
        }
        return out;
    }
    const QString decoded = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    if (crlf)
        return decoded;
    const char16_t from = static_cast<char16_t>(sep);
    const auto extra = std::count(decoded.begin(), decoded.end(), QChar(from));
    QString out(decoded.size() + extra, Qt::Uninitialized);
    QChar* d = out.data();
    for (const QChar c : decoded) {
        if (c.unicode() == from) {
            *d++ = QLatin1Char('\r');
            *d++ = QLatin1Char('\n');
        } else {
            *d++ = c;
        }
    }
    return out;
}

std::optional<QByteArray> editorTextBytes(const QString& text, const TextFormat& format)
{
    if (format.encoding == TextEncoding::Utf16LE || format.encoding == TextEncoding::Utf16BE) {
        const EncodeResult encoded = encodeText(splitEditorText(text), format);
        return encoded.ok() ? std::optional(encoded.bytes) : std::nullopt;
    }
    const std::string_view sep = separatorOf(format.lineBreak);
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    if (format.encoding == TextEncoding::Cp1250) {
        QByteArray out(n + static_cast<qsizetype>(sep.size()), Qt::Uninitialized);
        char* d = out.data();
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i].unicode() == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n') {
                d = std::copy(sep.begin(), sep.end(), d);
                ++i;
            } else if (const auto b = Cp1250::fromUnicode(p[i])) {
                *d++ = static_cast<char>(*b);
            } else {
                return std::nullopt;
            }
        }
        if (format.finalLineBreak)
            d = std::copy(sep.begin(), sep.end(), d);
        out.truncate(static_cast<qsizetype>(d - out.constData()));
        return out;
    }
    QString converted;
    const QString* source = &text;
    if (format.lineBreak != LineBreak::CrLf) {
        converted = QString(n, Qt::Uninitialized);
        QChar* d = converted.data();
        const QChar single(static_cast<char16_t>(sep[0]));
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i].unicode() == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n') {
                *d++ = single;
                ++i;
            } else {
                *d++ = p[i];
            }
        }
        converted.truncate(static_cast<qsizetype>(d - converted.constData()));
        source = &converted;
    }
    QByteArray out;
    if (format.encoding == TextEncoding::Utf8Bom)
        out = QByteArray(kBom.data(), static_cast<qsizetype>(kBom.size()));
    out += source->toUtf8();
    if (format.finalLineBreak)
        out.append(sep.data(), static_cast<qsizetype>(sep.size()));
    return out;
}

} // namespace kalmo::textops
