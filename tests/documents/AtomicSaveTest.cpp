#include "documents/AtomicSave.h"

#include "documents/SmallFileSystem.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using kalmo::test::writeFile;

namespace kalmo {
namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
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
    // The copy of the old contents lived only while the file was written.
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(QFileInfo::exists(inPlaceCopyPlaces(a).at(1)));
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
    // The full folder had no room for the copy of the old contents: it went to the state folder,
    // stays there after the failure, and the message says where.
    EXPECT_EQ(inPlace.keptCopy, inPlaceCopyPlaces(path).at(1));
    EXPECT_EQ(readFile(inPlace.keptCopy), old);
    EXPECT_TRUE(saveErrorMessage(inPlace).endsWith(QStringLiteral("'") + inPlace.keptCopy + QStringLiteral("' !!!")));
    QFile::remove(inPlace.keptCopy);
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

// Runs body in a child process and gives its exit status; a child can drop root or limit file
// sizes without touching the test process.
int inChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(AtomicSave, InPlaceWriteThatFailsPutsTheOldContentsBackAndKeepsTheCopyBesideTheFile)
{
    const QString dir = test::makeTempDir();
    const QString path = dir + QStringLiteral("/linked.txt");
    const QByteArray old(3000, 'o');
    writeFile(path, old);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir + QStringLiteral("/other.txt")).constData()), 0);
    // A file size limit makes the write fail half-way, after the copy was made.
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const SaveResult r = saveFileAtomically(path, QByteArray(20000, 'n'));
        return !r.ok && r.error == EFBIG && r.keptCopy == inPlaceCopyPlaces(path).at(0) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(readFile(inPlaceCopyPlaces(path).at(0)), old);

    // The next save of the file takes the left copy over and removes it once the write is synced.
    EXPECT_TRUE(saveFileAtomically(path, "new").ok);
    EXPECT_EQ(readFile(dir + QStringLiteral("/other.txt")), "new");
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("linked.txt"), QStringLiteral("other.txt")}));

    // A copy of other contents than the file's (a write killed half-way left the file broken) may
    // be the only whole version: it is set aside for the user, and a fresh copy is made.
    writeFile(inPlaceCopyPlaces(path).at(0), "the last whole version");
    EXPECT_TRUE(saveFileAtomically(path, "newer").ok);
    EXPECT_EQ(readFile(path), "newer");
    const QStringList left = entries(dir);
    ASSERT_EQ(left.size(), 3) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.first().startsWith(QStringLiteral(".linked.txt.kalmo-copy-")));
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + left.first()), "the last whole version");
}

TEST(AtomicSave, FolderThatTakesNoNewFilesKeepsTheCopyInTheStateFolder)
{
    // A folder the writing user may not add files to; root is made another user for this.
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/kalmo-shared-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    const QString dir = shared.path() + QStringLiteral("/locked");
    const QString state = shared.path() + QStringLiteral("/state");
    QDir().mkpath(dir);
    QDir().mkpath(state);
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    ::chmod(QFile::encodeName(state).constData(), 0777);
    const QString path = dir + QStringLiteral("/doc.txt");
    const QByteArray old(3000, 'o');
    writeFile(path, old);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const QString copy = inPlaceCopyPlaces(path).at(1);
    ASSERT_TRUE(copy.startsWith(state + QStringLiteral("/Kalmo/"))) << copy.toStdString();

    auto saveAs = [&](const QByteArray& bytes, bool limited) {
        return inChild([&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 2;
            if (limited) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{8192, 8192};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            const SaveResult r = saveFileAtomically(path, bytes);
            return r.ok ? 0 : r.keptCopy == copy ? 3 : 1;
        });
    };
    EXPECT_EQ(saveAs(QByteArray(20000, 'n'), true), 3);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(readFile(copy), old);
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    EXPECT_EQ(saveAs("new", false), 0);
    EXPECT_EQ(readFile(path), "new");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("doc.txt")});
    qunsetenv("XDG_STATE_HOME");
    ::chmod(QFile::encodeName(dir).constData(), 0755);
}

TEST(AtomicSave, AnotherUsersFileIsRewrittenInPlaceKeepingItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file of another user needs root";
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/kalmo-shared-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
    const QString path = shared.path() + QStringLiteral("/roots.txt");
    writeFile(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0666);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    // Saved by another user: a replace could not give the new file root's ownership.
    const int status = inChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 2;
        return saveFileAtomically(path, "new by nobody").ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path), "new by nobody");
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(shared.path()), QStringList{QStringLiteral("roots.txt")});
}

