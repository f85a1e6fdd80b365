#pragma once
// The hex view's data without any window: a file opened for paged reading (regular files only,
// read a page at a time with pread, so memory does not grow with the file and a file truncated
// behind our back gives short reads instead of a fault), and the text of one row of 16 bytes:
// the offset, the bytes in hex and their Windows-1250 characters.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace kalmo
{

inline constexpr int kHexRowBytes = 16;

class HexFile
{
public:
    enum class Status { Open, Missing, NotRegular, Unreadable };

    HexFile() = default;
    ~HexFile();
    HexFile(const HexFile&) = delete;
    HexFile& operator=(const HexFile&) = delete;

    /// Opens `path` for reading; a FIFO, a device or a folder is refused without blocking on it.
    Status open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    /// The size when it was opened.
    qint64 size() const { return m_size; }
    qint64 rowCount() const { return (m_size + kHexRowBytes - 1) / kHexRowBytes; }
    /// Up to `count` bytes from `offset`; fewer at the end or when the file shrank since opening.
    QByteArray read(qint64 offset, qint64 count) const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

/// Hex digits of the offset column: 8, more for files past 4 GB.
int hexOffsetDigits(qint64 fileSize);
/// The character shown for a byte: its Windows-1250 character, "." for control codes and the
/// five bytes the code page leaves undefined.
QChar hexCharacter(unsigned char byte);
/// One row: offset, two spaces, 16 hex pairs (an extra space after the eighth; a short last row is
/// padded), two spaces, the characters.
QString hexRowText(const char* bytes, int count, qint64 offset, int offsetDigits);
/// Where the character column starts in a row's text.
int hexCharacterColumn(int offsetDigits);

} // namespace kalmo
