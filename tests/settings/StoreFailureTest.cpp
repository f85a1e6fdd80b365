// A store file the program cannot use never ends it: the store moves to memory, tells why once,
// keeps every write for the run and never writes, deletes or replaces the file. Each bad kind is
// made for real: garbage, a truncated copy, a folder, a read-only mount, a lock held by another
// connection, a full disk.

#include "settings/SettingsStore.h"
#include "support/BadStores.h"
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace kalmo;
using test::bytesOf;
using test::writeBytes;
using test::LockHolder;
using test::makeWorld;

namespace {

// The setting whose value shows whether the file's values were kept: 8 from the seeded file, or 3
// as the caller's default.
const QString kTab = QStringLiteral("Editor.TabLength");

// A store with the user's values: tab width 8 and enough text to fill several pages.
void seedStore(const QString& path)
{
    SettingsStore s(path);
    ASSERT_FALSE(s.inMemory());
    // The tab width and 200 filler values of 100 characters go in one transaction, so the file is
    // either seeded fully or not at all.
    s.transaction([&] {
        s.writeInteger(kMainKey, kTab, 8);
        for (int i = 0; i < 200; ++i)
            s.writeText(kMainKey + QStringLiteral("\\Filler"), QString::number(i), QString(100, QLatin1Char('x')));
    });
}

// One way of spoiling the store before it is opened, with what the store must report for it.
struct BadKind {
    const char* name;
    std::function<void(test::StoreWorld&)> spoil;  // makes the store at world.path bad
    const char* reason;                 // what the user is told
    bool valuesKept;                    // the file's values still apply
    // Kinds that need a mount they can remount read-only or fill; when makeWorld could not mount
    // one, the kind is skipped with the mount's reason.
    bool needsMount = false;
};

const std::vector<BadKind>& badKindsAtStart()
{
    // Each reason is matched as a substring of failure.reason. valuesKept is true only where the
    // seeded file is intact but cannot be written, which means a read-only mount or a write lock;
    // an exclusive lock keeps the values from being read as well.
    static const std::vector<BadKind> kinds = {
        {"not a database",
         [](test::StoreWorld& w) { writeBytes(w.path, QByteArray("To nie jest baza, tylko zwykły tekst.\n").repeated(200)); },
         "plik nie jest bazą ustawień programu", false},
        {"truncated",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             const QByteArray whole = bytesOf(w.path);
             // Only the first half of the seeded file's bytes is written back, so the start of the
             // file survives while the rest is gone.
             writeBytes(w.path, whole.left(whole.size() / 2));
         },
         "plik jest uszkodzony", false},
        {"folder in its place", [](test::StoreWorld& w) { QDir().mkpath(w.path); }, "w miejscu pliku jest folder", false},
        {"read-only file system",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             ASSERT_TRUE(w.mount->remountReadOnly());
         },
         "tylko do odczytu", true, true},
        {"read-only folder without a file", [](test::StoreWorld& w) { ASSERT_TRUE(w.mount->remountReadOnly()); },
         "tylko do odczytu", false, true},
        {"locked for writing",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             // The second LockHolder argument picks an exclusive lock; false holds a write lock,
             // under which the values can still be read.
             w.lock = std::make_unique<LockHolder>(w.path, false);
         },
         "zablokowany przez inny program", true},
        {"locked exclusively",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             w.lock = std::make_unique<LockHolder>(w.path, true);
         },
         "zablokowany przez inny program", false},
        {"disk full before the first start", [](test::StoreWorld& w) { w.mount->fill(); }, "brak miejsca na dysku", false, true},
    };
    return kinds;
}

