/*
 * Finds and guards the recovery records on disk. It builds the private folder chain and names the
 * record and lock files from an id. flock on the lock file tells a record owned by a running
 * window from an orphan. RecordLock keeps the lock through its open descriptor, which moves with
 * the object and is closed when it dies. listRecords checks each valid record's id, parses it,
 * asks isRecordAlive about it and sorts the records by the time of their last intact entry. The
 * last two functions turn a parsed record into bytes for saving, or into a listing of its typed
 * text.
 */
#include "documents/RecoveryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo::recovery
{

namespace
{

constexpr mode_t kPrivateFolder = 0700;

// Returns 0 or an errno. An existing path counts only when it is a directory, so a plain file in
// the way gives ENOTDIR rather than success.
int makePrivateFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), kPrivateFolder) != 0 && errno != EEXIST)
        return errno;
    struct stat st {
    };
    if (::stat(p.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // A folder of ours that others may read is made private again.
    if ((st.st_mode & 0777) != kPrivateFolder && st.st_uid == ::geteuid())
        ::chmod(p.constData(), kPrivateFolder);
    return 0;
}

} // namespace

QString recoveryFolder()
{
    // An empty or relative XDG_STATE_HOME is passed over. For example, with it unset and home /h,
    // the result is /h/.local/state/Kalmo/recovery.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Kalmo/recovery");
}

int ensureRecoveryFolder(const QString& folder)
{
    // The levels above are made private as well when they are made here (the XDG state folder is).
    const QString kalmo = QFileInfo(folder).absolutePath();
    const QString state = QFileInfo(kalmo).absolutePath();
    if (!QFileInfo(state).isDir()) {
        QStringList missing;
        // Walks up from the state folder until it reaches a path that exists or the root,
        // prepending as it goes. For example, with only /h existing and state /h/.local/state,
        // missing becomes /h/.local then /h/.local/state.
        for (QString p = state; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
            missing.prepend(p);
            // At the root absolutePath gives back the path itself, so the walk stops there instead
            // of looping.
            if (p == QFileInfo(p).absolutePath())
                break;
        }
        // mkdir makes no parents, so the levels are made outermost first. EEXIST is accepted in
        // case a level appeared meanwhile.
        for (const QString& p : missing)
            if (::mkdir(QFile::encodeName(p).constData(), kPrivateFolder) != 0 && errno != EEXIST)
                return errno;
    }
    // Both the Kalmo folder and the recovery folder pass through makePrivateFolder, so an existing
    // one owned by this user is set back to 0700.
    if (const int e = makePrivateFolder(kalmo))
        return e;
    return makePrivateFolder(folder);
}

QString recordPath(const QString& folder, const QString& id)
{
    return folder + QLatin1Char('/') + id + QStringLiteral(".rec");
}

QString lockPath(const QString& folder, const QString& id)
{
    return folder + QLatin1Char('/') + id + QStringLiteral(".lock");
}

QString newRecordId()
{
    static std::atomic<int> counter { 0 };
    // The pid is written in decimal and the milliseconds in base 36, followed by a per-process
    // counter and joined by hyphens, so the id fits isValidRecordId. The atomic counter keeps ids
    // made in the same millisecond apart.
    return QStringLiteral("%1-%2-%3")
        .arg(static_cast<qint64>(::getpid()))
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(counter++);
}

bool isValidRecordId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-z]+(-[0-9a-z]+)*$"));
    // Only lowercase letters and digits, in runs joined by single hyphens, under 100 characters.
    // With no slash, dot or empty name allowed, recordPath and lockPath stay inside the folder.
    return !id.isEmpty() && id.size() < 100 && pattern.match(id).hasMatch();
}

