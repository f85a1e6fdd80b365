#include "core/DataFile.h"
#include "core/LibraryIni.h"
#include "sidepanel/ClipLibraries.h"
#include "textops/Inserts.h"
#include "tools/Figlet.h"
#include "tools/Templates.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using kalmo::test::makeTempDir;
using kalmo::test::writeFile;

using namespace kalmo;

namespace
{

// What may stand where a data file should: each made at `path`.
struct Hostile {
    const char* name;
    std::function<void(const QString& path)> make;
    DataFileRead::Status status;
};

void sparseFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

const std::vector<Hostile>& hostiles()
{
    static const std::vector<Hostile> all = {
        { "fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
            DataFileRead::Status::NotAFile },
        { "link to a device", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); },
            DataFileRead::Status::NotAFile },
        { "folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, DataFileRead::Status::NotAFile },
        // Sparse: takes no room on the disk, and must not be read to learn that it is too big.
        { "huge", [](const QString& p) { sparseFile(p, qint64(1) << 32); }, DataFileRead::Status::TooLarge },
        // Opens as a regular file, then refuses to be read: the system's error.
        { "unreadable", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), p)); },
            DataFileRead::Status::Unreadable },
        { "dangling link", [](const QString& p) { ASSERT_TRUE(QFile::link(p + QStringLiteral(".gone"), p)); },
            DataFileRead::Status::Missing },
    };
    return all;
}

// Runs a reader with a time limit: a reader blocked on a FIFO would otherwise hang the suite.
template <typename F> bool finishesInTime(F&& reader)
{
    auto done = std::async(std::launch::async, std::forward<F>(reader));
    return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

class DataFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDataFileReporter([this](const QString& message) { reported << message; });
    }
    void TearDown() override { setDataFileReporter({}); }
    QStringList reported;
};

TEST_F(DataFiles, ReadsRegularFilesWithinTheLimitAndRefusesEverythingElse)
{
    const QString dir = makeTempDir();
    for (const Hostile& h : hostiles()) {
        SCOPED_TRACE(h.name);
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(h.name);
        h.make(path);
        DataFileRead read;
        ASSERT_TRUE(finishesInTime([&] { read = readDataFile(path, kTextLibraryLimit); }));
        EXPECT_EQ(read.status, h.status);
        EXPECT_TRUE(read.bytes.isEmpty());
        const QString message = dataFileMessage(path, read, kTextLibraryLimit);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
    }

    // The limit itself is allowed; one byte more is not, and a prefix read stops one byte past it.
    const QString exact = dir + QStringLiteral("/exact");
    writeFile(exact, QByteArray(100, 'a'));
    EXPECT_EQ(readDataFile(exact, 100).bytes, QByteArray(100, 'a'));
    const DataFileRead over = readDataFile(exact, 99);
    EXPECT_EQ(over.status, DataFileRead::Status::TooLarge);
    EXPECT_EQ(dataFileMessage(exact, over, 99 << 20).contains(QStringLiteral("za duży")), true);
    EXPECT_EQ(readDataFile(exact, 10, true).bytes, QByteArray(11, 'a'));
    EXPECT_EQ(readDataFile(dir + QStringLiteral("/empty.txt"), 10).status, DataFileRead::Status::Missing);
    writeFile(dir + QStringLiteral("/empty.txt"), QByteArray());
    EXPECT_TRUE(readDataFile(dir + QStringLiteral("/empty.txt"), 10).ok());
}

// Every reader of library, template, font and inserted files: none blocks, none ends the program,
// none hands back content, and a file that stands there but is refused reaches the user.
TEST_F(DataFiles, EveryReaderRefusesWhatIsNotARegularFileOfSaneSize)
{
    struct Reader {
        const char* name;
        // Reads `path`; true when it handed back content. `told` when it gave the user its own message.
        std::function<bool(const QString& path, QString* told)> read;
        bool prefix = false; // shows the start of a long file rather than refusing it
    };
    const std::vector<Reader> readers = {
        { "text library", [](const QString& p, QString*) { return readLibraryLines(p).has_value(); } },
        { "ASCII picture", [](const QString& p, QString*) { return asciiPictureText(p).has_value(); } },
        { "INI library",
            [](const QString& p, QString* told) {
                const LibraryIni::Loaded loaded = LibraryIni::load(p);
                if (!loaded.ok && !loaded.reported)
                    *told = loaded.error;
                return loaded.ok && !loaded.ini.sections().isEmpty();
            } },
        { "inserted file",
            [](const QString& p, QString* told) {
                const FileContents contents = readFileContents(p);
                *told = contents.error;
                return !contents.text.isEmpty();
            } },
        { "FIGlet font",
            [](const QString& p, QString* told) {
                const QFileInfo info(p);
                const figlet::LoadedFont font = figlet::loadFont(info.absolutePath(), info.completeBaseName());
                *told = font.refusal;
                return font.status == figlet::LoadStatus::Ok;
            } },
        { "template preview", [](const QString& p, QString*) { return templates::readPreview(p).has_value(); }, true },
    };
    for (const Reader& reader : readers) {
        for (const Hostile& h : hostiles()) {
            SCOPED_TRACE(std::string(reader.name) + ", " + h.name);
            const QString path = makeTempDir() + QStringLiteral("/plik.flf");
            h.make(path);
            reported.clear();
            QString told;
            bool content = true;
            ASSERT_TRUE(finishesInTime([&] { content = reader.read(path, &told); }));
            if (reader.prefix && h.status == DataFileRead::Status::TooLarge) {
                EXPECT_TRUE(content);
                continue;
            }
            EXPECT_FALSE(content);
            const bool refused
                = h.status == DataFileRead::Status::NotAFile || h.status == DataFileRead::Status::TooLarge;
            // The template preview has its own message for any file it cannot show.
            if (refused && !reader.prefix) {
                const QString heard = reported.isEmpty() ? told : reported.join(QLatin1Char('\n'));
                EXPECT_TRUE(heard.contains(path)) << heard.toStdString();
            }
        }
    }
}

TEST_F(DataFiles, AFontFarLargerThanAnyRealOneIsRefusedBeforeItIsRead)
{
    const QString dir = makeTempDir();
    // A valid header followed by more than the limit: refused by size, not parsed.
    QByteArray font = "flf2a$ 1 1 2 -1 0\n";
    font += QByteArray(int(kFigletFontLimit), '@');
    writeFile(dir + QStringLiteral("/big.flf"), font);
    const figlet::LoadedFont loaded = figlet::loadFont(dir, QStringLiteral("big"));
    EXPECT_EQ(loaded.status, figlet::LoadStatus::BadFormat);
    EXPECT_TRUE(loaded.refusal.contains(QStringLiteral("za duży"))) << loaded.refusal.toStdString();
}

} // namespace