TEST(StoreFailure, EachBadStoreAtStartRunsInMemoryAndLeavesTheFileAlone)
{
    for (const BadKind& kind : badKindsAtStart()) {
        SCOPED_TRACE(kind.name);
        test::StoreWorld w = makeWorld(kind.needsMount);
        if (kind.needsMount && !w.mount->mounted()) {
            std::printf("[  SKIPPED ] %s: %s\n", kind.name, qPrintable(w.mount->reason()));
            continue;
        }
        kind.spoil(w);
        // Bytes and existence are recorded after spoiling, so anything the store later does to the
        // file shows up as a difference.
        const QByteArray before = bytesOf(w.path);
        const bool existed = QFileInfo::exists(w.path);

        QElapsedTimer clock;
        clock.start();
        {
            SettingsStore s(w.path);
            // Opening must give up waiting on a lock within 4 seconds.
            EXPECT_LT(clock.elapsed(), 4000) << "a lock is waited for a few seconds at most";
            ASSERT_TRUE(s.inMemory());
            const StoreFailure failure = *s.failure();
            EXPECT_TRUE(failure.reason.contains(QString::fromUtf8(kind.reason))) << qPrintable(failure.reason);
            EXPECT_EQ(failure.valuesKept, kind.valuesKept) << failure.code;
            // The tab width shows whether the file's values came across: 8 when kept, else the
            // default 3.
            EXPECT_EQ(s.readInteger(kMainKey, kTab, 3), kind.valuesKept ? 8 : 3);

            // Writes hold for the run, and later calls do not wait on the file again.
            clock.restart();
            s.writeInteger(kMainKey, kTab, 5);
            s.writeBool(kMainKey, QStringLiteral("Editor.StatusBar"), false);
            EXPECT_EQ(s.readInteger(kMainKey, kTab, 3), 5);
            EXPECT_FALSE(s.readBool(kMainKey, QStringLiteral("Editor.StatusBar"), true));
            // Once in memory, writes and reads must not wait on the file again, which the 500 ms
            // limit checks.
            EXPECT_LT(clock.elapsed(), 500);

            // The message must quote the path in single quotes, contain the reason and the fixed
            // notice text, and end with " !!!".
            const QString message = storeFailureMessage(failure);
            EXPECT_TRUE(message.contains(QStringLiteral("'") + w.path + QStringLiteral("'"))) << qPrintable(message);
            EXPECT_TRUE(message.contains(failure.reason));
            EXPECT_TRUE(message.contains(QStringLiteral("nie zostaną zapisane")));
            EXPECT_TRUE(message.endsWith(QStringLiteral(" !!!")));

            // takeFailureNotice gives the notice once and nothing after that, so the user is told
            // a single time.
            ASSERT_TRUE(s.takeFailureNotice().has_value());
            EXPECT_FALSE(s.takeFailureNotice().has_value()) << "the user is told once";
        }
        // The lock is released only after the store has closed at the end of the block, and before
        // the file is compared.
        w.lock.reset();
        if (existed) {
            EXPECT_TRUE(QFileInfo::exists(w.path));
        }
        EXPECT_EQ(bytesOf(w.path), before) << "the bad file is never written";
        // Only the folder kind leaves a directory at the path; for every other kind the path must
        // not be one.
        EXPECT_EQ(QFileInfo(w.path).isDir(), QString::fromLatin1(kind.name) == QLatin1String("folder in its place"));
    }
}

