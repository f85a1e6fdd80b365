#pragma once
// Where recovery records live and who owns them. Records are files "<id>.rec" in the user's
// state folder ($XDG_STATE_HOME/Kalmo/recovery, a private folder: they hold the user's text).
// Each running window holds an exclusive lock on "<id>.lock" for as long as it keeps the record
// "<id>.rec"; a record whose lock nobody holds belongs to a program that ended without the user
// deciding, and may be restored, extracted or discarded.

#include "documents/RecoveryRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace kalmo::recovery
{

/// The recovery folder: $XDG_STATE_HOME/Kalmo/recovery (by default ~/.local/state/Kalmo/recovery).
QString recoveryFolder();
/// Creates the folder with mode 0700 (its Kalmo parent too); an errno on failure, 0 on success.
int ensureRecoveryFolder(const QString& folder);

QString recordPath(const QString& folder, const QString& id);
QString lockPath(const QString& folder, const QString& id);

/// A fresh id for a window's record: process id, time and a counter.
QString newRecordId();

/// An exclusive lock on a record id, held until destroyed.
class RecordLock
{
public:
    RecordLock() = default;
    ~RecordLock();
    RecordLock(RecordLock&& other) noexcept;
    RecordLock& operator=(RecordLock&& other) noexcept;
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    /// Takes the lock without waiting; nullopt when another program (or window) holds it or the
    /// lock file cannot be made.
    static std::optional<RecordLock> take(const QString& folder, const QString& id);
    QString id() const { return m_id; }
    /// Removes the lock file and lets the lock go (the record itself is gone).
    void removeFile();

private:
    int m_fd = -1;
    QString m_id;
    QString m_path;
};

/// Whether a running program holds the record's lock.
bool isRecordAlive(const QString& folder, const QString& id);

struct RecordInfo {
    QString id;
    QString fileName; // empty for an untitled document
    QDateTime time; // of its last intact entry
    qint64 textSize = 0; // of the text it gives back, in the editor's UTF-8
    qint64 recordSize = 0; // of the file on disk
    bool alive = false;
    bool readable = false;
    bool damaged = false;
};

/// Every record in the folder, oldest first.
std::vector<RecordInfo> listRecords(const QString& folder);
/// The records no running program owns, oldest first.
std::vector<RecordInfo> orphanRecords(const QString& folder);
std::optional<ParsedRecord> readRecord(const QString& folder, const QString& id);

/// A record id names a file of the folder and nothing else.
bool isValidRecordId(const QString& id);

/// The bytes "Zapisz" would have written for a recovered text.
QByteArray savedBytes(const QByteArray& utf8, const TextFormat& format);

/// For a record whose edits cannot be applied: every typed piece with its position in the text.
QByteArray typedPiecesListing(const ParsedRecord& record);

} // namespace kalmo::recovery
