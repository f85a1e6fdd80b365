#include "documents/AtomicSave.h"

#include "core/FolderFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kalmo {

namespace {

// Temporary files are "." + name + ".kalmo-" + six random characters; the copy of the old
// contents during an in-place write is "." + name + ".kalmo-copy".
const QByteArray kTempInfix = ".kalmo-";
const QByteArray kCopySuffix = ".kalmo-copy";
constexpr int kTempRandomLength = 6;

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
    SaveResult r;
    r.ok = false;
    r.error = error ? error : EIO;
    return r;
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new temporary file in folder for the file called name, locked so that a later save can tell
// a live writer's file from one a killed writer left behind. Returns the descriptor or -1.
int createTemporary(const QByteArray& folder, const QByteArray& name, QByteArray* path)
{
    *path = folder + "/." + name + kTempInfix + QByteArray(kTempRandomLength, 'X');
    const int fd = ::mkostemp(path->data(), O_CLOEXEC);
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

// Removes the temporary files of name in folder whose writers are gone (a killed save).
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& name)
{
    const QByteArray prefix = "." + name + kTempInfix;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || entryName.size() != prefix.size() + kTempRandomLength)
            continue;
        const QByteArray path = folder + "/" + entryName;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

QByteArray stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QFile::encodeName(base + QStringLiteral("/Kalmo/copies"));
}

