/*
 * Keeps a window's recovery record on a worker thread. submit queues batches under m_mutex and
 * counts them; run takes them in order, and process folds each one into a header and piece table
 * that only the worker touches, then reports through the callback. The record is either written
 * whole or extended. A whole write puts the magic, the header and the pieces into a .tmp file,
 * syncs it and renames it over the record, then keeps an O_APPEND descriptor open. An extension
 * appends synced edit entries. sync waits on the submitted and finished counters, and the
 * destructor lets the queue drain before joining.
 */
#include "documents/RecoveryWriter.h"

#include "documents/RecoveryStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo::recovery
{

namespace
{

// Appended edits are folded into a fresh record once they outgrow both this and the record's
// compacted size.
constexpr qint64 kAppendSlack = qint64(256) << 10;

// Retries on EINTR and after short writes. A write of zero bytes is reported as ENOSPC, so a
// caller always finds an errno.
bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        at += n;
    }
    return true;
}

// fsync on the directory makes a preceding rename or unlink last through a crash; its failures are
// ignored.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

RecoveryWriter::RecoveryWriter(QString folder, QString id, std::function<void(const WriteReport&)> report)
    : m_folder(std::move(folder))
    , m_id(std::move(id))
    , m_report(std::move(report))
{
    // Started in the body, after every member, the worker's own state included, is constructed.
    m_thread = std::thread([this] { run(); });
}

RecoveryWriter::~RecoveryWriter()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so run cannot miss it between its check and its wait. run still
        // empties the queue before returning, so every batch submitted before destruction is
        // processed.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    closeFile();
}

QString RecoveryWriter::path() const
{
    return recordPath(m_folder, m_id);
}

void RecoveryWriter::submit(WriterBatch batch)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(batch));
        ++m_submitted;
    }
    m_wake.notify_all();
}

void RecoveryWriter::sync()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count is taken at the call, so later submissions do not lengthen the wait. m_finished
    // counts failed batches as well.
    const quint64 target = m_submitted;
    m_done.wait(lock, [&] { return m_finished >= target; });
}

void RecoveryWriter::run()
{
    for (;;) {
        WriterBatch batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            // Reached only with m_stop set and nothing left to do.
            if (m_queue.empty())
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Processed without the mutex, so submit never waits on disk I/O.
        process(batch);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_finished;
        }
        m_done.notify_all();
    }
}

void RecoveryWriter::process(WriterBatch& batch)
{
    WriteReport report;
    if (batch.adopt) {
        m_header = batch.adopt->header;
        m_table = batch.adopt->table;
        m_baseText.clear();
        m_baseKnown = true;
        m_onDisk = false;
        // The base text is loaded only when pieces refer to the file and the file is small enough
        // for the text to be written whole.
        if (m_header.hasBase && m_table.usesBase() && m_header.base.identity.size <= kWholeTextLimit)
            loadBase();
    }
    if (batch.header) {
        // The earlier checksum is kept for a header with the same base identity, unless a rebase
        // in this batch will compute it again.
        const bool sameBase
            = batch.header->hasBase == m_header.hasBase && batch.header->base.identity == m_header.base.identity;
        const QByteArray checksum = m_header.base.checksum;
        m_header = *batch.header;
        if (sameBase && !batch.rebase)
            m_header.base.checksum = checksum;
        m_onDisk = false;
    }
    if (batch.rebase) {
        m_baseText.clear();
        m_baseKnown = true;
        m_table.reset(m_header.hasBase ? m_header.base.textLength : 0);
        if (m_header.hasBase)
            loadBase();
        m_onDisk = false;
    }
    if (batch.snapshot) {
        m_header.hasBase = false;
        // A snapshot drops the base: the record then holds the text alone, with the file's
        // identity as it is now.
        m_header.base = BaseFile { fileIdentity(m_header.fileName), {}, 0 };
        m_table.resetToText(*batch.snapshot);
        m_baseText.clear();
        m_baseKnown = true;
        m_onDisk = false;
    }
    if (m_baseKnown) {
        for (const Edit& e : batch.edits) {
            // After an edit that does not fit, the rest of the batch is skipped. Every later batch
            // asks for a snapshot until an adopt, rebase or snapshot sets m_baseKnown again.
            if (!m_table.apply(e)) {
                m_baseKnown = false;
                break;
            }
        }
    }
    if (!m_baseKnown)
        report.needSnapshot = true;

    // end wins over keep in the same batch.
    if (batch.end) {
        m_wanted = false;
        removeRecord();
    } else if (batch.keep) {
        m_wanted = true;
    }
    // Nothing is written while the table cannot be trusted, so the old record stays as it was.
    if (m_wanted && m_baseKnown) {
        bool ok = true;
        if (!m_onDisk)
            ok = writeWhole();
        else if (!batch.edits.empty()) {
            ok = appendEdits(batch.edits);
            // For example, compacted 100 KiB: a rewrite comes once more than 256 KiB has been
            // appended. Compacted 1 MiB: once more than 1 MiB has been appended.
            if (ok && m_fileSize - m_compactedSize > qMax(kAppendSlack, m_compactedSize))
                ok = writeWhole();
        }
        if (!ok) {
            report.ok = false;
            // EIO is reported when a failure left errno at 0.
            report.error = errno ? errno : EIO;
        }
    }
    report.recordSize = m_onDisk ? m_fileSize : 0;
    if (m_report)
        m_report(report);
}

