/*
 * Reads data files through a descriptor opened without blocking, confirms on that descriptor that
 * it is a regular file, and loads at most its limit plus one byte, recording each outcome in a
 * DataFileRead. dataFileMessage turns a failed outcome into the user's Polish message.
 * reportRefusedDataFile sends refused outcomes to the single process-wide reporter installed by
 * setDataFileReporter, which a mutex guards.
 */
#include "core/DataFile.h"
#include "core/FolderFile.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo
{

namespace
{

std::mutex g_reporterMutex;
std::function<void(const QString&)> g_reporter; // guarded by g_reporterMutex

QString megabytes(qint64 bytes)
{
    // Shows one decimal below 10 MiB and none above, using the Polish decimal comma: 5 MiB gives
    // "5,0" and 20 MiB gives "20".
    return QLocale(QLocale::Polish).toString(double(bytes) / (1 << 20), 'f', bytes < (qint64(10) << 20) ? 1 : 0);
}

} // namespace

int openRegularFile(const QString& path, DataFileRead& outcome)
{
    // Without blocking: opening a FIFO for reading otherwise waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        outcome.error = errno;
        // ENOENT and ENOTDIR mean nothing stands under the name, while ENXIO and EISDIR mean
        // something does but it is not a file to read. The errno is kept in every case.
        outcome.status = errno == ENOENT || errno == ENOTDIR ? DataFileRead::Status::Missing
            : errno == ENXIO || errno == EISDIR              ? DataFileRead::Status::NotAFile
                                                             : DataFileRead::Status::Unreadable;
        return -1;
    }
    // Asked of what was opened, not of the name, which may have been swapped meanwhile.
    struct stat st {
    };
    if (::fstat(fd, &st) != 0) {
        outcome.error = errno;
        outcome.status = DataFileRead::Status::Unreadable;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        outcome.status = DataFileRead::Status::NotAFile;
        ::close(fd);
        return -1;
    }
    outcome.status = DataFileRead::Status::Ok;
    return fd;
}

DataFileRead readDataFile(const QString& path, qint64 limit, bool prefixOnly)
{
    DataFileRead result;
    const FileDescriptor fd(openRegularFile(path, result));
    if (fd.get() < 0)
        return result;
    struct stat st {
    };
    ::fstat(fd.get(), &st);
    // Refused on the size on disk before any byte is read. With prefixOnly the size does not
    // matter.
    if (!prefixOnly && st.st_size > limit) {
        result.status = DataFileRead::Status::TooLarge;
        result.size = st.st_size;
        return result;
    }
    // One byte past the limit tells a file that grew while it was read (or, with prefixOnly, that
    // there is more). Room for one byte past the size sees the end without growing the buffer.
    const qint64 cap = limit + 1;
    // Sized for the reported size plus one. A 1000-byte file under a 16 MiB limit gets 1001 bytes:
    // the reads stop at 1000 and the next one returns 0, so no resize happens. A file reporting
    // size 0 starts at 1 byte, then grows to 64 KiB and doubles from there, never past cap.
    QByteArray bytes(static_cast<qsizetype>(qMin<qint64>(st.st_size + 1, cap)), Qt::Uninitialized);
    qint64 have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // A buffer full at limit plus one bytes means either the prefix is complete or the
            // file is over its limit.
            if (have >= cap)
                break;
            bytes.resize(static_cast<qsizetype>(qMin<qint64>(qMax<qint64>(have * 2, 64 << 10), cap)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = errno;
            result.status = DataFileRead::Status::Unreadable;
            return result;
        }
        if (n == 0)
            break;
        have += n;
    }
    // Catches a file that grew past the limit after the size check.
    if (!prefixOnly && have > limit) {
        result.status = DataFileRead::Status::TooLarge;
        result.size = have;
        return result;
    }
    bytes.truncate(static_cast<qsizetype>(have));
    result.bytes = std::move(bytes);
    return result;
}

QString dataFileMessage(const QString& path, const DataFileRead& read, qint64 limit)
{
    switch (read.status) {
    case DataFileRead::Status::Ok:
        return {};
    case DataFileRead::Status::Missing:
        return QStringLiteral("Plik '%1' nie istnieje !!!").arg(path);
    case DataFileRead::Status::NotAFile:
        return QStringLiteral(
            "Nie mogę odczytać pliku '%1': to nie jest zwykły plik (folder, potok lub urządzenie) !!!")
            .arg(path);
    case DataFileRead::Status::TooLarge:
        return QStringLiteral("Nie mogę odczytać pliku '%1': plik jest za duży (%2 MB, dopuszczalne %3 MB) !!!")
            .arg(path, megabytes(read.size), megabytes(limit));
    case DataFileRead::Status::Unreadable:
        return QStringLiteral("Nie mogę odczytać pliku '%1' (%2) !!!")
            .arg(path, QString::fromLocal8Bit(std::strerror(read.error)));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

void setDataFileReporter(std::function<void(const QString&)> reporter)
{
    const std::lock_guard<std::mutex> lock(g_reporterMutex);
    g_reporter = std::move(reporter);
}

void reportRefusedDataFile(const QString& path, const DataFileRead& read, qint64 limit)
{
    if (!read.refused())
        return;
    // Copied under the lock and called outside it, so a slow reporter blocks no one, and a
    // reporter may install another one without deadlock.
    std::function<void(const QString&)> reporter;
    {
        const std::lock_guard<std::mutex> lock(g_reporterMutex);
        reporter = g_reporter;
    }
    if (reporter)
        reporter(dataFileMessage(path, read, limit));
}

} // namespace kalmo
