#include "tools/FindInFiles.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace kalmo;
using namespace kalmo::findinfiles;
using kalmo::test::makeTempDir;
using kalmo::test::readFile;
using kalmo::test::writeFile;

namespace
{

// "żółw" in each encoding; Windows-1250 and ISO-8859-2 share these four letters' bytes.
const QByteArray kTurtleCp1250 = "\xBF\xF3\xB3w";
const QByteArray kTurtleUtf8 = "\xC5\xBC\xC3\xB3\xC5\x82w";

struct Tree {
    QString root;
};

// A tree with a file in each encoding and line-break style, and the things a walk must survive.
Tree makeTree()
{
    Tree t { makeTempDir(QStringLiteral("fif")) };
    const QString r = t.root + QLatin1Char('/');
    writeFile(r + "cp1250.txt", "Ala ma kota\r\n\xBF\xF3\xB3w pe\xB3za\r\n");
    writeFile(r + "iso.txt", "\xB6wiat\n  x " + kTurtleCp1250 + "\n");
    writeFile(r + "utf8.txt", "\xC5\xBB\xC3\xB3\xC5\x82w i " + kTurtleUtf8 + "\n");
    writeFile(r + "cr.txt", "a\rb " + kTurtleCp1250 + "\r");
    writeFile(r + "bom16.txt", QByteArray("\xFF\xFE", 2) + QByteArray("z\0\x7C\x01w\0", 6)); // "zżw" UTF-16 LE
    writeFile(r + "binary.dat",
        QByteArray("\x7F"
                   "ELF\0\0",
            6)
            + kTurtleUtf8);
    writeFile(r + "sub/deep.c", "int x;\n// \xF0\x9F\x98\x80" + kTurtleUtf8 + "\n");
    writeFile(r + ".git/objects.txt", kTurtleUtf8);
    EXPECT_EQ(::symlink(".", QFile::encodeName(r + "loop").constData()), 0);
    EXPECT_EQ(::symlink("a-b", QFile::encodeName(r + "b-a").constData()), 0);
    EXPECT_EQ(::symlink("b-a", QFile::encodeName(r + "a-b").constData()), 0);
    // 4 GB of hole: binary by its first block, never read through.
    QFile sparse(r + "sparse.img");
    EXPECT_TRUE(sparse.open(QIODevice::WriteOnly));
    EXPECT_TRUE(sparse.resize(qint64(4) << 30));
    return t;
}

struct Found {
    QString file;
    int line;
    int column;
    QString matched;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << f.file.toStdString() << ':' << f.line << ':' << f.column << ':' << f.matched.toStdString();
}

std::vector<Found> run(const Query& q, Summary* summary = nullptr)
{
    std::vector<Found> out;
    const Summary s = search(q, [&](const FileResult& file) {
        for (const LineMatch& m : file.matches)
            out.push_back({ QDir(q.folder).relativeFilePath(file.path), m.line, m.column,
                m.lineText.mid(m.startInLine, m.length) });
    });
    if (summary)
        *summary = s;
    return out;
}

} // namespace