TEST(AtomicSave, LeftoversOfAKilledSaveGoButALiveWritersFileStays)
{
    const QString dir = test::makeTempDir();
    const QString path = dir + QStringLiteral("/a.txt");
    writeFile(path, "old");
    writeFile(dir + QStringLiteral("/.a.txt.kalmo-Ab12Cd"), "half of a killed save");
    writeFile(dir + QStringLiteral("/.a.txt.kalmo-live00"), "another save still writing");
    writeFile(dir + QStringLiteral("/.b.txt.kalmo-Ab12Cd"), "another file's");
    writeFile(dir + QStringLiteral("/.a.txt.kalmo-notes"), "not ours: the name does not fit");
    const int live = ::open(QFile::encodeName(dir + QStringLiteral("/.a.txt.kalmo-live00")).constData(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    EXPECT_TRUE(saveFileAtomically(path, "new").ok);
    ::close(live);
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral(".a.txt.kalmo-live00"), QStringLiteral(".a.txt.kalmo-notes"),
                                         QStringLiteral(".b.txt.kalmo-Ab12Cd"), QStringLiteral("a.txt")}));
}

// A POSIX access ACL in the kernel's xattr form: owner rw, user `uid` r, group r, mask r, others none.
QByteArray accessAcl(unsigned uid)
{
    QByteArray acl;
    auto add32 = [&](quint32 v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(reinterpret_cast<const char*>(&tag), 2);
        acl.append(reinterpret_cast<const char*>(&perm), 2);
        add32(id);
    };
    add32(2);
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 4, uid);
    entry(0x04, 4, 0xFFFFFFFF);
    entry(0x10, 4, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return acl;
}

QByteArray attribute(const QString& path, const char* name)
{
    QByteArray value(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), value.size());
    return n < 0 ? QByteArray("<none>") : value.left(static_cast<int>(n));
}

