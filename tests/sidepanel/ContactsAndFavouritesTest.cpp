/*
 * Tests the contact helpers and the folder favourites. The contact helpers cover the typing rule,
 * the add check, and writing and reading the emails file in the per-user "Clip Library" folder.
 * Favourites are stored in SettingsStore, and filter entries are turned into mask lists. The
 * ContactsTest fixture deletes DataPaths::userRoot before and after each test, so every contacts
 * file test starts with no per-user copy. The favourites tests call test::freshSettings first, so
 * earlier values cannot leak in.
 */
#include "core/DataPaths.h"
#include "settings/SettingsStore.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/Contacts.h"
#include "sidepanel/FolderFavourites.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// A missing file reads as the marker "<missing>" rather than as empty bytes, so a failed
// comparison shows plainly that the file was never written.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ContactsTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(DataPaths::userRoot()).removeRecursively(); }
    void TearDown() override { QDir(DataPaths::userRoot()).removeRecursively(); }
};

} // namespace

TEST(Contacts, TypingRuleLooksAtTheLastCharacterOnly)
{
    // Only the last character decides. Lower-case ASCII letters, digits, '.', '_', '-', '@' and
    // the backspace '\b' pass, as does empty text. Capitals, space, '+', ',' and non-ASCII letters
    // are refused. So pasted "ABC@x" passes because only 'x' is checked.
    const struct {
        const char* text;
        bool allowed;
    } cases[] = {
        { "", true },
        { "jan", true },
        { "jan.k_9-x@", true },
        { "J", false },
        { "jan ", false },
        { "a+", false },
        { "ą", false },
        { "ABC@x", true }, // pasted: last one counts
        { "ab\b", true },
        { "a,", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(contactTextAllowed(QString::fromUtf8(c.text)), c.allowed) << c.text;
}

TEST(Contacts, AddingNeedsAnAtAndANewExactText)
{
    const QStringList listed { "jan@example.com" };
    // Without an '@' the result is NoAt. AlreadyListed needs an exact, case-sensitive match, so
    // "Jan@..." counts as new.
    EXPECT_EQ(checkNewContact("janexample.com", listed), ContactCheck::NoAt);
    EXPECT_EQ(checkNewContact("jan@example.com", listed), ContactCheck::AlreadyListed);
    EXPECT_EQ(checkNewContact("Jan@example.com", listed), ContactCheck::Ok);
}

TEST_F(ContactsTest, WrittenSortedWithCrLfIntoThePerUserCopy)
{
    const ContactsWrite r = writeContacts({ "zofia@x.pl", "Adam@x.pl", "bartek@x.pl" });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString path = DataPaths::userRoot() + "/Clip Library/emails.txt";
    // Every line, the last included, ends in CRLF, and the addresses are stored sorted whatever
    // order they were given in.
    EXPECT_EQ(fileBytes(path), QByteArray("Adam@x.pl\r\nbartek@x.pl\r\nzofia@x.pl\r\n"));
    bool exists = false;
    // readContacts returns the lines in file order and reports through the pointer whether the
    // file exists.
    EXPECT_EQ(readContacts(&exists), (QStringList { "Adam@x.pl", "bartek@x.pl", "zofia@x.pl" }));
    EXPECT_TRUE(exists);
}

TEST_F(ContactsTest, WriteFailureGivesTheMessageWithTheErrorNumber)
{
    // A file where the library folder should be: the system refuses with "not a directory".
    QDir().mkpath(DataPaths::userRoot());
    QFile blocker(DataPaths::userRoot() + "/Clip Library");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ContactsWrite r = writeContacts({ "a@b.pl", "c@d.pl" });
    EXPECT_FALSE(r.ok);
    // The message carries the system error number, 20 for "not a directory" here. The blocking
    // file is left in place as a plain file.
    EXPECT_EQ(r.message, QStringLiteral("Nie mogę zapisać pliku. Wystąpił błąd nr 20"));
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

TEST_F(ContactsTest, AnAddressOutsideTheCodePageWritesNothing)
{
    // A character outside Windows-1250 makes the write fail as a whole. Only the message prefix is
    // fixed, not the number.
    const ContactsWrite r = writeContacts({ "a@b.pl", QStringLiteral("😀@x.pl") });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Nie mogę zapisać pliku. Wystąpił błąd nr "));
}

TEST(Favourites, DisplayNames)
{
    // The display name is the last path component, and a trailing slash is ignored. The root alone
    // keeps "/" as its name.
    EXPECT_EQ(folderDisplayName("/"), "/");
    EXPECT_EQ(folderDisplayName("/home/ola/Projekty/Web"), "Web");
    EXPECT_EQ(folderDisplayName("/home/ola/Web/"), "Web");
}

TEST(Favourites, AddKeepsFullPathsAndRefusesTheSameValueTwice)
{
    test::freshSettings();
    EXPECT_TRUE(folderFavourites().isEmpty());
    EXPECT_EQ(addFolderFavourite("/home/ola/Projekty/Web"), FavouriteAdd::Added);
    EXPECT_EQ(addFolderFavourite("/"), FavouriteAdd::Added);
    EXPECT_EQ(addFolderFavourite("/home/ola/Projekty/Web"), FavouriteAdd::AlreadyListed);
    // The store holds one value per name regardless of letter case.
    EXPECT_EQ(addFolderFavourite("/home/ola/projekty/web"), FavouriteAdd::AlreadyListed);
    // Full paths are stored in the order they were added, and refused duplicates leave the list as
    // it was.
    EXPECT_EQ(folderFavourites(), (QStringList { "/home/ola/Projekty/Web", "/" }));
    EXPECT_TRUE(SettingsStore::instance().keyExists(folderFavouritesKey()));
    // The path's slashes do not become nested settings keys. The list lives under the one key.
    EXPECT_FALSE(SettingsStore::instance().keyExists(folderFavouritesKey() + "\\home"));
}

TEST(Favourites, ReplaceWritesTheWholeListInOrder)
{
    test::freshSettings();
    addFolderFavourite("/a");
    addFolderFavourite("/b");
    // Replacing discards the old list and keeps the new one in the given order.
    replaceFolderFavourites({ "/c", "/a" });
    EXPECT_EQ(folderFavourites(), (QStringList { "/c", "/a" }));
    replaceFolderFavourites({});
    EXPECT_TRUE(folderFavourites().isEmpty());
    // An empty replacement leaves the key present but empty rather than removing it.
    EXPECT_TRUE(SettingsStore::instance().keyExists(folderFavouritesKey()));
}

TEST(Masks, EntryMaskAndItsParts)
{
    // The mask is the text inside the parentheses, taken as it stands, trailing ';' included.
    EXPECT_EQ(maskOfEntry("Wszystkie pliki (*.*)"), "*.*");
    EXPECT_EQ(maskOfEntry("Pliki C (*.c;*.h;)"), "*.c;*.h;");
    // masksOf splits on ';' and drops the empty parts, so the doubled ';' yields nothing extra.
    EXPECT_EQ(masksOf("*.c;*.h;;"), (QStringList { "*.c", "*.h" }));
    EXPECT_EQ(maskOfEntry("bez nawiasu"), QString());
}
