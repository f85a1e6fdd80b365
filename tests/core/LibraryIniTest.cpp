/*
 * Tests the code-fragment library kept as an INI-like Windows-1250 file. fromBytes followed by
 * toBytes gives the input back byte for byte, and lookups match section and entry names without
 * regard to case, Polish letters included. Edits rewrite only the lines they touch and refuse text
 * that would change the file's structure, and a section given twice reads as one. load treats a
 * missing file as empty; save refuses characters outside the code page and symbolic links, and
 * leaves no second file in the folder.
 */
#include "core/LibraryIni.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kalmo::test::readFile;
using kalmo::test::writeFile;

using namespace kalmo;

namespace
{

// A code-fragment library as a user's editor may leave it: a comment, junk, blank separators,
// Windows-1250 letters, a value with "=", quotes and the byte 152 between fragment lines.
const QByteArray kLibrary = "; biblioteka\r\n"
                            "[Nazwy]\r\n"
                            "P\xEAtla for=for (;;)\x98{\x98}\x98\r\n"
                            "  Sp\xB3\x61ta = \"a = b\" \r\n"
                            "\r\n"
                            "to nie jest wpis\r\n"
                            "\r\n"
                            "[Typy]\r\n"
                            "P\xCA\x54LA FOR=C++\r\n"
                            "C:\\dir/plik=\x9C\x63ie\xBFka\r\n";

TEST(LibraryIni, RoundTripsUnchangedBytesAndReadsValuesExactly)
{
    const LibraryIni ini = LibraryIni::fromBytes(kLibrary);
    // The comment, the junk line and the blank lines all come back unchanged, so lines the parser
    // does not understand are kept, not rebuilt.
    EXPECT_EQ(ini.toBytes(), kLibrary);
    EXPECT_EQ(ini.sections(), (QStringList { "Nazwy", "Typy" }));
    // Names come back decoded and without the leading spaces they have in the file.
    EXPECT_EQ(ini.entryNames("nazwy"), (QStringList { QStringLiteral("Pętla for"), QStringLiteral("Spłata") }));

    const struct {
        const char* section;
        const char* name;
        std::optional<QString> value;
    } cases[] = {
        { "Nazwy", "Pętla for", QStringLiteral("for (;;)\u0098{\u0098}\u0098") },
        { "NAZWY", "PĘTLA FOR", QStringLiteral("for (;;)\u0098{\u0098}\u0098") }, // Polish letters fold too
        { "nazwy", " spłata ", QStringLiteral(" \"a = b\" ") }, // value exactly as stored
        { "typy", "pętla for", QStringLiteral("C++") },
        { "Typy", "c:\\DIR/plik", QStringLiteral("ścieżka") }, // "/" and "\\" are no groups
        { "Nazwy", "to nie jest wpis", std::nullopt },
        { "Nazwy", "biblioteka", std::nullopt },
        { "Brak", "Pętla for", std::nullopt },
        { "Typy", "Spłata", std::nullopt }, // entries belong to their section
    };
    // Names are split at the first '=', trimmed and compared without case. The value keeps its
    // spaces and any later '='. Lines without '=' and the comment line are not entries.
    for (const auto& c : cases)
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.name)), c.value)
            << c.section << "/" << c.name;
}

