/*
 * Runs the grep and replace-in-files operations of kalmo-text over a tree that makeTree builds
 * anew for each test. The tree holds a Windows-1250 file with CRLF line ends, a UTF-8 file whose
 * match follows an emoji, a file in a subdirectory and a file in a dot-directory. The first test
 * walks a table of cases and compares the exact PATH:LINE:COLUMN:TEXT output and the exit status
 * of each. The second runs replace-in-files first with --dry-run and then for real, checking both
 * the printed summary and the bytes left in each file.
 */
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using kalmo::test::makeTempDir;
using kalmo::test::readFile;
using kalmo::test::runKalmoText;
using kalmo::test::writeFile;

namespace
{

QString makeTree()
{
    // Each call makes a new temporary directory. A test therefore never sees files changed by
    // another test's replacements.
    const QString root = makeTempDir(QStringLiteral("grep"));
    writeFile(root + "/a.txt", "Ala\r\nma \xBF\xF3\xB3wia\r\n"); // Windows-1250
    writeFile(root + "/b.cpp", "// \xF0\x9F\x98\x80\xC5\xBC\xC3\xB3\xC5\x82w\n"); // UTF-8 with an emoji first
    writeFile(root + "/sub/c.txt", "\xC5\xBC\xC3\xB3\xC5\x82w\n");
    writeFile(root + "/.hidden/d.txt", "\xC5\xBC\xC3\xB3\xC5\x82w\n");
    return root;
}

} // namespace

// PATH:LINE:COLUMN:TEXT in UTF-8, columns in characters, and grep's exit statuses.
TEST(GrepCli, PrintsMatchesAndExitsLikeGrep)
{
    const QString root = makeTree();
    // The cases, in order: top level only; --recursive with a *.txt mask, which skips .hidden; the
    // same with --hidden, which lists .hidden before sub; --word, which drops the match inside the
    // longer word in a.txt; --case, which finds nothing and gives 1; "a$", which matches before
    // the CRLF ending; a broken regex, a missing directory and no pattern, which each give 2 and
    // print nothing. In b.cpp the column is 5 because the emoji counts as a single character.
    const struct {
        QStringList args;
        int status;
        QString out;
    } cases[] = {
        { { "grep", "żółw", "--dir", root }, 0, root + "/a.txt:2:4:ma żółwia\n" + root + "/b.cpp:1:5:// 😀żółw\n" },
        { { "grep", "żółw", "--dir", root, "--recursive", "--mask", "*.txt" }, 0,
            root + "/a.txt:2:4:ma żółwia\n" + root + "/sub/c.txt:1:1:żółw\n" },
        { { "grep", "żółw", "--dir", root, "--recursive", "--hidden", "--mask", "*.txt" }, 0,
            root + "/a.txt:2:4:ma żółwia\n" + root + "/.hidden/d.txt:1:1:żółw\n" + root + "/sub/c.txt:1:1:żółw\n" },
        { { "grep", "żółw", "--dir", root, "--word" }, 0, root + "/b.cpp:1:5:// 😀żółw\n" },
        { { "grep", "ALA", "--dir", root, "--case" }, 1, "" },
        { { "grep", "a$", "--dir", root, "--regex" }, 0, root + "/a.txt:1:3:Ala\n" + root + "/a.txt:2:9:ma żółwia\n" },
        { { "grep", "(", "--dir", root, "--regex" }, 2, "" },
        { { "grep", "x", "--dir", root + "/nie-ma" }, 2, "" },
        { { "grep" }, 2, "" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args);
        // The failure message carries both the arguments and the tool's stderr, so a failing row
        // names itself.
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.text(), c.out) << c.args.join(' ').toStdString();
    }
}

TEST(GrepCli, ReplaceInFilesWithDryRunFirst)
{
    const QString root = makeTree();
    const QByteArray a = readFile(root + "/a.txt");
    const auto dry = runKalmoText({ "replace-in-files", "żółw", "jeż", "--dir", root, "--recursive", "--dry-run" });
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.text(), root + "/a.txt:1\n" + root + "/b.cpp:1\n" + root + "/sub/c.txt:1\n3 zmian w 3 plikach\n");
    // The dry run must leave the bytes as they were, CRLF line ends included.
    EXPECT_EQ(readFile(root + "/a.txt"), a);

    const auto done = runKalmoText({ "replace-in-files", "żółw", "jeż", "--dir", root, "--recursive" });
    EXPECT_EQ(done.status, 0) << done.err.toStdString();
    EXPECT_EQ(done.text(), QStringLiteral("3 zmian w 3 plikach\n"));
    // The replacement is written back in the file's own code page and keeps the CRLF line ends.
    EXPECT_EQ(readFile(root + "/a.txt"), QByteArray("Ala\r\nma je\xBFia\r\n"));
    EXPECT_EQ(readFile(root + "/b.cpp"), QByteArray("// \xF0\x9F\x98\x80je\xC5\xBC\n"));
    // Stays as it was because the run did not pass --hidden.
    EXPECT_EQ(readFile(root + "/.hidden/d.txt"), QByteArray("\xC5\xBC\xC3\xB3\xC5\x82w\n"));

    // A text the code page cannot hold: that file is skipped and named, the rest changed.
    const auto emoji = runKalmoText({ "replace-in-files", "je", "😀", "--dir", root, "--recursive" });
    // a.txt cannot take the new text, so it is skipped and named on stderr, and the run exits with
    // 2. The other two files are still changed, as the count of 2 shows.
    EXPECT_EQ(emoji.status, 2);
    EXPECT_EQ(emoji.text(), QStringLiteral("2 zmian w 2 plikach\n"));
    EXPECT_TRUE(emoji.err.contains(root + "/a.txt")) << emoji.err.toStdString();
    EXPECT_EQ(readFile(root + "/a.txt"), QByteArray("Ala\r\nma je\xBFia\r\n"));

    const auto none = runKalmoText({ "replace-in-files", "nic", "x", "--dir", root });
    // Nothing matches, so the status is 1, as grep gives.
    EXPECT_EQ(none.status, 1);
}
