/*
 * Checks, each on a freshly started main window and without a fixture, the view commands that flip
 * a boolean setting and the help bar's width. Each toggle is triggered twice; after each trigger
 * the stored setting, the action's checked state and, where a probe is given, the visible state
 * must all match the flipped value and then the restored one. The second test shows that the help
 * bar width comes from a pixel setting or from a percentage of the window width, depending on a
 * third setting.
 */
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;

namespace {

TEST(ViewToggles, EachFlipsItsStateAndWritesItsSettingAtOnce)
{
    test::freshSettings();
    // Written right after the reset, the same value a store gets once the program has run with it.
    SettingsStore::instance().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    MainWindow w(QStringList{QStringLiteral("kalmo")});
    w.show();
    Editor& e = w.editor();
    e.setText(QStringLiteral("tekst"));  // column selection needs text
    const struct {
        const char* name;
        const char* setting;
        // An empty state function means only the setting and the action's check mark are compared
        // for that command.
        std::function<bool()> state;
    } toggles[] = {
        {"Pasekstanu1", "Editor.StatusBar", [&w] { return !w.statusBar()->isHidden(); }},
        {"Pasekpomocniczy1", "Editor.HelpBar", [&w] { return !w.helpBar()->isHidden(); }},
        {"Paskiprzewijania1", "Editor.ScrollBars.Visible", {}},
        {"Lewymargines1", "Editor.Gutter.Visible", [&e] { return e.gutter().visible; }},
        {"Pokawszystko1", "Editor.ShowSpecialChars", {}},
        {"Numerwiersza1", "Editor.Gutter.ShowLineNumbers", [&e] { return e.gutter().showLineNumbers; }},
        {"Zawijajwiersze1", "Editor.WordWrap", [&e] { return e.wordWrap(); }},
        {"rybwstawiania1", "Editor.InsertMode", [&e] { return e.overwriteMode(); }},
        {"Zaznaczaniekolumnowe1", "Editor.SelectionMode", [&e] { return e.columnSelection(); }},
        {"Prowadnicewci1", "Editor.IndentGuides",
         [&e] { return e.widget()->SendScintilla(QsciScintillaBase::SCI_GETINDENTATIONGUIDES) != 0; }},
    };
    for (const auto& t : toggles) {
        const QString name = QString::fromLatin1(t.name);
        const QString setting = QString::fromLatin1(t.setting);
        QAction* action = w.commands().action(name);
        ASSERT_TRUE(action) << t.name;
        const bool before = Settings::boolean(setting);
        if (t.state) {
            // The shown state must match the stored setting before any trigger.
            EXPECT_EQ(t.state(), before) << t.name << " starts as stored";
        }
        for (int round = 1; round <= 2; ++round) {
            ASSERT_TRUE(w.commands().trigger(name)) << t.name;
            // Round 1 flips the stored value and round 2 flips it back, so each setting ends as it
            // began.
            const bool expected = round == 1 ? !before : before;
            EXPECT_EQ(Settings::boolean(setting), expected) << t.name;
            EXPECT_EQ(action->isChecked(), expected) << t.name;
            if (t.state) {
                EXPECT_EQ(t.state(), expected) << t.name;
            }
        }
    }
    // The word-wrap command is also expected to carry F12 as its shortcut.
    EXPECT_EQ(w.commands().definition(QStringLiteral("Zawijajwiersze1"))->shortcut, QKeySequence(QStringLiteral("F12")));
}

TEST(ViewToggles, HelpBarWidthByPixelsOrPercentage)
{
    test::freshSettings();
    SettingsStore::instance().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    MainWindow w(QStringList{QStringLiteral("kalmo")});
    w.resize(1000, 500);
    w.show();
    // Width 1 selects the pixel setting, so the bar takes exactly 250 pixels.
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), 1);
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Pix"), 250);
    w.commands().trigger(QStringLiteral("Pasekpomocniczy1"));
    EXPECT_EQ(w.helpBar()->width(), 250);
    w.commands().trigger(QStringLiteral("Pasekpomocniczy1"));
    // The second trigger hides the bar again before the percentage mode is set.
    EXPECT_TRUE(w.helpBar()->isHidden());
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), 0);
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Proc"), 25);
    w.commands().trigger(QStringLiteral("Pasekpomocniczy1"));
    // Width 0 selects the percentage: 25 percent of a 1000-pixel window is 250, read here as the
    // bar's minimum width.
    EXPECT_EQ(w.helpBar()->minimumWidth(), w.width() / 4);
}

}  // namespace
