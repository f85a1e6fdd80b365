#include "documents/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo {

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(qMin<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The file the path finally names: symbolic links are followed, even to a file not yet existing.
QByteArray resolveTarget(const QByteArray& path)
{
    QByteArray current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.constData(), buffer, sizeof buffer - 1);
        if (n <= 0)
            return current;
        QByteArray link(buffer, static_cast<int>(n));
        if (!link.startsWith('/')) {
            const int slash = current.lastIndexOf('/');
            link = (slash >= 0 ? current.left(slash + 1) : QByteArray()) + link;
        }
        current = link;
    }
    return current;
}

SaveResult failure(int error)
{
    return {false, error ? error : EIO};
}

// A copy of the old contents beside the target, so that they survive even a crash during an
// in-place write. Returns the copy's path, or an empty one when the folder takes no new files.
QByteArray writeBackupCopy(const QByteArray& target, const QByteArray& old)
{
    const int slash = target.lastIndexOf('/');
    QByteArray path = target.left(slash + 1) + "." + target.mid(slash + 1) + ".kalmo-backup-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    const bool ok = writeAll(fd, old.constData(), old.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(path.constData());
        return {};
    }
    return path;
}

// Writes in place (hard links and the owner stay); the old contents are copied first and put
// back when the write fails.
SaveResult writeInPlace(const QByteArray& target, const QByteArray& bytes)
{
    QByteArray old;
    {
        QFile f(QFile::decodeName(target));
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                return failure(errno);
            old = f.readAll();
        }
    }
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(errno);
    const QByteArray backup = writeBackupCopy(target, old);
    int error = 0;
    bool restored = true;
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0) {
        error = errno;
        // Put the old contents back; a full disk has room for them since they were there before.
        restored = ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, old.constData(), old.size()) &&
                   ::ftruncate(fd, old.size()) == 0 && ::fsync(fd) == 0;
    }
    ::close(fd);
    // The copy stays only when the old contents could not be put back.
    if (!backup.isEmpty() && restored)
        ::unlink(backup.constData());
    return error ? failure(error) : SaveResult{};
}

}  // namespace

SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = resolveTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return failure(EISDIR);
    if (exists && st.st_nlink > 1)
        return writeInPlace(target, bytes);

    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray("/");
    QByteArray temp = folder + "/." + target.mid(slash + 1) + ".kalmo-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        // A folder that takes no new files may still let an existing file be rewritten.
        if (exists && (error == EACCES || error == EPERM || error == EROFS))
            return ::access(target.constData(), W_OK) == 0 ? writeInPlace(target, bytes) : failure(error);
        return failure(error);
    }
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return failure(error);
    };
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
        return abandon(errno);
    if (exists) {
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            return abandon(errno);
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // The owner cannot be kept: rewrite the file itself instead.
            ::close(fd);
            ::unlink(temp.constData());
            return writeInPlace(target, bytes);
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return abandon(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return failure(error);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return failure(error);
    }
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace kalmo
