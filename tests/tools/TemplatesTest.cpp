/*
 * Checks the templates library: how template files are grouped into categories by extension, how
 * the folder is scanned and shown, preview reading, extension masks, and how the organiser edits
 * the configuration and the template files. Each test gets its own data folder through the
 * KALMO_DATA variable, set in SetUp and reset in TearDown, so the library functions and a freshly
 * built TemplateOrganiser read and write only there. Organiser cases rebuild the library from
 * kConf before every run and then compare the configuration bytes on disk, the files left in the
 * folder and the organiser's in-memory view. The last tests read the shipped library, which is
 * used until the first write seeds the per-user folder.
 */
#include "tools/Templates.h"
#include "tools/TemplatesOrganiser.h"

#include "core/DataPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::templates;

namespace
{

// Returns an empty array when the file cannot be opened, so tests use an empty result to mean the
// file is gone.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT inside a void helper only leaves this helper; the calling test goes on but is already
    // marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray crlf(const char* text)
{
    // Library files are stored with CR LF line ends, so expected configurations are written with
    // "\n" and converted here.
    return QByteArray(text).replace("\n", "\r\n");
}

// A per-user data folder of its own for every test, holding a templates folder unless told not to.
class TemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = test::makeTempDir(QStringLiteral("templates"));
        qputenv("KALMO_DATA", QFile::encodeName(m_root));
    }
    // Points KALMO_DATA back to the shared data folder under the test world root, so later tests
    // do not read this test's temporary folder.
    void TearDown() override { qputenv("KALMO_DATA", QFile::encodeName(test::worldRoot() + "/kalmo-data")); }

    QString folder() const { return m_root + QStringLiteral("/Templates"); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }

    // Writes the configuration and one file per name with the contents "tekst " plus the name;
    // organiser tests rely on those contents, such as "tekst a.txt".
    void makeLibrary(const QByteArray& conf, const QStringList& files)
    {
        QDir().mkpath(folder());
        writeBytes(path(kConfigName), conf);
        for (const QString& f : files)
            writeBytes(path(f), "tekst " + f.toUtf8());
    }

    QString m_root;
};

// Two categories, Dokumenty with txt and Strony with htm and html, plus an [Ikony] section.
// Strony's stored icon 40 comes back as 0 in the groups, as the first grouping case expects.
const QByteArray kConf = crlf("[Nazwy]\nDokumenty=\nStrony=\n\n[Dokumenty]\ntxt=\n\n[Strony]\nhtm=\nhtml=\n\n[Ikony]\n"
                              "Dokumenty=3\nStrony=40\n");

// Flattens each group to "name:icon:file,file", so one comparison checks the order of groups,
// their icons and their members.
QStringList names(const std::vector<TemplateGroup>& groups)
{
    QStringList out;
    for (const TemplateGroup& g : groups)
        out << g.name + QLatin1Char(':') + QString::number(g.icon) + QLatin1Char(':') + g.files.join(QLatin1Char(','));
    return out;
}

} // namespace

TEST_F(TemplatesTest, GroupsTemplatesByTheirExtensionWithTheOthersFirst)
{
    // Extensions are matched regardless of case: "b.HTM" joins Strony through its htm entry, and
    // "c.pas", matching no category, forms the "Pozostałe" group, which comes first.
    const TemplateConfig config(LibraryIni::fromBytes(kConf));
    const struct {
        QStringList templates;
        QStringList expected;
    } cases[] = {
        { { "a.txt", "b.HTM", "c.pas" }, { "Pozostałe:0:c.pas", "Dokumenty:3:a.txt", "Strony:0:b.HTM" } },
        // An extension is matched whole: ".tm" is not part of ".htm", and a name without one has none.
        { { "x.tm", "README", "y.html" }, { "Pozostałe:0:x.tm,README", "Strony:0:y.html" } },
        { { "a.txt", "b.txt" }, { "Dokumenty:3:a.txt,b.txt" } },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(groupTemplates(c.templates, config, true)), c.expected) << c.templates.join(' ').toStdString();

    // With false as the third argument even a matching template yields no groups at all.
    EXPECT_TRUE(groupTemplates({ "a.txt" }, config, false).empty());
    // Two categories holding one extension: the later in the alphabet takes the template.
    const TemplateConfig twice(LibraryIni::fromBytes(crlf("[Nazwy]\nAlfa=\nBeta=\n[Alfa]\ntxt=\n[Beta]\nTXT=\n")));
    // Alfa and Beta both list txt (once as "TXT"), and the template ends up in Beta only.
    EXPECT_EQ(names(groupTemplates({ "a.txt" }, twice, true)), QStringList { "Beta:0:a.txt" });
    // A category whose extensions were all unticked gives its templates to "Pozostałe".
    const TemplateConfig emptied(LibraryIni::fromBytes(crlf("[Nazwy]\nDokumenty=\n[Dokumenty]\n")));
    EXPECT_EQ(names(groupTemplates({ "a.txt" }, emptied, true)), QStringList { "Pozostałe:0:a.txt" });
}

