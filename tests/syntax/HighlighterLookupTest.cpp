// The highlighter table and the lookups that pick colouring for a file name.

#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::syntax;

TEST(HighlighterTable, RowsAreCompleteAndNamesUnique)
{
    const auto& table = highlighterTable();
    // There are 55 rows, and the last one is the web-link highlighter, with no filter and no menu
    // item; the loop stops before that row.
    ASSERT_EQ(table.size(), 55u);
    EXPECT_EQ(table.back().component, kUrlComponent);
    EXPECT_TRUE(table.back().filter.isEmpty());
    EXPECT_TRUE(table.back().menuItem.isEmpty());
    QSet<QString> components, items;
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        const HighlighterInfo& row = table[i];
        SCOPED_TRACE(row.component.toStdString());
        EXPECT_FALSE(components.contains(row.component));
        EXPECT_FALSE(items.contains(row.menuItem));
        components.insert(row.component);
        items.insert(row.menuItem);
        // indexOf greater than 0 requires text before the '|' that separates the description from
        // the patterns.
        EXPECT_GT(row.filter.indexOf(QLatin1Char('|')), 0);
        EXPECT_FALSE(row.caption.isEmpty());
        EXPECT_FALSE(row.hint.isEmpty());
        // The menu-item lookup must return the table's own row, not a copy of it.
        EXPECT_EQ(highlighterByMenuItem(row.menuItem), &row);
        // Every file-type highlighter takes part in the menu check after opening.
        EXPECT_TRUE(menuCheckOrder().contains(row.component));
        EXPECT_TRUE(creationOrder().contains(row.component));
    }
    // The built-in filter text is compared exactly, including the two spaces.
    EXPECT_EQ(highlighterInfo(QStringLiteral("SynPythonSyn1"))->filter, QStringLiteral("Python  (*.py)|*.py"));
    EXPECT_EQ(highlighterInfo(QStringLiteral("Nothing")), nullptr);
}

TEST(HighlighterList, DeduplicatesByLanguageAndSortsWithoutCase)
{
    const HighlighterSet set;
    const QStringList& list = set.list();
    EXPECT_TRUE(list.contains(kNfoComponent));
    EXPECT_FALSE(list.contains(kRegComponent)); // both are "General"; NFO holds the name
    EXPECT_TRUE(list.contains(kUrlComponent));
    // There are 54 entries: the 55 rows minus REG, whose language name it shares with NFO.
    EXPECT_EQ(list.size(), 54);
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(QString::compare(highlighterInfo(list[i - 1])->languageName, highlighterInfo(list[i])->languageName,
                      Qt::CaseInsensitive),
            0);
    // "68HC11 Assembler" sorts before "x86 Assembly": .asm goes to the 68HC11 highlighter.
    EXPECT_EQ(list.first(), QStringLiteral("SynHC11Syn1"));
}

