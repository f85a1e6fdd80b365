#include "documents/AtomicSave.h"

#include "documents/SmallFileSystem.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kalmo {
namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Nothing but the named files is left in the folder (no temporary or backup files).
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(AtomicSave, ReplacesAFileKeepingItsModeAndLeavesNoTemporaryFiles)
{
    const QString dir = test::makeTempDir();
    const QString path = dir + QStringLiteral("/a.txt");
    writeFile(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const SaveResult r = saveFileAtomically(path, "new contents");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(readFile(path), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.txt")});

    EXPECT_TRUE(saveFileAtomically(dir + QStringLiteral("/b.txt"), "created").ok);
    EXPECT_EQ(readFile(dir + QStringLiteral("/b.txt")), "created");
}

TEST(AtomicSave, SymbolicLinkStaysALinkAndItsTargetIsWritten)
{
    const QString dir = test::makeTempDir();
    QDir().mkpath(dir + QStringLiteral("/real"));
    const QString target = dir + QStringLiteral("/real/t.txt");
    const QString link = dir + QStringLiteral("/link.txt");
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(QStringLiteral("real/t.txt"), link));
    EXPECT_TRUE(saveFileAtomically(link, "through the link").ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), "through the link");
    EXPECT_EQ(entries(dir + QStringLiteral("/real")), QStringList{QStringLiteral("t.txt")});
}

TEST(AtomicSave, HardLinkedFileIsWrittenInPlaceForEveryName)
{
    const QString dir = test::makeTempDir();
    const QString a = dir + QStringLiteral("/a.txt");
    const QString b = dir + QStringLiteral("/b.txt");
    writeFile(a, "old contents, longer than the new");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    EXPECT_TRUE(saveFileAtomically(a, "new").ok);
    EXPECT_EQ(readFile(a), "new");
    EXPECT_EQ(readFile(b), "new");
    struct stat sa {}, sb {};
    ::stat(QFile::encodeName(a).constData(), &sa);
    ::stat(QFile::encodeName(b).constData(), &sb);
    EXPECT_EQ(sa.st_ino, sb.st_ino);
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST(AtomicSave, FullFileSystemKeepsTheOldFile)
{
    test::SmallFileSystem fs(test::makeTempDir(), 64);
    if (!fs.mounted())
        GTEST_SKIP() << fs.reason().toStdString();
    const QString path = fs.path() + QStringLiteral("/doc.txt");
    const QByteArray old(10000, 'o');
    writeFile(path, old);
    fs.fill();
    const SaveResult r = saveFileAtomically(path, QByteArray(40000, 'n'));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(entries(fs.path()), QStringList({QStringLiteral("doc.txt"), QStringLiteral("filler")}));

    // A hard-linked file on a full disk is written in place: the old contents come back.
    const QString second = fs.path() + QStringLiteral("/second.txt");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    const SaveResult inPlace = saveFileAtomically(path, QByteArray(40000, 'n'));
    EXPECT_FALSE(inPlace.ok);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(readFile(second), old);
}

TEST(AtomicSave, ReadOnlyFolderOrFileSystem)
{
    const QString parent = test::makeTempDir();
    if (::geteuid() == 0) {
        // Root passes permission checks, so a read-only file system stands in for the folder.
        test::SmallFileSystem fs(parent, 64);
        if (!fs.mounted())
            GTEST_SKIP() << fs.reason().toStdString();
        const QString path = fs.path() + QStringLiteral("/doc.txt");
        writeFile(path, "kept");
        ASSERT_TRUE(fs.remountReadOnly());
        const SaveResult r = saveFileAtomically(path, "new");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, EROFS);
        EXPECT_EQ(readFile(path), "kept");
        EXPECT_FALSE(saveFileAtomically(fs.path() + QStringLiteral("/new.txt"), "x").ok);
        return;
    }
    const QString dir = parent + QStringLiteral("/ro");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/doc.txt");
    writeFile(path, "old");
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    // The folder takes no new files, but the writable file itself can still be rewritten.
    EXPECT_TRUE(saveFileAtomically(path, "new").ok);
    EXPECT_EQ(readFile(path), "new");
    const SaveResult created = saveFileAtomically(dir + QStringLiteral("/other.txt"), "x");
    EXPECT_FALSE(created.ok);
    EXPECT_EQ(created.error, EACCES);
    ::chmod(QFile::encodeName(dir).constData(), 0755);
}

TEST(AtomicSave, FolderInsteadOfFileIsAnError)
{
    const QString dir = test::makeTempDir();
    const SaveResult r = saveFileAtomically(dir, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error, 0);
    EXPECT_FALSE(saveFileAtomically(dir + QStringLiteral("/missing/folder/a.txt"), "x").ok);
}

}  // namespace
}  // namespace kalmo