TEST_F(TemplatesTest, ListsTopLevelTemplatesAndShowsNamesUpToThirtyCharacters)
{
    // 26 characters plus ".txt" make exactly 30 characters; thirtyOne has 31.
    const QString thirty = QString(26, 'n') + ".txt";
    const QString thirtyOne = QString(27, 'n') + ".txt";
    makeLibrary(kConf, { "b.txt", "a.txt", thirty, thirtyOne });
    QDir().mkpath(path("sub"));
    writeBytes(path("sub/inner.txt"), "x");
    // A second configuration name in capitals is still left out of the scan, like the file
    // makeLibrary wrote under kConfigName.
    writeBytes(path("CONF_TEMP.INI"), "x");

    const QStringList found = scanTemplates(folder());
    // Only top-level regular files are listed, sorted by name: the "sub" folder and sub/inner.txt
    // are left out even though they exist.
    EXPECT_EQ(found, (QStringList { "a.txt", "b.txt", thirty, thirtyOne }));
    TemplateGroup group { "Dokumenty", 0, found + QStringList { "gone.txt" } };
    // shownInView drops the 31-character name and "gone.txt", which is listed in the group but not
    // present in the folder; the 30-character name is kept.
    EXPECT_EQ(shownInView(group, folder()), (QStringList { "a.txt", "b.txt", thirty }));
}