TEST(LibraryIni, ReadsLfAndWritesCrLf)
{
    // LF breaks and a last line without a break are both read.
    const LibraryIni ini = LibraryIni::fromBytes("[a]\nx=1\n\n[b]\ny=2");
    EXPECT_EQ(ini.value("A", "X"), QStringLiteral("1"));
    EXPECT_EQ(ini.value("b", "y"), QStringLiteral("2"));
    // Every line is written back with CR LF, and a final break is added.
    EXPECT_EQ(ini.toBytes(), QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"));
    // An empty input writes back no bytes at all, not a lone break.
    EXPECT_EQ(LibraryIni::fromBytes({}).toBytes(), QByteArray());
}

TEST(LibraryIni, EditsKeepOrderAndUnknownLines)
{
    LibraryIni ini = LibraryIni::fromBytes(kLibrary);
    // In place, keeping the stored spelling of the name.
    EXPECT_TRUE(ini.setValue("NAZWY", "spłata", "nowa"));
    // A new entry goes after the section's last entry, before the blank lines and junk.
    EXPECT_TRUE(ini.setValue("Nazwy", "Żółw", "ż"));
    // A new section goes at the end.
    EXPECT_TRUE(ini.setValue("Key", "Pętla for", "F"));
    // Removal deletes the whole line; a second removal of the same entry finds nothing and returns
    // false.
    EXPECT_TRUE(ini.removeEntry("typy", "PĘTLA for"));
    EXPECT_FALSE(ini.removeEntry("typy", "PĘTLA for"));
    // The rewritten entry loses the spaces around its name and '='. The new entry follows it
    // directly, above the section's blank line and junk, and the new section comes after
    // everything else.
    EXPECT_EQ(ini.toBytes(),
        QByteArray("; biblioteka\r\n"
                   "[Nazwy]\r\n"
                   "P\xEAtla for=for (;;)\x98{\x98}\x98\r\n"
                   "Sp\xB3\x61ta=nowa\r\n"
                   "\xAF\xF3\xB3w=\xBF\r\n"
                   "\r\n"
                   "to nie jest wpis\r\n"
                   "\r\n"
                   "[Typy]\r\n"
                   "C:\\dir/plik=\x9C\x63ie\xBFka\r\n"
                   "[Key]\r\n"
                   "P\xEAtla for=F\r\n"));

    EXPECT_TRUE(ini.removeSection("typy"));
    EXPECT_FALSE(ini.hasSection("Typy"));
    EXPECT_EQ(ini.sections(), (QStringList { "Nazwy", "Key" }));
    ini.addSection("nazwy"); // exists already
    ini.addSection("Ikony");
    EXPECT_EQ(ini.sections(), (QStringList { "Nazwy", "Key", "Ikony" }));
    EXPECT_TRUE(ini.entryNames("Ikony").isEmpty());

    // Text that would change the file's structure is refused and changes nothing.
    const QByteArray before = *ini.toBytes();
    // Each refused name or value would read back as a different structure: an extra '=' or a
    // break, an empty name, or a name that starts like a section header or a comment.
    for (const auto& [name, value] : std::vector<std::pair<QString, QString>> {
             { "a=b", "1" }, { "a\r\nb", "1" }, { "a", "1\r\n[x]" }, { "", "1" }, { "[x]", "1" }, { ";x", "1" } })
        EXPECT_FALSE(ini.setValue("Nazwy", name, value)) << name.toStdString();
    EXPECT_FALSE(ini.setValue("a]b", "x", "1"));
    EXPECT_EQ(ini.toBytes(), before);
}

TEST(LibraryIni, SectionGivenTwiceReadsAsOne)
{
    // [a] and [A] feed one section, so its entries list in file order across both headers, and the
    // first x wins the lookup.
    LibraryIni ini = LibraryIni::fromBytes("[a]\r\nx=1\r\n[b]\r\n[A]\r\ny=2\r\nx=3\r\n");
    EXPECT_EQ(ini.sections(), (QStringList { "a", "b" }));
    EXPECT_EQ(ini.entryNames("a"), (QStringList { "x", "y", "x" }));
    EXPECT_EQ(ini.value("a", "x"), QStringLiteral("1"));
    // removeEntry deletes both x lines, one under each header. The second header stays even though
    // it names the same section.
    EXPECT_TRUE(ini.removeEntry("a", "x"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[a]\r\n[b]\r\n[A]\r\ny=2\r\n"));
}

TEST(LibraryIni, SavesAtomicallyInsideItsFolderOnly)
{
    const QString dir = test::makeTempDir(QStringLiteral("ini"));
    const QString path = dir + "/autotekst.txt";
    writeFile(path, "[Nazwy]\r\n");
    LibraryIni::Loaded loaded = LibraryIni::load(path);
    ASSERT_TRUE(loaded.ok);
    ASSERT_TRUE(loaded.ini.setValue("Nazwy", "Powitania", ""));
    EXPECT_TRUE(loaded.ini.save(path).ok());
    EXPECT_EQ(readFile(path), QByteArray("[Nazwy]\r\nPowitania=\r\n"));
    // Exactly one file, counting hidden ones, so the save left no temporary file behind.
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size() == 1);

    // A missing file reads as an empty one and is created on save.
    const LibraryIni::Loaded missing = LibraryIni::load(dir + "/none.txt");
    EXPECT_TRUE(missing.ok);
    EXPECT_TRUE(missing.ini.sections().isEmpty());

    // A character outside the code page: refused, the file untouched.
    LibraryIni chinese = loaded.ini;
    ASSERT_TRUE(chinese.setValue("Nazwy", QStringLiteral("\u4e2d"), ""));
    const LibraryIni::SaveResult bad = chinese.save(path);
    EXPECT_EQ(bad.status, LibraryIni::SaveStatus::Unencodable);
    EXPECT_TRUE(bad.message.contains(QStringLiteral("\u4e2d")));
    EXPECT_EQ(readFile(path), QByteArray("[Nazwy]\r\nPowitania=\r\n"));

    // Symbolic links, to a file outside or to nowhere, are never written through.
    const QString outside = test::makeTempDir(QStringLiteral("outside"));
    writeFile(outside + "/secret.txt", "keep");
    for (const QString& target : { outside + "/secret.txt", outside + "/nowhere.txt" }) {
        const QString link = dir + "/emails.txt";
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        const LibraryIni::SaveResult r = loaded.ini.save(link);
        // Both a link to an existing file and a dangling link are refused as NotOurs, and the link
        // still points where it did.
        EXPECT_EQ(r.status, LibraryIni::SaveStatus::NotOurs) << target.toStdString();
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    }
    EXPECT_EQ(readFile(outside + "/secret.txt"), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(outside + "/nowhere.txt"));

    // A missing parent folder gives Failed rather than being created, and the message names the
    // full path.
    const LibraryIni::SaveResult noFolder = loaded.ini.save(dir + "/none/x.txt");
    EXPECT_EQ(noFolder.status, LibraryIni::SaveStatus::Failed);
    EXPECT_TRUE(noFolder.message.contains(dir + "/none/x.txt"));
}

} // namespace
