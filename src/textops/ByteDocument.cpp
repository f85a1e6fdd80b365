/*
 * Gives the byte paths one view of a Windows-1250 or UTF-8 file and the routes between its bytes
 * and the editor's text, where every line break is CR LF. byteDocument splits loaded bytes into a
 * mark prefix and a body without the final break, using the loader's format detection.
 * forEachLine, lineBlocks and lineBlockText cut that body into lines and blocks; editorText
 * decodes it. editorTextBytes, writeEditorText and EditorTextWriter go the other way, turning each
 * CR LF back into the format's break. ByteSink batches output into chunks handed to a flush
 * callback, and the writers fill it directly.
 */
#include "textops/ByteDocument.h"

#include "core/ByteCodec.h"
#include "core/Cp1250.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace kalmo::textops
{

namespace
{

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view separatorOf(LineBreak style)
{
    // Each style maps to a literal, so the returned view never dangles; a value outside the enum
    // falls through to CR LF.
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
    // Bytes led by a mark are rejected here, because the decoder would drop the mark and the round
    // trip would not give them back.
    if (bytes.substr(0, 3) == kBom)
        return false;
    // Detection is asked for UTF-8 only; anything it reports as another encoding, Utf8Bom
    // included, counts as not strict.
    const auto found = detectByteFormat(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())),
                                        EncodingChoice::Utf8);
    return found && found->format.encoding == TextEncoding::Utf8;
}

std::optional<ByteDocument> byteDocument(const QByteArray& bytes, EncodingChoice choice)
{
    // The loader's own detection, so both always agree on a file's format.
    const std::optional<ByteFormat> found = detectByteFormat(bytes, choice);
    if (!found)
        return std::nullopt;
    const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
    ByteDocument doc;
    doc.format = found->format;
    // The views point into `bytes` without copying, so the caller's array must stay alive and
    // unchanged while the document is used.
    doc.prefix = all.substr(0, static_cast<size_t>(found->bomSize));
    doc.body = all.substr(static_cast<size_t>(found->bomSize));
    // The body then ends before the last break: "a\nb\n" with Lf gives the body "a\nb", which is
    // two lines.
    if (doc.format.finalLineBreak)
        doc.body.remove_suffix(doc.separator().size());
    return doc;
}

// A chunk of at least one byte keeps write() advancing; with zero it would never copy anything.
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
        // The buffer is flushed only when full and more bytes are waiting, so a write that exactly
        // fills it stays buffered until the next write or flush().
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
    // Too little room flushes first. A request bigger than the chunk grows the buffer for good, so
    // the returned pointer always has `size` bytes. m_used is left alone until the caller reports
    // its count through advance().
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
    // An empty buffer is not passed on, so the callback never sees a zero size.
    if (m_used > 0)
        m_flush(m_buffer.data(), static_cast<qsizetype>(m_used));
    m_used = 0;
}

QString editorText(const ByteDocument& doc)
{
    const std::string_view body = doc.body;
    const bool crlf = doc.format.lineBreak == LineBreak::CrLf;
    const char sep = doc.separator()[0]; // LF or CR; unused for CR LF
    if (const ByteCodec* codec = doc.codec()) {
        // A code page maps each byte to one unit, and each break byte gains a CR in front. For
        // example, "a\nb" with Lf gives 3 + 1 = 4 units, "a\r\nb". A CR LF document needs nothing
        // extra.
        const auto extra = crlf ? 0 : std::count(body.begin(), body.end(), sep);
        QString out(static_cast<qsizetype>(body.size()) + extra, Qt::Uninitialized);
        QChar* d = out.data();
        for (const char c : body) {
            if (!crlf && c == sep) {
                *d++ = QLatin1Char('\r');
                *d++ = QLatin1Char('\n');
            } else {
                *d++ = codec->toUnicode(static_cast<unsigned char>(c));
            }
        }
        return out;
    }
    if (crlf)
        return QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    // UTF-8 never needs more UTF-16 units than bytes: room for the text with every break
    // doubled, of which only what is written is ever touched. The text is decoded in pieces
    // that start at a break: no sequence spans one, and the decoder drops a byte-order mark only
    // at the start of the first.
    const auto breaks = std::count(body.begin(), body.end(), sep);
    // Sized for the worst case, one unit per byte plus a CR per break. The string is cut back to
    // what was written at the end, because multi-byte sequences give fewer units.
    QString out(static_cast<qsizetype>(body.size()) + breaks, Qt::Uninitialized);
    QChar* d = out.data();
    constexpr size_t kPiece = size_t(1) << 20;
    for (size_t from = 0; from < body.size();) {
        // A piece runs for at least kPiece bytes and then to the next break, or to the end. The
        // next piece starts at that break byte, which is ASCII, so no UTF-8 sequence is cut in
        // two.
        const size_t end = std::min(body.size(), body.find(sep, std::min(body.size(), from + kPiece)));
        const QString piece = QString::fromUtf8(body.data() + from, static_cast<qsizetype>(end - from));
        for (const QChar c : piece) {
            // The break is ASCII, so a decoded unit with its value can only come from that byte
            // and never from part of a wider character.
            if (c.unicode() == static_cast<char16_t>(sep)) {
                *d++ = QLatin1Char('\r');
                *d++ = QLatin1Char('\n');
            } else {
                *d++ = c;
            }
        }
        from = end;
    }
    out.truncate(static_cast<qsizetype>(d - out.constData()));
    return out;
}