RecordLock::~RecordLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor closes nothing and the flock stays with this
// object.
RecordLock::RecordLock(RecordLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_id(std::move(other.m_id))
    , m_path(std::move(other.m_path))
{
}

RecordLock& RecordLock::operator=(RecordLock&& other) noexcept
{
    if (this != &other) {
        // The descriptor held until now is closed first, which releases its lock before the
        // other's is taken over.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_id = std::move(other.m_id);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::optional<RecordLock> RecordLock::take(const QString& folder, const QString& id)
{
    if (!isValidRecordId(id))
        return std::nullopt;
    RecordLock lock;
    lock.m_path = lockPath(folder, id);
    lock.m_id = id;
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link.
    lock.m_fd = ::open(QFile::encodeName(lock.m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Each early return destroys the local lock, which closes any open descriptor.
    if (lock.m_fd < 0)
        return std::nullopt;
    // flock belongs to this open file: a second window of the same process is refused as well.
    if (::flock(lock.m_fd, LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    return lock;
}

void RecordLock::removeFile()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

bool isRecordAlive(const QString& folder, const QString& id)
{
    const int fd = ::open(QFile::encodeName(lockPath(folder, id)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A shared non-blocking probe counts as alive only on EWOULDBLOCK, which means an exclusive
    // holder exists. A missing lock file, or a probe that is granted, means nobody holds it; close
    // drops the probe's own lock.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::optional<ParsedRecord> readRecord(const QString& folder, const QString& id)
{
    if (!isValidRecordId(id))
        return std::nullopt;
    QFile f(recordPath(folder, id));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Gives nullopt for a bad id or a file that cannot be opened; otherwise parseRecord says how
    // much of the record is intact.
    return parseRecord(f.readAll());
}

std::vector<RecordInfo> listRecords(const QString& folder)
{
    std::vector<RecordInfo> out;
    const QFileInfoList files
        = QDir(folder).entryInfoList({ QStringLiteral("*.rec") }, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& file : files) {
        RecordInfo info;
        // completeBaseName removes only the last suffix, so a file a.b.rec gives the id a.b, which
        // the id check then skips.
        info.id = file.completeBaseName();
        if (!isValidRecordId(info.id))
            continue;
        info.recordSize = file.size();
        info.alive = isRecordAlive(folder, info.id);
        // The file's modification time is used only until a readable record supplies its last
        // entry time.
        info.time = file.lastModified();
        if (const auto parsed = readRecord(folder, info.id)) {
            info.readable = parsed->readable;
            info.damaged = parsed->damaged;
            info.fileName = parsed->header.fileName;
            info.textSize = parsed->table.size();
            if (parsed->readable)
                info.time = QDateTime::fromMSecsSinceEpoch(parsed->timeMs);
        }
        out.push_back(std::move(info));
    }
    std::sort(out.begin(), out.end(), [](const RecordInfo& a, const RecordInfo& b) { return a.time < b.time; });
    return out;
}

std::vector<RecordInfo> orphanRecords(const QString& folder)
{
    std::vector<RecordInfo> all = listRecords(folder);
    all.erase(std::remove_if(all.begin(), all.end(), [](const RecordInfo& r) { return r.alive; }), all.end());
    return all;
}

QByteArray savedBytes(const QByteArray& utf8, const TextFormat& format)
{
    // When the document's own encoding cannot hold the text, the text is encoded again with the
    // same line-break settings, only as UTF-8.
    EncodeResult encoded = encodeEditorBytes(utf8.constData(), utf8.size(), format);
    if (encoded.ok())
        return encoded.bytes;
    // Text the document's encoding cannot hold: the save command would have offered UTF-8.
    TextFormat utf = format;
    utf.encoding = TextEncoding::Utf8;
    return encodeEditorBytes(utf8.constData(), utf8.size(), utf).bytes;
}

QByteArray typedPiecesListing(const ParsedRecord& record)
{
    QByteArray out;
    // `at` advances past every piece, base pieces included, so each header line gives the typed
    // piece's byte offset in the whole text. For example, base 100 bytes then typed 5 bytes gives
    // one header at 100, length 5.
    qint64 at = 0;
    for (const Piece& p : record.table.pieces()) {
        if (!p.fromBase()) {
            out += QStringLiteral("--- tekst wpisany od bajtu %1 (długość %2 bajtów) ---\n")
                       .arg(at)
                       .arg(p.bytes.size())
                       .toUtf8();
            out += p.bytes;
            out += '\n';
        }
        at += p.size();
    }
    return out;
}

} // namespace kalmo::recovery
