#pragma once
// The private XDG world of a test process, made empty again for each test: mimeapps.list, the
// applications folders, the desktop record. `xdgMimeDefault` asks Debian's xdg-mime the way a
// desktop without a session of its own does.

#include "platform/Associations.h"
#include "platform/DesktopRecord.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kalmo::test
{

inline void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

inline QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A desktop entry of another program in the user's applications folder.
inline void installForeignApplication(const QString& id)
{
    writeText(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QLatin1Char('/') + id,
        "[Desktop Entry]\nType=Application\nName=Foreign\nExec=/bin/true %f\n");
}

inline QString xdgMimeDefault(const QString& mimeType)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
             "XDG_SESSION_DESKTOP" })
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), makeTempDir(QStringLiteral("no-system-config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), mimeType });
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class DesktopWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(userMimeAppsPath().startsWith(worldRoot()));
        ASSERT_TRUE(DesktopRecord::defaultPath().startsWith(worldRoot()));
        QFile::remove(userMimeAppsPath());
        QFile::remove(DesktopRecord::defaultPath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)).removeRecursively();
        executable = makeTempDir(QStringLiteral("prefix")) + QStringLiteral("/bin/kalmo");
        writeText(executable, "#!/bin/sh\n");
        QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QByteArray mimeApps() const { return readText(userMimeAppsPath()); }

    QString executable;
};

} // namespace kalmo::test
