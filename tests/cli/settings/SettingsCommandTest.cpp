// kalmo-text settings: the store as the program reads it, written with the catalogue's kinds and
// refused where the options dialog's controls would not hold the value.

#include "settings/SettingsStore.h"
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{

// SetUp calls freshSettings before each test and keeps the path of the store file, so a test can
// check whether the tool created that file.
class SettingsCommand : public ::testing::Test
{
protected:
    void SetUp() override { storePath = kalmo::test::freshSettings(); }

    // Reads what the program itself would read, through a store opened after the tool ran.
    SettingsStore& store()
    {
        SettingsStore::resetInstance();
        return SettingsStore::instance();
    }

    QString storePath;
};

TEST_F(SettingsCommand, GetGivesTheDefaultWithoutCreatingAStore)
{
    // A value that was never set prints its default of 3. The store file must still not exist
    // afterwards, so reading does not create it.
    const auto r = runKalmoText({ "settings", "get", "editor.tablength" });
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.text(), "3\n");
    EXPECT_FALSE(QFileInfo::exists(storePath));
}

TEST_F(SettingsCommand, SetWritesTheCatalogueKindAndSpelling)
{
    ASSERT_EQ(runKalmoText({ "settings", "set", "EDITOR.TABLENGTH", "7" }).status, 0);
    ASSERT_EQ(runKalmoText({ "settings", "set", "Options.StopkaText", "koniec pliku" }).status, 0);
    // The value is above the signed 32-bit maximum, so it is compared after a cast to quint32.
    ASSERT_EQ(runKalmoText({ "settings", "set", "Editor.Color", "0x80000005" }).status, 0);
    ASSERT_EQ(runKalmoText({ "settings", "set", "Options.Email", "Jan@Example.pl" }).status, 0);
    ASSERT_EQ(runKalmoText({ "settings", "set", "Editor.ColourScheme", "2" }).status, 0);

    SettingsStore& s = store();
    const auto tab = s.value(kMainKey, "Editor.TabLength");
    ASSERT_TRUE(tab);
    // The stored kind comes from the catalogue entry, not from the text typed on the command line.
    EXPECT_EQ(tab->kind, ValueKind::DWord);
    EXPECT_EQ(tab->number, 7);
    EXPECT_TRUE(s.valueNames(kMainKey).contains("Editor.TabLength"));
    EXPECT_EQ(s.readText(kMainKey, "Options.StopkaText"), "koniec pliku");
    EXPECT_EQ(static_cast<quint32>(s.readInteger(kMainKey, "Editor.Color", 0)), 0x80000005u);
    EXPECT_EQ(s.readInteger(kMainKey, "Editor.ColourScheme", 0), 2);
    // The e-mail field keeps addresses in lower case.
    EXPECT_EQ(s.readText(kMainKey, "Options.Email"), "jan@example.pl");

    EXPECT_EQ(runKalmoText({ "settings", "get", "Editor.TabLength" }).text(), "7\n");
}

