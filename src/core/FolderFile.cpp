#include "core/FolderFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool writeAllToDescriptor(int fd, const char* data, qint64 size)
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

namespace {

using Status = FolderWriteResult::Status;

FolderWriteResult failed(int error)
{
    return {Status::Failed, error ? error : EIO};
}


// A temporary file of our own in the folder: O_EXCL and O_NOFOLLOW, so no existing entry is used.
int createTemporary(int dir, const QByteArray& name, QByteArray& tempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = "." + name.left(100) + ".kalmo-" +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::openat(dir, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary file the name only when the name is free; false with errno otherwise.
bool moveNoReplace(int dir, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name just the same.
    if (::linkat(dir, from.constData(), dir, to.constData(), 0) != 0)
        return false;
    ::unlinkat(dir, from.constData(), 0);
    return true;
}

}  // namespace

FolderWriteResult writeFileInFolder(const QString& folder, const QString& name, const QByteArray& bytes,
                                    ExistingFile existing)
{
    const QByteArray entry = QFile::encodeName(name);
    if (entry.isEmpty() || entry.contains('/') || entry == "." || entry == ".." || entry.contains('\0'))
        return failed(EINVAL);
    const FileDescriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return failed(errno);

    struct stat old {};
    bool replacing = false;
    if (existing == ExistingFile::Replace) {
        if (::fstatat(dir.get(), entry.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(old.st_mode))
                return {Status::NotOurs, 0};
            replacing = true;
        } else if (errno != ENOENT) {
            return failed(errno);
        }
    }

    QByteArray temp;
    const int raw = createTemporary(dir.get(), entry, temp);
    if (raw < 0)
        return failed(errno);
    int error = 0;
    {
        const FileDescriptor fd(raw);
        if (!writeAllToDescriptor(fd.get(), bytes.constData(), bytes.size()))
            error = errno;
        else if (replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
            error = errno;
        else if (::fsync(fd.get()) != 0)
            error = errno;
    }
    if (error) {
        ::unlinkat(dir.get(), temp.constData(), 0);
        return failed(error);
    }

    // rename() replaces the entry itself: had a link taken the name since the check above, the link
    // would be replaced, never written through.
    const bool moved = existing == ExistingFile::Keep
                           ? moveNoReplace(dir.get(), temp, entry)
                           : ::renameat(dir.get(), temp.constData(), dir.get(), entry.constData()) == 0;
    if (!moved) {
        error = errno;
        ::unlinkat(dir.get(), temp.constData(), 0);
        if (error == EEXIST)
            return {Status::Exists, 0};
        if (error == EISDIR || error == ENOTDIR)
            return {Status::NotOurs, 0};
        return failed(error);
    }
    ::fsync(dir.get());
    return {};
}

}  // namespace kalmo