// One Polish word found in every encoding, with line and column in characters, the binary and
// hidden files left out, links to folders not followed and the looping links listed.
TEST(FindInFiles, FindsTheWordInEveryEncodingWithExactPositions)
{
    const Tree t = makeTree();
    Query q;
    q.pattern = QStringLiteral("żółw");
    q.folder = t.root;
    Summary s;
    const std::vector<Found> found = run(q, &s);
    const std::vector<Found> expected = {
        { "cp1250.txt", 2, 1, "żółw" }, { "cr.txt", 2, 3, "żółw" }, { "iso.txt", 2, 5, "żółw" },
        { "utf8.txt", 1, 1, "Żółw" }, { "utf8.txt", 1, 8, "żółw" },
        { "sub/deep.c", 2, 5, "żółw" }, // the emoji before it is one character
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(s.matches, 6);
    EXPECT_EQ(s.filesMatched, 5);
    EXPECT_EQ(s.binarySkipped, 2); // binary.dat and the sparse file
    QStringList unreadable;
    for (const Unreadable& u : s.unreadable)
        unreadable << QDir(t.root).relativeFilePath(u.path);
    unreadable.sort();
    EXPECT_EQ(unreadable, (QStringList { "a-b", "b-a" }));
    EXPECT_FALSE(s.cancelled);

    q.options.matchCase = true;
    EXPECT_EQ(run(q).size(), 5u);
    q.skipHiddenFolders = false;
    EXPECT_EQ(run(q).size(), 6u);
    q.recursive = false;
    EXPECT_EQ(run(q).size(), 4u);
}

// UTF-16 text is full of NULs and still text; whole words, regular expressions and masks.
TEST(FindInFiles, OptionsAndMasks)
{
    const Tree t = makeTree();
    const struct {
        const char* pattern;
        SearchOptions options;
        const char* masks;
        std::vector<Found> expected;
    } cases[] = {
        { "zżw", {}, "", { { "bom16.txt", 1, 1, "zżw" } } },
        { "zżw", { .matchCase = true }, "", { { "bom16.txt", 1, 1, "zżw" } } }, // no byte shortcut for UTF-16
        { "kot", { .wholeWords = true }, "", {} },
        { "kota", { .wholeWords = true }, "*.txt", { { "cp1250.txt", 1, 8, "kota" } } },
        { "^int", { .regularExpression = true }, "*.c;*.h", { { "sub/deep.c", 1, 1, "int" } } },
        { "x;$", { .regularExpression = true }, "", { { "sub/deep.c", 1, 5, "x;" } } },
        { "pełz", {}, "*.TXT", { { "cp1250.txt", 2, 6, "pełz" } } },
        { "pełz", {}, "*.c", {} },
    };
    for (const auto& c : cases) {
        Query q;
        q.pattern = QString::fromUtf8(c.pattern);
        q.options = c.options;
        q.masks = QString::fromUtf8(c.masks);
        q.folder = t.root;
        EXPECT_EQ(run(q), c.expected) << c.pattern << ' ' << c.masks;
    }
}

TEST(FindInFiles, LineAndColumnOverPiecesAndLineBreaks)
{
    // A long text searched in pieces finds matches on both sides of every cut.
    QString text;
    const int lines = 300000;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("linia %1 igła\r\n").arg(i, 6, 10, QLatin1Char('0'));
    const SearchPattern pattern(QStringLiteral("igła"), {});
    const QVector<LineMatch> m = matchText(text, pattern, false);
    ASSERT_EQ(m.size(), lines);
    for (int i = 0; i < lines; i += 9973) {
        EXPECT_EQ(m[i].line, i + 1);
        EXPECT_EQ(m[i].column, 14);
    }
    // A multi-line regular expression reports the line where it starts.
    const SearchPattern across(QStringLiteral("b\\r\\nc"), { .regularExpression = true });
    const QVector<LineMatch> a = matchText(QStringLiteral("a\r\nab\r\nc"), across, true);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].line, 2);
    EXPECT_EQ(a[0].column, 2);
}

