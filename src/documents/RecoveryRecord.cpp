/*
 * Writes and reads a recovery record: a magic line, then framed entries, which are first a JSON
 * header, then a piece list, then any number of edits. Each frame holds the payload length, a
 * CRC-32 of type byte plus payload, the type byte and the payload, all numbers little-endian.
 * PieceTable keeps the text as pieces that are either ranges of the base file's decoded UTF-8 text
 * or bytes of their own, and replays edits on them. parseRecord rebuilds the table entry by entry
 * and stops at the first bad one. recoverText then joins the pieces, first checking that the file
 * on disk is still the base.
 */
#include "documents/RecoveryRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <array>

namespace kalmo::recovery
{

namespace
{

// One-byte entry types; parseRecord accepts them only in the order header, pieces, edits.
constexpr char kHeader = 'H';
constexpr char kPieces = 'P';
constexpr char kEdit = 'E';
// Length and checksum before each entry's type and payload.
constexpr qint64 kEntryFrame = 8;
// No entry is larger than the biggest document the editor takes; a larger length is damage.
constexpr quint32 kMaxEntry = 0x7FFFFFF0u;

// The byte-at-a-time lookup table for crc32, built once on first use; static local initialisation
// runs only once even across threads.
const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// A fixed little-endian layout makes records read back the same on any host.
void put64(QByteArray& out, qint64 value)
{
    char b[8];
    qToLittleEndian<qint64>(value, b);
    out.append(b, 8);
}

// The length field counts the payload only, not the type byte, while the CRC covers both: a 5-byte
// payload gives 4 + 4 + 1 + 5 = 14 bytes.
QByteArray entry(char type, const QByteArray& payload)
{
    QByteArray body;
    body.reserve(payload.size() + 1);
    body.append(type);
    body.append(payload);
    QByteArray out;
    out.reserve(body.size() + 8);
    char b[4];
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), b);
    out.append(b, 4);
    qToLittleEndian<quint32>(crc32(body.constData(), body.size()), b);
    out.append(b, 4);
    out.append(body);
    return out;
}

