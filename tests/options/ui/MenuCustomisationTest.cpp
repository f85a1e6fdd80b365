/*
 * Tests the menu customisation window for the context menu and the colouring menu against a full
 * main window from the fixture. Each test builds a MenuCustomisationWindow over the command
 * registry, changes tick states in its list and calls applyChoices. It then checks two things:
 * whether menu actions are visible after a refresh, and which boolean values sit in the settings
 * store under menuChoicesKey(). restart() closes and reopens the main window, so a test can show
 * that the stored values alone bring the hidden items back hidden. Items are matched by object
 * name, and an action that carries a submenu is matched by the submenu's own object name.
 */
#include "app/CommandRegistry.h"
#include "options/ui/MenuCustomisation.h"
#include "support/MainWindowFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kalmo
{
namespace
{

class MenuCustomisationTest : public test::MainWindowFixture
{
protected:
    CommandRegistry& commands() { return window->commands(); }
    // Returns the first context-menu action with this exact object name, or nullptr when none has
    // it.
    QAction* contextItem(const QString& name)
    {
        for (QAction* a : commands().menu(kContextMenu)->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    // Whether the item shows when its menu opens.
    bool shownInMenu(const QString& menuPath, const QString& name)
    {
        // The refresh runs before visibility is read, so the result reflects the stored choices as
        // they stand when the menu opens.
        commands().refresh(menuPath);
        for (QAction* a : commands().menu(menuPath)->actions())
            if (componentNameOf(a) == name)
                return a->isVisible();
        // A name that is not in the menu records a non-fatal failure and returns false. An
        // EXPECT_FALSE on a misspelt name therefore still fails the test.
        ADD_FAILURE() << qPrintable(name) << " is not in " << qPrintable(menuPath);
        return false;
    }
    // A submenu entry is known by its QMenu's object name; "Konwertuj1" is found this way in the
    // context menu.
    static QString componentNameOf(QAction* a) { return a->menu() ? a->menu()->objectName() : a->objectName(); }
    void untick(MenuCustomisationWindow& w, const QString& caption)
    {
        // The caption must match exactly one list item. A fatal assertion here returns only from
        // this helper, so the test goes on but is marked failed.
        const auto found = w.list()->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(caption);
        found.first()->setCheckState(Qt::Unchecked);
    }
    void restart()
    {
        // The store is not cleared here, so the new main window starts from whatever applyChoices
        // wrote.
        closeWindow();
        startWindow();
    }
};

TEST_F(MenuCustomisationTest, TheContextWindowListsEveryItemButTheLastTwoAndHidingSurvivesARestart)
{
    startWindow();
    // The last two context actions are a separator and "Dostosujmenu1". The window leaves both
    // out, so the list holds size() - 2 items.
    const QList<QAction*> all = commands().menu(kContextMenu)->actions();
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all.last()->objectName(), QStringLiteral("Dostosujmenu1"));
    EXPECT_TRUE(all.at(all.size() - 2)->isSeparator());

    MenuCustomisationWindow w(commands(), CustomisableMenu::Context);
    EXPECT_EQ(w.objectName(), QStringLiteral("Tf_DostosujMenu"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dostosuj menu kontekstowe ..."));
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("Panel1"))->property("text").toString(),
        QStringLiteral("   Dostosuj menu kontekstowe do własnych potrzeb ..."));
    ASSERT_EQ(w.list()->count(), all.size() - 2);
    EXPECT_TRUE(w.list()->findItems(QStringLiteral("Dostosuj menu"), Qt::MatchExactly).isEmpty());
    // Separators above the last two are listed as "-" items, one for each, so the counts must
    // agree.
    EXPECT_EQ(w.list()->findItems(QStringLiteral("-"), Qt::MatchExactly).size(),
        std::count_if(all.begin(), all.end() - 2, [](QAction* a) { return a->isSeparator(); }));
    // With nothing stored yet, every listed item starts ticked.
    for (int i = 0; i < w.list()->count(); ++i)
        EXPECT_EQ(w.list()->item(i)->checkState(), Qt::Checked);
    // Submenus are items too; their captions lose the "&".
    EXPECT_EQ(w.list()->findItems(QStringLiteral("Konwertuj"), Qt::MatchExactly).size(), 1);

    untick(w, QStringLiteral("Kopiuj"));
    untick(w, QStringLiteral("Konwertuj"));
    w.applyChoices();
    EXPECT_FALSE(shownInMenu(kContextMenu, QStringLiteral("Kopiuj2")));
    EXPECT_FALSE(shownInMenu(kContextMenu, QStringLiteral("Konwertuj1")));
    // The main menu's copy item has its own object name ("Kopiuj1" against "Kopiuj2"), so
    // unticking the context one leaves it shown.
    EXPECT_TRUE(shownInMenu(QStringLiteral("&Edycja"), QStringLiteral("Kopiuj1"))) << "the main menu keeps its own";
    SettingsStore& store = SettingsStore::instance();
    // The default passed to readBool is the opposite of the expected value, so each check passes
    // only if a value was really written.
    EXPECT_FALSE(store.readBool(menuChoicesKey(), QStringLiteral("Kopiuj2"), true));
    EXPECT_TRUE(store.readBool(menuChoicesKey(), QStringLiteral("Wklej2"), false));
    // applyChoices writes ticked items too, one value per listed item.
    EXPECT_EQ(store.valueNames(menuChoicesKey()).size(), w.list()->count()) << "every entry is written";

    restart();
    EXPECT_FALSE(shownInMenu(kContextMenu, QStringLiteral("Kopiuj2")));
    EXPECT_FALSE(shownInMenu(kContextMenu, QStringLiteral("Konwertuj1")));
    EXPECT_TRUE(shownInMenu(kContextMenu, QStringLiteral("Wklej2")));
    MenuCustomisationWindow again(commands(), CustomisableMenu::Context);
    // A newly built window takes its tick states from the store.
    EXPECT_EQ(again.list()->findItems(QStringLiteral("Kopiuj"), Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
}

TEST_F(MenuCustomisationTest, UntickingEverythingHidesEveryListedItemSeparatorsIncluded)
{
    startWindow();
    MenuCustomisationWindow w(commands(), CustomisableMenu::Context);
    // From the all-ticked start, toggleAll unticks every item.
    w.toggleAll();
    for (int i = 0; i < w.list()->count(); ++i)
        ASSERT_EQ(w.list()->item(i)->checkState(), Qt::Unchecked);
    w.applyChoices();
    restart();
    commands().refresh(kContextMenu);
    const QList<QAction*> all = commands().menu(kContextMenu)->actions();
    // The loop stops two short of the end, so the separator before "Dostosuj menu" is not checked,
    // and the customisation item itself is checked on the next line.
    for (auto it = all.begin(); it != all.end() - 2; ++it)
        EXPECT_FALSE((*it)->isVisible()) << qPrintable(componentNameOf(*it));
    EXPECT_TRUE(all.last()->isVisible()) << "\"Dostosuj menu\" stays";

    MenuCustomisationWindow back(commands(), CustomisableMenu::Context);
    // A second toggleAll ticks everything again, and after applying, every action is visible once
    // more, separators included.
    back.toggleAll();
    back.applyChoices();
    commands().refresh(kContextMenu);
    for (QAction* a : commands().menu(kContextMenu)->actions())
        EXPECT_TRUE(a->isVisible()) << qPrintable(componentNameOf(a));
}

TEST_F(MenuCustomisationTest, StoredNamesOfAnythingButTheTwoMenusAreIgnored)
{
    SettingsStore& store = SettingsStore::instance();
    // All of these are written false before the window starts. They cover main-menu items, the
    // editor widget and the two items that open the customisation windows. Only "KOPIUJ2" names a
    // listed context item, and it is the only one that hides anything.
    for (const char* name :
        { "Kopiuj1", "Zapisz1", "Otwrz1", "SynEditor", "Dostosujmenu1", "Dostosujlist1", "KOPIUJ2" })
        store.writeBool(menuChoicesKey(), QString::fromLatin1(name), false);
    startWindow();
    EXPECT_TRUE(shownInMenu(QStringLiteral("&Edycja"), QStringLiteral("Kopiuj1")));
    EXPECT_TRUE(shownInMenu(QStringLiteral("&Plik"), QStringLiteral("Zapisz1")));
    EXPECT_TRUE(shownInMenu(QStringLiteral("&Plik"), QStringLiteral("Otwrz1")));
    EXPECT_TRUE(window->editor().widget()->isVisible());
    // The items that open the customisation windows stay visible even with a stored false.
    EXPECT_TRUE(shownInMenu(kContextMenu, QStringLiteral("Dostosujmenu1")));
    EXPECT_TRUE(shownInMenu(QStringLiteral("K&olorowanie"), QStringLiteral("Dostosujlist1")));
    // Value names match without regard to letter case.
    EXPECT_FALSE(shownInMenu(kContextMenu, QStringLiteral("Kopiuj2")));
}

TEST_F(MenuCustomisationTest, TheColouringWindowListsTheLanguagesAndHidesThemThere)
{
    startWindow();
    MenuCustomisationWindow w(commands(), CustomisableMenu::Colouring);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dostosuj menu ..."));
    ASSERT_GT(w.list()->count(), 50);
    // The colouring list starts with its first language and, per the next two checks, leaves out
    // "Brak kolorowania" and "Dostosuj listę".
    EXPECT_EQ(w.list()->item(0)->text(), QStringLiteral("68HC11 Assembler"));
    EXPECT_TRUE(w.list()->findItems(QStringLiteral("Brak kolorowania"), Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(w.list()->findItems(QStringLiteral("Dostosuj listę"), Qt::MatchExactly).isEmpty());
    untick(w, QStringLiteral("C/C++"));
    w.applyChoices();
    restart();
    // The list caption "C/C++" belongs to the menu action "CC1".
    EXPECT_FALSE(shownInMenu(QStringLiteral("K&olorowanie"), QStringLiteral("CC1")));
    EXPECT_TRUE(shownInMenu(QStringLiteral("K&olorowanie"), QStringLiteral("Baan4GL1")));
}

TEST_F(MenuCustomisationTest, EscOrEnterInTheListLeaveWithoutWriting)
{
    startWindow();
    for (int key : { Qt::Key_Escape, Qt::Key_Return }) {
        MenuCustomisationWindow w(commands(), CustomisableMenu::Context);
        untick(w, QStringLiteral("Kopiuj"));
        // A key press in the list leaves the dialog rejected; Return does not accept it.
        QTest::keyClick(w.list(), Qt::Key(key));
        EXPECT_EQ(w.result(), QDialog::Rejected);
        // No value name exists, so neither key wrote anything for the unticked item.
        EXPECT_TRUE(SettingsStore::instance().valueNames(menuChoicesKey()).isEmpty());
        EXPECT_TRUE(shownInMenu(kContextMenu, QStringLiteral("Kopiuj2")));
    }
}

TEST_F(MenuCustomisationTest, TheContextMenusLastItemOpensTheWindowModally)
{
    startWindow();
    bool seen = false;
    // run() blocks in the modal window's event loop. This zero-delay timer fires inside that loop,
    // finds the active modal widget and clicks BitBtn1. If no modal widget is active at that
    // moment, seen stays false.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<MenuCustomisationWindow*>(QApplication::activeModalWidget());
        seen = w != nullptr;
        if (w)
            w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    EXPECT_TRUE(run("Dostosujmenu1"));
    EXPECT_TRUE(seen);
    // Stored names exist afterwards, so closing through BitBtn1 applied the choices.
    EXPECT_FALSE(SettingsStore::instance().valueNames(menuChoicesKey()).isEmpty());
}

} // namespace
} // namespace kalmo
