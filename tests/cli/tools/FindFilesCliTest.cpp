/*
 * Creates a tree of empty files in a temporary folder and runs the find-files command over it with
 * different name parts, join modes and extensions. The printed paths are then compared with the
 * expected ones. A second test checks how a missing folder and bad options are refused.
 */
#include "support/KalmoText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kalmo::test::runKalmoText;

namespace
{
// Creates the parent folders first, then an empty file by opening it for writing. A failing ASSERT
// only returns from this helper, so the calling test goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(FindFilesCli, PrintsTheMatchingPathsSorted)
{
    const QString dir = kalmo::test::makeTempDir(QStringLiteral("find-cli"));
    // The names differ by case and by folder, so the cases below can tell how name parts,
    // extensions and recursion behave.
    for (const char* f : { "raport.txt", "Grapefruit.doc", "RAPORT.TXT", "ab.txt", "B.a.TXT", "sub/rap2.txt" })
        touch(dir + "/" + f);
    // Name parts match case-sensitively, so "rap" finds "Grapefruit.doc" but not "RAPORT.TXT",
    // while the extension matches either case. Results come sorted in plain code-unit order, which
    // puts capitals first.
    const struct {
        QStringList args;
        QStringList expected;
    } cases[] = {
        { { "--first", "rap" }, { "Grapefruit.doc", "raport.txt" } }, // "or", as the window starts
        { { "--first", "rap", "--or" }, { "Grapefruit.doc", "raport.txt" } },
        { { "--first", "rap", "--recursive" }, { "Grapefruit.doc", "raport.txt", "sub/rap2.txt" } },
        { { "--first", "rap", "--and" }, {} }, // "and" with one part never matches
        { { "--first", "a", "--second", "b", "--and", "--extension", "txt" }, { "ab.txt" } },
        { { "--first", "a", "--second", "b", "--extension", "txt" }, { "B.a.TXT", "ab.txt", "raport.txt" } },
        { { "--extension", "txt" }, { "B.a.TXT", "RAPORT.TXT", "ab.txt", "raport.txt" } },
        { {}, { "B.a.TXT", "Grapefruit.doc", "RAPORT.TXT", "ab.txt", "raport.txt" } },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(QStringList { "find-files", "--dir", dir } + c.args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QStringList expected;
        for (const QString& name : c.expected)
            expected << dir + "/" + name;
        // Each match is printed as its full path on its own line, with a trailing newline. When
        // nothing matches, nothing is printed.
        EXPECT_EQ(r.text(), expected.isEmpty() ? QString() : expected.join('\n') + '\n')
            << c.args.join(' ').toStdString();
    }
}

TEST(FindFilesCli, RefusesAMissingFolderAndABadExtension)
{
    const QString dir = kalmo::test::makeTempDir(QStringLiteral("find-cli"));
    // A folder that does not exist fails with status 1. A missing --dir, both --and and --or, or
    // an extension containing a dot are option errors with status 2.
    const auto missing = runKalmoText({ "find-files", "--dir", dir + "/none" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Wskazany folder nie istnieje !!!")));
    const auto noDir = runKalmoText({ "find-files" });
    EXPECT_EQ(noDir.status, 2);
    const auto both = runKalmoText({ "find-files", "--dir", dir, "--first", "a", "--and", "--or" });
    EXPECT_EQ(both.status, 2);
    EXPECT_TRUE(both.out.isEmpty());
    const auto bad = runKalmoText({ "find-files", "--dir", dir, "--extension", "t.x" });
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.contains(QString::fromUtf8("Rozszerzenie nie może zawierać")));
    EXPECT_TRUE(bad.out.isEmpty());
}
