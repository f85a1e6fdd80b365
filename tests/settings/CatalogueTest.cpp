/*
 * Checks the settings catalogue on its own and through the Settings facade. Each entry's name must
 * be unique ignoring case, and its default must have the type its kind needs. A fresh store must
 * give the listed defaults, and folder defaults must resolve when read. Names must match without
 * letter case and land in kMainKey. Unknown names, and reads of the wrong kind, must throw. Tests
 * that read values call test::freshSettings first, so values stored by earlier tests cannot change
 * what they see.
 */
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

TEST(Catalogue, EveryNameIsUniqueAndDefaultsHaveTheirKind)
{
    QSet<QString> seen;
    for (const CatalogueEntry& e : catalogue()) {
        const QString name = QString::fromLatin1(e.name);
        // Names are compared case-folded, so two entries that differ only in letter case count as
        // duplicates; this matches the case-insensitive lookup checked in
        // ReadsAndWritesGoToTheMainKey.
        EXPECT_FALSE(seen.contains(name.toCaseFolded())) << e.name;
        seen.insert(name.toCaseFolded());
        // Text and Scrambled kinds keep their default as a QString; every other kind, booleans and
        // style codes included, keeps an int.
        const bool text = e.kind == SettingKind::Text || e.kind == SettingKind::Scrambled;
        EXPECT_EQ(e.fixed.userType(), text ? QMetaType::QString : QMetaType::Int) << e.name;
        if (e.kind == SettingKind::Boolean) {
            EXPECT_TRUE(e.fixed.toInt() == 0 || e.fixed.toInt() == 1) << e.name;
        }
        if (e.kind == SettingKind::StyleCode) {
            // Style codes run from 0 to 15, the sixteen flag combinations that FontStyleCodes
            // round-trips.
            EXPECT_TRUE(e.fixed.toInt() >= 0 && e.fixed.toInt() <= 15) << e.name;
        }
    }
}

TEST(Catalogue, DefaultsOfTheSettingsTable)
{
    test::freshSettings();
    struct Row {
        const char* name;
        int value;
    };
    const Row ints[] = {
        {"Editor.X", 10},          {"Editor.Y", 10},           {"Editor.DX", 740},
        {"Editor.DY", 590},        {"Editor.MaxUndo", 1024},   {"Editor.RightEdge", 80},
        {"Editor.RightEdgeColor", 0xC0C0C0}, {"Editor.TabLength", 3}, {"Editor.LineLength", 100},
        {"Editor.Transient.Text", 255}, {"Editor.Transient.Background", kColourNone},
        {"Editor.Gutter.Width", 30}, {"Editor.Gutter.DigitCount", 4}, {"Editor.Gutter.LeftOffset", 16},
        {"Editor.Color", kSysWindow}, {"Editor.Gutter.Color", kSysButtonFace}, {"Editor.Font", 1},
        {"Editor.HelpBar.Width.Pix", 210}, {"Editor.HelpBar.Width.Proc", 30}, {"Options.AutoSaveTime", 2},
        {"Options.AutoSaveKind", 1}, {"Options.SerchInWeb", 1}, {"Options.Menu", 1}, {"Editor.InsertCaret", 1},
        {"Editor.OverwriteCaret", 3},
    };
    // Each value is read through Settings::integer on a fresh store, so it must equal the
    // catalogue default.
    for (const Row& r : ints)
        EXPECT_EQ(Settings::integer(QString::fromLatin1(r.name)), r.value) << r.name;
    const char* trueByDefault[] = {"Editor.SavePositionAndSize", "Editor.ScrollBars.Visible", "Editor.DropFiles",
                                   "Editor.URL.CTRL", "Editor.Highlighters.Enabled", "Editor.Gutter.Visible",
                                   "Editor.StatusBar", "Options.AutoSave", "Options.FTPLowerCase",
                                   "Options.ConvertToPlus", "Editor.RimDirectory"};
    for (const char* n : trueByDefault)
        EXPECT_TRUE(Settings::boolean(QString::fromLatin1(n))) << n;
    // Editor.HelpBar is the one boolean checked here that defaults to false.
    EXPECT_FALSE(Settings::boolean(QStringLiteral("Editor.HelpBar")));
    EXPECT_EQ(Settings::text(QStringLiteral("Editor.Font2.Name")), QStringLiteral("Verdana"));
    EXPECT_EQ(Settings::text(QStringLiteral("Editor.Font3.Name")), QStringLiteral("Times New Roman"));
    EXPECT_EQ(Settings::text(QStringLiteral("Editor.Gutter.Font.Name")), QStringLiteral("Courier New"));
}

TEST(Catalogue, FolderDefaultsAreResolvedWhenRead)
{
    test::freshSettings();
    // The auto-save folder is checked only for a trailing slash and for existing on disk, since
    // its exact path depends on the machine.
    const QString temp = Settings::text(QStringLiteral("Options.AutoSavePath"));
    EXPECT_TRUE(temp.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_EQ(Settings::text(QStringLiteral("Editor.Directory")), specialFolder(SpecialFolder::Desktop));
}

TEST(Catalogue, ReadsAndWritesGoToTheMainKey)
{
    test::freshSettings();
    // Written under a lower-case name, the value still lands in kMainKey under the catalogue
    // spelling, as the raw store read with the exact name shows.
    Settings::setInteger(QStringLiteral("editor.tablength"), 8);
    EXPECT_EQ(SettingsStore::instance().readInteger(kMainKey, QStringLiteral("Editor.TabLength"), 0), 8);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.TabLength")), 8);
    // A text value under an integer setting is of the wrong kind, so Settings::integer ignores it
    // and falls back to the default 3.
    SettingsStore::instance().writeText(kMainKey, QStringLiteral("Editor.TabLength"), QStringLiteral("8"));
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.TabLength")), 3);
}

TEST(Catalogue, UnknownNamesFailLoudly)
{
    EXPECT_EQ(catalogueEntry(QStringLiteral("Editor.NoSuchThing")), nullptr);
    // A name missing from the catalogue throws std::logic_error instead of giving a default, and
    // so does reading an integer setting as text.
    EXPECT_THROW(Settings::integer(QStringLiteral("Editor.NoSuchThing")), std::logic_error);
    EXPECT_THROW(Settings::text(QStringLiteral("Editor.TabLength")), std::logic_error);
}

}  // namespace
