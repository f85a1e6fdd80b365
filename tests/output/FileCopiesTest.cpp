/*
 * Checks the filecopies functions against real temporary folders. copyIntoFolder must replace a
 * same-named target whole, carry over the source's permissions, leave no stray file, replace a
 * link instead of writing through it, and report failures without touching the old target.
 * firstRemovableVolume must pick the first writable volume whose block device is flagged removable
 * in a fake sysfs tree. writeLink must write a Link desktop entry named after the file. The read
 * helper returns a marker for a missing file, so a missing file shows up as a readable mismatch.
 */
#include "output/FileCopies.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kalmo::test
{
namespace
{

// Creates or truncates path and writes bytes into it. A failed ASSERT only returns from this
// helper, so the calling test carries on after it.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the whole file, or the literal marker when it cannot be opened, so a comparison against
// expected contents fails with a telling value rather than an empty array.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(FileCopies, ACopyReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
    const QString from = makeTempDir(QStringLiteral("from")), to = makeTempDir(QStringLiteral("to"));
    QByteArray bytes;
    // The size is 3 MiB plus 7 bytes, so a copy done in fixed-size blocks ends on a partial block
    // and a dropped tail is caught. The value i*31 cast to char gives a varying, non-constant
    // pattern.
    for (int i = 0; i < 3 * 1024 * 1024 + 7; ++i)
        bytes.append(char(i * 31));
    write(from + QStringLiteral("/Notatki.TXT"), bytes);
    // Owner read/write plus group read drops read for others, unlike a fresh file's usual mode. A
    // matching mode in the target below therefore shows the permissions were carried over.
    QFile::setPermissions(
        from + QStringLiteral("/Notatki.TXT"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // An existing target with other contents must be replaced, not refused or kept.
    write(to + QStringLiteral("/Notatki.TXT"), "old");
    const auto r = filecopies::copyIntoFolder(from + QStringLiteral("/Notatki.TXT"), to);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(read(to + QStringLiteral("/Notatki.TXT")), bytes);
    EXPECT_EQ(QFileInfo(to + QStringLiteral("/Notatki.TXT")).permissions(),
        QFileInfo(from + QStringLiteral("/Notatki.TXT")).permissions());
    // Hidden files are listed too, so a leftover dot-named temporary would show. Only the target's
    // own name may remain.
    EXPECT_EQ(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Notatki.TXT") });
    // Onto itself: nothing changes.
    EXPECT_TRUE(filecopies::copyIntoFolder(from + QStringLiteral("/Notatki.TXT"), from).ok);
    // Copying a file into its own folder must succeed without truncating it; all 3 MiB plus 7
    // bytes must still be there.
    EXPECT_EQ(read(from + QStringLiteral("/Notatki.TXT")), bytes);
}

TEST(FileCopies, ALinkInTheTargetIsReplacedNotWrittenThrough)
{
    const QString from = makeTempDir(QStringLiteral("from")), to = makeTempDir(QStringLiteral("to"));
    const QString outside = makeTempDir(QStringLiteral("outside")) + QStringLiteral("/keep.txt");
    write(outside, "keep me");
    write(from + QStringLiteral("/a.txt"), "new");
    // The target name is a symbolic link to keep.txt in a third folder. A copy that opened this
    // name for writing would follow the link and overwrite keep.txt.
    ASSERT_TRUE(QFile::link(outside, to + QStringLiteral("/a.txt")));
    ASSERT_TRUE(filecopies::copyIntoFolder(from + QStringLiteral("/a.txt"), to).ok);
    EXPECT_EQ(read(outside), QByteArray("keep me"));
    // The link itself is gone, replaced by a regular file that holds the new bytes.
    EXPECT_FALSE(QFileInfo(to + QStringLiteral("/a.txt")).isSymLink());
    EXPECT_EQ(read(to + QStringLiteral("/a.txt")), QByteArray("new"));
}

TEST(FileCopies, FailuresAreReportedAndLeaveTheTargetAlone)
{
    const QString from = makeTempDir(QStringLiteral("from")), to = makeTempDir(QStringLiteral("to"));
    write(from + QStringLiteral("/a.txt"), "new");
    write(to + QStringLiteral("/a.txt"), "old");
    // A missing source and a missing destination folder both fail, and neither touches the
    // existing a.txt.
    EXPECT_FALSE(filecopies::copyIntoFolder(from + QStringLiteral("/missing.txt"), to).ok);
    EXPECT_FALSE(
        filecopies::copyIntoFolder(from + QStringLiteral("/a.txt"), to + QStringLiteral("/no-such-folder")).ok);
    // Root ignores directory permissions, so the read-only-folder case is only checked for an
    // ordinary user.
    if (::geteuid() != 0) {
        // Read and search only: files in the folder stay readable, but no entry can be created,
        // removed or renamed in it.
        ASSERT_TRUE(QFile::setPermissions(to, QFile::ReadOwner | QFile::ExeOwner));
        const auto r = filecopies::copyIntoFolder(from + QStringLiteral("/a.txt"), to);
        // Write permission is restored before the checks, so the folder is writable again whatever
        // the result.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.isEmpty());
    }
    // After all three failures, the old target still holds its old contents.
    EXPECT_EQ(read(to + QStringLiteral("/a.txt")), QByteArray("old"));
}

TEST(FileCopies, TheFirstRemovableWritableVolumeStandsForTheFloppy)
{
    // A fake /sys/class/block: sda fixed, sdb removable with a partition, sdc removable whole.
    const QString sys = makeTempDir(QStringLiteral("sys"));
    // sda and sdb are whole disks under devices/, each with one partition folder. Their removable
    // flags sit at disk level, one folder above the partition.
    QDir(sys).mkpath(QStringLiteral("devices/sda/sda1"));
    QDir(sys).mkpath(QStringLiteral("devices/sdb/sdb1"));
    QDir(sys).mkpath(QStringLiteral("block/sdc"));
    write(sys + QStringLiteral("/devices/sda/removable"), "0\n");
    write(sys + QStringLiteral("/devices/sdb/removable"), "1\n");
    write(sys + QStringLiteral("/block/sdc/removable"), "1\n");
    QDir(sys).mkpath(QStringLiteral("block"));
    // block/sda1 and block/sdb1 are links into the partition folders, while sdc is a plain folder
    // with its own flag. The lookup must therefore resolve a partition link and read the flag one
    // level up.
    QFile::link(sys + QStringLiteral("/devices/sda/sda1"), sys + QStringLiteral("/block/sda1"));
    QFile::link(sys + QStringLiteral("/devices/sdb/sdb1"), sys + QStringLiteral("/block/sdb1"));
    const QString block = sys + QStringLiteral("/block");
    using filecopies::Volume;
    const Volume root { QStringLiteral("/"), QStringLiteral("/dev/sda1") };
    const Volume stick { QStringLiteral("/media/u/STICK"), QStringLiteral("/dev/sdb1") };
    const Volume card { QStringLiteral("/media/u/CARD"), QStringLiteral("/dev/sdc") };
    // tmpfs names no /dev device, so it has no block entry and must be skipped.
    const Volume tmpfs { QStringLiteral("/tmp"), QStringLiteral("tmpfs") };
    Volume lockedStick = stick;
    lockedStick.readOnly = true;
    // root sits on the fixed sda and tmpfs has no device. The stick is the first removable
    // writable volume in list order, ahead of the card.
    EXPECT_EQ(filecopies::firstRemovableVolume({ root, tmpfs, stick, card }, block), QStringLiteral("/media/u/STICK"));
    // A read-only stick is passed over, so the whole-disk card is chosen.
    EXPECT_EQ(filecopies::firstRemovableVolume({ root, lockedStick, card }, block), QStringLiteral("/media/u/CARD"));
    // With no candidate at all, the result is an empty string.
    EXPECT_EQ(filecopies::firstRemovableVolume({ root, tmpfs }, block), QString());
}

TEST(FileCopies, TheDesktopLinkIsALinkEntryNamedAfterTheFile)
{
    const QString desktop = makeTempDir(QStringLiteral("desk")) + QStringLiteral("/Pulpit"); // made on the way
    const QString file = makeTempDir(QStringLiteral("docs")) + QStringLiteral("/notatki ż.txt");
    write(file, "x");
    ASSERT_TRUE(filecopies::writeLink(file, desktop).ok);
    // The link name is the file's full name, extension included, plus .desktop. The space and the
    // Polish letter are kept.
    const QString link = desktop + QStringLiteral("/notatki ż.txt.desktop");
    EXPECT_EQ(filecopies::linkPath(file, desktop), link);
    const QString entry = QString::fromUtf8(read(link));
    EXPECT_TRUE(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QLatin1String("\nType=Link\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=notatki ż.txt\n")));
    EXPECT_TRUE(entry.contains(
        QLatin1String("\nURL=file://") + QUrl::fromLocalFile(file).toEncoded().mid(7) + QLatin1Char('\n')));
    // Written again, it is replaced.
    write(link, "old");
    // Writing again over an existing file must succeed and replace it, rather than fail or append.
    ASSERT_TRUE(filecopies::writeLink(file, desktop).ok);
    EXPECT_TRUE(read(link).startsWith("[Desktop Entry]"));
}

} // namespace
} // namespace kalmo::test
