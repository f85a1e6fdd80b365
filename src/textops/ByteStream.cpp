/*
 * Reads and rewrites a Windows-1250 or UTF-8 file a block of whole lines at a time.
 * FileBlocks::open finds or takes the format, and start() records where the body lies and reads
 * the mark. forEach then reads the body from its start on each call, so several passes, such as
 * counting and then writing, can run over one FileBlocks. writeBlocks, editEveryLine and
 * removeEmptyLines put the mark, the breaks between blocks or lines, and the final break around
 * what the callbacks write to a ByteSink.
 */
#include "textops/ByteStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kalmo::textops
{

namespace
{

std::runtime_error readError(const QFile& file)
{
    // The message names the file, and every failed open, seek or read throws it.
    return std::runtime_error(
        QStringLiteral("Nie mogę odczytać pliku '%1' !!!").arg(file.fileName()).toUtf8().toStdString());
}

} // namespace

std::optional<FileBlocks> FileBlocks::open(const QString& path, EncodingChoice choice, size_t blockSize)
{
    FileBlocks blocks;
    blocks.m_file = std::make_unique<QFile>(path);
    QFile& file = *blocks.m_file;
    if (!file.open(QIODevice::ReadOnly))
        throw readError(file);
    bool utf16 = false;
    // Detection reports a UTF-16 file through the flag. That case is the only one answered with
    // nothing; any other failure to detect is a read error.
    const std::optional<ByteFormat> found = detectFileByteFormat(file, choice, &utf16);
    if (!found) {
        if (utf16)
            return std::nullopt;
        throw readError(file);
    }
    blocks.start(*found, blockSize);
    return blocks;
}

FileBlocks FileBlocks::open(const QString& path, const ByteFormat& format, size_t blockSize)
{
    FileBlocks blocks;
    blocks.m_file = std::make_unique<QFile>(path);
    if (!blocks.m_file->open(QIODevice::ReadOnly))
        throw readError(*blocks.m_file);
    blocks.start(format, blockSize);
    return blocks;
}

void FileBlocks::start(const ByteFormat& format, size_t blockSize)
{
    QFile& file = *m_file;
    m_format = format.format;
    m_bodyStart = format.bomSize;
    // The body runs from after the mark to before the final break. For example, a 10-byte file
    // with a 3-byte mark and a final CR LF gives the body [3, 8).
    m_bodyEnd = file.size();
    if (m_format.finalLineBreak)
        m_bodyEnd -= static_cast<qint64>(separator().size());
    // The block size is never below 16 bytes.
    m_blockSize = std::max<size_t>(blockSize, 16);
    m_prefix.resize(static_cast<size_t>(format.bomSize));
    if (format.bomSize > 0 && (!file.seek(0) || file.read(m_prefix.data(), format.bomSize) != format.bomSize))
        throw readError(file);
}

std::string_view FileBlocks::separator() const
{
    ByteDocument doc;
    doc.format = m_format;
    return doc.separator();
}

void FileBlocks::forEach(const std::function<void(const ByteDocument& block)>& block)
{
    const std::string_view sep = separator();
    ByteDocument doc;
    doc.format = m_format;
    doc.format.finalLineBreak = false;
    std::string buffer;
    size_t held = 0; // bytes of the buffer from the previous read: the start of an unfinished line
    qint64 at = m_bodyStart;
    // Every pass seeks back to the body's start, whatever an earlier pass or the detection left
    // the file position at.
    if (!m_file->seek(at))
        throw readError(*m_file);
    for (;;) {
        const qint64 left = m_bodyEnd - at;
        // A line longer than a block makes the reads grow, so that it is read in a linear time.
        const size_t want
            = static_cast<size_t>(std::min<qint64>(left, static_cast<qint64>(std::max(m_blockSize, held))));
        if (buffer.size() < held + want)
            buffer.resize(held + want);
        if (want > 0 && m_file->read(buffer.data() + held, static_cast<qint64>(want)) != static_cast<qint64>(want))
            throw readError(*m_file);
        at += static_cast<qint64>(want);
        const std::string_view filled(buffer.data(), held + want);
        // The last read ends the body, so whatever is buffered is the last block. An empty body
        // still gives one empty block.
        if (at == m_bodyEnd) {
            doc.body = filled;
            block(doc);
            return;
        }
        // The last whole line break of the buffer ends the block; a CR LF cut by the read, or a
        // line longer than the buffer, waits for the next read. The bytes held hold no break but
        // their last may start one.
        const size_t from = held > 0 ? held - 1 : 0;
        size_t cut = filled.substr(from).rfind(sep);
        if (cut != std::string_view::npos)
            cut += from;
        if (cut == std::string_view::npos) {
            held = filled.size();
            continue;
        }
        doc.body = filled.substr(0, cut);
        block(doc);
        const size_t rest = cut + sep.size();
        held = filled.size() - rest;
        // The bytes after the break, the start of the next line, move to the front of the buffer
        // and count as held for the next read.
        std::memmove(buffer.data(), buffer.data() + rest, held);
    }
}

void writeBlocks(FileBlocks& file, ByteSink& sink, const std::function<void(const ByteDocument& block)>& block)
{
    sink.write(file.prefix());
    bool first = true;
    file.forEach([&](const ByteDocument& doc) {
        // A break goes between blocks only, because each block's body lacks the break that joined
        // it to the next.
        if (!first)
            sink.write(file.separator());
        block(doc);
        first = false;
    });
    if (file.format().finalLineBreak)
        sink.write(file.separator());
}

size_t lineCount(FileBlocks& file)
{
    size_t count = 0;
    // Blocks are the body split at breaks, so their line counts add up to the document's: "a\nb"
    // read as blocks "a" and "b" counts 2.
    file.forEach([&](const ByteDocument& doc) { forEachLine(doc, [&](std::string_view) { ++count; }); });
    return count;
}

void editEveryLine(FileBlocks& file, ByteSink& sink, bool counted,
    const std::function<void(std::string_view line, size_t k, size_t count, ByteSink& sink)>& edit)
{
    // An empty body calls `edit` for no line, although lineCount would count one line for it.
    if (file.bodySize() == 0) {
        // An empty text has no lines.
        sink.write(file.prefix());
        if (file.format().finalLineBreak)
            sink.write(file.separator());
        return;
    }
    // Counting is a full pass over the file before writing starts.
    const size_t count = counted ? lineCount(file) : 0;
    size_t k = 0;
    writeBlocks(file, sink, [&](const ByteDocument& doc) {
        bool first = true;
        forEachLine(doc, [&](std::string_view line) {
            if (!first)
                sink.write(doc.separator());
            // k runs on across blocks, so every line has its number in the whole file.
            edit(line, ++k, count, sink);
            first = false;
        });
    });
}

void removeEmptyLines(FileBlocks& file, ByteSink& sink)
{
    sink.write(file.prefix());
    // One flag shared across blocks means breaks go only between kept lines. The final break is
    // still written when every line was empty.
    bool first = true;
    file.forEach([&](const ByteDocument& doc) {
        forEachLine(doc, [&](std::string_view line) {
            if (line.empty())
                return;
            if (!first)
                sink.write(doc.separator());
            sink.write(line);
            first = false;
        });
    });
    if (file.format().finalLineBreak)
        sink.write(file.separator());
}

} // namespace kalmo::textops
