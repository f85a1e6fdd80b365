#pragma once
// Keeps one window's recovery record on disk, on a thread of its own: the window hands over
// batches of edits (cheap to take: only what was typed) and this side folds them into the record,
// appends them synced, and now and then writes the record anew, compacted. A small text is written
// whole; a big one as pieces of the file it was read from plus what was typed, so that one changed
// line of a 200 MB file keeps a record of a few kilobytes.
//
// Owned by the window's recovery feature; the callbacks run on the writer's thread.

#include "documents/RecoveryRecord.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kalmo::recovery
{

/// Texts up to this size are written whole on each compaction.
constexpr qint64 kWholeTextLimit = qint64(4) << 20;

struct WriterBatch {
    /// A new header: the document's file name or format changed, or it was read or saved anew.
    std::optional<RecordHeader> header;
    /// The text starts again from the header's base (its file's text, or empty without one).
    bool rebase = false;
    /// The text starts again from these bytes (the window could not follow a load).
    std::optional<QByteArray> snapshot;
    /// A restored record whose pieces the text continues from.
    std::optional<ParsedRecord> adopt;
    std::vector<Edit> edits;
    /// The record is to be on disk (the document has unsaved changes).
    bool keep = false;
    /// The record ends: the user saved, threw the changes away or undid them.
    bool end = false;
};

struct WriteReport {
    bool ok = true;
    int error = 0; // errno of a failure
    qint64 recordSize = 0;
    /// The base file could not be confirmed: the window is to hand over a snapshot.
    bool needSnapshot = false;
};

class RecoveryWriter
{
public:
    RecoveryWriter(QString folder, QString id, std::function<void(const WriteReport&)> report);
    /// Finishes everything handed over, then stops.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    void submit(WriterBatch batch);
    /// Waits until everything handed over so far is on disk (or failed).
    void sync();
    QString id() const { return m_id; }
    QString path() const;

private:
    void run();
    void process(WriterBatch& batch);
    void loadBase();
    bool writeWhole();
    bool appendEdits(const std::vector<Edit>& edits);
    void removeRecord();
    void closeFile();

    const QString m_folder;
    const QString m_id;
    std::function<void(const WriteReport&)> m_report;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<WriterBatch> m_queue;
    quint64 m_submitted = 0;
    quint64 m_finished = 0;
    bool m_stop = false;
    std::thread m_thread;

    // The writer thread's own state.
    RecordHeader m_header;
    PieceTable m_table;
    QByteArray m_baseText; // the base's text when small enough to write the text whole
    bool m_baseKnown = true;
    bool m_onDisk = false; // the record file exists and its end is intact
    bool m_wanted = false; // the document has unsaved changes
    int m_fd = -1;
    qint64 m_fileSize = 0;
    qint64 m_compactedSize = 0;
    qint64 m_lastTime = 0;
};

} // namespace kalmo::recovery
