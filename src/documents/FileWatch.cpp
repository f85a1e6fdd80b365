/*
 * Keeps a QFileSystemWatcher on the document's file and on its folder, and compares the disk with
 * two identities. m_known is the file as last read or written and decides state(); m_lastSeen is
 * the last identity an event reported and filters folder events. watch() must come first;
 * setKnown() follows each of our own writes.
 */
#include "documents/FileWatch.h"

#include <QFileInfo>

namespace kalmo {

FileWatch::FileWatch(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::onEvent);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::onEvent);
}

void FileWatch::watch(const QString& path, const FileIdentity& known)
{
    // Every earlier path is dropped so only the current file and its folder stay watched.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_path = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    m_known = known;
    // Resetting m_lastSeen makes the first event compare against the file as known.
    m_lastSeen = known;
    if (m_path.isEmpty())
        return;
    // The folder watch reports deletion, re-creation and renames into place, which a watch on the
    // file alone would lose.
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    rearm();
}

void FileWatch::setKnown(const FileIdentity& known)
{
    m_known = known;
    m_lastSeen = known;
    rearm();
}

FileWatch::State FileWatch::state() const
{
    if (m_path.isEmpty())
        return State::Unchanged;
    const FileIdentity now = fileIdentity(m_path);
    if (!now.exists)
        return m_known.exists ? State::Deleted : State::Unchanged;
    return now == m_known ? State::Unchanged : State::Changed;
}

void FileWatch::rearm()
{
    // A replaced or re-created file is a new inode the old watch does not follow.
    if (m_path.isEmpty())
        return;
    if (m_watcher.files().contains(m_path))
        m_watcher.removePath(m_path);
    // A missing file cannot be watched; the folder watch re-arms it once it appears.
    if (QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

void FileWatch::onEvent()
{
    if (m_path.isEmpty())
        return;
    const FileIdentity now = fileIdentity(m_path);
    // A new inode or a change in existence means the file watch points at the wrong file or none,
    // so it is re-armed before comparing.
    if (now.inode != m_lastSeen.inode || now.exists != m_lastSeen.exists)
        rearm();
    // The folder reports every change of its other files too: only ours counts.
    if (now == m_lastSeen)
        return;
    m_lastSeen = now;
    Q_EMIT changed();
}

}  // namespace kalmo