TEST(HighlighterLookup, ExtensionsWithTheBuiltInFilters)
{
    // Extension matching ignores case (.CPP, .Pas); an empty extension and a lone dot match
    // nothing.
    const HighlighterSet set;
    const struct {
        const char* extension;
        const char* component;
    } cases[] = {
        { ".txt", "SynGalaxySyn1" },
        { ".asm", "SynHC11Syn1" },
        { ".inc", "SynADSP21xxSyn1" },
        { ".prg", "SynCACSyn1" },
        { ".vbs", "SynJScriptSyn1" },
        { ".shtml", "SynHTMLSyn1" },
        { ".CPP", "SynCppSyn1" },
        { ".Pas", "SynPasSyn1" },
        { ".py", "SynPythonSyn1" },
        { ".cc", "SynCppSyn1" },
        { ".conf", "SynIniSyn1" },
        { ".nfo", "SynNFOSyn1" },
        // Only the first occurrence in each entry counts.
        { ".f", "" },
        { ".j", "" },
        { ".jav", "" },
        { ".vb", "" },
        { ".shtm", "" },
        { ".vrlm", "" },
        { ".reg", "" },
        { ".url", "" },
        { "", "" },
        { ".", "" },
        { ".c++", "SynCppSyn1" },
        { ".h", "SynCppSyn1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.lookupByExtension(QString::fromUtf8(c.extension)), QString::fromUtf8(c.component)) << c.extension;
}

TEST(HighlighterLookup, TypeKeysHonourTheFourSpecialExtensions)
{
    // Type keys ignore case; .VRLM gives no highlighter.
    const HighlighterSet set;
    const struct {
        const char* key;
        const char* component;
    } cases[] = {
        { ".NFO", "SynNFOSyn1" },
        { ".Info", "SynNFOSyn1" },
        { ".reg", "SynREGSyn1" },
        { ".URL", "SynIniSyn1" },
        { ".HTML", "SynHTMLSyn1" },
        { ".PHP", "SynPHPSyn1" },
        { ".BAT", "SynBatSyn1" },
        { ".VRLM", "" },
        { ".SOU", "SynHP48Syn1" },
        { ".galrep", "SynGalaxySyn1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.forTypeKey(QString::fromUtf8(c.key)), QString::fromUtf8(c.component)) << c.key;
}

TEST(HighlighterLookup, FileNamesGiveTheirLastExtension)
{
    // The extension is taken from the last path component only, with the dot included; either
    // slash separates components, a name starting with a dot is all extension, and a trailing dot
    // gives ".".
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        { "readme", "" },
        { "notes.TXT", ".TXT" },
        { "/a/b.c/readme", "" },
        { "/a/b.c.cpp", ".cpp" },
        { ".bashrc", ".bashrc" },
        { "name.", "." },
        { "C:\\dir.x\\file", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension)) << c.name;
}

TEST(MenuCheckAfterOpening, FollowsTheExtensionNotTheAttachedHighlighter)
{
    // The highlighter attached on opening and the menu item checked can differ: prog.asm is
    // coloured by HC11 but checks Asm, and code.f gets no colouring yet checks Fortran.
    const HighlighterSet set;
    const struct {
        const char* file;
        const char* highlighter; // attached
        const char* checked; // colouring-menu item's component, "" = "Brak kolorowania"
    } cases[] = {
        { "notes.txt", "SynGalaxySyn1", "SynGalaxySyn1" },
        { "prog.asm", "SynHC11Syn1", "SynAsmSyn1" },
        { "lib.inc", "SynADSP21xxSyn1", "SynCACSyn1" },
        { "code.f", "", "SynFortranSyn1" },
        { "readme", "", "" },
        { "site.URL", "SynIniSyn1", "SynIniSyn1" },
        { "a.vbs", "SynJScriptSyn1", "SynJScriptSyn1" },
        { "x.prg", "SynCACSyn1", "SynCACSyn1" },
        { "Info.NFO", "SynNFOSyn1", "SynNFOSyn1" },
        { "keys.reg", "SynREGSyn1", "SynREGSyn1" },
        { "a.b.c.cpp", "SynCppSyn1", "SynCppSyn1" },
        { "page.shtm", "", "SynHTMLSyn1" },
        { "data.xyz", "", "" },
        { "dir.d/readme", "", "" },
    };
    for (const auto& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        EXPECT_EQ(set.forFileName(file), QString::fromUtf8(c.highlighter)) << c.file;
        EXPECT_EQ(set.menuCheckAfterOpening(file), QString::fromUtf8(c.checked)) << c.file;
    }
}

TEST(StoredFilters, ReplaceTheBuiltInOnesAtStartUp)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    auto defFilter = [&](const char* component, const char* filter) {
        store.writeText(
            highlighterKey(QString::fromLatin1(component)), QStringLiteral("DefFilter"), QString::fromLatin1(filter));
    };
    // Take .inc away from every other type that claims it, so that Pascal would be next in line.
    defFilter("SynADSP21xxSyn1", "DSP (*.dsp)|*.dsp");
    defFilter("SynCACSyn1", "CA-Clipper (*.prg;*.ch)|*.prg;*.ch");
    defFilter("SynCacheSyn1", "Cache (*.mac;*.int)|*.mac;*.int");
    defFilter("SynPHPSyn1", "PHP (*.php)|*.php");
    // A set sees stored filters only after loadStored; with .inc gone from the other four types,
    // Pascal takes it.
    HighlighterSet before;
    before.loadStored(store);
    EXPECT_EQ(before.forFileName(QStringLiteral("lib.inc")), QStringLiteral("SynPasSyn1"));
    EXPECT_EQ(before.menuCheckAfterOpening(QStringLiteral("lib.inc")), QStringLiteral("SynPasSyn1"));

    // Once Pascal drops .inc too, no highlighter and no menu check remain for lib.inc.
    defFilter("SynPasSyn1", "Pascal (*.pas)|*.pas");
    HighlighterSet after;
    after.loadStored(store);
    EXPECT_EQ(after.forFileName(QStringLiteral("lib.inc")), QString());
    EXPECT_EQ(after.menuCheckAfterOpening(QStringLiteral("lib.inc")), QString());
    EXPECT_EQ(after.forFileName(QStringLiteral("unit.pas")), QStringLiteral("SynPasSyn1"));
    // The dialog filters hold the stored filter in place of the built-in one.
    EXPECT_TRUE(after.dialogFilters().contains(QStringLiteral("Pascal (*.pas)|*.pas")));
    EXPECT_FALSE(after.dialogFilters().contains(highlighterInfo(QStringLiteral("SynPasSyn1"))->filter));
    EXPECT_FALSE(after.dialogFilters().contains(QString())); // the web-link highlighter has no filter
}

TEST(StoredFilters, NonTextValuesAndMissingKeysLeaveTheBuiltInFilter)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    // A DefFilter stored as an integer is not text, so it is ignored.
    store.writeInteger(highlighterKey(QStringLiteral("SynCppSyn1")), QStringLiteral("DefFilter"), 5);
    HighlighterSet set;
    set.loadStored(store);
    EXPECT_EQ(set.filter(QStringLiteral("SynCppSyn1")), highlighterInfo(QStringLiteral("SynCppSyn1"))->filter);
    // Loading reads; it does not create a key for every highlighter.
    EXPECT_FALSE(store.keyExists(highlighterKey(QStringLiteral("SynJavaSyn1"))));
}

TEST(StoredFilters, AKeyWrittenInOtherLetterCaseIsRead)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    // Key names are compared without regard to letter case, as an older version may have written them.
    store.writeText(kMainKey + QStringLiteral("\\HIGHLIGHTERS\\syncppsyn1"), QStringLiteral("DefFilter"),
        QStringLiteral("C++ (*.cxx)|*.cxx"));
    HighlighterSet set;
    set.loadStored(store);
    EXPECT_EQ(set.filter(QStringLiteral("SynCppSyn1")), QStringLiteral("C++ (*.cxx)|*.cxx"));
}

TEST(TypeFont, DefaultsAndStoredValues)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    // Without stored values the font is Courier New at size 10, and reading it creates no key.
    const TypeFont def = typeFont(store, QStringLiteral("SynCppSyn1"));
    EXPECT_EQ(def.name, QStringLiteral("Courier New"));
    EXPECT_EQ(def.size, 10);
    EXPECT_FALSE(store.keyExists(highlighterKey(QStringLiteral("SynCppSyn1"))));
    // Stored Font.Name and Font.Size override the defaults.
    store.writeText(highlighterKey(QStringLiteral("SynCppSyn1")), QStringLiteral("Font.Name"), QStringLiteral("Mono"));
    store.writeInteger(highlighterKey(QStringLiteral("SynCppSyn1")), QStringLiteral("Font.Size"), 14);
    const TypeFont stored = typeFont(store, QStringLiteral("SynCppSyn1"));
    EXPECT_EQ(stored.name, QStringLiteral("Mono"));
    EXPECT_EQ(stored.size, 14);
}
