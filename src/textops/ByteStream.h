#pragma once
// A file in an 8-bit code page or UTF-8 read in blocks of whole lines, for the commands whose work
// never crosses a line: memory stays the size of a block whatever the size of the file.

#include "textops/ByteDocument.h"

#include <QFile>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kalmo::textops
{

class FileBlocks
{
public:
    /// Finds the file's format in a first pass over it, as the document loader would; nothing for
    /// a UTF-16 file, which has no byte path. Throws std::runtime_error on a read error.
    static std::optional<FileBlocks> open(
        const QString& path, EncodingChoice choice, size_t blockSize = size_t(8) << 20);
    /// The same for a file whose format was found as it was written (ByteFormatScan).
    static FileBlocks open(const QString& path, const ByteFormat& format, size_t blockSize = size_t(8) << 20);

    FileBlocks(FileBlocks&&) = default;
    FileBlocks& operator=(FileBlocks&&) = default;

    const TextFormat& format() const { return m_format; }
    std::string_view prefix() const { return m_prefix; }
    std::string_view separator() const;
    bool isUtf8() const
    {
        return m_format.encoding == TextEncoding::Utf8 || m_format.encoding == TextEncoding::Utf8Bom;
    }
    /// The size of the body: the text after the byte-order mark without the final line break.
    qint64 bodySize() const { return m_bodyEnd - m_bodyStart; }

    /// Calls `block(doc)` for blocks of whole lines, in order: the document's body is their bodies
    /// joined by its line break. Each block has the document's format without the final break and
    /// no byte-order mark; a block is about the block size, or one line when a line is longer.
    /// Throws std::runtime_error on a read error.
    void forEach(const std::function<void(const ByteDocument& block)>& block);

private:
    FileBlocks() = default;
    void start(const ByteFormat& format, size_t blockSize);

    std::unique_ptr<QFile> m_file;
    TextFormat m_format;
    std::string m_prefix;
    qint64 m_bodyStart = 0;
    qint64 m_bodyEnd = 0;
    size_t m_blockSize = 0;
};

/// Writes the byte-order mark, what `block` writes for each block with the line break between
/// blocks, and the final line break: for commands whose result for a text is their results for
/// its blocks of lines joined by the line break.
void writeBlocks(FileBlocks& file, ByteSink& sink, const std::function<void(const ByteDocument& block)>& block);

/// The number of lines of the file's text (an empty text has one), in a pass of its own.
size_t lineCount(FileBlocks& file);

/// The every-line commands over a file, as editEveryLine does over a document's bytes: `edit(line,
/// k, count, sink)` writes line k (from 1) of `count`; `count` is 0 unless `counted`.
void editEveryLine(FileBlocks& file, ByteSink& sink, bool counted,
    const std::function<void(std::string_view line, size_t k, size_t count, ByteSink& sink)>& edit);

/// "Usuń puste linie" over a file, as removeEmptyLines does over a document's bytes.
void removeEmptyLines(FileBlocks& file, ByteSink& sink);

/// How much of a file "Sortuj linie" sorts in memory, and where the sorted runs of a bigger one go.
struct SortBudget {
    size_t bytes = size_t(128) << 20;
    QString folder; // for the runs' temporary files, which no name reaches
};

/// "Sortuj linie" over a file bigger than the budget, as sortLines does over a document's bytes in
/// the C locale: the lines are sorted a budget at a time, each run spilled to a temporary file,
/// and the runs merged. False, having written nothing, for a file within the budget (the whole
/// text sorts faster) and in other locales. Throws std::runtime_error when a run cannot be
/// written or read.
bool sortLines(FileBlocks& file, ByteSink& sink, const SortBudget& budget, const QLocale& locale = QLocale());

} // namespace kalmo::textops
