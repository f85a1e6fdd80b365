/*
 * Tests the recent-files, quick-launch and open-dialog folder lists kept in SettingsStore. Each
 * test starts from fresh settings, then fills a list through its own functions or by writing
 * straight into the store under the list's key, and reads it back. The checks cover the order of
 * entries, the ten-entry cap, case-sensitive names, skipping of values that are not text, and the
 * renumbering a write does.
 */
#include "documents/FileLists.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kalmo {
namespace {

class FileListsTest : public ::testing::Test {
protected:
    // Test 2 expects exactly two entries, so no entries may be left over from an earlier test.
    void SetUp() override { test::freshSettings(); }
    static QString p(int i) { return QStringLiteral("/docs/f%1.txt").arg(i); }
};

TEST_F(FileListsTest, RecentListMovesReopenedEntryToTheTopAndKeepsTen)
{
    for (int i = 1; i <= 10; ++i)
        addRecentFile(p(i));
    QStringList expected;
    for (int i = 10; i >= 1; --i)
        expected << p(i);
    EXPECT_EQ(recentFiles(), expected);

    // Entry 5 ("&5") again: to the top, length unchanged.
    const QString fifth = expected.at(4);
    addRecentFile(fifth);
    EXPECT_EQ(recentFiles().size(), 10);
    EXPECT_EQ(recentFiles().first(), fifth);
    EXPECT_EQ(recentFiles().count(fifth), 1);

    // An eleventh file drops the oldest.
    addRecentFile(p(11));
    EXPECT_EQ(recentFiles().size(), 10);
    EXPECT_EQ(recentFiles().first(), p(11));
    EXPECT_FALSE(recentFiles().contains(p(1)));

    // Names differing only in letter case are two files here.
    addRecentFile(p(11).toUpper());
    // The upper-case name is added as a new entry in front of p(11) rather than replacing it.
    EXPECT_EQ(recentFiles().mid(0, 2), QStringList({p(11).toUpper(), p(11)}));

    clearRecentFiles();
    EXPECT_TRUE(recentFiles().isEmpty());
}

TEST_F(FileListsTest, ListsReadOnlyTextValuesAndSkipGaps)
{
    SettingsStore& s = SettingsStore::instance();
    s.writeText(recentFilesKey(), QStringLiteral("0"), p(0));
    s.writeInteger(recentFilesKey(), QStringLiteral("1"), 5);
    s.writeText(recentFilesKey(), QStringLiteral("3"), p(3));
    s.writeText(recentFilesKey(), QStringLiteral("10"), p(10));
    // The integer at key 1 and the text at key 10 are left out, and the gap at key 2 does not stop
    // the read at key 3.
    EXPECT_EQ(recentFiles(), QStringList({p(0), p(3)}));
    addRecentFile(p(7));
    EXPECT_EQ(recentFiles(), QStringList({p(7), p(0), p(3)}));
    // Adding rewrites the list from key 0 as p(7), p(0), p(3), so key 3 no longer holds a value.
    EXPECT_FALSE(s.valueExists(recentFilesKey(), QStringLiteral("3")));

    EXPECT_EQ(recentItemCaption(0, p(1)), QStringLiteral("&1 ") + p(1));
    // Position 0 gets the mnemonic &1, and the tenth position, index 9, gets &0.
    EXPECT_EQ(recentItemCaption(9, p(1)), QStringLiteral("&0 ") + p(1));
}

TEST_F(FileListsTest, QuickLaunchWriteReplacesTheList)
{
    writeQuickLaunchFiles({p(1), p(2), p(3)});
    writeQuickLaunchFiles({p(3), p(1)});
    EXPECT_EQ(quickLaunchFiles(), QStringList({p(3), p(1)}));
    clearQuickLaunchFiles();
    EXPECT_TRUE(quickLaunchFiles().isEmpty());
}

TEST_F(FileListsTest, OpenDialogFoldersKeepStoredOrderAndExistingFolders)
{
    const QString a = test::makeTempDir(QStringLiteral("a"));
    const QString b = test::makeTempDir(QStringLiteral("b"));
    SettingsStore& s = SettingsStore::instance();
    s.writeText(openDialogFoldersKey(), QStringLiteral("Zadania"), b);
    s.writeText(openDialogFoldersKey(), QStringLiteral("Brak"), a + QStringLiteral("/missing"));
    // The integer and the "Brak" folder, which does not exist, are dropped; "Zadania" stays ahead
    // of "Dokumenty" in the order it was written, not in alphabetical order.
    s.writeInteger(openDialogFoldersKey(), QStringLiteral("Liczba"), 1);
    s.writeText(openDialogFoldersKey(), QStringLiteral("Dokumenty"), a);
    const auto folders = openDialogFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], std::make_pair(QStringLiteral("Zadania"), b));
    EXPECT_EQ(folders[1], std::make_pair(QStringLiteral("Dokumenty"), a));
}

}  // namespace
}  // namespace kalmo
