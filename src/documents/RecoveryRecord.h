#pragma once
// The recovery record of one unsaved document: what was typed, kept on disk so that it survives a
// crash, a kill or a power cut. A record is a header (file name, format, the file the text was
// read from) followed by the text as pieces: stretches of that file's text and typed bytes. Edits
// are appended as they come and folded into the pieces from time to time. Every entry carries its
// own checksum, so a damaged or cut record gives back what it can prove intact.
//
// All positions count bytes of the editor's text (UTF-8, lines joined by CR LF).

#include "documents/FileIdentity.h"
#include "documents/TextFile.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kalmo::recovery
{

/// A stretch of the recovered text: `length` bytes of the base text from `baseOffset`, or the typed `bytes`.
struct Piece {
    qint64 baseOffset = -1;
    qint64 length = 0;
    QByteArray bytes;
    bool fromBase() const { return baseOffset >= 0; }
    qint64 size() const { return fromBase() ? length : bytes.size(); }
};

/// One change of the text: `removed` bytes at `position` replaced by `inserted`.
struct Edit {
    qint64 position = 0;
    qint64 removed = 0;
    QByteArray inserted;
};

/// The file a document was read from, as it was then.
struct BaseFile {
    FileIdentity identity;
    QByteArray checksum; // of the file's bytes; empty until computed
    qint64 textLength = 0; // of the editor's text made from it
};

struct RecordHeader {
    QString fileName; // empty for an untitled document
    TextFormat format;
    qint64 pid = 0;
    bool hasBase = false; // the pieces may refer to the file's text
    BaseFile base;
};

/// The text as pieces over a base text; edits are applied in place.
class PieceTable
{
public:
    /// The whole base text of `length` bytes, unchanged.
    void reset(qint64 baseLength);
    /// Typed text only: no base.
    void resetToText(const QByteArray& text);
    /// False (and nothing changed) when the edit does not fit the text.
    bool apply(const Edit& edit);
    qint64 size() const { return m_size; }
    bool usesBase() const;
    const std::vector<Piece>& pieces() const { return m_pieces; }
    /// False when a piece lies outside a base of `baseLength` bytes.
    bool setPieces(std::vector<Piece> pieces, qint64 baseLength);
    /// The whole text; `base` is the base text (ignored when no piece uses it).
    QByteArray materialize(const QByteArray& base) const;

private:
    std::vector<Piece> m_pieces;
    qint64 m_size = 0;
};

/// Record bytes: the leading mark and the entries.
QByteArray recordMagic();
QByteArray headerEntry(const RecordHeader& header);
QByteArray piecesEntry(const PieceTable& table, qint64 timeMs);
QByteArray editEntry(const Edit& edit, qint64 timeMs);

/// What a record's bytes prove.
struct ParsedRecord {
    bool readable = false; // the header and the pieces are intact
    bool damaged = false; // something after them was cut or spoiled and was left out
    RecordHeader header;
    PieceTable table; // with every intact edit applied
    qint64 timeMs = 0; // of the last intact entry
};
ParsedRecord parseRecord(const QByteArray& bytes);

/// CRC-32 (the zlib polynomial) of bytes.
quint32 crc32(const char* data, qint64 size, quint32 crc = 0);
/// The checksum of a file's bytes, read in pieces; empty when it cannot be read.
QByteArray fileChecksum(const QString& path);

/// The text a record gives back.
struct RecoveredText {
    enum class Status {
        Whole, // the record held the whole text
        Applied, // the record's edits applied to the unchanged file
        FileChanged, // the edits were made against other contents than the file has now
        FileMissing, // the edits need a file that is gone or unreadable
        Unreadable, // the record's header or pieces are spoiled
    };
    Status status = Status::Unreadable;
    QByteArray utf8; // the editor's text, for Whole and Applied
    bool fileNewer = false; // Whole: the file on disk changed after the record was made
};
RecoveredText recoverText(const ParsedRecord& record);

} // namespace kalmo::recovery