void RecoveryWriter::loadBase()
{
    // The file must still be the one the window read, byte for byte, for the pieces to mean anything.
    const QString path = m_header.fileName;
    // The identity is taken before and after reading. A change in between, like a decoded length
    // other than textLength, clears m_baseKnown.
    const FileIdentity before = fileIdentity(path);
    if (!(before == m_header.base.identity)) {
        m_baseKnown = false;
        return;
    }
    // Only a small file is read and decoded so its text can be materialized later; a large one
    // gets just fileChecksum, read in pieces. The two paths store different kinds of checksum.
    if (before.size <= kWholeTextLimit) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            m_baseKnown = false;
            return;
        }
        const QByteArray bytes = f.readAll();
        const DecodedEditorBytes decoded = decodeEditorBytes(bytes);
        if (decoded.utf8.size() != m_header.base.textLength) {
            m_baseKnown = false;
            return;
        }
        m_header.base.checksum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        m_baseText = decoded.utf8;
    } else {
        m_header.base.checksum = fileChecksum(path);
    }
    if (m_header.base.checksum.isEmpty() || !(fileIdentity(path) == before)) {
        m_baseText.clear();
        m_baseKnown = false;
    }
}

bool RecoveryWriter::writeWhole()
{
    if (const int e = ensureRecoveryFolder(m_folder)) {
        errno = e;
        m_onDisk = false;
        return false;
    }
    // Small texts are kept whole: they come back even when their file changed meanwhile.
    if (m_table.size() <= kWholeTextLimit && m_table.usesBase() && !m_baseText.isNull())
        m_table.resetToText(m_table.materialize(m_baseText));
    // m_baseText is dropped once no piece needs it.
    if (!m_table.usesBase())
        m_baseText.clear();
    QByteArray bytes = recordMagic();
    bytes += headerEntry(m_header);
    m_lastTime = QDateTime::currentMSecsSinceEpoch();
    bytes += piecesEntry(m_table, m_lastTime);

    // The append descriptor refers to the file the rename will replace, so it is closed first.
    closeFile();
    const QString target = path();
    const QString temporary = target + QStringLiteral(".tmp");
    const QByteArray tmp = QFile::encodeName(temporary);
    // O_TRUNC clears a .tmp left by an earlier failure, and mode 0600 keeps the text private to
    // the user.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_onDisk = false;
        return false;
    }
    int error = 0;
    // Syncing before the rename means the record's name only ever points to bytes that were fully
    // written, so a crash leaves the old record or the new one.
    bool ok = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    if (!ok)
        error = errno;
    ::close(fd);
    if (ok && ::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmp.constData());
        // The saved error is put back, since unlink may have changed errno.
        errno = error ? error : EIO;
        m_onDisk = false;
        return false;
    }
    syncFolder(m_folder);
    m_fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    m_onDisk = m_fd >= 0;
    // Both sizes start at the whole record, so the appended bytes are measured from here.
    m_fileSize = m_compactedSize = bytes.size();
    return m_onDisk;
}

bool RecoveryWriter::appendEdits(const std::vector<Edit>& edits)
{
    QByteArray bytes;
    // Every entry of the batch carries the same time.
    m_lastTime = QDateTime::currentMSecsSinceEpoch();
    for (const Edit& e : edits)
        bytes += editEntry(e, m_lastTime);
    if (!writeAll(m_fd, bytes) || ::fdatasync(m_fd) != 0) {
        // A piece of an entry may stand at the end now: the next write starts a fresh record.
        const int e = errno;
        closeFile();
        m_onDisk = false;
        errno = e;
        return false;
    }
    // When the record's name is gone, nlink is 0 and the appends went to an unlinked file.
    m_fileSize += bytes.size();
    // The record was removed behind our back (its folder cleaned up): written anew under its name.
    struct stat st {
    };
    if (::fstat(m_fd, &st) == 0 && st.st_nlink == 0)
        return writeWhole();
    return true;
}

void RecoveryWriter::removeRecord()
{
    closeFile();
    // The folder is synced only when a record was really removed; a stray .tmp is removed either
    // way.
    const bool existed = ::unlink(QFile::encodeName(path()).constData()) == 0;
    ::unlink(QFile::encodeName(path() + QStringLiteral(".tmp")).constData());
    if (existed)
        syncFolder(m_folder);
    m_onDisk = false;
    m_fileSize = m_compactedSize = 0;
}

void RecoveryWriter::closeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace kalmo::recovery