// The store goes bad while the program runs: the next call moves to memory, keeps what it can
// still read, and the file is not written from then on.
TEST(StoreFailure, AStoreThatGoesBadWhileRunningMovesToMemoryAtTheNextCall)
{
    const struct {
        const char* name;
        std::function<void(test::StoreWorld&)> spoil;
        const char* reason;
        std::optional<bool> valuesKept;  // unset: kept when the pages were still cached
        bool needsMount;
    } kinds[] = {
        {"overwritten with garbage",
         [](test::StoreWorld& w) { writeBytes(w.path, QByteArray(bytesOf(w.path).size(), 'g')); },
         "plik nie jest bazą ustawień programu", std::nullopt, false},
        {"truncated in place",
         [](test::StoreWorld& w) {
             QFile f(w.path);
             // The file is cut to a third in place; the expected reason is empty, so any reason
             // passes for this kind.
             ASSERT_TRUE(f.resize(f.size() / 3));
         },
         "", std::nullopt, false},
        {"replaced by a folder",
         [](test::StoreWorld& w) {
             // The file is moved aside, not deleted, and a folder takes its path.
             ASSERT_TRUE(QFile::rename(w.path, w.path + QStringLiteral(".moved")));
             QDir().mkpath(w.path);
         },
         "w miejscu pliku jest folder", true, false},
        {"deleted",
         [](test::StoreWorld& w) {
             ASSERT_TRUE(QFile::remove(w.path));
         },
         "usunięty lub zastąpiony", true, false},
        {"locked by a writer", [](test::StoreWorld& w) { w.lock = std::make_unique<LockHolder>(w.path, false); },
         "zablokowany przez inny program", true, false},
        {"disk filled up", [](test::StoreWorld& w) { w.mount->fill(); }, "brak miejsca na dysku", true, true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::StoreWorld w = makeWorld(kind.needsMount);
        if (kind.needsMount && !w.mount->mounted()) {
            std::printf("[  SKIPPED ] %s: %s\n", kind.name, qPrintable(w.mount->reason()));
            continue;
        }
        seedStore(w.path);
        {
            SettingsStore s(w.path);
            ASSERT_FALSE(s.inMemory());
            // The first read comes from the intact file, before it is spoiled.
            EXPECT_EQ(s.readInteger(kMainKey, kTab, 3), 8);
            kind.spoil(w);
            // before is taken after spoiling, so it records the bad state the store must leave as
            // it is.
            const QByteArray before = bytesOf(w.path);

            QElapsedTimer clock;
            clock.start();
            // The write is the first call after spoiling; it must notice the failure, move to
            // memory and keep the 6.
            s.writeInteger(kMainKey, kTab, 6);
            EXPECT_LT(clock.elapsed(), 4000);
            ASSERT_TRUE(s.inMemory());
            EXPECT_TRUE(s.failure()->reason.contains(QString::fromUtf8(kind.reason))) << qPrintable(s.failure()->reason);
            if (kind.valuesKept) {
                EXPECT_EQ(s.failure()->valuesKept, *kind.valuesKept);
            }
            EXPECT_EQ(s.readInteger(kMainKey, kTab, 3), 6);
            // When the store reports its values kept, all 200 seeded filler values must still be
            // readable from memory.
            if (s.failure()->valuesKept) {
                EXPECT_EQ(s.valueNames(kMainKey + QStringLiteral("\\Filler")).size(), 200);
            }
            EXPECT_EQ(bytesOf(w.path), before);
            // The lock is released and the store written again, to check that it stays in memory
            // even once the file could be used.
            w.lock.reset();
            s.writeInteger(kMainKey, kTab, 7);
            EXPECT_EQ(bytesOf(w.path), before) << "the store does not go back to the file";
        }
    }
}

TEST(StoreFailure, AReadModifyWriteCutShortByTheFileRunsWhollyInMemory)
{
    // This test needs a mount it can fill, and it skips with the mount's reason when there is
    // none.
    test::StoreWorld w = makeWorld(true);
    if (!w.mount->mounted())
        GTEST_SKIP() << qPrintable(w.mount->reason());
    seedStore(w.path);
    SettingsStore s(w.path);
    const QString key = kMainKey + QStringLiteral("\\OpenMRU");
    s.writeText(key, QStringLiteral("0"), QStringLiteral("/a"));
    int runs = 0;
    // The body is counted; on its first run it fills the disk after reading the names, so that
    // commit finds no room.
    s.transaction([&] {
        ++runs;
        const QStringList names = s.valueNames(key);
        if (runs == 1)
            w.mount->fill();  // the commit finds no room
        s.writeText(key, QString::number(names.size()), QStringLiteral("/b"));
    });
    ASSERT_TRUE(s.inMemory());
    EXPECT_EQ(s.failure()->code, SQLITE_FULL);
    // The failed commit makes the body run again on the memory copy, which already holds "0", so
    // it writes "1" while the seeded tab width 8 remains.
    EXPECT_EQ(runs, 2) << "the body runs again on the copy, from the start";
    EXPECT_EQ(s.valueNames(key), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(s.readText(key, QStringLiteral("1")), QStringLiteral("/b"));
    EXPECT_EQ(s.readInteger(kMainKey, kTab, 3), 8);
}

}  // namespace

namespace {

// kalmo-text reads the tab width from the store; a store another program holds must not stall it.
TEST(StoreFailure, KalmoTextOnALockedStoreFinishesWithinSecondsOnDefaults)
{
    // The tool is tried against both a write lock and an exclusive lock.
    for (const bool exclusiveMode : {false, true}) {
        SCOPED_TRACE(exclusiveMode ? "locked exclusively" : "locked for writing");
        test::StoreWorld w = makeWorld(false);
        seedStore(w.path);
        LockHolder lock(w.path, exclusiveMode);
        const QByteArray before = bytesOf(w.path);
        QElapsedTimer clock;
        clock.start();
        // KALMO_SETTINGS points the tool at the locked file; it must turn the tab in "a\tb" into
        // spaces, exit 0 and finish within 4 seconds.
        const test::CliResult r = test::runKalmoText({QStringLiteral("tabs-to-spaces")}, "a\tb",
                                                     {QStringLiteral("KALMO_SETTINGS=") + w.path});
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        // The stored width 8 when the store could still be read, else the default 3.
        EXPECT_TRUE(r.out == QByteArray("a        b") || r.out == QByteArray("a   b")) << r.out.constData();
        // The tool must leave the locked file byte for byte as it was.
        EXPECT_EQ(bytesOf(w.path), before);
    }
}

}  // namespace
