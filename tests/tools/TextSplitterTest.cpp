/*
 * Checks how a text is cut into pieces and saved as files. Cutting produces a Boundaries list of
 * line indices, starting at 0 and ending at the line count, where each pair of neighbours marks
 * one piece; byString and byCount build it, and pieces and savePieces consume it. Naming either
 * counts up from a first number with padding from numberWidth or takes a cleaned first line,
 * limited to kMaxNameBytes, with "_2" suffixes for taken names. The save tests cover line ends,
 * encodings, progress and overwrite callbacks, and the cases where saving stops: a path that is
 * not a regular file, a symbolic link, a missing folder, the open document or a user's cancel.
 */
#include "tools/TextSplitter.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kalmo::test::readFile;

using namespace kalmo;
using namespace kalmo::split;

namespace
{
// Strips folders so checks compare only the written file names.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    return out;
}
} // namespace

TEST(TextSplitter, FindsBoundariesByString)
{
    const struct {
        QStringList lines;
        QString pattern;
        bool ignoreCase;
        Boundaries expected;
    } cases[] = {
        { { "a", "#1", "b", "#2" }, "#", true, { 0, 1, 3, 4 } },
        { { "#1", "x" }, "#", true, { 0, 2 } }, // the first line never opens a second piece
        { { "a", "Rozdział", "b", "ROZDZIAŁ" }, "rozdział", true, { 0, 1, 3, 4 } },
        { { "a", "Rozdział", "b", "ROZDZIAŁ" }, "rozdział", false, { 0, 4 } },
        { { "a", "", "x", "x" }, "x", false, { 0, 2, 3, 4 } },
        { { "a", "b" }, "zzz", true, { 0, 2 } },
        { { "" }, "#", true, { 0, 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(byString(c.lines, c.pattern, c.ignoreCase), c.expected) << c.lines.join('|').toStdString();
}

TEST(TextSplitter, FindsBoundariesByCount)
{
    const struct {
        QStringList lines;
        int count;
        bool ignoreEmpty;
        Boundaries expected;
    } cases[] = {
        { { "1", "2", "3", "4", "5" }, 2, false, { 0, 2, 4, 5 } },
        { { "1", "2", "3", "4" }, 2, false, { 0, 2, 4 } }, // no empty third piece
        { { "a", "", "b", "c", "" }, 2, true, { 0, 3, 5 } }, // empty lines after a piece go to the next
        { { "a", "", "b", "c", "" }, 2, false, { 0, 2, 4, 5 } },
        { { "", "", "" }, 1, true, { 0, 3 } },
        { { "a", "b", "" }, 2, true, { 0, 2, 3 } },
        { { "a", "b", "c" }, 1, false, { 0, 1, 2, 3 } },
        { { "a", "b", "c" }, 999999999, false, { 0, 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(byCount(c.lines, c.count, c.ignoreEmpty), c.expected) << c.lines.join('|').toStdString();
    // pieces slices the lines at the boundaries, each piece taking lines from one boundary up to
    // the next.
    EXPECT_EQ(
        pieces({ "a", "", "b", "c", "" }, { 0, 3, 5 }), (std::vector<QStringList> { { "a", "", "b" }, { "c", "" } }));
}

TEST(TextSplitter, PadsIterativeNumbersToOneWidth)
{
    const struct {
        qint64 first, increment;
        int pieces, width;
    } cases[] = {
        { 1, 1, 8, 2 },
        { 1, 1, 7, 1 },
        { 0, 1, 8, 1 },
        { 0, 10, 9, 3 },
        { 95, 1, 3, 2 },
        { 96, 1, 3, 3 },
        { 9999990, 1, 1, 7 },
        { 9999990, 1, 9, 0 },
        { 999999999, 1000, 5, 0 },
        // first + increment * (pieces + 1) beyond 32 bits
        { 999999999, 1000, 2147483647, 0 },
        { 0, 1, 2147483647, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberWidth(c.first, c.increment, c.pieces), c.width) << c.first << '+' << c.increment;
}

TEST(TextSplitter, CleansFirstLinesIntoNames)
{
    const struct {
        QString line, name;
    } cases[] = {
        { "  Rozdział: 1/2", "Rozdział 12" },
        { "\t \x01x", "x" },
        { "a;b\\c/d<e>f|g*h?i:j\"k", "abcdefghijk" },
        { "a\tb", "ab" },
        { QStringLiteral("\u02D9\u0098 x\u0081y"), "xy" }, // bytes 255, 152 and 129 of the code page
        { "   ", "" },
        { "?*", "" },
        { QStringLiteral("ćma \u4e2d"), QStringLiteral("ćma \u4e2d") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanName(c.line), c.name) << c.line.toStdString();
    // The first line with a non-empty cleaned name is used; leading spaces are trimmed but the
    // trailing one stays.
    EXPECT_EQ(firstLineName({ "", "  ", "::", " x " }), QStringLiteral("x "));
    // With no usable line the result is a null string, not just an empty one.
    EXPECT_EQ(firstLineName({ "", " " }), QString());
}

// A first line longer than a file name may be is cut to 200 bytes, never inside a character.
TEST(TextSplitter, CutsLongFirstLineNames)
{
    const struct {
        QString line;
        int characters;
    } cases[] = {
        { QString(300, QLatin1Char('a')), 200 },
        { QString(150, QChar(0x0105)), 100 }, // "ą" takes two bytes
        { QStringLiteral("a") + QString(150, QChar(0x0105)), 100 }, // the 101st "ą" would need bytes 200 and 201
        { QString(60, QChar(0x4e2d)), 66 }, // three bytes each
        { QString(199, QLatin1Char('a')) + QStringLiteral("😀"), 199 }, // no half of a pair
        { QString(200, QLatin1Char('b')), 200 },
    };
    for (const auto& c : cases) {
        const QString name = firstLineName({ c.line });
        EXPECT_EQ(name, c.line.left(c.characters)) << c.line.size();
        // Every cut name must also fit in kMaxNameBytes when encoded as UTF-8.
        EXPECT_LE(name.toUtf8().size(), kMaxNameBytes);
    }
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    const SaveOptions o { .folder = dir, .extension = ".txt", .naming = Naming::FirstLine };
    // Both pieces start with the same 400-character line, so both cut to 100 "ł", and the second
    // gets "_2" added after the cut.
    const SaveOutcome out = savePieces({ QString(400, QChar(0x0142)), QString(400, QChar(0x0142)) }, { 0, 1, 2 }, o);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(names(out.written), (QStringList { QString(100, QChar(0x0142)) + ".txt", QString(100, QChar(0x0142)) + "_2.txt" }));
}

TEST(TextSplitter, ChecksPrefixAndExtension)
{
    // Every listed character is refused in a prefix and in an extension alike.
    for (const char* bad : { "a?", "a;b", "c:", "\\", "/x", "<", ">", "|", "*", "\"" }) {
        EXPECT_EQ(prefixProblem(QString::fromLatin1(bad)),
            QStringLiteral("Nazwa pliku nie może zawierać żadnego z następujących znaków: ? ; : \\ / < > | * \" "))
            << bad;
        EXPECT_TRUE(extensionProblem(QString::fromLatin1(bad)).has_value()) << bad;
    }
    // A dot is allowed in the prefix but refused in the extension.
    EXPECT_FALSE(prefixProblem(QStringLiteral("part.")).has_value());
    EXPECT_EQ(extensionProblem(QStringLiteral("t.xt")),
        QStringLiteral("Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * \" "));
    EXPECT_FALSE(extensionProblem(QStringLiteral("txt")).has_value());

    // The exact duplicate "*.txt" and the empty "*." entry are dropped, "TXT" stays beside "txt",
    // and the result is in the order shown.
    EXPECT_EQ(extensionChoices(QStringLiteral("Otwierane pliki (*.txt;*.c;*.TXT;*.txt;*.;*.h) (x)")),
        (QStringList { "c", "h", "txt", "TXT" }));
    const struct {
        int count;
        const char* word;
    } words[] = { { 1, "linię" }, { 2, "linie" }, { 4, "linie" }, { 5, "linii" }, { 12, "linii" }, { 22, "linii" } };
    for (const auto& w : words)
        EXPECT_EQ(lineWord(w.count), QString::fromUtf8(w.word)) << w.count;
    // The dot in the folder name is ignored; the result includes its own dot and is empty for a
    // name without one.
    EXPECT_EQ(extensionOf(QStringLiteral("/a.b/tekst.txt")), QStringLiteral(".txt"));
    EXPECT_EQ(extensionOf(QStringLiteral("/a.b/tekst")), QString());
}

TEST(TextSplitterSave, WritesIterativeNamesAndOverwrites)
{
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    // Eight one-line pieces: 1 + 1 * 9 = 10 needs two digits, so the names run from part01 to
    // part08.
    const QStringList lines = { "1", "2", "3", "4", "5", "6", "7", "8" };
    SaveOptions o {
        .folder = dir, .extension = ".txt", .naming = Naming::Iterative, .prefix = "part", .firstNumber = 1
    };
    {
        QFile old(dir + "/part03.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The existing part03.txt is longer than the new contents, so the check below also shows
        // it is replaced whole and not partly overwritten.
        old.write("old contents that are longer");
    }
    std::vector<int> progress;
    // The progress callback gets the count of pieces saved so far and the total, once per piece.
    const SaveOutcome out = savePieces(lines, byCount(lines, 1, false), o, [&](int done, int total) {
        EXPECT_EQ(total, 8);
        progress.push_back(done);
    });
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(names(out.written),
        (QStringList { "part01.txt", "part02.txt", "part03.txt", "part04.txt", "part05.txt", "part06.txt", "part07.txt",
            "part08.txt" }));
    // Each line is written with CR LF, the last included.
    EXPECT_EQ(readFile(dir + "/part03.txt"), QByteArray("3\r\n"));
    EXPECT_EQ(progress, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));

    o.firstNumber = 0;
    o.increment = 1000;
    o.extension.clear();
    // 0 + 1000 * 3 = 3000 needs four digits; with the extension cleared the names get no dot.
    EXPECT_EQ(names(savePieces(lines, { 0, 4, 8 }, o).written), (QStringList { "part0000", "part1000" }));
}

TEST(TextSplitterSave, NamesFromFirstLinesWithoutOverwriting)
{
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    // The first piece starts with an empty line, so its name comes from the second line.
    const QStringList lines = { "", "  Rozdział: 1/2", "tekst", "#", "  ", "#", "x", "x" };
    const SaveOptions o { .folder = dir, .extension = ".txt", .naming = Naming::FirstLine };
    const Boundaries b = { 0, 3, 5, 6, 7, 8 };
    const SaveOutcome first = savePieces(lines, b, o);
    ASSERT_TRUE(first.ok());
    // Duplicate names get "_2" in the order the pieces are saved.
    EXPECT_EQ(names(first.written), (QStringList { "Rozdział 12.txt", "#.txt", "#_2.txt", "x.txt", "x_2.txt" }));
    // The leading empty line is kept as a CR LF in the file; only the name skips it.
    EXPECT_EQ(readFile(dir + "/Rozdział 12.txt"), QByteArray("\r\n  Rozdzia\xb3: 1/2\r\ntekst\r\n"));
    EXPECT_EQ(readFile(dir + "/#_2.txt"), QByteArray("#\r\n"));

    // Saving again keeps every earlier file; pieces without a usable line are counted apart.
    const SaveOutcome again = savePieces({ "x", " ", "", "?" }, { 0, 1, 2, 4 }, o);
    // With x.txt and x_2.txt both taken, the next name becomes x_2_2.txt; the pieces " " and "?"
    // have no usable line and are numbered "Bez nazwy" 1 and 2.
    EXPECT_EQ(names(again.written), (QStringList { "x_2_2.txt", "Bez nazwy 1.txt", "Bez nazwy 2.txt" }));
    EXPECT_EQ(readFile(dir + "/x.txt"), QByteArray("x\r\n"));
}

TEST(TextSplitterSave, WritesInTheDocumentEncoding)
{
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    const QStringList lines = { "zażółć", "gęślą" };
    SaveOptions o { .folder = dir,
        .extension = ".txt",
        .naming = Naming::Iterative,
        .prefix = "p",
        .firstNumber = 1,
        .increment = 1,
        .encoding = TextEncoding::Utf8 };
    ASSERT_TRUE(savePieces(lines, { 0, 1, 2 }, o).ok());
    EXPECT_EQ(readFile(dir + "/p1.txt"), QStringLiteral("zażółć\r\n").toUtf8());

    // A character the document's encoding cannot hold stops the saving instead of writing "?".
    o.encoding = TextEncoding::Cp1250;
    o.prefix = "q";
    const SaveOutcome out = savePieces({ "ok", QStringLiteral("\u4e2d") }, { 0, 1, 2 }, o);
    // The first piece is already written when the second fails, and the failed piece leaves no
    // file behind.
    EXPECT_EQ(out.failure, SaveOutcome::Failure::Unencodable);
    EXPECT_EQ(names(out.written), QStringList { "q1.txt" });
    EXPECT_FALSE(QFileInfo::exists(dir + "/q2.txt"));
}

TEST(TextSplitterSave, StopsAtTheFirstFileThatCannotBeWritten)
{
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    // A folder in the way of the second name is not overwritten; the first file stays.
    ASSERT_TRUE(QDir().mkpath(dir + "/p1.txt"));
    const SaveOptions o { .folder = dir, .extension = ".txt", .naming = Naming::Iterative, .prefix = "p" };
    const SaveOutcome out = savePieces({ "a", "b", "c" }, { 0, 1, 2, 3 }, o);
    // NotOurs names the path that is not a regular file, and saving ends there, so p2.txt is never
    // written.
    EXPECT_EQ(out.failure, SaveOutcome::Failure::NotOurs);
    EXPECT_EQ(out.failedPath, dir + "/p1.txt");
    // With no firstNumber given, numbering starts at 0.
    EXPECT_EQ(names(out.written), QStringList { "p0.txt" });
    EXPECT_EQ(readFile(dir + "/p0.txt"), QByteArray("a\r\n"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/p2.txt"));

    // First-line names step around whatever exists, folders included.
    const SaveOptions named { .folder = dir, .extension = ".txt", .naming = Naming::FirstLine };
    // The first-line name "p1" finds p1.txt taken by the folder and steps to p1_2.txt instead of
    // failing.
    EXPECT_EQ(names(savePieces({ "p1" }, { 0, 1 }, named).written), QStringList { "p1_2.txt" });

    const SaveOptions missing {
        .folder = dir + "/none", .extension = ".txt", .naming = Naming::Iterative, .prefix = "p"
    };
    // A missing target folder fails on the first file, WriteFailed, with nothing written.
    const SaveOutcome failed = savePieces({ "a", "b" }, { 0, 1, 2 }, missing);
    EXPECT_EQ(failed.failure, SaveOutcome::Failure::WriteFailed);
    EXPECT_TRUE(failed.written.isEmpty());
    EXPECT_EQ(failed.failedPath, dir + "/none/p0.txt");
}

// A symbolic link where a piece would go belongs to somebody else: it is never followed, whether
// it leads to a file outside the folder, to a folder outside it or nowhere.
TEST(TextSplitterSave, NeverWritesThroughASymbolicLink)
{
    enum class Target { OutsideFile, OutsideFolder, Dangling };
    const struct {
        Naming naming;
        Target target;
    } cases[] = {
        { Naming::Iterative, Target::OutsideFile },
        { Naming::Iterative, Target::OutsideFolder },
        { Naming::Iterative, Target::Dangling },
        { Naming::FirstLine, Target::OutsideFile },
        { Naming::FirstLine, Target::OutsideFolder },
        { Naming::FirstLine, Target::Dangling },
    };
    for (const auto& c : cases) {
        const QString outside = test::makeTempDir(QStringLiteral("outside"));
        const QString dir = test::makeTempDir(QStringLiteral("split"));
        const QString secret = outside + "/secret.txt";
        {
            QFile f(secret);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        const QString linkTarget = c.target == Target::OutsideFile ? secret
            : c.target == Target::OutsideFolder                    ? outside
                                                                   : outside + "/not-yet.txt";
        // The link takes the name the first piece would get under iterative naming, or that "p1"
        // would give under first-line naming.
        ASSERT_TRUE(QFile::link(linkTarget, dir + "/p1.txt"));
        const SaveOptions o { .folder = dir,
            .extension = ".txt",
            .naming = c.naming,
            .prefix = "p",
            .firstNumber = 1 };
        // Pieces are "p1" and "b", so first-line naming asks for p1.txt first and iterative naming
        // starts at p1.txt.
        const SaveOutcome out = savePieces({ "p1", "b" }, { 0, 1, 2 }, o);
        const std::string what = std::to_string(int(c.naming)) + "/" + std::to_string(int(c.target));

        EXPECT_EQ(readFile(secret), QByteArray("keep me")) << what;
        EXPECT_FALSE(QFileInfo::exists(outside + "/not-yet.txt")) << what;
        EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList { "secret.txt" }) << what;
        // The link itself must still point where it did, not be replaced by a file.
        EXPECT_EQ(QFileInfo(dir + "/p1.txt").symLinkTarget(), QFileInfo(linkTarget).absoluteFilePath()) << what;
        // Iterative naming stops at the link, while first-line naming steps past it as past any
        // taken name.
        if (c.naming == Naming::Iterative) {
            EXPECT_EQ(out.failure, SaveOutcome::Failure::NotOurs) << what;
            EXPECT_EQ(out.failedPath, dir + "/p1.txt") << what;
            EXPECT_TRUE(out.written.isEmpty()) << what;
        } else {
            ASSERT_TRUE(out.ok()) << what;
            EXPECT_EQ(names(out.written), (QStringList { "p1_2.txt", "b.txt" })) << what;
            EXPECT_EQ(readFile(dir + "/p1_2.txt"), QByteArray("p1\r\n")) << what;
        }
        // No temporary file is left behind.
        EXPECT_TRUE(QDir(dir).entryList({ ".*kalmo*" }, QDir::Hidden | QDir::Files).isEmpty()) << what;
    }
}

TEST(TextSplitterSave, ReplacesARegularFileKeepingItsMode)
{
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    {
        QFile f(dir + "/p0");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    // No extension is given, so the name has no dot.
    const SaveOptions o { .folder = dir, .naming = Naming::Iterative, .prefix = "p" };
    ASSERT_TRUE(savePieces({ "new" }, { 0, 1 }, o).ok());
    EXPECT_EQ(readFile(dir + "/p0"), QByteArray("new\r\n"));
    // The owner's read and write bits set before saving are still those after the replace.
    EXPECT_EQ(QFile(dir + "/p0").permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

// An iterative name taken by a regular file is overwritten only when the user agrees: for this
// file, for none or all of the rest, or the saving stops.
TEST(TextSplitterSave, AsksBeforeOverwritingIterativeNames)
{
    using O = Overwrite;
    const struct {
        std::vector<O> answers; // in the order asked
        int asked;
        QStringList replaced; // of the existing p1, p2, p3
        bool cancelled;
    } cases[] = {
        { { O::Yes, O::No, O::Yes }, 3, { "p1", "p3" }, false },
        { { O::All }, 1, { "p1", "p2", "p3" }, false },
        { { O::None }, 1, {}, false },
        { { O::No, O::All }, 2, { "p2", "p3" }, false },
        { { O::Yes, O::Cancel }, 2, { "p1" }, true },
    };
    for (const auto& c : cases) {
        const QString dir = test::makeTempDir(QStringLiteral("split"));
        for (const char* n : { "p1", "p2", "p3" }) {
            QFile f(dir + "/" + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // Four pieces named p1 to p4 against existing p1, p2 and p3, so at most three questions.
        const SaveOptions o { .folder = dir, .naming = Naming::Iterative, .prefix = "p", .firstNumber = 1 };
        QStringList asked;
        // The fourth argument answers each question; it is called with the full path and returns
        // the answer for that file.
        const SaveOutcome out = savePieces({ "a", "b", "c", "d" }, { 0, 1, 2, 3, 4 }, o, {}, [&](const QString& path) {
            asked << QFileInfo(path).fileName();
            // A case with fewer answers than questions would throw from at(), so the counts here
            // must match the expected questions.
            return c.answers.at(size_t(asked.size() - 1));
        });
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_EQ(out.failure == SaveOutcome::Failure::Cancelled, c.cancelled);
        for (const char* n : { "p1", "p2", "p3" }) {
            const bool replaced = c.replaced.contains(QString::fromLatin1(n));
            EXPECT_EQ(readFile(dir + "/" + n) != "old", replaced) << n << " case " << asked.join(',').toStdString();
        }
        // The piece with a new name is written without a question unless the user stopped first.
        EXPECT_EQ(QFileInfo::exists(dir + "/p4"), !c.cancelled);
    }
}

TEST(TextSplitterSave, NeverOverwritesTheOpenDocument)
{
    const QString dir = test::makeTempDir(QStringLiteral("split"));
    {
        QFile f(dir + "/p2.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the document");
    }
    // The open document is p2.txt, the second name to be written.
    SaveOptions o { .folder = dir, .extension = ".txt", .naming = Naming::Iterative, .prefix = "p", .firstNumber = 1 };
    o.openDocument = dir + "/p2.txt";
    int questions = 0;
    // The callback answers All, yet it must never be called: the open document is refused before
    // any question.
    const SaveOutcome out = savePieces({ "a", "b", "c" }, { 0, 1, 2, 3 }, o, {}, [&](const QString&) {
        ++questions;
        return Overwrite::All;
    });
    EXPECT_EQ(out.failure, SaveOutcome::Failure::OpenDocument);
    EXPECT_EQ(out.failedPath, dir + "/p2.txt");
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(out.written.isEmpty());
    // Nothing is written, not even p1.txt ahead of it, so the names are checked against the open
    // document before saving starts.
    EXPECT_FALSE(QFileInfo::exists(dir + "/p1.txt"));
    EXPECT_EQ(readFile(dir + "/p2.txt"), QByteArray("the document"));
    // Reached through another spelling of the folder, too.
    o.folder = dir + "/../" + QFileInfo(dir).fileName();
    EXPECT_EQ(savePieces({ "a", "b" }, { 0, 1, 2 }, o).failure, SaveOutcome::Failure::OpenDocument);
}
