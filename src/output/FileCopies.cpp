/*
 * Copies files into folders, finds a writable removable volume, and writes desktop link entries. A
 * copy goes to a hidden temporary file in the target folder, is synced, and is then renamed over
 * the target, so the target is either the old file or the whole new one. Removable volumes are
 * found by matching each mounted /dev device to its sysfs block entry and reading the removable
 * flag. Every operation reports a CopyResult with an errno value and its text from
 * systemErrorText.
 */
#include "output/FileCopies.h"

#include "documents/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace kalmo::filecopies
{

namespace
{

CopyResult failure(int error)
{
    return { false, error, systemErrorText(error) };
}

bool removableFlag(const QString& dir)
{
    QFile f(dir + QStringLiteral("/removable"));
    // The flag counts only when the file can be read and holds "1" once blanks are trimmed; a
    // missing file means not removable.
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

/// Escapes a desktop entry's string value.
QString entryString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Escapes backslash, newline, CR and tab, and turns other control characters into a
            // space, so a value always stays on its entry's one line: "a\tb" becomes "a\\tb".
            out += c.unicode() < 0x20 ? QChar(u' ') : c;
        }
    }
    return out;
}

} // namespace

QString targetPath(const QString& source, const QString& folder)
{
    return QDir(folder).filePath(QFileInfo(source).fileName());
}

CopyResult copyIntoFolder(const QString& source, const QString& folder)
{
    const QString target = targetPath(source, folder);
    const QFileInfo targetInfo(target);
    // A target that resolves to the source itself is reported as success without copying. A
    // symlink target is left out of this check, so the rename replaces the link.
    if (targetInfo.exists() && !targetInfo.isSymLink()
        && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return {};
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failure(errno ? errno : EIO);
    // The temporary file sits in the target folder so that the rename stays on one filesystem.
    // Early returns leave auto-removal on, so the partial copy is deleted.
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".%1.kalmo-XXXXXX").arg(QFileInfo(source).fileName())));
    if (!out.open())
        return failure(errno ? errno : EACCES);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return failure(EIO);
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return failure(errno ? errno : EIO);
    }
    // The data is flushed and synced before the rename, so the target name never points at
    // unwritten data.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return failure(errno ? errno : EIO);
    out.setPermissions(in.permissions());
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return failure(errno);
    // After the rename the temporary name no longer exists, so auto-removal is turned off.
    out.setAutoRemove(false);
    // The rename is only durable once the folder is synced.
    if (QFile dir(folder); dir.open(QIODevice::ReadOnly))
        ::fsync(dir.handle());
    return {};
}

QString firstRemovableVolume(const QList<Volume>& volumes, const QString& sysClassBlock)
{
    for (const Volume& v : volumes) {
        // Skips volumes that are not ready, are read-only, or whose device is not under /dev, such
        // as network or virtual mounts.
        if (!v.ready || v.readOnly || !v.device.startsWith(QLatin1String("/dev/")))
            continue;
        // For example, /dev/sdb1 maps to sysClassBlock + "/sdb1". The sysfs root is a parameter,
        // so another tree can be passed in.
        const QString entry = sysClassBlock + QLatin1Char('/') + QFileInfo(v.device).fileName();
        if (!QFileInfo::exists(entry))
            continue;
        // A partition carries no flag of its own: its disk, one folder up, does.
        if (removableFlag(entry) || removableFlag(QFileInfo(QFileInfo(entry).canonicalFilePath()).path()))
            return v.root;
    }
    return {};
}

QString firstRemovableVolume()
{
    QList<Volume> volumes;
    const auto mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& s : mounted)
        volumes.push_back(
            { s.rootPath(), QString::fromLocal8Bit(s.device()), s.isReady() && s.isValid(), s.isReadOnly() });
    // Returns the root of the first match in QStorageInfo's order, or an empty string when no
    // volume matches.
    return firstRemovableVolume(volumes, QStringLiteral("/sys/class/block"));
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString linkPath(const QString& file, const QString& folder)
{
    // For example, "report.txt" gives "report.txt.desktop" in the folder.
    return QDir(folder).filePath(QFileInfo(file).fileName() + QStringLiteral(".desktop"));
}

QByteArray linkEntry(const QString& file)
{
    const QFileInfo info(file);
    QString entry = QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Link\n");
    entry += QStringLiteral("Name=%1\n").arg(entryString(info.fileName()));
    // toEncoded percent-encodes spaces and non-ASCII characters, so reading it as Latin-1 loses
    // nothing.
    entry += QStringLiteral("URL=%1\n")
                 .arg(QString::fromLatin1(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded()));
    entry += QStringLiteral("Icon=text-x-generic\n");
    return entry.toUtf8();
}

CopyResult writeLink(const QString& file, const QString& folder)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return failure(errno ? errno : EACCES);
    const SaveResult r = saveFileAtomically(linkPath(file, folder), linkEntry(file));
    if (!r.ok)
        return failure(r.error);
    return {};
}

} // namespace kalmo::filecopies
