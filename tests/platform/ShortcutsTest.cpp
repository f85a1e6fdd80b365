/*
 * Tests Shortcuts, which creates or removes the program's launcher files for each ShortcutPlace in
 * the folders of a ShortcutFolders. The fixture builds on DesktopWorld and moves the all-users
 * folders into a fresh temporary root. It allows those folders and empties every per-user folder
 * before each test. toggle flips a place between present and absent and returns whether it is
 * present afterwards. files lists the paths a place uses, and exists and available report the
 * place's state.
 */
#include "DesktopWorld.h"

#include "platform/Applications.h"
#include "platform/Shortcuts.h"

namespace kalmo
{
namespace
{

using test::DesktopWorld;

class ShortcutsTest : public DesktopWorld
{
protected:
    void SetUp() override
    {
        DesktopWorld::SetUp();
        const QString root = test::makeTempDir(QStringLiteral("places"));
        folders = defaultShortcutFolders();
        // Checks that each per-user folder lies in the test world before the loop below deletes
        // it.
        for (const QString* f : { &folders.desktop, &folders.applications, &folders.menusMerged,
                 &folders.desktopDirectories, &folders.nautilusScripts, &folders.serviceMenus, &folders.userBin })
            ASSERT_TRUE(f->startsWith(test::worldRoot())) << qPrintable(*f);
        // The all-users folders of a test live in its world too.
        folders.systemDesktop = root + QStringLiteral("/etc/skel/Desktop");
        folders.systemApplications = root + QStringLiteral("/usr/local/share/applications");
        folders.systemMenusMerged = root + QStringLiteral("/etc/xdg/menus/applications-merged");
        folders.systemDesktopDirectories = root + QStringLiteral("/usr/local/share/desktop-directories");
        // Lets the all-users places be tested without running as root.
        folders.allUsersAllowed = true;
        for (const QString& f : { folders.desktop, folders.applications, folders.menusMerged,
                 folders.desktopDirectories, folders.nautilusScripts, folders.serviceMenus, folders.userBin })
            QDir(f).removeRecursively();
    }
    ShortcutFolders folders;
};

TEST_F(ShortcutsTest, EachPlaceIsCreatedByOnePressAndRemovedByTheNext)
{
    Shortcuts shortcuts(folders, executable);
    const ShortcutPlace places[] = { ShortcutPlace::Desktop, ShortcutPlace::Menu, ShortcutPlace::ProgramsMenu,
        ShortcutPlace::SendTo, ShortcutPlace::DesktopAllUsers, ShortcutPlace::MenuAllUsers,
        ShortcutPlace::ProgramsMenuAllUsers, ShortcutPlace::HtmlEditor, ShortcutPlace::Run };
    // Each place must be created by one toggle: it returns true, sets no error and leaves every
    // listed file present. The next toggle must remove it: it returns false and leaves no file
    // behind.
    for (ShortcutPlace place : places) {
        SCOPED_TRACE(static_cast<int>(place));
        EXPECT_FALSE(shortcuts.exists(place));
        QString error;
        EXPECT_TRUE(shortcuts.toggle(place, &error)) << qPrintable(error);
        EXPECT_TRUE(error.isEmpty());
        for (const QString& f : shortcuts.files(place))
            EXPECT_TRUE(QFileInfo(f).exists()) << qPrintable(f);
        EXPECT_FALSE(shortcuts.toggle(place, &error)) << qPrintable(error);
        for (const QString& f : shortcuts.files(place))
            EXPECT_FALSE(QFileInfo(f).exists() || QFileInfo(f).isSymLink()) << qPrintable(f);
    }
    // Nothing was left behind in the record.
    for (ShortcutPlace place : places)
        for (const QString& f : shortcuts.files(place))
            EXPECT_FALSE(DesktopRecord::load().wroteFile(f));
}

TEST_F(ShortcutsTest, ShortcutsStartTheProgramInItsFolderAndQuoteItsPath)
{
    // The folder name contains a space, so the Exec line has to quote the path.
    const QString spaced = test::makeTempDir(QStringLiteral("My Programs")) + QStringLiteral("/kalmo");
    test::writeText(spaced, "#!/bin/sh\n");
    QFile::setPermissions(spaced, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Shortcuts shortcuts(folders, spaced);
    ASSERT_TRUE(shortcuts.toggle(ShortcutPlace::Desktop));
    const QString file = shortcuts.files(ShortcutPlace::Desktop).first();
    const QByteArray text = test::readText(file);
    // The entry passes a file as %f after the quoted path, and Path= sets the program's own folder
    // as the working folder.
    EXPECT_TRUE(text.contains("Exec=\"" + spaced.toUtf8() + "\" %f\n"));
    EXPECT_TRUE(text.contains("Path=" + QFileInfo(spaced).absolutePath().toUtf8() + "\n"));
    EXPECT_TRUE(QFileInfo(file).isExecutable()) << "desktops start only entries that may be executed";
    ApplicationEntry entry;
    // Reading the entry back yields the unquoted executable path.
    ASSERT_TRUE(readApplicationEntry(file, entry));
    EXPECT_EQ(entry.executable, spaced);

    ASSERT_TRUE(shortcuts.toggle(ShortcutPlace::SendTo));
    const QStringList sendTo = shortcuts.files(ShortcutPlace::SendTo);
    // SendTo makes two files. The first is a shell script that runs the single-quoted program with
    // all its arguments. The second is a desktop entry.
    EXPECT_TRUE(test::readText(sendTo.at(0)).contains("exec '" + spaced.toUtf8() + "' \"$@\"\n"));
    EXPECT_TRUE(QFileInfo(sendTo.at(0)).isExecutable());
    EXPECT_TRUE(test::readText(sendTo.at(1)).contains("Exec=\"" + spaced.toUtf8() + "\" %f\n"));

    ASSERT_TRUE(shortcuts.toggle(ShortcutPlace::ProgramsMenu));
    const QStringList menu = shortcuts.files(ShortcutPlace::ProgramsMenu);
    // The menu file names the entry kalmo-kalmo-shortcut.desktop, that is, the subfolder name
    // joined to the entry's file name by a dash. The third file is the entry itself, inside the
    // kalmo subfolder of applications.
    EXPECT_TRUE(test::readText(menu.at(0)).contains("<Filename>kalmo-kalmo-shortcut.desktop</Filename>"));
    EXPECT_TRUE(menu.at(2).endsWith(QStringLiteral("/applications/kalmo/kalmo-shortcut.desktop")));
}

TEST_F(ShortcutsTest, FilesOfSomeoneElseStayAndShowAsPresent)
{
    Shortcuts shortcuts(folders, executable);
    const QString desktop = shortcuts.files(ShortcutPlace::Desktop).first();
    test::writeText(desktop, "[Desktop Entry]\nType=Application\nName=Mine\nExec=/bin/true\n");
    const QString other = test::makeTempDir() + QStringLiteral("/other-kalmo");
    test::writeText(other, "");
    QDir().mkpath(folders.userBin);
    ASSERT_TRUE(QFile::link(other, shortcuts.files(ShortcutPlace::Run).first()));

    // A file made by someone else makes the place show as present. Toggling leaves that file
    // untouched and returns true, because the place is still present.
    EXPECT_TRUE(shortcuts.exists(ShortcutPlace::Desktop));
    EXPECT_TRUE(shortcuts.toggle(ShortcutPlace::Desktop));
    EXPECT_EQ(test::readText(desktop), QByteArray("[Desktop Entry]\nType=Application\nName=Mine\nExec=/bin/true\n"));
    EXPECT_TRUE(shortcuts.toggle(ShortcutPlace::Run));
    // The link in userBin that points to another program keeps pointing there.
    EXPECT_EQ(QFileInfo(shortcuts.files(ShortcutPlace::Run).first()).symLinkTarget(), other);
}

TEST_F(ShortcutsTest, AllUsersPlacesNeedRootAndTheQuickLaunchBarDoesNotExist)
{
    // Without permission, the all-users places and QuickLaunch are unavailable, and toggling them
    // creates nothing. The per-user Desktop stays available.
    folders.allUsersAllowed = false;
    Shortcuts shortcuts(folders, executable);
    for (ShortcutPlace place : { ShortcutPlace::DesktopAllUsers, ShortcutPlace::MenuAllUsers,
             ShortcutPlace::ProgramsMenuAllUsers, ShortcutPlace::QuickLaunch }) {
        EXPECT_FALSE(shortcuts.available(place));
        EXPECT_FALSE(shortcuts.toggle(place));
        for (const QString& f : shortcuts.files(place))
            EXPECT_FALSE(QFileInfo::exists(f));
    }
    EXPECT_TRUE(shortcuts.available(ShortcutPlace::Desktop));
}

TEST_F(ShortcutsTest, AFolderThatCannotBeMadeIsReportedAndLeavesThePlaceAbsent)
{
    // A regular file sits where a parent of the desktop folder must be made, so making the folder
    // fails. The error names that path.
    test::writeText(test::worldRoot() + QStringLiteral("/blocked"), "a file, not a folder");
    folders.desktop = test::worldRoot() + QStringLiteral("/blocked/Desktop");
    Shortcuts shortcuts(folders, executable);
    QString error;
    EXPECT_FALSE(shortcuts.toggle(ShortcutPlace::Desktop, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("blocked"))) << qPrintable(error);
}

} // namespace
} // namespace kalmo