TEST(AtomicSave, ExtendedAttributesAndAclsSurviveTheReplace)
{
    const QString dir = test::makeTempDir();
    const QString path = dir + QStringLiteral("/tagged.txt");
    writeFile(path, "old");
    const QByteArray file = QFile::encodeName(path);
    if (::setxattr(file.constData(), "user.kalmo.tag", "zażółć", 10, 0) != 0)
        GTEST_SKIP() << "the file system keeps no user attributes: " << std::strerror(errno);
    const QByteArray acl = accessAcl(4242);
    const bool aclSupported = ::setxattr(file.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) == 0;
    struct stat before {};
    ::stat(file.constData(), &before);

    const SaveResult r = saveFileAtomically(path, "new");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(readFile(path), "new");
    struct stat after {};
    ::stat(file.constData(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(attribute(path, "user.kalmo.tag"), QByteArray("zażółć"));
    if (aclSupported) {
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
    }

    // A file without an ACL does not get one from its folder's default ACL.
    const QString plain = dir + QStringLiteral("/plain.txt");
    writeFile(plain, "old");
    if (aclSupported && ::setxattr(QFile::encodeName(dir).constData(), "system.posix_acl_default", acl.constData(),
                                   acl.size(), 0) == 0) {
        ASSERT_TRUE(saveFileAtomically(plain, "new").ok);
        EXPECT_EQ(attribute(plain, "system.posix_acl_access"), QByteArray("<none>"));
    }
}

TEST(AtomicSave, ErrorMessageSaysWhatHappenedInTheUsersLanguage)
{
    const QByteArray savedAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C");
    EXPECT_EQ(saveErrorMessage(SaveResult{false, ENOSPC, {}, {}}),
              QStringLiteral("Nie mogę zapisać pliku. Wystąpił błąd nr 28 (No space left on device)"));

    // Polish needs the locale's data; build it here when the system has no Polish locale.
    QTemporaryDir locales;
    const int built = QProcess::execute(QStringLiteral("localedef"),
                                        {QStringLiteral("-i"), QStringLiteral("pl_PL"), QStringLiteral("-f"),
                                         QStringLiteral("UTF-8"), locales.path() + QStringLiteral("/pl_PL.UTF-8")});
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    qputenv("LC_ALL", "pl_PL.UTF-8");
    const QString polish = systemErrorText(ENOSPC);
    qunsetenv("LOCPATH");
    qputenv("LC_ALL", savedAll);
    if (savedAll.isEmpty())
        qunsetenv("LC_ALL");
    if (built != 0 || polish == QStringLiteral("No space left on device"))
        GTEST_SKIP() << "no Polish locale or no Polish system messages here";
    EXPECT_EQ(polish, QStringLiteral("Brak miejsca na urządzeniu"));
}

// Entries of the state folder's copies that belong to the file (staged contents, copies).
QStringList stateEntries(const QString& path)
{
    const QFileInfo place(inPlaceCopyPlaces(path).at(1));
    const QString base = place.fileName().section(QStringLiteral(".kalmo-copy"), 0, 0);
    return QDir(place.path()).entryList({base + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
}

// Contents handed out in pieces go into the file as a whole or not at all: a plain file is
// replaced, a hard-linked one is written in place from a staged copy only after the writer
// finished; a writer that gives up or throws leaves the file, its other name and both folders as
// they were.
TEST(AtomicSave, ContentsWrittenInPiecesReplaceTheFileOnlyWhenComplete)
{
    enum class Writer { Completes, GivesUp, Throws };
    struct Row {
        const char* trace;
        bool hardLinked;
        Writer writer;
    };
    const Row rows[] = {
        {"plain, complete", false, Writer::Completes},
        {"plain, gives up", false, Writer::GivesUp},
        {"plain, throws", false, Writer::Throws},
        {"hard-linked, complete", true, Writer::Completes},
        {"hard-linked, gives up", true, Writer::GivesUp},
        {"hard-linked, throws", true, Writer::Throws},
    };
    const QByteArray old = QByteArray("old contents, longer than a piece ").repeated(100);
    // Pieces bigger than the copying buffer on both sides of its border.
    const QByteArray piece = QByteArray("0123456789abcdef").repeated(70000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trace);
        const QString dir = test::makeTempDir();
        const QString path = dir + QStringLiteral("/doc.txt");
        const QString other = dir + QStringLiteral("/other.txt");
        writeFile(path, old);
        ::chmod(QFile::encodeName(path).constData(), 0604);
        if (row.hardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        }
        const QStringList before = entries(dir);
        const auto write = [&](const std::function<void(const char*, qint64)>& put) {
            for (int i = 0; i < 3; ++i) {
                // Nothing reaches the file while the writer is still at work.
                EXPECT_EQ(readFile(path), old);
                put(piece.constData(), piece.size());
            }
            if (row.writer == Writer::Throws)
                throw std::runtime_error("the writer failed");
            return row.writer == Writer::Completes;
        };
        SaveResult r;
        if (row.writer == Writer::Throws) {
            EXPECT_THROW(saveFileAtomically(path, write), std::runtime_error);
        } else {
            r = saveFileAtomically(path, ContentsWriter(write));
        }
        const QByteArray expected = row.writer == Writer::Completes ? piece.repeated(3) : old;
        EXPECT_TRUE(readFile(path) == expected);
        if (row.hardLinked) {
            EXPECT_TRUE(readFile(other) == expected);
        }
        if (row.writer == Writer::GivesUp) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, ECANCELED);
        }
        if (row.writer == Writer::Completes) {
            EXPECT_TRUE(r.ok);
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        EXPECT_EQ(st.st_nlink, row.hardLinked ? 2u : 1u);
        EXPECT_EQ(entries(dir), before);
        EXPECT_EQ(stateEntries(path), QStringList());
    }
}

// On a full disk the pieces find no room: the old contents stay, nothing is left behind, also
// for a hard-linked file, whose staged contents are what found no room.
TEST(AtomicSave, ContentsWrittenInPiecesOnAFullDiskKeepTheOldFile)
{
    test::SmallFileSystem fs(test::makeTempDir(), 64);
    if (!fs.mounted())
        GTEST_SKIP() << fs.reason().toStdString();
    const QString path = fs.path() + QStringLiteral("/doc.txt");
    const QByteArray old(10000, 'o');
    writeFile(path, old);
    fs.fill();
    const ContentsWriter write = [](const std::function<void(const char*, qint64)>& put) {
        const QByteArray piece(20000, 'n');
        put(piece.constData(), piece.size());
        put(piece.constData(), piece.size());
        return true;
    };
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked);
        const QString second = fs.path() + QStringLiteral("/second.txt");
        if (hardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
        }
        const QStringList before = entries(fs.path());
        const SaveResult r = saveFileAtomically(path, write);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, ENOSPC);
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(entries(fs.path()), before);
        EXPECT_EQ(stateEntries(path), QStringList());
    }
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