// Each refusal leaves the stored value as it was and says why.
TEST_F(SettingsCommand, ValuesTheDialogCannotHoldAreRefused)
{
    // These values are set first so the test can show that every refusal below leaves them as they
    // were.
    ASSERT_EQ(runKalmoText({ "settings", "set", "Editor.TabLength", "5" }).status, 0);
    ASSERT_EQ(runKalmoText({ "settings", "set", "Options.UserLogin", "jan" }).status, 0);
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        { { "Editor.TabLength", "2" }, "od 3 do 100" },
        { { "Editor.TabLength", "101" }, "od 3 do 100" },
        { { "Editor.TabLength", "pięć" }, "nie jest liczbą" },
        { { "Editor.Gutter.DigitCount", "21" }, "od 2 do 20" },
        { { "Editor.HelpBar.Width.Proc", "95" }, "od 10 do 90" },
        { { "Editor.HelpBar.Width.Pix", "99" }, "od 100 do" },
        { { "Options.AutoSaveTime", "0" }, "od 1 do 1000" },
        { { "Editor.Gutter.Font.Style", "16" }, "od 0 do 15" },
        { { "Editor.WordWrap", "2" }, "od 0 do 1" },
        { { "Editor.ColourScheme", "3" }, "od 0 do 2" },
        { { "Editor.ColourScheme", "-1" }, "od 0 do 2" },
        { { "Options.UserLogin", "Jan Kowalski" }, "Podany login zawiera nieprawidłowy znak(i)." },
        { { "Options.Email", "jan@przykład.pl" }, "Podany adres e-mail zawiera nieprawidłowy znak(i)." },
        { { "Options.UserPasword", "tajne" }, "jest hasłem" },
        { { "Editor.TabLength", "5", "--kind", "text" }, "jest rodzaju dword" },
        { { "Nie.Ma.Takiego", "1" }, "Nieznane ustawienie" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(QStringList { "settings", "set" } + c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    SettingsStore& s = store();
    EXPECT_EQ(s.readInteger(kMainKey, "Editor.TabLength", 0), 5);
    EXPECT_EQ(s.readText(kMainKey, "Options.UserLogin"), "jan");
    // The password setting must stay absent altogether, not just unchanged.
    EXPECT_FALSE(s.valueExists(kMainKey, "Options.UserPasword"));
}

TEST_F(SettingsCommand, SubKeysTakeAnyKindAndListInStoredOrder)
{
    // Key levels are separated by backslashes.
    const QString key = QStringLiteral("Highlighters\\SynCppSyn1");
    // Values under a sub-key are not in the catalogue. Without --kind they are stored as text;
    // --kind dword or binary chooses otherwise.
    ASSERT_EQ(runKalmoText({ "settings", "set", "DefFilter", "C (*.c)|*.c", "--key", key }).status, 0);
    ASSERT_EQ(
        runKalmoText({ "settings", "set", "Foreground", "255", "--key", key + "\\Comment", "--kind", "dword" }).status,
        0);
    ASSERT_EQ(runKalmoText({ "settings", "set", "Raw", "00ff10", "--key", key, "--kind", "binary" }).status, 0);
    // Binary values are written in hex, so "0g" is refused with 2.
    EXPECT_EQ(runKalmoText({ "settings", "set", "Raw", "0g", "--key", key, "--kind", "binary" }).status, 2);

    const auto listed = runKalmoText({ "settings", "list", "--key", key });
    // Each value appears as name, tab, kind, tab, value, in stored order. Sub-keys come after the
    // values and end with a backslash.
    EXPECT_EQ(listed.text(), "DefFilter\ttext\tC (*.c)|*.c\nRaw\tbinary\t00ff10\nComment\\\n");
    // Names and key paths are matched regardless of case.
    EXPECT_EQ(runKalmoText({ "settings", "get", "foreground", "--key", key + "\\comment" }).text(), "255\n");
    // A missing value is a failed lookup with status 1, not a usage error.
    EXPECT_EQ(runKalmoText({ "settings", "get", "Missing", "--key", key }).status, 1);
    // The sub-key is stored under kMainKey, in the path given by --key.
    EXPECT_EQ(store().readInteger(kMainKey + "\\" + key + "\\Comment", "Foreground", 0), 255);
}

TEST_F(SettingsCommand, ListShowsEveryCataloguedValueButThePasswords)
{
    ASSERT_EQ(runKalmoText({ "settings", "set", "Editor.LineLength", "120" }).status, 0);
    const QString out = runKalmoText({ "settings", "list" }).text();
    EXPECT_TRUE(out.contains("\nEditor.LineLength\tdword\t120\n"));
    // Gutter.Font.Name was never set, so list also shows catalogue defaults, not only stored
    // values.
    EXPECT_TRUE(out.contains("\nEditor.Gutter.Font.Name\ttext\tCourier New\n"));
    EXPECT_FALSE(out.contains("Pasword"));
}

TEST_F(SettingsCommand, ResetDeletesTheWholeKeyWithItsSubKeys)
{
    ASSERT_EQ(runKalmoText({ "settings", "set", "Editor.TabLength", "9" }).status, 0);
    ASSERT_EQ(runKalmoText({ "settings", "set", "F1", "/tmp/a.txt", "--key", "OpenMRU" }).status, 0);
    // A reset removes values and sub-keys alike. Afterwards get falls back to the default of 3.
    ASSERT_EQ(runKalmoText({ "settings", "reset" }).status, 0);
    SettingsStore& s = store();
    EXPECT_TRUE(s.valueNames(kMainKey).isEmpty());
    EXPECT_TRUE(s.subKeys(kMainKey).isEmpty());
    EXPECT_EQ(runKalmoText({ "settings", "get", "Editor.TabLength" }).text(), "3\n");
}

} // namespace
