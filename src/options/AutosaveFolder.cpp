/*
 * Returns the autosave folder under the generic cache location; only when it is not yet a folder
 * and is made now are its permissions set to the owner alone, and the path comes back even if it
 * could not be made.
 */
#include "options/AutosaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>

namespace kalmo::options
{

QString localTemporaryFolder()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kalmo/autosave");
    if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace kalmo::options
