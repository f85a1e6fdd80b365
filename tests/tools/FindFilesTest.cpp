/*
 * Checks the file finder. matches and filter test a file name against Criteria made of two name
 * parts, an and/or Mode and an extension. extensionProblem and extensionChoices check and offer
 * extensions. scan walks a folder, optionally recursively, hands paths to a callback in batches,
 * and returns false when stopped through the atomic flag. Real trees are built in temporary
 * folders, links and 10000 files included.
 */
#include "tools/FindFiles.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <thread>

using namespace kalmo;
using namespace kalmo::findfiles;

namespace
{
void touch(const QString& path)
{
    // Parent folders are made first, so nested paths such as "sub/deeper/d.txt" need one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList scanAll(const QString& dir, bool recursive)
{
    QStringList out;
    // Batches are joined in arrival order. scan must return true, the result an uncancelled run
    // gives.
    EXPECT_TRUE(scan(dir, recursive, [&](const QStringList& batch) { out << batch; }));
    for (QString& p : out)
        p = QDir(dir).relativeFilePath(p);
    return out;
}
} // namespace

// The match rules: name parts with letter case, "and" needing both parts, an empty part found in
// no name, the extension compared with the file's own lower-cased.
TEST(FindFiles, MatchRules)
{
    const struct {
        const char* first;
        const char* second;
        Mode mode;
        const char* extension;
        const char* name;
        bool match;
    } cases[] = {
        { "rap", "", Mode::Or, "*.*", "raport.txt", true },
        { "rap", "", Mode::Or, "*.*", "Grapefruit.doc", true },
        { "rap", "", Mode::Or, "*.*", "RAPORT.TXT", false },
        { "rap", "", Mode::And, "*.*", "raport.txt", false }, // "and" with one part finds nothing
        { "", "rap", Mode::Or, "*.*", "raport.txt", true },
        { "a", "b", Mode::And, "txt", "ab.txt", true },
        { "a", "b", Mode::And, "txt", "B.a.TXT", false }, // "b" is matched with case
        { "a", "B", Mode::And, "txt", "B.a.TXT", true }, // the extension is lower-cased
        { "a", "b", Mode::Or, "txt", "b.TxT", true },
        { "a", "b", Mode::Or, "txt", "ab.txt.bak", false },
        { "", "", Mode::And, "*.*", "anything", true }, // no parts: every name
        { "", "", Mode::Or, "txt", "notes.txt", true },
        { "", "", Mode::Or, "txt", "txt", false }, // no dot, no extension
        { "", "", Mode::Or, "TXT", "notes.txt", false }, // the chosen text is taken as typed
        { "", "", Mode::Or, "gz", "archive.tar.gz", true }, // from the last dot
        { "ł", "", Mode::Or, "*.*", "Łódź.txt", false },
        { "ó", "", Mode::Or, "*.*", "Łódź.txt", true },
    };
    for (const auto& c : cases) {
        // Texts go through UTF-8, so Polish letters stay single characters. "ł" misses "Łódź"
        // because parts are compared with case, while "ó" is found.
        const Criteria criteria { QString::fromUtf8(c.first), QString::fromUtf8(c.second), c.mode,
            QString::fromUtf8(c.extension) };
        EXPECT_EQ(matches(QString::fromUtf8(c.name), criteria), c.match)
            << c.first << '|' << c.second << '|' << int(c.mode) << '|' << c.extension << '|' << c.name;
    }
    // filter keeps a path only when its file name matches, so "/rap/x.txt" is dropped.
    EXPECT_EQ(filter({ "/a/raport.txt", "/rap/x.txt", "/b/Grapefruit.doc" }, { "rap", "", Mode::Or, "*.*" }),
        (QStringList { "/a/raport.txt", "/b/Grapefruit.doc" })); // the folder's name is not the file's
}

TEST(FindFiles, ExtensionChecksAndChoices)
{
    // Each forbidden character, a dot included, gives the same message.
    for (const char* bad : { "t.x", "a?", "*", "a\"", "x/y", "x\\y", "a|b", "a;b", "a:b", "<", ">" })
        EXPECT_EQ(extensionProblem(QString::fromLatin1(bad)),
            QString::fromUtf8(
                "Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * \" "))
            << bad;
    EXPECT_EQ(extensionProblem(QStringLiteral("txt")), std::nullopt);
    // Patterns are read from the text, lower-cased and sorted after "*.*". "*.TXT" and "*.txt"
    // both stay as "txt", and the empty pattern between ";;" is dropped.
    EXPECT_EQ(extensionChoices(QStringLiteral("Otwierane pliki (*.TXT;*.c;*.txt;;*.h)")),
        (QStringList { "*.*", "c", "h", "txt", "txt" }));
    EXPECT_EQ(extensionChoices(QStringLiteral("nothing")), QStringList { "*.*" });
    EXPECT_EQ(foundText(3), QString::fromUtf8("Znaleziono 3 plik(i/ów) spełniających powyższe kryteria"));
}

TEST(FindFiles, ScansTheFolderAndOnlyWhenAskedItsSubfolders)
{
    const QString dir = test::makeTempDir(QStringLiteral("find"));
    for (const char* f : { "b.txt", "a.txt", "sub/c.txt", "sub/deeper/d.txt", "zz/e.txt", ".hidden" })
        touch(dir + "/" + f);
    // Without recursion only top-level files come back, sorted by name, the hidden file included.
    EXPECT_EQ(scanAll(dir, false), (QStringList { ".hidden", "a.txt", "b.txt" }));
    // With recursion, subfolder files follow the top-level ones in name order.
    EXPECT_EQ(
        scanAll(dir, true), (QStringList { ".hidden", "a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt", "zz/e.txt" }));
    EXPECT_EQ(scanAll(dir + "/", false), (QStringList { ".hidden", "a.txt", "b.txt" }));
    // A missing folder gives nothing.
    EXPECT_EQ(scanAll(dir + "/none", true), QStringList());
}

TEST(FindFiles, NeverFollowsLinksToFolders)
{
    const QString dir = test::makeTempDir(QStringLiteral("find"));
    const QString outside = test::makeTempDir(QStringLiteral("outside"));
    touch(outside + "/secret.txt");
    touch(dir + "/in/x.txt");
    ASSERT_TRUE(QFile::link(dir, dir + "/in/loop")); // would recurse for ever
    ASSERT_TRUE(QFile::link(outside, dir + "/out"));
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", dir + "/file-link.txt"));
    ASSERT_TRUE(QFile::link(outside + "/gone.txt", dir + "/dangling.txt"));
    // Only the link to an existing file is listed; the dangling link and both folder links are
    // left out.
    EXPECT_EQ(scanAll(dir, true), (QStringList { "file-link.txt", "in/x.txt" }));
}

TEST(FindFiles, SkipsTheKernelsPseudoFileSystems)
{
    // Trailing and doubled slashes still match, while names that merely begin or end like a
    // skipped folder do not.
    for (const char* path : { "/proc", "/sys", "/dev", "/proc/", "/dev//" })
        EXPECT_TRUE(isSkippedFolder(QString::fromLatin1(path))) << path;
    for (const char* path : { "/", "/home", "/procedures", "/usr/dev", "/devices" })
        EXPECT_FALSE(isSkippedFolder(QString::fromLatin1(path))) << path;
    bool sawProc = false;
    scan(QStringLiteral("/proc"), true, [&](const QStringList&) { sawProc = true; });
    EXPECT_FALSE(sawProc);
}

TEST(FindFiles, CancelStopsTheScanQuickly)
{
    const QString dir = test::makeTempDir(QStringLiteral("find-big"));
    // 40 folders of 250 files, 10000 in all.
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 250; ++f)
            touch(QStringLiteral("%1/d%2/f%3.txt").arg(dir).arg(d).arg(f));
    std::atomic<bool> cancel { false };
    int seen = 0;
    QElapsedTimer sinceCancel;
    bool finished = false;
    std::thread worker([&] {
        finished = scan(
            dir, true, [&](const QStringList& batch) { seen += int(batch.size()); }, &cancel);
    });
    // The flag is set right after the thread starts, perhaps before scan reads anything. The scan
    // must still stop within 200 ms, return false and miss some files.
    cancel = true;
    sinceCancel.start();
    // join makes the worker's writes to finished and seen visible to the checks below.
    worker.join();
    EXPECT_LT(sinceCancel.elapsed(), 200);
    EXPECT_FALSE(finished);
    EXPECT_LT(seen, 10000);

    int all = 0;
    // Without a flag the same tree reports all 10000 files, so the smaller count above comes from
    // cancelling.
    EXPECT_TRUE(scan(dir, true, [&](const QStringList& batch) { all += int(batch.size()); }));
    EXPECT_EQ(all, 10000);
}
