/*
 * Gives each test process a private filesystem world and hands out paths inside it.
 * setUpProcessEnvironment must run first: it creates the temporary root and its subfolders, points
 * HOME, the XDG folders and KALMO_DATA into it, and switches to a first settings file. worldRoot,
 * freshSettings and makeTempDir all read the root it made. One counter is shared by freshSettings
 * and makeTempDir, so within a process no two calls get the same numbered path. readFile and
 * writeFile are whole-file helpers: a failed read gives empty bytes, and a failed write fails the
 * test.
 */
#include "support/TestEnvironment.h"

#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace kalmo::test {

namespace {
// The root is a function-local static, so the QTemporaryDir, and with it the folder, is removed
// when the program exits.
std::unique_ptr<QTemporaryDir>& world()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
// Post-increment hands out 0, 1, 2, …, so the first settings file is settings-0.sqlite.
std::atomic<int> counter{0};
}  // namespace

void setUpProcessEnvironment()
{
    world() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kalmo-test-XXXXXX"));
    const QString root = world()->path();
    // These are the folders that the variables below point at; they must exist before anything
    // uses them.
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime", "kalmo-data"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    // No test reaches the user's session bus (keyring, desktop services); tests that need a bus
    // start a private one and hand it to the child processes they start.
    if (qEnvironmentVariableIsEmpty("KALMO_TEST_CHILD_ROLE"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The XDG base directory specification expects the runtime folder to be accessible only by its
    // owner.
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner);
    qputenv("KALMO_DATA", QFile::encodeName(root + QStringLiteral("/kalmo-data")));
    // This comes last, so the first settings path lies inside the finished world.
    freshSettings();
}

QString worldRoot()
{
    // Precondition: setUpProcessEnvironment has run; until then world() holds no directory.
    return world()->path();
}

QString freshSettings()
{
    // For example, with root /tmp/kalmo-test-abc and the counter at 3, the path is
    // /tmp/kalmo-test-abc/settings-3.sqlite; the file itself is not created here.
    const QString path = QStringLiteral("%1/settings-%2.sqlite").arg(worldRoot()).arg(counter++);
    qputenv("KALMO_SETTINGS", QFile::encodeName(path));
    SettingsStore::resetInstance();
    return path;
}

QString binaryDir()
{
    // KALMO_BUILD_DIR, when set, wins over the folder of the running test binary.
    const QByteArray build = qgetenv("KALMO_BUILD_DIR");
    if (!build.isEmpty())
        return QFile::decodeName(build) + QStringLiteral("/bin");
    return QCoreApplication::applicationDirPath();
}

QString makeTempDir(const QString& hint)
{
    // The two-argument arg fills %1 and %2, and the next arg fills %3: hint "dir" with the counter
    // at 4 gives root/dir-4.
    const QString path = QStringLiteral("%1/%2-%3").arg(worldRoot(), hint).arg(counter++);
    QDir().mkpath(path);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file and an empty file both give empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure; ADD_FAILURE records it and lets the test go on.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

}  // namespace kalmo::test