// Creates the state folder's missing levels; the ones of our own are private, as the copies are.
bool ensurePrivateFolder(const QByteArray& folder)
{
    if (QFileInfo(QFile::decodeName(folder)).isDir())
        return true;
    const QByteArray kalmo = folderOf(folder);
    if (!QDir().mkpath(QFile::decodeName(folderOf(kalmo))))
        return false;
    ::mkdir(kalmo.constData(), 0700);
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

struct CopyPlace {
    QByteArray folder;
    QByteArray base;  // the copy is "." + base + ".kalmo-copy", its temporary files "." + base + ".kalmo-XXXXXX"
    QByteArray path() const { return folder + "/." + base + kCopySuffix; }
};

// Where the copy of target's old contents may go, in order of preference.
QList<CopyPlace> copyPlaces(const QByteArray& target)
{
    const QByteArray hash = QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex().left(16);
    return {{folderOf(target), nameOf(target)}, {stateFolder(), hash + "-" + nameOf(target)}};
}

// Attribute namespaces whose loss would change what the file means or who may read it.
bool mustKeepAttribute(const char* name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.posix_acl_", 17) == 0;
}

// Gives the open file the extended attributes (and so the ACLs) of source, and drops an ACL that
// the new file inherited from its folder but source does not have. False when one that matters
// could not be kept.
bool copyAttributes(const QByteArray& source, int fd)
{
    QByteArray names;
    for (;;) {
        const ssize_t size = ::listxattr(source.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        names.resize(static_cast<int>(size));
        const ssize_t got = ::listxattr(source.constData(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<int>(got));
            break;
        }
        if (errno != ERANGE)
            return errno == ENOTSUP;
    }
    if (!names.contains(QByteArray("system.posix_acl_access\0", 24)) &&
        ::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    for (const char* name = names.constData(); name < names.constData() + names.size();
         name += std::strlen(name) + 1) {
        QByteArray value;
        ssize_t size = -1;
        for (int attempt = 0; attempt < 4; ++attempt) {
            size = ::getxattr(source.constData(), name, nullptr, 0);
            if (size < 0)
                break;
            value.resize(static_cast<int>(size));
            size = ::getxattr(source.constData(), name, value.data(), value.size());
            if (size >= 0 || errno != ERANGE)
                break;
        }
        const bool copied = size >= 0 && ::fsetxattr(fd, name, value.constData(), static_cast<size_t>(size), 0) == 0;
        if (!copied && mustKeepAttribute(name))
            return false;
    }
    return true;
}

constexpr size_t kCopyPiece = size_t(1) << 20;

// Reads up to size bytes at offset, resuming after interruptions and short reads; the count
// read, short only at the end of the file, or -1.
qint64 readAt(int fd, char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, static_cast<size_t>(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Writes the whole contents of from (from its start, whatever its position) at to's position;
// the number of bytes written or -1 with errno set. Memory stays one piece whatever the size.
qint64 copyContents(int from, int to)
{
    std::unique_ptr<char[]> piece(new char[kCopyPiece]);
    qint64 offset = 0;
    for (;;) {
        const qint64 n = readAt(from, piece.get(), kCopyPiece, offset);
        if (n < 0)
            return -1;
        if (n == 0)
            return offset;
        if (!writeAllToDescriptor(to, piece.get(), n))
            return -1;
        offset += n;
    }
}

bool sameContents(int a, int b)
{
    struct stat sa {};
    struct stat sb {};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    std::unique_ptr<char[]> left(new char[kCopyPiece]);
    std::unique_ptr<char[]> right(new char[kCopyPiece]);
    for (qint64 offset = 0;; offset += kCopyPiece) {
        const qint64 n = readAt(a, left.get(), kCopyPiece, offset);
        if (n < 0 || readAt(b, right.get(), kCopyPiece, offset) != n)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(left.get(), right.get(), static_cast<size_t>(n)) != 0)
            return false;
    }
}

// The new contents of a write: bytes in memory, or a file already written (its descriptor).
struct NewContents {
    const QByteArray* bytes = nullptr;
    int staged = -1;
    // Writes them at fd's position; their size, or -1 with errno set.
    qint64 writeTo(int fd) const
    {
        if (bytes)
            return writeAllToDescriptor(fd, bytes->constData(), bytes->size()) ? bytes->size() : -1;
        return copyContents(staged, fd);
    }
};

// Moves a copy that a killed or failed in-place write left behind to a name of its own
// (".name.kalmo-copy-" + date and time), where it stays for the user.
bool setAside(const QByteArray& copyPath)
{
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    for (int n = 0; n < 100; ++n) {
        const QByteArray aside = copyPath + "-" + stamp + (n ? "-" + QByteArray::number(n) : QByteArray());
        if (::link(copyPath.constData(), aside.constData()) == 0)
            return ::unlink(copyPath.constData()) == 0;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A complete, synced copy of old at the place, made through a temporary file so that a file with
// the copy's name is always whole. A copy left by an earlier in-place write that holds the same
// contents is taken over; one holding other contents may be the only whole version of the file
// (the write was killed half-way), so it is set aside, never overwritten. Returns the locked
// descriptor of the copy (held until the write ends) or -1 with errno set.
int keepCopy(const CopyPlace& place, int old, QByteArray* copyPath)
{
    *copyPath = place.path();
    const int existing = ::open(copyPath->constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (existing >= 0) {
        struct stat st {};
        if (::fstat(existing, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(existing, LOCK_EX | LOCK_NB) != 0) {
            ::close(existing);
            errno = EBUSY;  // another save of this file is writing in place right now
            return -1;
        }
        if (sameContents(existing, old))
            return existing;
        const bool moved = setAside(*copyPath);
        const int error = errno;
        ::close(existing);
        if (!moved) {
            errno = error;
            return -1;
        }
    }
    QByteArray temp;
    const int fd = createTemporary(place.folder, place.base, &temp);
    if (fd < 0)
        return -1;
    if (copyContents(old, fd) < 0 || ::fsync(fd) != 0 ||
        ::rename(temp.constData(), copyPath->constData()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.constData());
        errno = error;
        return -1;
    }
    syncFolder(place.folder);
    return fd;
}

// Writes in place (hard links, owner and attributes stay). A complete copy of the old contents
// exists on disk before the first byte is written; the old contents are put back when the write
// fails, and the copy is then kept and named in the result. Neither version is held in memory.
SaveResult writeInPlace(const QByteArray& target, const NewContents& contents)
{
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);

    QByteArray copy;
    int copyFd = -1;
    int copyError = 0;
    for (const CopyPlace& place : copyPlaces(target)) {
        if (!ensurePrivateFolder(place.folder))
            continue;
        removeStaleTemporaries(place.folder, place.base);
        copyFd = keepCopy(place, fd, &copy);
        if (copyFd >= 0)
            break;
        copyError = errno;
    }
    if (copyFd < 0) {
        ::close(fd);
        return failure(copyError);
    }

    SaveResult result;
    qint64 size = -1;
    if (::lseek(fd, 0, SEEK_SET) != 0 || (size = contents.writeTo(fd)) < 0 || ::ftruncate(fd, size) != 0
        || ::fsync(fd) != 0) {
        result = failure(errno);
        // Put the old contents back; a full disk has room for them since they were there before.
        qint64 oldSize = -1;
        static_cast<void>(::lseek(fd, 0, SEEK_SET) == 0 && (oldSize = copyContents(copyFd, fd)) >= 0
                          && ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0);
        result.keptCopy = QFile::decodeName(copy);
    } else {
        result.written = fileIdentity(fd);
        ::unlink(copy.constData());
    }
    ::close(fd);
    ::close(copyFd);
    return result;
}

// A temporary file that goes, with its descriptor, unless kept; also when the writer of the new
// contents throws.
struct Temporary {
    int fd = -1;
    QByteArray path;
    ~Temporary() { discard(); }
    void discard()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
        fd = -1;
        path.clear();
    }
};

// The common path of both forms: the new contents are `bytes`, or what `write` gives.
SaveResult save(const QString& path, const QByteArray* bytes, const ContentsWriter* write)
{
    const QByteArray target = resolveTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return failure(EISDIR);
    const QByteArray folder = folderOf(target);
    const QByteArray name = nameOf(target);
    removeStaleTemporaries(folder, name);
    const bool hardLinked = exists && st.st_nlink > 1;
    if (hardLinked && bytes)
        return writeInPlace(target, NewContents{bytes});

    Temporary temp;
    temp.fd = createTemporary(folder, name, &temp.path);
    // Contents that are written as they come are staged first, when they must go in place, in the
    // state folder if the target's folder takes no new files.
    bool staged = hardLinked;
    if (temp.fd < 0) {
        temp.path.clear();
        const int error = errno;
        // A folder that takes no new files may still let an existing file be rewritten.
        if (!exists || (error != EACCES && error != EPERM && error != EROFS))
            return failure(error);
        if (::access(target.constData(), W_OK) != 0)
            return failure(error);
        if (bytes)
            return writeInPlace(target, NewContents{bytes});
        const CopyPlace elsewhere = copyPlaces(target).at(1);
        if (!ensurePrivateFolder(elsewhere.folder))
            return failure(error);
        temp.fd = createTemporary(elsewhere.folder, elsewhere.base, &temp.path);
        if (temp.fd < 0) {
            temp.path.clear();
            return failure(errno);
        }
        staged = true;
    }
    auto abandon = [&](int error) {
        temp.discard();
        return failure(error);
    };
    const NewContents fromTemporary{nullptr, temp.fd};
    auto inPlaceInstead = [&] {
        SaveResult r = bytes ? writeInPlace(target, NewContents{bytes}) : writeInPlace(target, fromTemporary);
        temp.discard();
        return r;
    };
    if (bytes) {
        if (!writeAllToDescriptor(temp.fd, bytes->constData(), bytes->size()))
            return abandon(errno);
    } else {
        int writeError = 0;
        const bool complete = (*write)([&](const char* data, qint64 size) {
            if (writeError == 0 && !writeAllToDescriptor(temp.fd, data, size))
                writeError = errno ? errno : EIO;
        });
        if (writeError != 0)
            return abandon(writeError);
        if (!complete)
            return abandon(ECANCELED);
    }
    if (::fsync(temp.fd) != 0)
        return abandon(errno);
    if (staged)
        return inPlaceInstead();
    if (exists) {
        // The owner first: changing it clears set-user-ID bits that the mode then restores.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(temp.fd, st.st_uid, st.st_gid) != 0)
            return inPlaceInstead();
        if (::fchmod(temp.fd, st.st_mode & 07777) != 0)
            return abandon(errno);
        if (!copyAttributes(target, temp.fd))
            return inPlaceInstead();
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(temp.fd, 0666 & ~mask) != 0)
            return abandon(errno);
    }
    SaveResult result;
    result.written = fileIdentity(temp.fd);
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0)
        return abandon(errno);
    if (::rename(temp.path.constData(), target.constData()) != 0)
        return abandon(errno);
    temp.path.clear();
    syncFolder(folder);
    return result;
}

}  // namespace

SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    return save(path, &bytes, nullptr);
}

SaveResult saveFileAtomically(const QString& path, const ContentsWriter& write)
{
    return save(path, nullptr, &write);
}

QStringList inPlaceCopyPlaces(const QString& path)
{
    const QByteArray target = resolveTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    QStringList places;
    for (const CopyPlace& place : copyPlaces(target))
        places << QFile::decodeName(place.path());
    return places;
}

QString systemErrorText(int error)
{
    // The user's language comes from the environment, whatever the program's own locale is.
    const locale_t locale = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return QString::fromLocal8Bit(std::strerror(error));
    const char* codeset = ::nl_langinfo_l(CODESET, locale);
    QTextCodec* codec = QTextCodec::codecForName(codeset);
    const char* message = ::strerror_l(error, locale);
    const QString text = codec ? codec->toUnicode(message) : QString::fromLocal8Bit(message);
    ::freelocale(locale);
    return text;
}

QString saveErrorMessage(const SaveResult& result)
{
    QString text = QStringLiteral("Nie mogę zapisać pliku. Wystąpił błąd nr %1 (%2)")
                       .arg(result.error)
                       .arg(systemErrorText(result.error));
    if (!result.keptCopy.isEmpty())
        text += QStringLiteral("\r\rKopia poprzedniej zawartości pliku została zachowana w pliku '") +
                result.keptCopy + QStringLiteral("' !!!");
    return text;
}

}  // namespace kalmo
