/*
 * Resolves data paths against two roots. The shipped root is found beside the executable, under
 * ../share/kalmo, or at a built-in source folder, and the other is the per-user root. Reads fall
 * back from the user root to the shipped one, while writes always go to the user root.
 */
#include "core/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kalmo::DataPaths {

namespace {
bool looksLikeDataRoot(const QString& dir)
{
    return QDir(dir).exists(QStringLiteral("Clip Library")) || QDir(dir).exists(QStringLiteral("Figlet Fonts")) ||
           QDir(dir).exists(QStringLiteral("syntax"));
}
}  // namespace

QString shippedRoot()
{
    // Without an application object there is no executable folder to ask, so the search goes
    // straight to the built-in path.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!appDir.isEmpty()) {
        if (looksLikeDataRoot(appDir))
            return appDir;
        const QString installed = QDir(appDir).absoluteFilePath(QStringLiteral("../share/kalmo"));
        if (looksLikeDataRoot(installed))
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(KALMO_SOURCE_DATA_DIR);
}

QString userRoot()
{
    const QByteArray env = qgetenv("KALMO_DATA");
    // An empty KALMO_DATA counts as unset.
    if (!env.isEmpty())
        return QFile::decodeName(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kalmo");
}

QString readPath(const QString& relative)
{
    const QString user = QDir(userRoot()).filePath(relative);
    if (QFileInfo::exists(user))
        return user;
    return QDir(shippedRoot()).filePath(relative);
}

QString writePath(const QString& relative)
{
    const QString user = QDir(userRoot()).filePath(relative);
    QDir().mkpath(QFileInfo(user).absolutePath());
    if (!QFileInfo::exists(user)) {
        const QString shipped = QDir(shippedRoot()).filePath(relative);
        // Only a shipped file is seeded, never a folder. The owner is then given write permission
        // in case the copy came out read-only.
        if (QFileInfo(shipped).isFile()) {
            QFile::copy(shipped, user);
            QFile::setPermissions(user, QFile::permissions(user) | QFileDevice::WriteOwner);
        }
    }
    return user;
}

}  // namespace kalmo::DataPaths
