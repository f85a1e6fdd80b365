/*
 * Reads and edits mimeapps.list files, finds a type's default program, and registers this program
 * for a file extension. MimeAppsList keeps a file as raw lines, so changing one key leaves
 * comments, order and other groups as they were. registerAssociation maps the extension to a MIME
 * type, makes sure a desktop entry for the program exists, moves its id to the front of the
 * defaults or added list, and notes in a DesktopRecord what it replaced; unregisterAssociation
 * uses that note to undo the change. associationInfo asks xdg-mime first and falls back to
 * defaultApplication's walk through the list files and caches.
 */
#include "platform/Associations.h"

#include "platform/Applications.h"
#include "platform/DesktopEntry.h"
#include "platform/DesktopRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace kalmo
{

namespace
{

bool isGroupLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

QString groupName(const QString& line)
{
    const QString t = line.trimmed();
    // Drops the brackets: "[X]" gives "X".
    return t.mid(1, t.size() - 2);
}

// The key of an entry line, or an empty text for anything else.
QString entryKey(const QString& line)
{
    const QString t = line.trimmed();
    // Blank lines, comments, group headers and lines starting with '=' have no key.
    if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || isGroupLine(t))
        return {};
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return eq <= 0 ? QString() : t.left(eq).trimmed();
}

QStringList splitIds(const QString& value)
{
    QStringList ids;
    // "a.desktop;;b.desktop;" gives [a.desktop, b.desktop]; items that are only spaces are
    // dropped.
    for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

QString notWritten(const QString& path, const QString& why)
{
    return QStringLiteral("Nie udało się zapisać pliku '%1' (%2) !!!").arg(path, why);
}

QStringList envFolders(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // Unset or empty variables use the fallback: "/usr/local/share:/usr/share" gives two folders.
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

/// The desktop's own answer: xdg-mime asks the desktop's tools where a desktop has them, and
/// otherwise reads the same lists as below plus the caches of the installed entries.
QString xdgMimeDefault(const QString& mimeType)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without the tool the caller falls back to reading the lists itself.
    if (tool.isEmpty())
        return {};
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(tool, { QStringLiteral("query"), QStringLiteral("default"), mimeType });
    // Waits at most ten seconds; a hung query is killed and briefly reaped before giving up.
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    // Only the first output line counts, and it is accepted only as a bare id ending in
    // ".desktop".
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    return id.endsWith(QLatin1String(".desktop")) && !id.contains(QLatin1Char('/')) ? id : QString();
}

/// The first program the caches of installed entries (mimeinfo.cache) name for the type.
QString cachedDefault(const QStringList& dataFolders, const QString& mimeType)
{
    // Folders are tried in order, and within a line the first id whose entry file exists wins.
    const QString key = mimeType + QLatin1Char('=');
    for (const QString& d : dataFolders) {
        QFile f(d + QStringLiteral("/applications/mimeinfo.cache"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (!line.startsWith(key))
                continue;
            for (const QString& id : line.mid(key.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!desktopEntryPath(id).isEmpty())
                    return id;
        }
    }
    return {};
}

} // namespace

MimeAppsList MimeAppsList::load(const QString& path)
{
    MimeAppsList list;
    list.m_path = path;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        // A file ending in a newline splits into a trailing empty item, which is removed so save
        // does not add a blank line each time; a missing file gives an empty list that save will
        // create.
        list.m_lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!list.m_lines.isEmpty() && list.m_lines.constLast().isEmpty())
            list.m_lines.removeLast();
    }
    return list;
}

QStringList MimeAppsList::entries(const QString& group, const QString& mimeType) const
{
    bool inGroup = false;
    for (const QString& line : m_lines) {
        if (isGroupLine(line)) {
            // The flag is reset at every header, so a group that appears twice is searched in both
            // places.
            inGroup = groupName(line) == group;
            continue;
        }
        if (inGroup && entryKey(line) == mimeType)
            return splitIds(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    }
    return {};
}

void MimeAppsList::setEntries(const QString& group, const QString& mimeType, const QStringList& ids)
{
    // Example: ids [a, b] give "text/plain=a;b;".
    const QString newLine = mimeType + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
    qsizetype groupAt = -1;
    qsizetype lastEntry = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        if (isGroupLine(line)) {
            // Only the first section with the group's name is edited; the next header ends the
            // search.
            if (groupAt >= 0)
                break;
            if (groupName(line) == group)
                groupAt = lastEntry = i;
            continue;
        }
        if (groupAt < 0)
            continue;
        if (entryKey(line) == mimeType) {
            // An empty list deletes the key instead of writing "type=;".
            if (ids.isEmpty())
                m_lines.removeAt(i);
            else
                m_lines[i] = newLine;
            return;
        }
        // Blank lines are not counted, so a new key goes after the group's last entry and before
        // any blank separator.
        if (!line.trimmed().isEmpty())
            lastEntry = i;
    }
    if (ids.isEmpty())
        return;
    if (groupAt < 0) {
        // A missing group is appended at the end, after a blank line when the file does not
        // already end with one.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + group + QLatin1Char(']') << newLine;
        return;
    }
    m_lines.insert(lastEntry + 1, newLine);
}

bool MimeAppsList::save(QString* error) const
{
    // The result is not checked; a folder that cannot be made shows up as an open or commit
    // failure below.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    const QByteArray bytes
        = m_lines.isEmpty() ? QByteArray() : (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // The old file stays in place unless every byte is written and the commit succeeds.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = notWritten(m_path, f.errorString());
    return false;
}

QString userMimeAppsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

QString mimeTypeForExtension(const QString& extension)
{
    if (extension.isEmpty())
        return {};
    const QMimeType type
        = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QString();
}

QStringList recognisedExtensions(const QString& maskEntry)
{
    const qsizetype open = maskEntry.indexOf(QLatin1Char('('));
    const qsizetype close = maskEntry.indexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return {};
    // Example: "(*.htm;*.html;)" gives "htm;html;", then [htm, html, ""], and the empty last piece
    // is dropped.
    QString masks = maskEntry.mid(open + 1, close - open - 1);
    masks.remove(QLatin1Char('.')).remove(QLatin1Char('*'));
    const QStringList pieces = masks.split(QLatin1Char(';'));
    QStringList out;
    // The last piece is followed by no ";" and so is not taken.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString& p = pieces.at(i);
        if (!p.isEmpty() && !out.contains(p, Qt::CaseInsensitive))
            out << p;
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

QString programExecLine(const QString& executable)
{
    // Quoted whenever the path holds a reserved character. A plain path stays bare: xdg-mime's
    // own lookup takes the first word of Exec literally and would not find a quoted program.
    QString line = quoteExecArgument(executable);
    // The value's own escapes are undone before the quoting: a backslash is written twice more,
    // and a percent sign that is no field code is doubled.
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    line.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The field code is added after escaping so it keeps its single percent sign.
    return line + QStringLiteral(" %f");
}

QString installedDesktopEntry(const QString& executable)
{
    const QFileInfo exe(executable);
    // For /usr/bin/prog this looks in /usr/share/applications; canonicalPath is empty when that
    // folder does not exist.
    const QString folder = QDir(exe.absolutePath() + QStringLiteral("/../share/applications")).canonicalPath();
    if (folder.isEmpty() || !QFileInfo(folder + QLatin1Char('/') + kProgramDesktopId).isFile())
        return {};
    // The installed entry counts only if its folder is one the desktop searches, compared by
    // canonical path.
    for (const QString& known : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        if (QDir(known).canonicalPath() == folder)
            return folder + QLatin1Char('/') + kProgramDesktopId;
    return {};
}

QString ensureProgramDesktopEntry(const QString& executable)
{
    const QString installed = installedDesktopEntry(executable);
    if (!installed.isEmpty())
        return installed;
    // Otherwise an entry is written; callers treat an empty path as failure.
    return writeProgramDesktopEntry(executable);
}

QString desktopEntryPath(const QString& desktopId)
{
    // Ids containing a slash are refused, so a lookup cannot leave the application folders.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return {};
    QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    // "vendor-name.desktop" may stand for vendor/name.desktop.
    for (qsizetype dash = desktopId.indexOf(QLatin1Char('-')); found.isEmpty() && dash > 0;
         dash = desktopId.indexOf(QLatin1Char('-'), dash + 1)) {
        QString relative = desktopId;
        relative[int(dash)] = QLatin1Char('/');
        found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, relative);
    }
    return found;
}

QString defaultApplication(const QString& mimeType)
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Order of precedence: user config, XDG_CONFIG_DIRS, each data folder's mimeapps.list, then
    // their defaults.list files, and finally the caches.
    QStringList files { configHome + QStringLiteral("/mimeapps.list") };
    for (const QString& d : envFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        files << d + QStringLiteral("/mimeapps.list");
    QStringList dataFolders { dataHome };
    dataFolders << envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& d : dataFolders)
        files << d + QStringLiteral("/applications/mimeapps.list");
    for (const QString& d : dataFolders)
        files << d + QStringLiteral("/applications/defaults.list");
    for (const QString& file : files) {
        const MimeAppsList list = MimeAppsList::load(file);
        // An id whose entry cannot be found is skipped, and the next one or the next file is
        // tried.
        for (const QString& id : list.entries(MimeAppsList::kDefaults, mimeType))
            if (!desktopEntryPath(id).isEmpty())
                return id;
    }
    return cachedDefault(dataFolders, mimeType);
}

AssociationOutcome registerAssociation(const QString& extension, AssociationAction action, const QString& executable)
{
    const QString mime = mimeTypeForExtension(extension);
    if (mime.isEmpty())
        return { false, QStringLiteral("Baza typów plików nie zna rozszerzenia '%1' !!!").arg(extension) };
    if (ensureProgramDesktopEntry(executable).isEmpty())
        return { false,
            notWritten(
                userApplicationsFolder() + QLatin1Char('/') + kProgramDesktopId, QStringLiteral("brak dostępu")) };
    MimeAppsList list = MimeAppsList::load(userMimeAppsPath());
    DesktopRecord record = DesktopRecord::load();
    // Open edits the defaults group; any other action edits the added group.
    const QString group = action == AssociationAction::Open ? MimeAppsList::kDefaults : MimeAppsList::kAdded;
    QStringList ids = list.entries(group, mime);
    if (action == AssociationAction::Open) {
        if (ids.value(0) == kProgramDesktopId)
            return {}; // ours already, by this program's earlier registration or the user's hand
        // The previous default is noted only once, so registering again after another program took
        // over still restores the original.
        if (!record.replacedDefault(mime))
            record.recordDefault(mime, ids);
    } else {
        if (ids.contains(kProgramDesktopId))
            return {};
        record.recordAddedAssociation(mime);
    }
    ids.removeAll(kProgramDesktopId);
    // Example: [a, ours, b] becomes [ours, a, b].
    ids.prepend(kProgramDesktopId);
    list.setEntries(group, mime, ids);
    // The record first: a default replaced without a note of the previous one could not be undone.
    QString error;
    if (!record.save(&error))
        return { false, notWritten(record.path(), error) };
    // The list's error already names the file.
    if (!list.save(&error))
        return { false, error };
    return {};
}

AssociationOutcome unregisterAssociation(const QString& extension, AssociationAction action)
{
    const QString mime = mimeTypeForExtension(extension);
    // An unknown extension has nothing to undo and counts as success.
    if (mime.isEmpty())
        return {};
    MimeAppsList list = MimeAppsList::load(userMimeAppsPath());
    DesktopRecord record = DesktopRecord::load();
    if (action == AssociationAction::Open) {
        const std::optional<QStringList> previous = record.replacedDefault(mime);
        // Without a note there is nothing known to restore, so the list stays as it is.
        if (!previous)
            return {};
        // Another program made default since then keeps its place.
        if (list.entries(MimeAppsList::kDefaults, mime).value(0) == kProgramDesktopId)
            list.setEntries(MimeAppsList::kDefaults, mime, *previous);
        // The note is dropped even when another program now holds the default.
        record.forgetDefault(mime);
    } else {
        if (!record.addedAssociation(mime))
            return {};
        // Only this program's id is removed; if none remain, setEntries deletes the key.
        QStringList ids = list.entries(MimeAppsList::kAdded, mime);
        ids.removeAll(kProgramDesktopId);
        list.setEntries(MimeAppsList::kAdded, mime, ids);
        record.forgetAddedAssociation(mime);
    }
    QString error;
    // The list is saved before the record, so when the list cannot be written the note stays and
    // the undo can be tried again.
    if (!list.save(&error))
        return { false, error };
    if (!record.save(&error))
        return { false, notWritten(record.path(), error) };
    return {};
}

bool isRegistered(const QString& extension, AssociationAction action)
{
    const QString mime = mimeTypeForExtension(extension);
    if (mime.isEmpty())
        return false;
    const DesktopRecord record = DesktopRecord::load();
    const MimeAppsList list = MimeAppsList::load(userMimeAppsPath());
    // Both must hold: the record's note and the list as it is now, so a default taken over by
    // another program reads as not registered.
    if (action == AssociationAction::Open)
        return record.replacedDefault(mime)
            && list.entries(MimeAppsList::kDefaults, mime).value(0) == kProgramDesktopId;
    return record.addedAssociation(mime) && list.entries(MimeAppsList::kAdded, mime).contains(kProgramDesktopId);
}

AssociationInfo associationInfo(const QString& extension)
{
    AssociationInfo info;
    info.extension = extension;
    const QMimeType type
        = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return info;
    info.mimeType = type.name();
    info.typeName = type.comment();
    info.iconName = type.iconName();
    // The page shows what the desktop itself answers; the lists are read only without xdg-mime.
    info.defaultId = xdgMimeDefault(info.mimeType);
    if (info.defaultId.isEmpty())
        info.defaultId = defaultApplication(info.mimeType);
    ApplicationEntry entry;
    // An id with no entry file, or whose Exec takes no file, leaves the name, program and icon
    // empty.
    if (!info.defaultId.isEmpty() && readApplicationEntry(desktopEntryPath(info.defaultId), entry)) {
        info.defaultName = entry.name;
        info.defaultProgram = entry.executable;
        info.defaultIcon = entry.icon;
    }
    return info;
}

} // namespace kalmo