// Reads little-endian numbers from a payload, noticing when it runs out.
class Reader
{
public:
    Reader(const char* data, qint64 size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool take64(qint64& value)
    {
        // Each take checks the remaining bytes first and leaves the position unchanged on failure.
        if (m_size - m_at < 8)
            return false;
        value = qFromLittleEndian<qint64>(m_data + m_at);
        m_at += 8;
        return true;
    }
    bool takeByte(char& value)
    {
        if (m_at >= m_size)
            return false;
        value = m_data[m_at++];
        return true;
    }
    bool takeBytes(qint64 count, QByteArray& value)
    {
        // A negative count read from damaged data is rejected here rather than passed to
        // QByteArray.
        if (count < 0 || m_size - m_at < count)
            return false;
        value = QByteArray(m_data + m_at, static_cast<int>(count));
        m_at += count;
        return true;
    }
    bool atEnd() const { return m_at == m_size; }

private:
    const char* m_data;
    qint64 m_size;
    qint64 m_at = 0;
};

// Maps a stored name back to one of the five encodings by comparing with encodingName; any other
// name fails the header.
bool encodingFromName(const QString& key, TextEncoding& e)
{
    for (TextEncoding c : { TextEncoding::Cp1250, TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE,
             TextEncoding::Utf16BE })
        if (encodingName(c) == key) {
            e = c;
            return true;
        }
    return false;
}

bool parseHeader(const QByteArray& payload, RecordHeader& h)
{
    // headerEntry stores the wide numbers as JSON strings because JSON numbers are doubles; they
    // are parsed back here with toLongLong and toULongLong.
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    h.fileName = o.value(QStringLiteral("file")).toString();
    if (!encodingFromName(o.value(QStringLiteral("encoding")).toString(), h.format.encoding))
        return false;
    // toInt(-1) turns a missing or non-integer value into -1, so the range check rejects it too.
    const int lb = o.value(QStringLiteral("lineBreak")).toInt(-1);
    if (lb < 0 || lb > 2)
        return false;
    h.format.lineBreak = static_cast<LineBreak>(lb);
    h.format.finalLineBreak = o.value(QStringLiteral("finalLineBreak")).toBool();
    h.pid = o.value(QStringLiteral("pid")).toString().toLongLong();
    h.hasBase = o.value(QStringLiteral("hasBase")).toBool();
    const QJsonObject b = o.value(QStringLiteral("base")).toObject();
    h.base.identity.exists = b.value(QStringLiteral("exists")).toBool();
    h.base.identity.device = b.value(QStringLiteral("device")).toString().toULongLong();
    h.base.identity.inode = b.value(QStringLiteral("inode")).toString().toULongLong();
    h.base.identity.size = b.value(QStringLiteral("size")).toString().toLongLong();
    h.base.identity.modifiedSeconds = b.value(QStringLiteral("mtime")).toString().toLongLong();
    h.base.identity.modifiedNanoseconds = b.value(QStringLiteral("mtimeNs")).toString().toLongLong();
    h.base.checksum = QByteArray::fromHex(b.value(QStringLiteral("checksum")).toString().toLatin1());
    h.base.textLength = b.value(QStringLiteral("textLength")).toString().toLongLong();
    // A header that claims a base must carry its checksum, since recoverText compares the file's
    // hash with it.
    return !h.hasBase || !h.base.checksum.isEmpty();
}

// Payload: time, piece count, then per piece either 'b' with offset and length, or 't' with a
// length and that many bytes.
bool parsePieces(const QByteArray& payload, ParsedRecord& r)
{
    Reader in(payload.constData(), payload.size());
    qint64 time = 0, count = 0;
    if (!in.take64(time) || !in.take64(count) || count < 0)
        return false;
    std::vector<Piece> pieces;
    for (qint64 i = 0; i < count; ++i) {
        char kind = 0;
        Piece p;
        if (!in.takeByte(kind))
            return false;
        if (kind == 'b') {
            // Base pieces with a negative offset or a length of zero or less count as damage.
            if (!in.take64(p.baseOffset) || !in.take64(p.length) || p.baseOffset < 0 || p.length <= 0)
                return false;
        } else if (kind == 't') {
            qint64 length = 0;
            if (!in.take64(length) || !in.takeBytes(length, p.bytes))
                return false;
        } else {
            return false;
        }
        pieces.push_back(std::move(p));
    }
    // Bytes left over after the counted pieces also mean damage.
    if (!in.atEnd())
        return false;
    // Without a base the limit is 0, so any base piece fails setPieces.
    if (!r.table.setPieces(std::move(pieces), r.header.hasBase ? r.header.base.textLength : 0))
        return false;
    r.timeMs = time;
    return true;
}

// Payload: time, position, removed count, inserted length and bytes, with nothing after.
bool parseEdit(const QByteArray& payload, ParsedRecord& r)
{
    Reader in(payload.constData(), payload.size());
    qint64 time = 0, length = 0;
    Edit e;
    if (!in.take64(time) || !in.take64(e.position) || !in.take64(e.removed) || !in.take64(length)
        || !in.takeBytes(length, e.inserted) || !in.atEnd())
        return false;
    // apply rejects an edit that does not fit the text rebuilt so far, so replay stops at the
    // first inconsistent edit.
    if (!r.table.apply(e))
        return false;
    r.timeMs = time;
    return true;
}

} // namespace

