#pragma once
// Keeps the window's unsaved text in a recovery record and brings records back at the next start.
// One feature object lives as a child of each main window. It takes every change of the text from
// the editor control as it happens (position, removed length, typed bytes: no whole-text copies
// on the keystroke path) and hands them to a RecoveryWriter thread within a moment of a pause in
// typing, or every few seconds during continuous typing. The record ends when the user decides:
// the document is saved, the changes are undone, or they are thrown away ("Nie" on closing or
// before another document replaces this one).
//
// main() calls startProgram(): termination signals and the session manager sync every record and
// end the program, and after the first showing the records of programs that ended without the
// user deciding come back (the first in this window, the rest in new windows).

#include "documents/RecoveryStore.h"
#include "documents/RecoveryWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QToolBar;

namespace kalmo
{

class MainWindow;
class Editor;

class RecoveryFeature : public QObject
{
    Q_OBJECT
public:
    /// Typing that pauses this long is written; continuous typing at least this often.
    static constexpr int kPauseMs = 400;
    // A second at most: a kill in the middle of typing loses no more than that.
    static constexpr int kLongestWaitMs = 1000;

    explicit RecoveryFeature(MainWindow& window);
    /// Writes what is pending and waits for it: a window that goes without the user deciding
    /// keeps its record.
    ~RecoveryFeature() override;

    static RecoveryFeature* of(const QObject* window);

    /// Signals, session manager and the restoring of records after the first showing.
    static void startProgram(MainWindow& window);
    /// Every window's record written and synced now (termination signals, session end).
    static void syncAll();

    enum class Restore { Restored, NotRestored, Taken };
    /// Brings record `id` into this window (its lock taken, its text, file name, format and
    /// modified flag); a record that cannot be applied is kept and the window says why.
    Restore restore(const QString& id);
    /// After the first showing: the first restorable record here, the others in new windows.
    void restoreOrphans();

    /// Hands the pending changes to the writer now; with `wait`, until they are on disk.
    void flush(bool wait = false);
    /// The record of this window ("" until one was needed).
    QString recordId() const;
    QString recordPath() const;
    /// The notice shown above the editor ("" when none).
    QString notice() const;
    /// The last write's record size in bytes (0 when there is no record).
    qint64 lastRecordSize() const { return m_recordSize; }

Q_SIGNALS:
    /// The writer finished a batch (for scripts and tests).
    void written();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChange(int position, int type, const char* text, int length);
    void takeInsert();
    void onModificationChanged();
    void rebase(const QString& path);
    void onLoadFinished();
    void onFormatChanged();
    void scheduleWrite();
    bool ensureWriter();
    void onReport(const recovery::WriteReport& report);
    void discard();
    void addNotice(const QString& text);
    void startWindowFor(const QString& id);

    MainWindow& m_window;
    Editor& m_editor;
    QString m_folder;
    std::optional<recovery::RecordLock> m_lock;
    std::unique_ptr<recovery::RecoveryWriter> m_writer;

    recovery::RecordHeader m_current; // the document as the record describes it
    std::vector<recovery::Edit> m_pending; // changes since the last hand-over (or since the base)
    struct Unread {
        qint64 position = -1;
        qint64 length = 0;
    };
    Unread m_unread; // the last insert, whose text is read once it is in
    bool m_sendHeader = true;
    bool m_sendRebase = true;
    bool m_baseUnknown = false; // a load the window could not follow: a snapshot is due
    bool m_loading = false;
    bool m_keepSent = false;
    bool m_closed = false;
    bool m_failureShown = false;
    qint64 m_recordSize = 0;
    QTimer m_pause;
    QTimer m_longestWait;
    QToolBar* m_bar = nullptr;
    QLabel* m_noticeLabel = nullptr;
};

} // namespace kalmo
