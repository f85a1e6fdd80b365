#pragma once
// Every test process runs in a world of its own: HOME, the XDG folders, the settings store and
// the per-user data folder all point into a temporary folder made at start-up.

#include <QByteArray>
#include <QString>

namespace kalmo::test {

/// Points the environment at a fresh temporary world; called once by the test mains.
void setUpProcessEnvironment();
/// The temporary root of this process.
QString worldRoot();
/// Switches to a new, empty settings store (a new file) and returns its path.
QString freshSettings();
/// Folder of the built executables (kalmo, kalmo-text).
QString binaryDir();
/// A new empty folder inside the world.
QString makeTempDir(const QString& hint = QStringLiteral("dir"));
/// The whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
/// Writes the file whole, making its folder first; a file that cannot be written fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace kalmo::test
