/*
 * Drives ShortcutPage through its buttons and checks the results on disk and in the dialog log.
 * Before each test, a fixture resets the scripted dialogs and moves every place folder under a
 * fresh temporary root. A button's blue text is taken as the sign that its shortcut exists. One
 * test toggles a place on and off and reloads the page. The other checks which places are disabled
 * without all-users rights, and that a failed creation raises one error dialog.
 */
#include "options/ui/ShortcutPage.h"
#include "platform/DesktopWorld.h"
#include "support/ScriptedDialogs.h"

#include <QPushButton>

namespace kalmo
{
namespace
{

class ShortcutPageTest : public test::DesktopWorld
{
protected:
    void SetUp() override
    {
        DesktopWorld::SetUp();
        // Cleared for each test, because both tests assert how many dialogs were shown.
        test::ScriptedDialogs::instance().reset();
        const QString root = test::makeTempDir(QStringLiteral("page-places"));
        // Each place folder gets its own subfolder of that root, named from its offset to
        // folders.desktop, so shortcuts are written only inside the test's tree.
        for (QString* f : { &folders.desktop, &folders.applications, &folders.menusMerged, &folders.desktopDirectories,
                 &folders.nautilusScripts, &folders.serviceMenus, &folders.userBin, &folders.systemDesktop,
                 &folders.systemApplications, &folders.systemMenusMerged, &folders.systemDesktopDirectories })
            *f = root + QStringLiteral("/f%1").arg(f - &folders.desktop);
    }
    static bool blue(QPushButton* b) { return b->palette().color(QPalette::ButtonText) == QColor(Qt::blue); }
    ShortcutFolders folders;
};

TEST_F(ShortcutPageTest, PressingTwiceCreatesThenRemovesAndTheButtonTurnsBlueAndBack)
{
    folders.allUsersAllowed = true;
    ShortcutPage page(folders, executable);
    QPushButton* desktop = page.button(ShortcutPlace::Desktop);
    EXPECT_EQ(desktop->objectName(), QStringLiteral("SpeedButton1"));
    EXPECT_EQ(desktop->text(), QStringLiteral("Na Pulpicie"));
    EXPECT_FALSE(blue(desktop));
    desktop->click();
    EXPECT_TRUE(blue(desktop));
    EXPECT_TRUE(QFileInfo::exists(folders.desktop + QStringLiteral("/kalmo-shortcut.desktop")));
    desktop->click();
    EXPECT_FALSE(blue(desktop));
    EXPECT_FALSE(QFileInfo::exists(folders.desktop + QStringLiteral("/kalmo-shortcut.desktop")));

    // What exists is shown at the next loading, also when made elsewhere.
    Shortcuts(folders, executable).toggle(ShortcutPlace::Run);
    // A shortcut made through Shortcuts directly is not seen by the page until reload() reads the
    // places again.
    EXPECT_FALSE(blue(page.button(ShortcutPlace::Run)));
    page.reload();
    EXPECT_TRUE(blue(page.button(ShortcutPlace::Run)));
    // Every step here succeeded, so no dialog may have been shown.
    EXPECT_TRUE(test::ScriptedDialogs::instance().shown.isEmpty());
}

TEST_F(ShortcutPageTest, AllUsersPlacesAreDisabledWithoutRootAndAFailureIsShown)
{
    folders.allUsersAllowed = false;
    // A regular file stands where the parent of the desktop folder should be, so creating the
    // Desktop shortcut must fail.
    test::writeText(test::worldRoot() + QStringLiteral("/not-a-folder"), "x");
    folders.desktop = test::worldRoot() + QStringLiteral("/not-a-folder/Desktop");
    ShortcutPage page(folders, executable);
    for (ShortcutPlace p : { ShortcutPlace::DesktopAllUsers, ShortcutPlace::MenuAllUsers,
             ShortcutPlace::ProgramsMenuAllUsers, ShortcutPlace::QuickLaunch })
        EXPECT_FALSE(page.button(p)->isEnabled());
    EXPECT_TRUE(page.button(ShortcutPlace::Menu)->isEnabled());
    page.button(ShortcutPlace::Desktop)->click();
    // The failed click leaves the button unmarked and shows exactly one error dialog.
    EXPECT_FALSE(blue(page.button(ShortcutPlace::Desktop)));
    ASSERT_EQ(test::ScriptedDialogs::instance().shown.size(), 1);
    EXPECT_EQ(test::ScriptedDialogs::instance().shown.first().message.title, QStringLiteral("BŁĄD !!!"));
}

} // namespace
} // namespace kalmo
