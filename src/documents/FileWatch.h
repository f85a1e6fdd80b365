#pragma once
// Watches the open document's file for changes by other programs. It knows the file as we last
// read or wrote it (device, inode, size, time) and tells whether the disk still matches. The
// watch survives atomic replaces (ours and other programs'), which make the system drop the path,
// and deletion followed by re-creation, through a watch on the folder as well.

#include "documents/FileIdentity.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace kalmo {

class FileWatch : public QObject {
    Q_OBJECT
public:
    enum class State { Unchanged, Changed, Deleted };

    explicit FileWatch(QObject* parent = nullptr);

    /// Watches path (an empty path: nothing), known as it was when read or written.
    void watch(const QString& path, const FileIdentity& known);
    /// The file as we have just written it.
    void setKnown(const FileIdentity& known);
    QString path() const { return m_path; }
    const FileIdentity& known() const { return m_known; }
    /// How the file on disk compares with the known one.
    State state() const;

Q_SIGNALS:
    /// The file on disk changed (which includes our own writes).
    void changed();

private:
    void onEvent();
    void rearm();

    QFileSystemWatcher m_watcher;
    QString m_path;
    FileIdentity m_known;
    FileIdentity m_lastSeen;
};

}  // namespace kalmo
