/*
 * Tests the side panel's clip-library helpers: separator lines, the autotext, emoticon and
 * code-fragment sections of library INI data, the symbol grid, Windows-1250 line files, ASCII
 * pictures and library folder listings. INI input is built in memory with LibraryIni::fromBytes,
 * and files are written as raw bytes into temporary folders with writeBytes. Each helper's result
 * is then compared with an expected list. Folder order depends on the default QLocale, so the
 * locale test restores the previous default when it ends. The per-user test writes under
 * DataPaths::userRoot and removes that tree afterwards so later tests see only shipped files.
 */
#include "core/Cp1250.h"
#include "core/DataPaths.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kalmo;

namespace
{

// Creates any missing parent folders first, so nested paths such as "sub/deeper/Balon.ART" can be
// written in one call. ASSERT_TRUE inside a void helper only returns from the helper, so a failed
// open records a failure while the calling test carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Keeps the listing order, so a whole listing, sort order included, is checked in one QStringList
// comparison.
QStringList names(const std::vector<LibraryItem>& items)
{
    QStringList out;
    for (const LibraryItem& i : items)
        out << i.name;
    return out;
}

} // namespace

TEST(SeparatorLine, PatternIsDoubledAndCutToTheLength)
{
    // Each expected value is the pattern repeated past the length, cut to that many characters,
    // then one '\r'. For example, the 3-character pattern with length 100 is repeated 34 times
    // (102 characters) and cut to 100. A pattern longer than the length is only cut. A length of
    // -5 is raised to the minimum of 3. An empty pattern gives an empty string with no '\r' at
    // all.
    const struct {
        QString pattern;
        int length;
        QString expected;
    } cases[] = {
        { QStringLiteral("«§»"), 100, QStringLiteral("«§»").repeated(34).left(100) + QLatin1Char('\r') },
        { QStringLiteral("x").repeated(150), 100, QStringLiteral("x").repeated(100) + QLatin1Char('\r') },
        { QStringLiteral("ab"), 5, QStringLiteral("ababa\r") },
        // Out of the options' range 3-300: brought into it, never an endless or huge line.
        { QStringLiteral("-"), 2000000000, QStringLiteral("-").repeated(300) + QLatin1Char('\r') },
        { QStringLiteral("-"), -5, QStringLiteral("---\r") },
        { QString(), 100, QString() },
    };
    // The stream text names the first five pattern characters and the length, so a failing row can
    // be identified even for the 150-character pattern.
    for (const auto& c : cases)
        EXPECT_EQ(panelSeparatorLine(c.pattern, c.length), c.expected)
            << c.pattern.left(5).toStdString() << " " << c.length;
}

