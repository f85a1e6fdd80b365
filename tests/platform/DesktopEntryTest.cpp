/*
 * Tests two desktop helpers: quoting one argument for a desktop entry's Exec line, and linking the
 * program into the user's ~/.local/bin. The link test runs inside the test world's home and
 * creates and removes that folder itself.
 */
#include "platform/DesktopEntry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kalmo {
namespace {

TEST(DesktopEntry, ExecArgumentsAreQuotedOnlyWhenNeeded)
{
    struct Case {
        const char* argument;
        const char* quoted;
    };
    // A plain path stays bare and a space forces double quotes. Inside the quotes, dollar,
    // backtick, double quote and backslash each get a backslash. An empty argument becomes a pair
    // of quotes.
    const Case cases[] = {
        {"/usr/bin/kalmo", "/usr/bin/kalmo"},
        {"/opt/My Apps/kalmo", "\"/opt/My Apps/kalmo\""},
        {"/a/$HOME/`x`/\"q\"\\b", "\"/a/\\$HOME/\\`x\\`/\\\"q\\\"\\\\b\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteExecArgument(QString::fromLatin1(c.argument)), QString::fromLatin1(c.quoted)) << c.argument;
}

TEST(DesktopEntry, TheUserBinLinkNeverReplacesSomeoneElsesProgram)
{
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    // Guards the removal below: home must lie inside the test world.
    ASSERT_TRUE(bin.startsWith(test::worldRoot()));
    QDir(bin).removeRecursively();
    const QString exe = test::makeTempDir() + QStringLiteral("/kalmo");
    QFile(exe).open(QIODevice::WriteOnly);

    EXPECT_FALSE(linkProgramIntoUserBin(exe));  // no such folder: nothing is created
    EXPECT_FALSE(QFileInfo::exists(bin));

    QDir().mkpath(bin);
    EXPECT_TRUE(linkProgramIntoUserBin(exe));
    EXPECT_EQ(QFileInfo(bin + QStringLiteral("/kalmo")).symLinkTarget(), exe);

    // A link to a program that was moved away is renewed.
    const QString moved = test::makeTempDir() + QStringLiteral("/kalmo");
    QFile(moved).open(QIODevice::WriteOnly);
    // Deleting the old target leaves the existing link dangling, and that link must still be
    // replaced.
    QFile::remove(exe);
    EXPECT_TRUE(linkProgramIntoUserBin(moved));
    EXPECT_EQ(QFileInfo(bin + QStringLiteral("/kalmo")).symLinkTarget(), moved);

    // A real file of that name stays.
    QFile::remove(bin + QStringLiteral("/kalmo"));
    QFile other(bin + QStringLiteral("/kalmo"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("#!/bin/sh\n");
    other.close();
    // A regular file at the link's name makes the call fail, and the file is kept as it was.
    EXPECT_FALSE(linkProgramIntoUserBin(moved));
    EXPECT_FALSE(QFileInfo(bin + QStringLiteral("/kalmo")).isSymLink());
}

}  // namespace
}  // namespace kalmo
