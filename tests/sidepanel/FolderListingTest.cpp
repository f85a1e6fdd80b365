/*
 * Tests listFolder, which returns the plain files of one folder that pass a FileMasks, sorted for
 * a given locale, with name, size and modification time for each. A set atomic flag makes it stop
 * early. folderWith fills a fresh temporary folder with one file per name.
 */
#include "sidepanel/FolderListing.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Each file holds its own name in UTF-8, so its size equals the name's byte length, e.g. 5 for
// "B.txt", which the size check relies on.
QString folderWith(const QStringList& files)
{
    const QString dir = test::makeTempDir(QStringLiteral("lista"));
    for (const QString& f : files) {
        QFile file(dir + QLatin1Char('/') + f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.toUtf8());
    }
    return dir;
}

QStringList names(const std::vector<ListedFile>& files)
{
    QStringList out;
    for (const ListedFile& f : files)
        out << f.name;
    return out;
}

} // namespace

TEST(FolderListing, SortsByPolishCollationWithoutCaseAndNumbersByValue)
{
    const QString dir = folderWith({ "żaba.txt", "zebra.txt", "łza.txt", "Lato.txt", "mapa.txt", "plik10.txt",
        "plik2.txt", "B.txt", "b.txt", ".ukryty" });
    // An empty FileMasks passes every file, the dot-file included.
    const std::vector<ListedFile> files = listFolder(dir, FileMasks(), QLocale(QLocale::Polish, QLocale::Poland));
    // "plik2" before "plik10" shows numbers compared by value. "Lato" before "łza" before "mapa",
    // and "zebra" before "żaba", follow Polish collation with case ignored. The hidden file comes
    // first.
    EXPECT_EQ(names(files),
        (QStringList { ".ukryty", "B.txt", "b.txt", "Lato.txt", "łza.txt", "mapa.txt", "plik2.txt", "plik10.txt",
            "zebra.txt", "żaba.txt" }));
    ASSERT_FALSE(files.empty());
    // Index 1 is "B.txt", whose content is 5 bytes.
    EXPECT_EQ(files[1].size, 5);
    EXPECT_TRUE(files[1].modified.isValid());
}

TEST(FolderListing, ListsFilesOnlyThroughTheMasksAndFollowsNoFolderLinks)
{
    const QString dir = folderWith({ "a.c", "b.H", "c.cpp", "Makefile" });
    // Two entries must not be listed even though their names match "*.c": the folder named
    // "podfolder.c" and the link "wstecz.c" back to the folder itself. The link to a file,
    // "dowiazanie.c", is listed.
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("podfolder.c")));
    ASSERT_TRUE(QFile::link(dir, dir + QStringLiteral("/wstecz.c")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/a.c"), dir + QStringLiteral("/dowiazanie.c")));
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(names(listFolder(dir, FileMasks({ "*.c", "*.h" }), c)), (QStringList { "a.c", "b.H", "dowiazanie.c" }));
    EXPECT_EQ(names(listFolder(dir, FileMasks({ "*.*" }), c)),
        (QStringList { "a.c", "b.H", "c.cpp", "dowiazanie.c", "Makefile" }));
    // The C locale (a bare CI environment) still ignores letter case.
    EXPECT_EQ(names(listFolder(dir, FileMasks({ "*.*" }), QLocale::c())),
        (QStringList { "a.c", "b.H", "c.cpp", "dowiazanie.c", "Makefile" }));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(listFolder(dir + QStringLiteral("/brak"), FileMasks(), c).empty());
}

TEST(FolderListing, StopsWhenCancelled)
{
    const QString dir = folderWith({ "a", "b", "c" });
    // The flag is set before the call, so the listing returns nothing even though the folder holds
    // three files.
    const std::atomic<bool> cancelled { true };
    EXPECT_TRUE(listFolder(dir, FileMasks(), QLocale(), &cancelled).empty());
}
