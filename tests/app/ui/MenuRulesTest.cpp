/*
 * Checks when menu items are enabled and shown, using the command registry of a main window that
 * the fixture starts. Each test changes what the rules depend on, such as the text, caret,
 * selection, file name, help text or the Options.Menu setting. It then asks the registry whether a
 * named command is enabled, or inspects the QAction of a refreshed menu. Options.Menu at 0 is
 * expected to hide unavailable items, except one.
 */
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;

namespace {

class MenuRulesTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow();
    }
    CommandRegistry& commands() { return window->commands(); }
    /// The item's state as its menu shows it after opening.
    QAction* opened(const QString& menu, const QString& name)
    {
        // Refreshing applies the rules as opening the menu does, so the action reflects the
        // current text and settings.
        commands().refresh(menu);
        // A name can map to several actions; only the one that sits in this menu is returned, and
        // nullptr when the menu or the item is missing.
        for (QAction* a : commands().actions(name))
            if (commands().menu(menu) && commands().menu(menu)->actions().contains(a))
                return a;
        return nullptr;
    }
};

TEST_F(MenuRulesTest, EmptyDocumentDisablesFindAndConversions)
{
    const QString find = QStringLiteral("&Znajdź/Zamień");
    // Each of the four names must be found in this menu; ASSERT stops at the first one missing and
    // names it.
    for (const char* name : {"Znajd1", "Znajdnastpny1", "Znajdpoprzedni1", "Zmie1"}) {
        QAction* a = opened(find, QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
        EXPECT_TRUE(a->isVisible()) << name << ": full menus keep disabled items";
    }
    // A shortcut of a disabled item does nothing.
    EXPECT_FALSE(commands().trigger(QStringLiteral("Znajdnastpny1")));
    // ScriptedDialogs records what it shows, so an empty list means the refused trigger opened
    // nothing.
    EXPECT_TRUE(test::ScriptedDialogs::instance().shown.isEmpty());

    // Every conversion registered so far needs text.
    for (const QString& name : commands().names()) {
        for (const Placement& p : commands().definition(name)->placements) {
            if (p.menu.startsWith(QStringLiteral("&Konwertuj"))) {
                EXPECT_FALSE(commands().isEnabled(name)) << name.toStdString();
            }
        }
    }

    // 0 selects compact menus, where the same disabled item must now be hidden after a refresh.
    Settings::setInteger(QStringLiteral("Options.Menu"), 0);
    QAction* a = opened(find, QStringLiteral("Znajd1"));
    EXPECT_FALSE(a->isVisible()) << "compact menus hide what is disabled";

    // Any text enables the find item, and an enabled item stays visible even in compact menus.
    editor().setText(QStringLiteral("abc"));
    a = opened(find, QStringLiteral("Znajd1"));
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(a->isVisible());
}

TEST_F(MenuRulesTest, RulesFollowTheCaretAndTheSelection)
{
    editor().setText(QStringLiteral("ab\r\ncd\r\nef"));
    const struct {
        const char* name;
        int line, column;
        bool select;
        bool enabled;
    } cases[] = {
        {"Przesuwierszwd1", 3, 1, false, false},  // on the last line
        {"Przesuwierszwd1", 2, 1, false, true},
        {"Przesuwierszwgr1", 1, 2, false, false},
        {"Przesuwierszwgr1", 2, 1, false, true},
        {"Zawartodokocalinii1", 1, 2, false, true},  // before the last character
        {"Zawartodokocalinii1", 1, 3, false, false},  // at the line end
        {"Zawartodopocztkulinii1", 1, 1, false, false},
        {"Zawartodopocztkulinii1", 1, 2, false, true},
        {"Wytnij1", 1, 1, false, false},
        {"Wytnij1", 1, 1, true, true},
        {"Lininr1", 1, 1, false, true},
    };
    int checked = 0;
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (!commands().action(name))
            continue;  // registered by a feature not built yet
        editor().setCaret(c.line, c.column);
        if (c.select) {
            // The selection is made after placing the caret, so only the Wytnij1 case with select
            // set has text selected.
            editor().setSelection(0, 2);
        }
        EXPECT_EQ(commands().isEnabled(name), c.enabled) << c.name << " at " << c.line << ":" << c.column;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "the editing commands are not registered";
}

TEST_F(MenuRulesTest, FileItemsNeedAnExistingFile)
{
    const QString insert = QStringLiteral("&Wstaw/Dane o pliku");
    EXPECT_FALSE(commands().isEnabled(QStringLiteral("Nazwapliku1")));
    EXPECT_FALSE(commands().isEnabled(QStringLiteral("KrtkaDOSowanazwapliku1")));
    const QString path = test::makeTempDir() + QStringLiteral("/a.txt");
    window->setFileName(path);
    EXPECT_FALSE(commands().isEnabled(QStringLiteral("Nazwapliku1"))) << "named but never saved";
    QFile f(path);
    // An empty file is enough: once it exists at the path, the same query turns true.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(commands().isEnabled(QStringLiteral("Nazwapliku1")));
    EXPECT_TRUE(opened(insert, QStringLiteral("Lokalizacja1"))->isEnabled());
}

TEST_F(MenuRulesTest, AuxiliaryTextItemNeedsText)
{
    window->setHelpText(QString());
    EXPECT_FALSE(commands().isEnabled(QStringLiteral("Wklejtekstpomocniczy1")));
    window->setHelpText(QStringLiteral("Pozdrawiam"));
    EXPECT_TRUE(commands().isEnabled(QStringLiteral("Wklejtekstpomocniczy1")));

    // Compact menus hide what is unavailable, but never this item.
    Settings::setInteger(QStringLiteral("Options.Menu"), 0);
    // The help text is cleared again under compact menus, so the item is both disabled and subject
    // to hiding.
    window->setHelpText(QString());
    QAction* item = opened(QStringLiteral("&Wstaw"), QStringLiteral("Wklejtekstpomocniczy1"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isVisible());
    // A second unavailable item shows that compact hiding is in effect, so the visible help item
    // is a real exception.
    QAction* duplicate = opened(QStringLiteral("&Wstaw"), QStringLiteral("Duplikataktywnejlinii1"));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_FALSE(duplicate->isVisible()) << "other unavailable items are hidden";
}

}  // namespace
