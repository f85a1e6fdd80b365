/*
 * Keeps the DesktopRecord as one JSON object with the keys "defaults", "added" and "files". load
 * fills the three members, the record and forget methods change only memory, and save writes all
 * three back. A change lasts only when the caller loads, changes and then saves.
 */
#include "platform/DesktopRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace kalmo
{

QString DesktopRecord::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kalmo/desktop-record.json");
}

DesktopRecord DesktopRecord::load(const QString& path)
{
    DesktopRecord r;
    r.m_path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Bad JSON or a top level that is not an object gives an empty object, so every member stays
    // empty.
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    r.m_defaults = root.value(QStringLiteral("defaults")).toObject();
    r.m_added = root.value(QStringLiteral("added")).toObject();
    // Entries that are not strings are skipped.
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray())
        if (v.isString())
            r.m_files << v.toString();
    return r;
}

bool DesktopRecord::save(QString* error) const
{
    QJsonObject root;
    root.insert(QStringLiteral("defaults"), m_defaults);
    root.insert(QStringLiteral("added"), m_added);
    root.insert(QStringLiteral("files"), QJsonArray::fromStringList(m_files));
    // The folder is created on the first save; if that fails, open fails next and the error is
    // reported.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    // The file is replaced only when open, write and commit all succeed; otherwise the old record
    // stays on disk.
    if (f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(root).toJson()) >= 0 && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

// A key holding an empty array gives an empty list (there was no earlier default), which differs
// from nullopt (the program never made itself the default).
std::optional<QStringList> DesktopRecord::replacedDefault(const QString& mimeType) const
{
    const auto it = m_defaults.constFind(mimeType);
    if (it == m_defaults.constEnd())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue& v : it->toArray())
        ids << v.toString();
    return ids;
}

void DesktopRecord::recordDefault(const QString& mimeType, const QStringList& previous)
{
    // insert overwrites, so recording the same type again replaces the earlier list.
    m_defaults.insert(mimeType, QJsonArray::fromStringList(previous));
}

void DesktopRecord::forgetDefault(const QString& mimeType)
{
    m_defaults.remove(mimeType);
}

bool DesktopRecord::addedAssociation(const QString& mimeType) const
{
    return m_added.contains(mimeType);
}

void DesktopRecord::recordAddedAssociation(const QString& mimeType)
{
    m_added.insert(mimeType, true);
}

void DesktopRecord::forgetAddedAssociation(const QString& mimeType)
{
    m_added.remove(mimeType);
}

bool DesktopRecord::wroteFile(const QString& path) const
{
    return m_files.contains(path);
}

void DesktopRecord::recordFile(const QString& path)
{
    // A path is kept once, however often it is recorded.
    if (!m_files.contains(path))
        m_files << path;
}

void DesktopRecord::forgetFile(const QString& path)
{
    m_files.removeAll(path);
}

} // namespace kalmo
