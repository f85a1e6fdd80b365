#pragma once
// A document's file bytes seen without decoding them: Windows-1250 and UTF-8 are byte-oriented,
// so the whole-text commands can run over the bytes with tables, line by line, and write the
// bytes the editor would save. This file holds what every byte path shares: the same format
// detection as the document loader, the lines of the body as the editor splits them, an output
// sink that hands out bounded chunks, and a linear route through the editor's text (lines joined
// by CR LF) for operations that need the characters.

#include "documents/TextFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalmo::textops
{

/// The bytes of a Windows-1250 or UTF-8 file with the format the loader gives them.
struct ByteDocument {
    TextFormat format;
    std::string_view prefix; // the byte-order mark, if any
    /// The text after the prefix, without the final line break when the format has one.
    std::string_view body;
    std::string_view separator() const;
    bool isUtf8() const { return format.encoding == TextEncoding::Utf8 || format.encoding == TextEncoding::Utf8Bom; }
    /// The code page of an 8-bit document; nullptr for UTF-8.
    const ByteCodec* codec() const { return byteCodecOf(format.encoding); }
};

/// Reads bytes as the document loader does. Gives nothing for UTF-16 files, which have no byte
/// path. `bytes` must outlive the result.
std::optional<ByteDocument> byteDocument(const QByteArray& bytes, EncodingChoice choice);

/// Whether the document loader takes these bytes as UTF-8: valid UTF-8 that Qt's decoder gives
/// back unchanged (a leading byte-order mark does not survive that trip).
bool isStrictUtf8(std::string_view bytes);

/// Calls `line(text)` for every line of the body, split at the document's own line break, as
/// the editor's text has them (an empty body is one empty line).
template <typename Line> void forEachLine(const ByteDocument& doc, Line&& line)
{
    const std::string_view body = doc.body;
    const std::string_view sep = doc.separator();
    const char last = sep.back();
    size_t start = 0;
    for (size_t from = 0;;) {
        const size_t hit = body.find(last, from);
        if (hit == std::string_view::npos)
            break;
        if (sep.size() == 2 && (hit == start || body[hit - 1] != sep[0])) {
            from = hit + 1; // an LF without its CR belongs to the line
            continue;
        }
        line(body.substr(start, hit + 1 - sep.size() - start));
        start = from = hit + 1;
    }
    line(body.substr(start));
}

/// Output in chunks of at most a given size: the byte paths never hold a second whole copy of a
/// file that goes to a stream.
class ByteSink
{
public:
    using Flush = std::function<void(const char* data, qsizetype size)>;
    explicit ByteSink(Flush flush, qsizetype chunkSize = 1 << 20);
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void write(std::string_view bytes);
    void put(char byte)
    {
        if (m_used == m_chunkSize)
            flush();
        m_buffer[m_used++] = byte;
    }
    /// Room for `size` bytes written directly, followed by advance() with the count written.
    char* space(size_t size);
    void advance(size_t count) { m_used += count; }
    /// Hands everything written so far to the flush function.
    void flush();

private:
    Flush m_flush;
    size_t m_chunkSize;
    std::string m_buffer;
    size_t m_used = 0;
};

/// The editor's text of a document in one pass: characters decoded, each line break of the
/// document's style turned into CR LF.
QString editorText(const ByteDocument& doc);

/// The bytes of the editor's text in a format, in one pass: each CR LF becomes the format's line
/// break, a final one is added when the format has it, and the byte-order mark goes first. Gives
/// nothing when a character has no byte in the encoding.
std::optional<QByteArray> editorTextBytes(const QString& text, const TextFormat& format);

/// A block of whole lines of a document's body: the bytes [start, end), without the break after.
struct LineBlock {
    size_t start = 0;
    size_t end = 0;
};

/// The body in blocks of whole lines of about `size` bytes, in order; the body is the blocks
/// joined by the document's line break. There is always at least one block.
std::vector<LineBlock> lineBlocks(const ByteDocument& doc, size_t size);

/// The editor's text of one block.
QString lineBlockText(const ByteDocument& doc, LineBlock block);

/// The editor's text of the document in blocks of whole lines of about `size` bytes, in order:
/// the whole text is the blocks joined by CR LF. There is always at least one block.
void forEachLineBlock(const ByteDocument& doc, size_t size, const std::function<void(const QString& block)>& block);

/// The bytes of an editor's text that arrives in pieces, in a Windows-1250 or UTF-8 format: the
/// byte-order mark first, each CR LF as the format's break (also where a piece ends between
/// the two), and the final break at finish().
class EditorTextWriter
{
public:
    EditorTextWriter(const TextFormat& format, ByteSink& sink);
    /// False, having written nothing of this piece, when a character has no byte in the encoding.
    bool write(const QString& piece);
    /// The held character and the final break; false as write() is.
    bool finish();

private:
    TextFormat m_format; // without the byte-order mark and the final break, written once each
    ByteSink& m_sink;
    bool m_finalLineBreak;
    QString m_held; // a last CR or high surrogate, until the next piece shows what follows
};

/// The same bytes written to a sink in bounded pieces, so that no second whole copy of the text
/// is ever held; false, having written nothing, when a character has no byte in the encoding.
bool writeEditorText(const QString& text, const TextFormat& format, ByteSink& sink);

} // namespace kalmo::textops