// Replacing rewrites only the matched bytes, in each file's own encoding and breaks; a file whose
// encoding cannot hold the new text stays as it was and is listed.
TEST(FindInFiles, ReplaceKeepsEveryOtherByte)
{
    const Tree t = makeTree();
    const QString r = t.root + QLatin1Char('/');
    const QStringList files = { "cp1250.txt", "iso.txt", "utf8.txt", "cr.txt", "sub/deep.c" };
    QHash<QString, QByteArray> before;
    for (const QString& f : files)
        before[f] = readFile(r + f);
    QStringList paths;
    for (const QString& f : files)
        paths << r + f;
    const SearchOptions exact { .matchCase = true };

    ReplaceOutcome done = replaceInFiles(paths, QStringLiteral("żółw"), exact, QStringLiteral("jeż"));
    EXPECT_EQ(done.changes, 5);
    EXPECT_EQ(done.files, 5);
    EXPECT_TRUE(done.unencodable.isEmpty());
    EXPECT_TRUE(done.failed.isEmpty());
    for (const QString& f : files) {
        const bool utf8 = f == "utf8.txt" || f == "sub/deep.c";
        QByteArray expected = before[f];
        expected.replace(utf8 ? kTurtleUtf8 : kTurtleCp1250, utf8 ? "je\xC5\xBC" : "je\xBF");
        EXPECT_EQ(readFile(r + f), expected) << f.toStdString();
    }
    EXPECT_EQ(changesText(done.changes, done.files), QStringLiteral("5 zmian w 5 plikach"));

    // An emoji fits UTF-8 only.
    done = replaceInFiles(paths, QStringLiteral("jeż"), exact, QStringLiteral("😀"));
    EXPECT_EQ(done.files, 2);
    QStringList skipped;
    for (const QString& p : done.unencodable)
        skipped << QDir(t.root).relativeFilePath(p);
    skipped.sort();
    EXPECT_EQ(skipped, (QStringList { "cp1250.txt", "cr.txt", "iso.txt" }));
    EXPECT_EQ(readFile(r + "cr.txt"), QByteArray("a\rb je\xBF\r"));
    EXPECT_EQ(readFile(r + "utf8.txt"), QByteArray("\xC5\xBB\xC3\xB3\xC5\x82w i \xF0\x9F\x98\x80\n"));

    // A file taken over by an open document is not touched here.
    const QByteArray cp = readFile(r + "cp1250.txt");
    done = replaceInFiles(
        { r + "cp1250.txt" }, QStringLiteral("Ala"), exact, QStringLiteral("Ola"), [](const QString&) { return 3; });
    EXPECT_EQ(done.changes, 3);
    EXPECT_EQ(readFile(r + "cp1250.txt"), cp);
}

// Files and folders the walk cannot read are listed and the walk goes on.
TEST(FindInFiles, UnreadableFilesAndFoldersAreListed)
{
    const QString root = makeTempDir(QStringLiteral("fifu"));
    writeFile(root + "/a.txt", "igła\n");
    // Reading the start of a process's memory fails whoever reads it.
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(root + "/mem.txt").constData()), 0);
    const bool root_user = ::geteuid() == 0;
    if (!root_user) {
        writeFile(root + "/locked/b.txt", "igła\n");
        QFile::setPermissions(root + "/locked", QFileDevice::Permissions {});
    }
    Query q;
    q.pattern = QStringLiteral("igła");
    q.folder = root;
    Summary s;
    EXPECT_EQ(run(q, &s).size(), 1u);
    QStringList listed;
    for (const Unreadable& u : s.unreadable) {
        listed << QDir(root).relativeFilePath(u.path);
        EXPECT_FALSE(u.reason.isEmpty());
    }
    if (!root_user) {
        QFile::setPermissions(
            root + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(listed, (QStringList { "mem.txt", "locked" }));
    } else {
        // Permissions do not stop root, so the locked-folder row needs an ordinary user.
        EXPECT_EQ(listed, (QStringList { "mem.txt" }));
    }
}

// "Przerwij": a search over many files stops within 200 ms of the flag.
TEST(FindInFiles, CancelStopsWithin200Milliseconds)
{
    const QString root = makeTempDir(QStringLiteral("fifc"));
    const QByteArray block = QByteArray("zwykła linia tekstu bez szukanego słowa\n").repeated(6000);
    for (int i = 0; i < 600; ++i)
        writeFile(root + QStringLiteral("/d%1/f%2.txt").arg(i % 20).arg(i), block);
    Query q;
    q.pattern = QStringLiteral("nieobecne");
    q.folder = root;
    std::atomic<bool> cancel { false };
    QElapsedTimer sinceCancel;
    Summary s;
    std::thread worker([&] {
        s = search(
            q, [](const FileResult&) {}, &cancel);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sinceCancel.start();
    cancel = true;
    worker.join();
    EXPECT_LT(sinceCancel.elapsed(), 200);
    EXPECT_TRUE(s.cancelled);
    EXPECT_LT(s.filesSearched, 600);
}