std::optional<QByteArray> editorTextBytes(const QString& text, const TextFormat& format)
{
    // UTF-16 and any code page other than Windows-1250 go through the general encoder, line by
    // line. The two paths below handle Windows-1250 and UTF-8 in one pass each.
    const bool otherCodePage = format.encoding != TextEncoding::Cp1250 && byteCodecOf(format.encoding);
    if (format.encoding == TextEncoding::Utf16LE || format.encoding == TextEncoding::Utf16BE || otherCodePage) {
        const EncodeResult encoded = encodeText(splitEditorText(text), format);
        return encoded.ok() ? std::optional(encoded.bytes) : std::nullopt;
    }
    const std::string_view sep = separatorOf(format.lineBreak);
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    if (format.encoding == TextEncoding::Cp1250) {
        // Each unit gives at most one byte, and a CR LF pair gives at most two bytes for its two
        // units. n units plus one final break therefore always fit.
        QByteArray out(n + static_cast<qsizetype>(sep.size()), Qt::Uninitialized);
        char* d = out.data();
        for (qsizetype i = 0; i < n; ++i) {
            // Only a CR directly followed by LF is a break. A lone CR or LF is an ordinary
            // character encoded through the table.
            if (p[i].unicode() == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n') {
                d = std::copy(sep.begin(), sep.end(), d);
                ++i;
            } else if (const auto b = Cp1250::fromUnicode(p[i])) {
                *d++ = static_cast<char>(*b);
            } else {
                // One unmappable character fails the whole text, and the partly filled array is
                // dropped.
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
    // For CR LF output the text already has the right breaks and is encoded as it is. Otherwise
    // each pair shrinks to the single break character, so `converted` never outgrows n.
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
    // The mark goes first only for Utf8Bom. Plain Utf8 gets none.
    if (format.encoding == TextEncoding::Utf8Bom)
        out = QByteArray(kBom.data(), static_cast<qsizetype>(kBom.size()));
    out += source->toUtf8();
    if (format.finalLineBreak)
        out.append(sep.data(), static_cast<qsizetype>(sep.size()));
    return out;
}

bool writeEditorText(const QString& text, const TextFormat& format, ByteSink& sink)
{
    const bool utf8 = format.encoding == TextEncoding::Utf8 || format.encoding == TextEncoding::Utf8Bom;
    // Formats other than UTF-8 and Windows-1250 are encoded whole and then written. On failure
    // nothing reaches the sink.
    if (!utf8 && format.encoding != TextEncoding::Cp1250) {
        const auto bytes = editorTextBytes(text, format);
        if (bytes)
            sink.write(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
        return bytes.has_value();
    }
    const std::string_view sep = separatorOf(format.lineBreak);
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    auto crlfAt = [&](qsizetype i) { return p[i].unicode() == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n'; };
    if (!utf8) {
        // Each unit's byte, or -1 where the code page has none.
        static const std::unique_ptr<std::array<qint16, 0x10000>> bytes = [] {
            // A table entry per UTF-16 unit, 65536 in all, built once on first use, so each unit
            // is then looked up rather than searched.
            auto table = std::make_unique<std::array<qint16, 0x10000>>();
            for (size_t u = 0; u < table->size(); ++u) {
                const auto b = Cp1250::fromUnicode(QChar(static_cast<char16_t>(u)));
                (*table)[u] = b ? static_cast<qint16>(*b) : qint16(-1);
            }
            return table;
        }();
        const qint16* byteOf = bytes->data();
        // Every unit is checked before any byte is written. That way a failure leaves the sink
        // untouched, as the header promises.
        for (qsizetype i = 0; i < n; ++i)
            if (byteOf[p[i].unicode()] < 0)
                return false;
        constexpr qsizetype kPiece = qsizetype(1) << 16;
        for (qsizetype from = 0; from < n;) {
            const qsizetype end = std::min(n, from + kPiece);
            // CR LF gives at most two bytes for two units, so a piece needs one byte a unit and
            // one more for a pair that ends past it.
            char* const start = sink.space(static_cast<size_t>(end - from) + 1);
            char* d = start;
            qsizetype i = from;
            for (; i < end; ++i) {
                if (crlfAt(i)) {
                    d = std::copy(sep.begin(), sep.end(), d);
                    ++i;
                } else {
                    *d++ = static_cast<char>(byteOf[p[i].unicode()]);
                }
            }
            sink.advance(static_cast<size_t>(d - start));
            from = i;
        }
    } else {
        if (format.encoding == TextEncoding::Utf8Bom)
            sink.write(kBom);
        // Pieces never part a CR LF or a surrogate pair, so each encodes as it would in the whole.
        constexpr qsizetype kPiece = qsizetype(1) << 20;
        QString converted;
        for (qsizetype from = 0; from < n;) {
            qsizetype end = std::min(n, from + kPiece);
            // The end is pushed past a high surrogate, or past the CR of a pair, so the piece
            // holds both halves. Encoding a half alone would give different bytes.
            while (end < n && (p[end - 1].isHighSurrogate() || crlfAt(end - 1)))
                ++end;
            QStringView piece(p + from, end - from);
            if (format.lineBreak != LineBreak::CrLf) {
                // `converted` is reused for every piece. Resizing to the piece's length is enough,
                // since pairs only shrink it.
                converted.resize(piece.size());
                QChar* d = converted.data();
                for (qsizetype i = from; i < end; ++i) {
                    *d++ = crlfAt(i) ? QChar(static_cast<char16_t>(sep[0])) : p[i];
                    i += crlfAt(i) ? 1 : 0;
                }
                piece = QStringView(converted.constData(), d - converted.constData());
            }
            const QByteArray bytes = piece.toUtf8();
            sink.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
            from = end;
        }
    }
    if (format.finalLineBreak)
        sink.write(sep);
    return true;
}

std::vector<LineBlock> lineBlocks(const ByteDocument& doc, size_t size)
{
    const std::string_view body = doc.body;
    std::vector<LineBlock> blocks;
    size_t start = 0;
    size_t end = 0;
    forEachLine(doc, [&](std::string_view line) {
        const size_t lineStart = static_cast<size_t>(line.data() - body.data());
        // A new block starts once the current one has reached `size` bytes. The check `lineStart >
        // start` stops an empty block before the first line. Example: size 10 and Lf body
        // "abcdefghij\nx" gives {0,10} and {11,12}.
        if (lineStart > start && lineStart - start >= size) {
            blocks.push_back({ start, end });
            start = lineStart;
        }
        end = lineStart + line.size();
    });
    // The last block is always pushed, so an empty body gives one block, {0,0}.
    blocks.push_back({ start, end });
    return blocks;
}

QString lineBlockText(const ByteDocument& doc, LineBlock block)
{
    // A block after the first is decoded with the break before it, dropped again from its text:
    // the UTF-8 decoder would take a byte-order mark character starting a line for a mark.
    ByteDocument part = doc;
    part.prefix = {};
    part.format.finalLineBreak = false;
    // Backing up by the separator's length takes in the break before the block. Decoded, that
    // break becomes CR LF, two units, which the removal below drops.
    const size_t from = block.start == 0 ? 0 : block.start - doc.separator().size();
    part.body = doc.body.substr(from, block.end - from);
    QString text = editorText(part);
    if (block.start != 0)
        text.remove(0, 2);
    return text;
}

void forEachLineBlock(const ByteDocument& doc, size_t size, const std::function<void(const QString& block)>& block)
{
    for (const LineBlock& b : lineBlocks(doc, size))
        block(lineBlockText(doc, b));
}

// The mark is written once here, and the encoding is then set to plain UTF-8 so later calls do not
// repeat it. The final break is kept aside for finish().
EditorTextWriter::EditorTextWriter(const TextFormat& format, ByteSink& sink)
    : m_format(format)
    , m_sink(sink)
    , m_finalLineBreak(format.finalLineBreak)
{
    if (m_format.encoding == TextEncoding::Utf8Bom)
        m_sink.write(kBom);
    if (m_format.encoding == TextEncoding::Utf8Bom)
        m_format.encoding = TextEncoding::Utf8;
    m_format.finalLineBreak = false;
}

bool EditorTextWriter::write(const QString& piece)
{
    // Text held back from the last piece is put in front of this one, so a split CR LF or
    // surrogate pair is whole again.
    QString text = m_held + piece;
    QString held;
    // A trailing CR or high surrogate is held, because its meaning depends on the next unit. With
    // Lf, "a\r" then "\nb" writes "a", then "\nb".
    if (const QChar last = text.isEmpty() ? QChar() : text.at(text.size() - 1);
        last == QLatin1Char('\r') || last.isHighSurrogate()) {
        held = last;
        text.chop(1);
    }
    if (!writeEditorText(text, m_format, m_sink))
        return false;
    // The held unit is replaced only after a successful write. On failure the previous one stays
    // held.
    m_held = held;
    return true;
}

bool EditorTextWriter::finish()
{
    TextFormat last = m_format;
    last.finalLineBreak = m_finalLineBreak;
    // A CR still held when the text ends has no LF after it, so it is written as an ordinary
    // character, followed by the final break if the format has one.
    const bool written = writeEditorText(m_held, last, m_sink);
    m_held.clear();
    return written;
}

} // namespace kalmo::textops