// Inverting on entry and exit lets a previous result be passed as crc to continue over more data:
// crc32(b, crc32(a)) equals the CRC of a followed by b.
quint32 crc32(const char* data, qint64 size, quint32 crc)
{
    const auto& table = crcTable();
    crc = ~crc;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// SHA-1 of the file's raw bytes; an open or read failure gives an empty array.
QByteArray fileChecksum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

// An empty base gives no pieces at all; otherwise one piece covers the whole base.
void PieceTable::reset(qint64 baseLength)
{
    m_pieces.clear();
    if (baseLength > 0)
        m_pieces.push_back({ 0, baseLength, {} });
    m_size = baseLength;
}

void PieceTable::resetToText(const QByteArray& text)
{
    m_pieces.clear();
    // Own-byte pieces are built in this file as { -1, 0, bytes }, with offset and length unused.
    if (!text.isEmpty())
        m_pieces.push_back({ -1, 0, text });
    m_size = text.size();
}

bool PieceTable::usesBase() const
{
    for (const Piece& p : m_pieces)
        if (p.fromBase())
            return true;
    return false;
}

// Everything is checked before m_pieces is replaced, so on false the table keeps its old content.
bool PieceTable::setPieces(std::vector<Piece> pieces, qint64 baseLength)
{
    qint64 size = 0;
    for (const Piece& p : pieces) {
        if (p.fromBase() && (p.length <= 0 || p.baseOffset + p.length > baseLength))
            return false;
        size += p.size();
    }
    m_pieces = std::move(pieces);
    m_size = size;
    return true;
}

bool PieceTable::apply(const Edit& edit)
{
    // Bounds: with size 10, position 8 and removed 3 reach 11 and are rejected; position 10 with
    // removed 0 is an append and passes.
    if (edit.position < 0 || edit.removed < 0 || edit.position + edit.removed > m_size)
        return false;
    // Split the pieces at the edit's start and end, drop what lies between, put the typed bytes there.
    std::vector<Piece> out;
    out.reserve(m_pieces.size() + 2);
    const qint64 start = edit.position;
    const qint64 end = edit.position + edit.removed;
    qint64 at = 0;
    // A pure deletion starts as already inserted, so no empty piece is added.
    bool inserted = edit.inserted.isEmpty();
    auto insertHere = [&] {
        if (inserted)
            return;
        inserted = true;
        // Typing goes on at the end of what was typed just before: one piece, not one per key.
        if (!out.empty() && !out.back().fromBase())
            out.back().bytes.append(edit.inserted);
        else
            out.push_back({ -1, 0, edit.inserted });
    };
    for (Piece& p : m_pieces) {
        const qint64 size = p.size();
        const qint64 pieceEnd = at + size;
        // A piece wholly before start, or starting at or after end, is kept whole; once at reaches
        // end the insertion point has passed, so the typed bytes go in front of this piece.
        if (pieceEnd <= start || at >= end) {
            if (at >= end)
                insertHere();
            // Adjacent own-byte pieces are merged so repeated typing does not grow the piece list.
            if (!p.fromBase() && !out.empty() && !out.back().fromBase())
                out.back().bytes.append(p.bytes);
            else
                out.push_back(std::move(p));
            at = pieceEnd;
            continue;
        }
        // The piece overlaps [start, end): keep its head and tail.
        const qint64 head = qMax<qint64>(0, start - at);
        const qint64 tailFrom = qMin(size, end - at);
        if (head > 0) {
            if (p.fromBase())
                out.push_back({ p.baseOffset, head, {} });
            else
                out.push_back({ -1, 0, p.bytes.left(static_cast<int>(head)) });
        }
        // The insertion belongs here only when the edit ends inside this piece; otherwise a later
        // piece or the call after the loop inserts it.
        if (end - at <= size)
            insertHere();
        if (tailFrom < size) {
            if (p.fromBase()) {
                out.push_back({ p.baseOffset + tailFrom, size - tailFrom, {} });
            } else {
                QByteArray tail = p.bytes.mid(static_cast<int>(tailFrom));
                if (!out.empty() && !out.back().fromBase())
                    out.back().bytes.append(tail);
                else
                    out.push_back({ -1, 0, std::move(tail) });
            }
        }
        at = pieceEnd;
    }
    // Covers insertion at the very end of the text or into an empty table.
    insertHere();
    m_pieces = std::move(out);
    m_size += edit.inserted.size() - edit.removed;
    return true;
}

// base must be the text the base pieces' offsets refer to; a table without base pieces can be
// joined with an empty base.
QByteArray PieceTable::materialize(const QByteArray& base) const
{
    QByteArray out;
    out.reserve(static_cast<int>(m_size));
    for (const Piece& p : m_pieces) {
        if (p.fromBase())
            out.append(base.constData() + p.baseOffset, static_cast<int>(p.length));
        else
            out.append(p.bytes);
    }
    return out;
}

QByteArray recordMagic()
{
    return QByteArrayLiteral("KALMOREC1\n");
}

// Numbers go in as strings so no digits are lost; the checksum is written as hex.
QByteArray headerEntry(const RecordHeader& h)
{
    QJsonObject b;
    b.insert(QStringLiteral("exists"), h.base.identity.exists);
    b.insert(QStringLiteral("device"), QString::number(h.base.identity.device));
    b.insert(QStringLiteral("inode"), QString::number(h.base.identity.inode));
    b.insert(QStringLiteral("size"), QString::number(h.base.identity.size));
    b.insert(QStringLiteral("mtime"), QString::number(h.base.identity.modifiedSeconds));
    b.insert(QStringLiteral("mtimeNs"), QString::number(h.base.identity.modifiedNanoseconds));
    b.insert(QStringLiteral("checksum"), QString::fromLatin1(h.base.checksum.toHex()));
    b.insert(QStringLiteral("textLength"), QString::number(h.base.textLength));
    QJsonObject o;
    o.insert(QStringLiteral("file"), h.fileName);
    o.insert(QStringLiteral("encoding"), encodingName(h.format.encoding));
    o.insert(QStringLiteral("lineBreak"), static_cast<int>(h.format.lineBreak));
    o.insert(QStringLiteral("finalLineBreak"), h.format.finalLineBreak);
    o.insert(QStringLiteral("pid"), QString::number(h.pid));
    o.insert(QStringLiteral("hasBase"), h.hasBase);
    o.insert(QStringLiteral("base"), b);
    return entry(kHeader, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A full snapshot of the table in the layout parsePieces reads.
QByteArray piecesEntry(const PieceTable& table, qint64 timeMs)
{
    QByteArray payload;
    put64(payload, timeMs);
    put64(payload, static_cast<qint64>(table.pieces().size()));
    for (const Piece& p : table.pieces()) {
        if (p.fromBase()) {
            payload.append('b');
            put64(payload, p.baseOffset);
            put64(payload, p.length);
        } else {
            payload.append('t');
            put64(payload, p.bytes.size());
            payload.append(p.bytes);
        }
    }
    return entry(kPieces, payload);
}

// One edit in the layout parseEdit reads; the bytes follow their own length.
QByteArray editEntry(const Edit& edit, qint64 timeMs)
{
    QByteArray payload;
    payload.reserve(edit.inserted.size() + 32);
    put64(payload, timeMs);
    put64(payload, edit.position);
    put64(payload, edit.removed);
    put64(payload, edit.inserted.size());
    payload.append(edit.inserted);
    return entry(kEdit, payload);
}

ParsedRecord parseRecord(const QByteArray& bytes)
{
    ParsedRecord r;
    const QByteArray magic = recordMagic();
    // Without the magic nothing is parsed: the record is damaged and, since index stays 0, not
    // readable.
    if (!bytes.startsWith(magic)) {
        r.damaged = true;
        return r;
    }
    qint64 at = magic.size();
    int index = 0;
    while (at < bytes.size()) {
        // Each entry needs its 8-byte frame plus the type byte; fewer bytes mean a cut-off tail.
        if (bytes.size() - at < kEntryFrame + 1) {
            r.damaged = true;
            break;
        }
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at);
        const quint32 crc = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        // The length is checked against the remaining bytes before the CRC reads length + 1 of
        // them, so the CRC never runs past the buffer; kMaxEntry keeps length + 1 from wrapping.
        if (length > kMaxEntry || bytes.size() - at - kEntryFrame - 1 < static_cast<qint64>(length)
            || crc32(bytes.constData() + at + kEntryFrame, length + 1) != crc) {
            r.damaged = true;
            break;
        }
        const char type = bytes.at(static_cast<int>(at + kEntryFrame));
        const QByteArray payload = bytes.mid(static_cast<int>(at + kEntryFrame + 1), static_cast<int>(length));
        at += kEntryFrame + 1 + length;
        bool ok = false;
        // The entry's position decides which type it may have: the first is the header, the second
        // the pieces, every later one an edit.
        if (index == 0)
            ok = type == kHeader && parseHeader(payload, r.header);
        else if (index == 1)
            ok = type == kPieces && parsePieces(payload, r);
        else
            ok = type == kEdit && parseEdit(payload, r);
        // Reading stops at the first bad entry but keeps the table as of the last good one, so a
        // record cut off mid-write can be damaged and still readable.
        if (!ok) {
            r.damaged = true;
            break;
        }
        ++index;
    }
    // Readable needs both the header and the piece list.
    r.readable = index >= 2;
    if (!r.readable)
        r.damaged = true;
    return r;
}

RecoveredText recoverText(const ParsedRecord& record)
{
    RecoveredText out;
    if (!record.readable)
        return out;
    const RecordHeader& h = record.header;
    // Without a file name the identity is the default, with exists false.
    const FileIdentity now = h.fileName.isEmpty() ? FileIdentity {} : fileIdentity(h.fileName);
    // With no base pieces the whole text is in the record; fileNewer only tells that the disk file
    // differs from the base it was started from.
    if (!record.table.usesBase()) {
        out.status = RecoveredText::Status::Whole;
        out.utf8 = record.table.materialize({});
        out.fileNewer = h.hasBase && now.exists && !(now == h.base.identity);
        return out;
    }
    QFile f(h.fileName);
    // Base pieces cannot be rebuilt without the base file.
    if (!now.exists || !f.open(QIODevice::ReadOnly)) {
        out.status = RecoveredText::Status::FileMissing;
        return out;
    }
    const QByteArray bytes = f.readAll();
    // The raw bytes must hash to the stored checksum, and the decoded length must then match
    // textLength, so base offsets in materialize stay inside the text.
    if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha1) != h.base.checksum) {
        out.status = RecoveredText::Status::FileChanged;
        return out;
    }
    const DecodedEditorBytes base = decodeEditorBytes(bytes);
    if (base.utf8.size() != h.base.textLength) {
        out.status = RecoveredText::Status::FileChanged;
        return out;
    }
    out.status = RecoveredText::Status::Applied;
    out.utf8 = record.table.materialize(base.utf8);
    return out;
}

} // namespace kalmo::recovery