// The expected heights are written as a per-row height times the number of rows, with rows rounded
// up from items per row; the per-row part differs between cases, so each case spells out its own
// value.
TEST_F(TemplatesTest, SizesTheIconViewByRowsRoundedUp)
{
    const struct {
        int items, columnWidth, expected;
    } cases[] = {
        { 0, 300, 80 },
        { 3, 300, 80 },
        // 8 pt, 32 px icons, (300 - 10) / 92 = 3.15: 3 a row.
        { 4, 300, (40 + 32 + 72) * 2 },
        { 7, 300, (40 + 32 + 20) * 3 },
        { 13, 300, (40 + 32 + 10) * 5 },
        // 350 / 92 = 3.8 icons: the fourth does not fit and goes to a second row.
        { 4, 360, (40 + 32 + 72) * 2 },
        // A column narrower than one icon still shows one a row.
        { 5, 0, (40 + 32 + 72) * 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(iconViewHeight(c.items, 8, 32, 32, c.columnWidth), c.expected) << c.items << " " << c.columnWidth;
}

TEST_F(TemplatesTest, PreviewDecodesTheTemplateAndStopsAtOneMegabyte)
{
    QDir().mkpath(folder());
    // These bytes are read in the application's default single-byte encoding; the check below
    // expects them to decode to the Polish text, keeping CR LF.
    writeBytes(path("pl.txt"), "Za\xbf\xf3\xb3\xe6\r\ng\xea\x9cl\xb9 ja\x9f\xf1");
    const std::optional<Preview> pl = readPreview(path("pl.txt"));
    ASSERT_TRUE(pl);
    EXPECT_EQ(pl->text, QStringLiteral("Zażółć\r\ngęślą jaźń"));
    EXPECT_FALSE(pl->truncated);

    QByteArray big;
    const QByteArray line = QByteArray(99, 'x') + '\n';
    // Lines of 100 bytes are appended until the file is more than 500 bytes past the limit, so
    // reading must stop early.
    while (big.size() <= kPreviewLimit + 500)
        big += line;
    writeBytes(path("big.txt"), big);
    const std::optional<Preview> cut = readPreview(path("big.txt"));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->truncated);
    // Only lines that end within the limit are kept in the preview, so the count of whole 100-byte
    // lines sets the expected length.
    const int wholeLines = int(kPreviewLimit / line.size());
    // Each line is 99 "x" and CR LF in the editor's text, whose last line has no break.
    EXPECT_EQ(cut->text.size(), wholeLines * 101 - 2);

    // A missing file and a folder both give no preview rather than an empty one.
    EXPECT_FALSE(readPreview(path("missing.txt")));
    EXPECT_FALSE(readPreview(folder()));
}

TEST_F(TemplatesTest, TakesExtensionsFromAFileTypeMask)
{
    const struct {
        QString mask;
        QStringList expected;
    } cases[] = {
        { "C++ (*.cpp;*.h;)", { "cpp", "h" } },
        { "Pliki &HTML (*.htm;*.html;*.shtml)", { "htm", "html" } }, // after the last ";" ignored
        { "Archiwa (*.tar.gz;)", { "targz" } },
        { "Bez nawiasów *.txt;", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(extensionsFromMask(c.mask), c.expected) << c.mask.toStdString();
}

TEST_F(TemplatesTest, OrganiserWritesEveryChangeToTheConfiguration)
{
    using S = Change::Status;
    const QByteArray unchanged = kConf;
    const struct {
        const char* what;
        // Each case gets a new organiser on a freshly written kConf, so changes do not carry over
        // between cases.
        std::function<Change(TemplateOrganiser&)> run;
        S status;
        // For every Refused or Unchanged case this is kConf itself: a rejected change leaves the
        // file byte for byte as it was.
        QByteArray conf; // the file afterwards
        QString notice; // for refusals
    } cases[] = {
        { "add category", [](auto& o) { return o.addCategory(" Listy "); }, S::Done,
            crlf("[Nazwy]\nDokumenty=\nStrony=\nListy=\n\n[Dokumenty]\ntxt=\n\n[Strony]\nhtm=\nhtml=\n\n[Ikony]\n"
                 "Dokumenty=3\nStrony=40\n"),
            {} },
        { "empty category", [](auto& o) { return o.addCategory("  "); }, S::Unchanged, unchanged, {} },
        { "existing category", [](auto& o) { return o.addCategory("dokumenty"); }, S::Refused, unchanged,
            "Kategoria 'dokumenty' już istnieje !!!" },
        { "category named like a section", [](auto& o) { return o.addCategory("Nazwy"); }, S::Refused, unchanged,
            "Nazwa 'Nazwy' jest zarezerwowana w pliku konfiguracji szablonów, podaj inną nazwę kategorii !!!" },
        { "category named like the icons", [](auto& o) { return o.addCategory("IKONY"); }, S::Refused, unchanged,
            "Nazwa 'IKONY' jest zarezerwowana w pliku konfiguracji szablonów, podaj inną nazwę kategorii !!!" },
        { "category with =", [](auto& o) { return o.addCategory("a=b"); }, S::Refused, unchanged,
            "Nazwa kategorii nie może zawierać żadnego z następujących znaków: = [ ] ani zaczynać się od znaku ; !!!" },
        { "category with [", [](auto& o) { return o.addCategory("[Strony]"); }, S::Refused, unchanged,
            "Nazwa kategorii nie może zawierać żadnego z następujących znaków: = [ ] ani zaczynać się od znaku ; !!!" },
        { "category with ]", [](auto& o) { return o.addCategory("x]"); }, S::Refused, unchanged,
            "Nazwa kategorii nie może zawierać żadnego z następujących znaków: = [ ] ani zaczynać się od znaku ; !!!" },
        { "remove category", [](auto& o) { return o.removeCategory("strony"); }, S::Done,
            crlf("[Nazwy]\nDokumenty=\n\n[Dokumenty]\ntxt=\n\n[Ikony]\nDokumenty=3\nStrony=40\n"), {} },
        { "add type", [](auto& o) { return o.addExtension("Dokumenty", "md"); }, S::Done,
            crlf("[Nazwy]\nDokumenty=\nStrony=\n\n[Dokumenty]\ntxt=\nmd=\n\n[Strony]\nhtm=\nhtml=\n\n[Ikony]\n"
                 "Dokumenty=3\nStrony=40\n"),
            {} },
        { "type of another category", [](auto& o) { return o.addExtension("Strony", "TXT"); }, S::Refused, unchanged,
            "Rozszerzenie 'TXT' jest już na liście i znajduje się w innej kategorii !!!" },
        { "type with a dot", [](auto& o) { return o.addExtension("Strony", ".php"); }, S::Refused, unchanged,
            "Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * \" " },
        { "type with =", [](auto& o) { return o.addExtension("Strony", "a=b"); }, S::Refused, unchanged,
            "Rozszerzenie nie może zawierać żadnego z następujących znaków: = [ ] !!!" },
        { "type with [", [](auto& o) { return o.addExtension("Strony", "[x"); }, S::Refused, unchanged,
            "Rozszerzenie nie może zawierać żadnego z następujących znaków: = [ ] !!!" },
        { "types from a mask",
            [](auto& o) { return o.addExtensionsFromMask("Strony", "Web (*.htm;*.php;*.PHP;*.txt;)"); }, S::Done,
            crlf("[Nazwy]\nDokumenty=\nStrony=\n\n[Dokumenty]\ntxt=\n\n[Strony]\nhtm=\nhtml=\nphp=\n\n[Ikony]\n"
                 "Dokumenty=3\nStrony=40\n"),
            {} },
        { "untick every type", [](auto& o) { return o.setExtensions("Strony", {}); }, S::Done,
            crlf("[Nazwy]\nDokumenty=\nStrony=\n\n[Dokumenty]\ntxt=\n\n[Ikony]\nDokumenty=3\nStrony=40\n[Strony]\n"),
            {} },
        { "icon", [](auto& o) { return o.setIcon("Strony", 7); }, S::Done,
            crlf("[Nazwy]\nDokumenty=\nStrony=\n\n[Dokumenty]\ntxt=\n\n[Strony]\nhtm=\nhtml=\n\n[Ikony]\n"
                 "Dokumenty=3\nStrony=7\n"),
            {} },
    };
    for (const auto& c : cases) {
        makeLibrary(kConf, {});
        TemplateOrganiser organiser;
        const Change change = c.run(organiser);
        EXPECT_EQ(change.status, c.status) << c.what;
        EXPECT_EQ(change.notice.text, c.notice) << c.what;
        EXPECT_EQ(readBytes(path(kConfigName)), c.conf) << c.what;
        // The organiser's own view follows the file.
        EXPECT_EQ(organiser.config().ini().toBytes(), LibraryIni::fromBytes(c.conf).toBytes()) << c.what;
    }
}

TEST_F(TemplatesTest, OrganiserAddsRemovesAndRenamesTemplateFiles)
{
    using S = Change::Status;
    // Files to add live in a folder outside the library; "a.txt" there has other contents, so a
    // replace can be told from a keep.
    const QString outside = test::makeTempDir(QStringLiteral("outside"));
    writeBytes(outside + "/nowy.txt", "nowy");
    writeBytes(outside + "/a.txt", "inny a");
    writeBytes(outside + "/conf_temp.ini", "[Nazwy]");
    const struct {
        const char* what;
        std::function<Change(TemplateOrganiser&)> run;
        S status;
        QStringList files; // the folder afterwards, without the configuration
        // Empty here means "no file", since readBytes returns nothing for a file it cannot open.
        QByteArray aContents; // a.txt afterwards (empty: gone)
    } cases[] = {
        { "add a new file", [&](auto& o) { return o.addFile(outside + "/nowy.txt", false); }, S::Done,
            { "a.txt", "b.txt", "nowy.txt" }, "tekst a.txt" },
        { "add a taken name, keep", [&](auto& o) { return o.addFile(outside + "/a.txt", false); }, S::Unchanged,
            { "a.txt", "b.txt" }, "tekst a.txt" },
        { "add a taken name, replace", [&](auto& o) { return o.addFile(outside + "/a.txt", true); }, S::Done,
            { "a.txt", "b.txt" }, "inny a" },
        // The template itself, chosen in the folder: copying it onto itself would empty it.
        { "add the template itself", [&](auto& o) { return o.addFile(path("a.txt"), true); }, S::Unchanged,
            { "a.txt", "b.txt" }, "tekst a.txt" },
        { "add a configuration", [&](auto& o) { return o.addFile(outside + "/conf_temp.ini", true); }, S::Refused,
            { "a.txt", "b.txt" }, "tekst a.txt" },
        { "add a missing file", [&](auto& o) { return o.addFile(outside + "/brak.txt", true); }, S::Refused,
            { "a.txt", "b.txt" }, "tekst a.txt" },
        { "remove", [](auto& o) { return o.removeFile("a.txt"); }, S::Done, { "b.txt" }, {} },
        { "rename", [](auto& o) { return o.renameFile("a.txt", "c.txt", false); }, S::Done, { "b.txt", "c.txt" }, {} },
        { "rename to its own name", [](auto& o) { return o.renameFile("a.txt", " a.txt ", true); }, S::Unchanged,
            { "a.txt", "b.txt" }, "tekst a.txt" },
        { "rename onto another, keep", [](auto& o) { return o.renameFile("b.txt", "a.txt", false); }, S::Unchanged,
            { "a.txt", "b.txt" }, "tekst a.txt" },
        { "rename onto another, replace", [](auto& o) { return o.renameFile("b.txt", "a.txt", true); }, S::Done,
            { "a.txt" }, "tekst b.txt" },
        { "rename to the configuration", [](auto& o) { return o.renameFile("a.txt", "Conf_Temp.ini", true); },
            S::Refused, { "a.txt", "b.txt" }, "tekst a.txt" },
        { "rename with a colon", [](auto& o) { return o.renameFile("a.txt", "a:b.txt", true); }, S::Refused,
            { "a.txt", "b.txt" }, "tekst a.txt" },
    };
    for (const auto& c : cases) {
        // Earlier cases rename and remove files, so the folder is deleted first rather than only
        // rewritten.
        QDir(folder()).removeRecursively();
        makeLibrary(kConf, { "a.txt", "b.txt" });
        TemplateOrganiser organiser;
        EXPECT_EQ(c.run(organiser).status, c.status) << c.what;
        EXPECT_EQ(scanTemplates(folder()), c.files) << c.what;
        EXPECT_EQ(readBytes(path("a.txt")), c.aContents) << c.what;
        // No file operation may touch the configuration.
        EXPECT_EQ(readBytes(path(kConfigName)), kConf) << c.what;
    }
}

TEST_F(TemplatesTest, OrganiserPlansAddingAFile)
{
    makeLibrary(kConf, { "a.txt" });
    const QString outside = test::makeTempDir(QStringLiteral("plan"));
    writeBytes(outside + "/a.txt", "x");
    writeBytes(outside + "/b.txt", "x");
    QFile::link(path("a.txt"), outside + "/link.txt");
    TemplateOrganiser organiser;
    // The plan only inspects names: a.txt already in the library means Replaces, and a source that
    // does not exist means Missing.
    EXPECT_EQ(organiser.planAddFile(outside + "/a.txt"), AddFilePlan::Replaces);
    EXPECT_EQ(organiser.planAddFile(outside + "/b.txt"), AddFilePlan::New);
    EXPECT_EQ(organiser.planAddFile(outside + "/none.txt"), AddFilePlan::Missing);
    EXPECT_EQ(organiser.planAddFile(path("a.txt")), AddFilePlan::SameFile);
    // The template reached through ".." is still recognised as the same file, so paths are
    // compared after resolving them.
    EXPECT_EQ(organiser.planAddFile(folder() + "/../Templates/a.txt"), AddFilePlan::SameFile);
    // b.txt does not exist in this library, so renaming onto it replaces nothing.
    EXPECT_TRUE(organiser.renameReplaces("a.txt", "b.txt") == false);
}

TEST_F(TemplatesTest, FirstWriteSeedsThePerUserFolderWithTheShippedTemplates)
{
    // No per-user folder yet: the shipped library is read.
    EXPECT_EQ(readFolder(), QDir(DataPaths::shippedRoot()).filePath(kFolderName));
    const QStringList shipped = scanTemplates(readFolder());
    ASSERT_FALSE(shipped.isEmpty());

    TemplateOrganiser organiser;
    ASSERT_TRUE(organiser.haveConfig());
    // The first write copies the shipped templates into the per-user folder before changing the
    // configuration there.
    ASSERT_TRUE(organiser.addCategory(QStringLiteral("Moje")).done());
    EXPECT_EQ(readFolder(), folder());
    EXPECT_EQ(scanTemplates(folder()), shipped);
    // A new organiser reads the per-user configuration, so it sees the category added above.
    EXPECT_TRUE(TemplateOrganiser().config().hasCategory(QStringLiteral("Moje")));
    // The shipped library is left as it was.
    EXPECT_FALSE(
        TemplateConfig(LibraryIni::load(QDir(DataPaths::shippedRoot()).filePath("Templates/conf_temp.ini")).ini)
            .hasCategory(QStringLiteral("Moje")));
}

TEST_F(TemplatesTest, ShippedLibraryPutsEveryTemplateInACategoryWithAnIcon)
{
    const QString shipped = QDir(DataPaths::shippedRoot()).filePath(kFolderName);
    const TemplateConfig config(LibraryIni::load(shipped + "/" + kConfigName).ini);
    const auto groups = groupTemplates(scanTemplates(shipped), config, true);
    ASSERT_FALSE(groups.empty());
    // The "Pozostałe" group would come first if any template were uncategorised, so a different
    // first group shows every shipped template has a category.
    EXPECT_NE(groups.front().name, kOthersGroup);
    for (int i = 0; i < kIconCount; ++i)
        EXPECT_TRUE(QFileInfo(iconPath(i)).isFile()) << i;
    // Index 31 resolves to the same file as index 0.
    EXPECT_EQ(iconPath(31), iconPath(0));
}

TEST_F(TemplatesTest, CreatingAMissingLibraryLeavesAConfigurationInTheFolder)
{
    // Two levels below the root do not exist yet; createLibrary has to create them along with the
    // templates folder.
    qputenv("KALMO_DATA", QFile::encodeName(m_root + "/deeper/still"));
    EXPECT_TRUE(createLibrary().done());
    EXPECT_TRUE(QFileInfo(m_root + "/deeper/still/Templates/conf_temp.ini").isFile());
    // A folder without a configuration gets an empty one.
    QFile::remove(m_root + "/deeper/still/Templates/conf_temp.ini");
    // With the folder present but no configuration, a second call succeeds and writes an empty
    // configuration file.
    EXPECT_TRUE(createLibrary().done());
    EXPECT_EQ(readBytes(m_root + "/deeper/still/Templates/conf_temp.ini"), QByteArray());

    // A data folder that cannot be made names itself in the message.
    writeBytes(m_root + "/plik", "x");
    // The data folder would sit under a regular file, so it cannot be created and the call fails.
    qputenv("KALMO_DATA", QFile::encodeName(m_root + "/plik/dane"));
    const Change failed = createLibrary();
    EXPECT_EQ(failed.status, Change::Status::Failed);
    EXPECT_EQ(failed.notice.text,
        "NIE MOŻNA UTWORZYĆ FOLDERU Z SZABLONAMI PONIEWAŻ ZAPIS NA DYSKU " + m_root + "/plik/dane JEST NIEMOŻLIWY !!!");
}
