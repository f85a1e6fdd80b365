/*
 * Runs the split subcommand through runKalmoText and checks both the files it writes and the paths
 * it prints, one per line, on standard output. The cases cover splitting at a marker string or
 * every N lines, and naming pieces from their first line or from a prefix and counter. They also
 * check that bad options are refused with status 2, and that a run stops with status 1 at the
 * first piece it cannot write, which includes a link or an existing file in the way. Each test
 * makes its own temporary folders.
 */
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kalmo::test::readFile;

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{
// Writes raw bytes to dir/name and returns the full path. A failed open is only a non-fatal
// expectation, so the test carries on and fails at its later checks.
QString writeInput(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir + QLatin1Char('/') + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(SplitCli, WritesPiecesNamedFromFirstLines)
{
    const QString dir = test::makeTempDir(QStringLiteral("split-in"));
    const QString out = test::makeTempDir(QStringLiteral("split-out"));
    // Windows-1250 input with LF breaks: the pieces keep the encoding and end every line with CR LF.
    const QString input = writeInput(dir, "ksiazka.txt", "wst\xeap\n# Rozdzia\xb3: 1/2\ntekst\n# KONIEC\n");
    // The marker is given in lower case, yet it splits before the chapter line, so without
    // --match-case the match ignores case. The closing line does not start with the marker, so it
    // stays in the second piece.
    const auto r = runKalmoText({ "split", "--by-string", "# r", "--out-dir", out, "--first-line-names", input });
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The colon and slash of the first line are left out of the piece's name, as the expected path
    // shows.
    EXPECT_EQ(r.text(), out + "/wstęp.txt\n" + out + "/# Rozdział 12.txt\n");
    EXPECT_EQ(readFile(out + "/# Rozdział 12.txt"), QByteArray("# Rozdzia\xb3: 1/2\r\ntekst\r\n# KONIEC\r\n"));

    // With --match-case the lower-case marker no longer matches, so the whole input is one piece.
    // --extension replaces the .txt that the first run took from the input file.
    const auto again = runKalmoText({ "split", "--by-string", "# r", "--match-case", "--out-dir", out,
        "--first-line-names", "--extension", "md", input });
    EXPECT_EQ(again.text(), out + "/wstęp.md\n");
}

TEST(SplitCli, WritesNumberedPiecesFromStandardInput)
{
    const QString out = test::makeTempDir(QStringLiteral("split-out"));
    // --ignore-empty keeps blank lines out of the count of 2 but not out of the pieces. The first
    // piece takes a, the blank line and b; the second takes c and the final blank line.
    const auto r = runKalmoText({ "split", "--every", "2", "--ignore-empty", "--out-dir", out, "--prefix", "cz",
                                    "--first-number", "5", "--increment", "5" },
        "a\n\nb\nc\n\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // 5 + 5 * (2 + 1) = 20: two digits; standard input has no extension.
    EXPECT_EQ(r.text(), out + "/cz05\n" + out + "/cz10\n");
    EXPECT_EQ(readFile(out + "/cz05"), QByteArray("a\r\n\r\nb\r\n"));
    EXPECT_EQ(readFile(out + "/cz10"), QByteArray("c\r\n\r\n"));
}

TEST(SplitCli, RefusesBadOptionsAndStopsAtAWriteFailure)
{
    const QString out = test::makeTempDir(QStringLiteral("split-out"));
    // Each case pairs the arguments with a fragment the error text must contain.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        { { "--by-string", "x", "--every", "2", "--out-dir", out, "--prefix", "p" }, "--by-string" },
        { { "--out-dir", out, "--prefix", "p" }, "--by-string" },
        { { "--every", "2", "--out-dir", out }, "--prefix" },
        { { "--every", "0", "--out-dir", out, "--prefix", "p" }, "--every" },
        { { "--by-string", "", "--out-dir", out, "--prefix", "p" }, "--by-string" },
        { { "--every", "2", "--out-dir", out + "/none", "--prefix", "p" }, "nie istnieje" },
        { { "--every", "2", "--out-dir", out, "--prefix", "a/b" }, "Nazwa pliku nie może zawierać" },
        { { "--every", "2", "--out-dir", out, "--prefix", "p", "--extension", "t.xt" }, "Rozszerzenie nie może" },
        { { "--every", "2", "--out-dir", out, "--prefix", "p", "--increment", "0" }, "--increment" },
    };
    for (const auto& c : cases) {
        // The same three lines go to standard input each time, so a refusal can only come from the
        // options.
        const auto r = runKalmoText(QStringList { "split" } + c.args, "a\nb\nc\n");
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // No refused run left a file behind, so the options are checked before any piece is written.
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    // A folder named p1 stands where the second piece should go. The run writes and prints p0,
    // fails on p1 with status 1, and never reaches p2.
    ASSERT_TRUE(QDir().mkpath(out + "/p1"));
    const auto r = runKalmoText({ "split", "--every", "1", "--out-dir", out, "--prefix", "p" }, "a\nb\nc\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.text(), out + "/p0\n");
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nie można zapisać pliku w podanej lokalizacji !!!")));
    EXPECT_FALSE(QFileInfo::exists(out + "/p2"));
}

TEST(SplitCli, LeavesSymbolicLinksInTheFolderAlone)
{
    const QString outside = test::makeTempDir(QStringLiteral("outside"));
    const QString out = test::makeTempDir(QStringLiteral("split-out"));
    const QString secret = writeInput(outside, QStringLiteral("secret"), "keep me");
    // p1 is a link to a file outside the output folder and b is a dangling link; both names clash
    // with pieces the runs below would write.
    ASSERT_TRUE(QFile::link(secret, out + "/p1"));
    ASSERT_TRUE(QFile::link(outside + "/nowhere", out + "/b"));

    // Numbered pieces refuse to replace the link and stop there.
    auto r = runKalmoText({ "split", "--every", "1", "--out-dir", out, "--prefix", "p" }, "a\nb\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.text(), out + "/p0\n");
    // The prefix run writes p0, then refuses to write through the link at p1 and names the link in
    // its error.
    EXPECT_TRUE(r.err.contains(QStringLiteral("dowiązanie symboliczne"))) << r.err.toStdString();

    // Pieces named from their first lines step around both links.
    r = runKalmoText({ "split", "--every", "1", "--out-dir", out, "--first-line-names" }, "p1\nb\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The first-line names p1 and b clash with the links, so each piece takes a _2 suffix instead
    // of replacing a link.
    EXPECT_EQ(r.text(), out + "/p1_2\n" + out + "/b_2\n");
    EXPECT_EQ(readFile(secret), QByteArray("keep me"));
    // Only the secret file is in the outside folder, so the dangling link's target was not created
    // by writing through it.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList { "secret" });
}

TEST(SplitCli, ReplacesAnExistingPieceOnlyWithOverwrite)
{
    const QString out = test::makeTempDir(QStringLiteral("split-out"));
    const QString existing = writeInput(out, QStringLiteral("p1"), "older work");

    auto r = runKalmoText({ "split", "--every", "1", "--out-dir", out, "--prefix", "p" }, "a\nb\nc\n");
    // Without --overwrite, an existing regular file stops the run the same way a link does: p0 is
    // written, p1 keeps its content, and the error names the option to use.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.text(), out + "/p0\n");
    EXPECT_TRUE(r.err.contains(QStringLiteral("--overwrite"))) << r.err.toStdString();
    EXPECT_EQ(readFile(existing), QByteArray("older work"));
    EXPECT_FALSE(QFileInfo::exists(out + "/p2"));

    r = runKalmoText({ "split", "--every", "1", "--out-dir", out, "--prefix", "p", "--overwrite" }, "a\nb\nc\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // With --overwrite the same run replaces p1 with the second line and goes on to p2.
    EXPECT_EQ(readFile(existing), QByteArray("b\r\n"));
    EXPECT_EQ(readFile(out + "/p2"), QByteArray("c\r\n"));
}
