/*
 * HexFile keeps one open regular file's descriptor and the size it had at open, and reads byte
 * ranges from it with pread. The free functions lay out one dump row. The row holds the offset in
 * hex, the byte pairs with an extra space after the eighth byte, and then each byte as a
 * character. hexOffsetDigits sizes the offset from the file size, and hexCharacterColumn gives
 * where the characters start.
 */
#include "tools/HexDump.h"

#include "core/Cp1250.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo
{

HexFile::~HexFile()
{
    close();
}

HexFile::Status HexFile::open(const QString& path)
{
    // Any earlier file is closed first, so a failed open leaves the object closed.
    close();
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Status::Missing : Status::Unreadable;
    struct stat info {
    };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return Status::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::NotRegular;
    }
    m_fd = fd;
    // The size is fixed at open; reads are clipped to it even if the file grows.
    m_size = info.st_size;
    return Status::Open;
}

void HexFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

QByteArray HexFile::read(qint64 offset, qint64 count) const
{
    // A closed file, or a negative offset, empty count or offset at or past the end, gives an
    // empty result.
    if (m_fd < 0 || offset < 0 || count <= 0 || offset >= m_size)
        return {};
    QByteArray out(static_cast<int>(qMin(count, m_size - offset)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(m_fd, out.data() + done, static_cast<size_t>(out.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file ended early; the bytes read so far are returned.
        if (n <= 0)
            break;
        done += n;
    }
    out.truncate(static_cast<int>(done));
    return out;
}

int hexOffsetDigits(qint64 fileSize)
{
    int digits = 8;
    // Eight digits at least, one more per 4 bits needed: a 4 GiB file (size >> 32 is 1) gets 9,
    // and 16 is the limit.
    while (digits < 16 && (fileSize >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

QChar hexCharacter(unsigned char byte)
{
    // Control bytes and the listed values show as '.'; every other byte goes through Windows-1250.
    if (byte < 0x20 || byte == 0x7f || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98)
        return QLatin1Char('.');
    return Cp1250::toUnicode(byte);
}

int hexCharacterColumn(int offsetDigits)
{
    // Offset digits, two spaces, three columns per byte, one gap after the eighth byte, then one
    // space.
    return offsetDigits + 2 + kHexRowBytes * 3 + 1 + 1;
}

QString hexRowText(const char* bytes, int count, qint64 offset, int offsetDigits)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out(hexCharacterColumn(offsetDigits) + kHexRowBytes, QLatin1Char(' '));
    QChar* p = out.data();
    for (int i = offsetDigits - 1; i >= 0; --i, offset >>= 4)
        p[i] = QLatin1Char(digits[offset & 0xf]);
    const int hexStart = offsetDigits + 2;
    const int charStart = hexCharacterColumn(offsetDigits);
    for (int i = 0; i < count && i < kHexRowBytes; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int at = hexStart + i * 3 + (i >= 8 ? 1 : 0);
        p[at] = QLatin1Char(digits[b >> 4]);
        p[at + 1] = QLatin1Char(digits[b & 0xf]);
        p[charStart + i] = hexCharacter(b);
    }
    // A short last row is cut right after its last character, leaving the hex of the missing bytes
    // blank.
    out.truncate(charStart + qBound(0, count, kHexRowBytes));
    return out;
}

} // namespace kalmo