TEST(SeparatorLine, InsertedBreaksTakeTheEditorsForm)
{
    // A lone '\r', a lone '\n' and an existing "\r\n" all become exactly one "\r\n", so the
    // existing pairs are not doubled. Text without breaks comes back unchanged.
    EXPECT_EQ(withEditorLineBreaks(QStringLiteral("a\rb\r\nc\nd\r")), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(withEditorLineBreaks(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(Autotext, CategoriesAndEntriesAreNamesBeforeTheFirstEquals)
{
    // [Nazwy] lists the categories, and each category's entries are the keys of its own section.
    // "Puste" has only the empty section [puste], and "Bez sekcji" has no section at all.
    const LibraryIni ini = LibraryIni::fromBytes(
        "[Nazwy]\r\nPowitania=\r\nPuste=\r\nBez sekcji=\r\n\r\n\r\n[Powitania]\r\nDzie\xF1 dobry=\r\n"
        "Cze\x9c\xe6=cokolwiek\r\nAdres: a=b=\r\n\r\n\r\n[puste]\r\n");
    // Categories come sorted from the [Nazwy] keys, and they are listed even when their section is
    // empty or absent.
    EXPECT_EQ(autotextCategories(ini), (QStringList { "Bez sekcji", "Powitania", "Puste" }));
    // The section is found without regard to case ("powitania" finds [Powitania]). Each entry is
    // cut at its first '=', so "Adres: a=b=" gives "Adres: a". The expected strings show the bytes
    // being read as Windows-1250.
    EXPECT_EQ(autotextEntries(ini, QStringLiteral("powitania")), (QStringList { "Adres: a", "Cześć", "Dzień dobry" }));
    EXPECT_TRUE(autotextEntries(ini, QStringLiteral("Puste")).isEmpty());
    EXPECT_TRUE(autotextEntries(ini, QStringLiteral("Bez sekcji")).isEmpty());
}

TEST(Emoticons, OnlyNamesInBothSectionsInTheOrderOfTheNames)
{
    const LibraryIni ini
        = LibraryIni::fromBytes("[full]\r\nb=:-( smutny\r\na=:-) u\x9cmiech\r\nsam=tylko opis\r\nC=;-) oko\r\n"
                                "[char]\r\nA=:-)\r\nb=:-(\r\nc=;-)\r\nobcy=:-O\r\n");
    // Only keys present in both [full] and [char] survive, matched without regard to case (a/A,
    // C/c), so "sam" and "obcy" drop out. The result runs a, b, C rather than the file's b, a, C:
    // description comes from [full] and text from [char].
    const std::vector<Emoticon> list = emoticons(ini);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].description, QStringLiteral(":-) uśmiech"));
    EXPECT_EQ(list[0].text, QStringLiteral(":-)"));
    EXPECT_EQ(list[1].text, QStringLiteral(":-("));
    EXPECT_EQ(list[2].description, QStringLiteral(";-) oko"));
}

TEST(Emoticons, TypesMatchTheirCaptionsInLowerCase)
{
    // emoticonType looks captions up without regard to case, including the Polish capital Ę, and
    // returns nullptr for an unknown caption. Files are relative paths under "Clip Library".
    ASSERT_EQ(emoticonTypes().size(), 5u);
    ASSERT_NE(emoticonType(QStringLiteral("ZWIERZĘTA")), nullptr);
    EXPECT_EQ(emoticonType(QStringLiteral("ZWIERZĘTA"))->file, QStringLiteral("Clip Library/emotikony_zwierzeta.txt"));
    EXPECT_EQ(emoticonType(QStringLiteral("jak wyglądam"))->file, QStringLiteral("Clip Library/emotikony_wyglad.txt"));
    EXPECT_EQ(emoticonType(QStringLiteral("Buzki")), nullptr);
}

TEST(CodeFragments, LinesEndAtByte152AndTheRestIsDropped)
{
    const LibraryIni ini = LibraryIni::fromBytes("[Nazwy]\r\nzeta=x\r\nAlfa=int a;\x98return a;\x98\r\n"
                                                 "bez=jedna\x98reszta\r\npusty=\r\nenter=\x98\r\n");
    // The names are the [Nazwy] keys, sorted without regard to case ("Alfa" before "bez").
    EXPECT_EQ(fragmentNames(ini), (QStringList { "Alfa", "bez", "enter", "pusty", "zeta" }));
    // Byte 0x98 ends each line, and whatever follows the last one is dropped. So "x" with no 0x98
    // gives no lines, "jedna\x98reszta" gives only "jedna", and a lone 0x98 gives one empty line.
    const struct {
        const char* name;
        QStringList lines;
    } cases[] = {
        { "Alfa", { "int a;", "return a;" } },
        { "bez", { "jedna" } },
        { "zeta", {} },
        { "pusty", {} },
        { "enter", { "" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fragmentLines(ini.value(QStringLiteral("Nazwy"), QString::fromLatin1(c.name), QString())), c.lines)
            << c.name;
}

TEST(SymbolGrid, CellsRunThroughTheCodePageAndWrap)
{
    // Code 0 yields an empty string rather than a NUL character, which is why the wrapped cell 256
    // is also empty.
    EXPECT_EQ(gridSymbol(0), QString());
    EXPECT_EQ(gridSymbol(65), QStringLiteral("A"));
    EXPECT_EQ(gridSymbol(0xB9), QStringLiteral("ą"));
    // The last two cells of 3 x 86 repeat codes 0 and 1.
    EXPECT_EQ(gridSymbol(kGridColumns * kGridRows - 2), QString());
    // Cell 257 wraps to code 1, which, unlike code 0, comes back as a one-character string holding
    // U+0001.
    EXPECT_EQ(gridSymbol(257), QString(QChar(1)));
}

TEST(LibraryFiles, LinesAreWindows1250WithAnyBreak)
{
    const QString dir = test::makeTempDir();
    // The first line ends in CRLF and the second in a bare LF; the final break adds no empty
    // trailing line.
    writeBytes(dir + "/linie.txt", "\xAB\xA7\xBB\r\n~~-\nz\xB3oty\r\n");
    EXPECT_EQ(readLibraryLines(dir + "/linie.txt"), (QStringList { "«§»", "~~-", "złoty" }));
    // A missing file gives an empty optional, which callers can tell apart from an existing but
    // empty file.
    EXPECT_FALSE(readLibraryLines(dir + "/brak.txt").has_value());
    writeBytes(dir + "/a.art", " /\\_/\\\r\n( o.o )\r\n > ^ <");
    // Inner CRLFs are kept, and "\r\n" is added after a last line that has none.
    EXPECT_EQ(asciiPictureText(dir + "/a.art"), QStringLiteral(" /\\_/\\\r\n( o.o )\r\n > ^ <\r\n"));
}

TEST(LibraryFolders, SortedWithSubFoldersAndNoSymlinkLoop)
{
    const QString dir = test::makeTempDir();
    // Two files must not appear: notes.txt, which has the wrong extension, and the bare ".art",
    // which has no name. The ".ART" file shows that the extension matches without regard to case,
    // and the "sub" and "sub/deeper" files show that subfolders are searched.
    for (const char* f : { "zebra.art", "Kot.art", "sub/auto.art", "sub/deeper/Balon.ART", "notes.txt", ".art" })
        writeBytes(dir + "/" + f, "x");
    // The link points back at the listed folder itself. Each file must still appear once, so the
    // walk may not descend through it again. POSIX symlink returns 0 on success.
    ASSERT_EQ(::symlink(dir.toLocal8Bit().constData(), (dir + "/sub/loop").toLocal8Bit().constData()), 0);
    const auto items = listFolderFiles(dir, QStringLiteral(".art"));
    // Names drop the extension and are sorted without regard to case, wherever in the tree the
    // file lies.
    EXPECT_EQ(names(items), (QStringList { "auto", "Balon", "Kot", "zebra" }));
    EXPECT_EQ(items[0].path, dir + "/sub/auto.art");
    EXPECT_TRUE(listFolderFiles(dir + "/missing", QStringLiteral(".art")).empty());
}

TEST(LibraryFolders, ListsSortByTheDefaultLocaleWithoutRegardToCase)
{
    // A default-constructed QLocale copies the current default, which is restored at the end so
    // later tests keep the same sort order.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // Polish puts ł after l and ż after z (a root collation puts żaba before Zebra); byte order
    // would put every capital first.
    QStringList words { "żaba", "Zebra", "łódź", "Lato", "ćma", "Cebula", "abc", "Ala" };
    sortLikeList(words);
    EXPECT_EQ(words, (QStringList { "abc", "Ala", "Cebula", "ćma", "Lato", "łódź", "Zebra", "żaba" }));
    const QString dir = test::makeTempDir();
    for (const char* f : { "żaba.art", "Zebra.art", "łódź.art", "Lato.art" })
        writeBytes(dir + "/" + QString::fromUtf8(f), "x");
    EXPECT_EQ(names(listFolderFiles(dir, QStringLiteral(".art"))), (QStringList { "Lato", "łódź", "Zebra", "żaba" }));
    // Under the English locale the order of the last two words flips, which shows that
    // sortLikeList follows the default locale and not a fixed order.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    sortLikeList(words);
    EXPECT_EQ(words.mid(6), (QStringList { "żaba", "Zebra" }));
    QLocale::setDefault(previous);
}

TEST(LibraryFolders, PerUserFilesHideShippedOnesOfTheSamePath)
{
    const QString user = DataPaths::userRoot() + "/KeyWords";
    writeBytes(user + "/Moj jezyk.kw", "alfa\r\n");
    writeBytes(user + "/C++.kw", "tylko moje\r\n");
    // The listing merges the per-user KeyWords folder with the shipped one. A per-user file with
    // the same relative path, "C++.kw" here, appears once, and its path is the user copy.
    const auto items = listLibraryFolder(QStringLiteral("KeyWords"), QStringLiteral(".kw"));
    const QStringList listed = names(items);
    EXPECT_TRUE(listed.contains("Moj jezyk"));
    EXPECT_EQ(listed.count("C++"), 1);
    for (const LibraryItem& item : items)
        if (item.name == "C++") {
            EXPECT_EQ(item.path, user + "/C++.kw");
        }
    // Removing the per-user root keeps these files out of every later test's listings.
    QDir(DataPaths::userRoot()).removeRecursively();
}
