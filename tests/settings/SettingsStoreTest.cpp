/*
 * Tests the SettingsStore directly. Covered are typed reads and writes under key paths, wrong-kind
 * values that fall back to the caller's default, and key and value names matched without letter
 * case. Further tests cover value order, key recreation, rollback of a failed transaction,
 * persistence after reopening, and separate processes using one file. The fixture gives each test
 * a fresh settings file through test::freshSettings and uses the process-wide instance. The
 * concurrency tests start this executable again with KALMO_TEST_CHILD_ROLE naming a role
 * registered through test::ChildRoleRegistrar, passing the file path and the role's arguments on
 * the command line.
 */
#include "settings/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <cstdio>
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { test::freshSettings(); }
    SettingsStore& store() { return SettingsStore::instance(); }
    // A sub-key path, built with a backslash separator under the main key.
    const QString sub = kMainKey + QStringLiteral("\\OpenMRU");
};

TEST_F(SettingsStoreTest, ValuesOfTheWrongKindReadAsTheDefault)
{
    auto& s = store();
    // A boolean stored as the text "1" is not parsed, so readBool returns whichever default it is
    // given.
    s.writeText(kMainKey, QStringLiteral("Editor.WordWrap"), QStringLiteral("1"));
    EXPECT_FALSE(s.readBool(kMainKey, QStringLiteral("Editor.WordWrap"), false));
    EXPECT_TRUE(s.readBool(kMainKey, QStringLiteral("Editor.WordWrap"), true));

    s.writeText(kMainKey, QStringLiteral("Editor.TabLength"), QStringLiteral("8"));
    EXPECT_EQ(s.readInteger(kMainKey, QStringLiteral("Editor.TabLength"), 3), 3);
    s.writeInteger(kMainKey, QStringLiteral("Editor.TabLength"), 8);
    EXPECT_EQ(s.readInteger(kMainKey, QStringLiteral("Editor.TabLength"), 3), 8);
    // value() exposes the stored kind; writeInteger stores a DWord.
    EXPECT_EQ(s.value(kMainKey, QStringLiteral("Editor.TabLength"))->kind, ValueKind::DWord);

    // Expandable text is a kind of its own: readText does not accept it and isText reports false.
    s.writeExpandText(kMainKey, QStringLiteral("Options.StopkaText"), QStringLiteral("%HOME%"));
    EXPECT_EQ(s.readText(kMainKey, QStringLiteral("Options.StopkaText"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(s.isText(kMainKey, QStringLiteral("Options.StopkaText")));

    // Binary data keeps its embedded zero bytes and never reads as an integer.
    s.writeBinary(kMainKey, QStringLiteral("Blob"), QByteArray("\0\1\2", 3));
    EXPECT_EQ(s.readInteger(kMainKey, QStringLiteral("Blob"), -5), -5);
    EXPECT_EQ(s.value(kMainKey, QStringLiteral("Blob"))->bytes, QByteArray("\0\1\2", 3));
}

TEST_F(SettingsStoreTest, BooleansAreDoubleWordsAndAnyNonZeroIsTrue)
{
    auto& s = store();
    // Any non-zero DWord, a negative one included, reads as true, and writeBool(false) stores 0.
    s.writeInteger(kMainKey, QStringLiteral("Editor.HelpBar"), -7);
    EXPECT_TRUE(s.readBool(kMainKey, QStringLiteral("Editor.HelpBar"), false));
    s.writeBool(kMainKey, QStringLiteral("Editor.HelpBar"), false);
    EXPECT_EQ(s.readInteger(kMainKey, QStringLiteral("Editor.HelpBar"), 9), 0);
    // The whole qint32 range round-trips, its minimum included.
    s.writeInteger(kMainKey, QStringLiteral("Big"), std::numeric_limits<qint32>::min());
    EXPECT_EQ(s.readInteger(kMainKey, QStringLiteral("Big"), 0), std::numeric_limits<qint32>::min());
}

TEST_F(SettingsStoreTest, ReadingCreatesTheKey)
{
    const QString key = kMainKey + QStringLiteral("\\Highlighters\\SynPasSyn1");
    EXPECT_FALSE(store().keyExists(key));
    // Reading from a missing key creates it, with no values, and it then shows up among its
    // parent's sub-keys.
    EXPECT_EQ(store().readText(key, QStringLiteral("DefFilter"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_TRUE(store().keyExists(key));
    EXPECT_TRUE(store().valueNames(key).isEmpty());
    EXPECT_TRUE(store().subKeys(kMainKey + QStringLiteral("\\Highlighters")).contains(QStringLiteral("SynPasSyn1")));
}

TEST_F(SettingsStoreTest, NamesCompareWithoutLetterCaseAcrossUnicode)
{
    auto& s = store();
    const QString key = kMainKey + QStringLiteral("\\OpenDialogFolderyMRU");
    // Case folding goes beyond ASCII: accented capitals match their lower-case forms in both the
    // key path and the value name.
    s.writeText(key, QStringLiteral("Źródła ŁÓDŹ"), QStringLiteral("/a"));
    EXPECT_EQ(s.readText(key.toUpper(), QStringLiteral("źródła łódź")), QStringLiteral("/a"));
    // Writing under a differently cased name overwrites the same value.
    s.writeText(key, QStringLiteral("ŹRÓDŁA łódź"), QStringLiteral("/b"));
    // One value, keeping the spelling it was first written with.
    EXPECT_EQ(s.valueNames(key), QStringList{QStringLiteral("Źródła ŁÓDŹ")});
    EXPECT_EQ(s.readText(key, QStringLiteral("Źródła Łódź")), QStringLiteral("/b"));
    // Key paths too, with stray separators.
    EXPECT_EQ(s.readText(QStringLiteral("software\\BRENDWICK\\kalmo\\\\opendialogfolderymru\\"),
                         QStringLiteral("źródła łódź")),
              QStringLiteral("/b"));
}

TEST_F(SettingsStoreTest, ValuesEnumerateInTheOrderFirstWritten)
{
    auto& s = store();
    // Names are written out of numeric order to show that listing follows first-write order, not
    // sorting.
    for (const char* n : {"2", "0", "1"})
        s.writeText(sub, QString::fromLatin1(n), QStringLiteral("p%1").arg(QLatin1String(n)));
    // Rewriting an existing value keeps its place in the list.
    s.writeText(sub, QStringLiteral("2"), QStringLiteral("rewritten"));
    EXPECT_EQ(s.valueNames(sub), (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")}));
    // A deleted and then rewritten value moves to the end.
    s.deleteValue(sub, QStringLiteral("0"));
    s.writeText(sub, QStringLiteral("0"), QStringLiteral("again"));
    EXPECT_EQ(s.valueNames(sub), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
}

TEST_F(SettingsStoreTest, RecreatingAKeyEmptiesItAndItsSubKeysOnly)
{
    auto& s = store();
    s.writeText(sub, QStringLiteral("0"), QStringLiteral("/x"));
    s.writeText(sub + QStringLiteral("\\Deeper"), QStringLiteral("v"), QStringLiteral("y"));
    const QString sibling = kMainKey + QStringLiteral("\\OpenMRUX");
    s.writeText(sibling, QStringLiteral("0"), QStringLiteral("keep"));
    // recreateKey clears the key's values and removes its sub-keys, but leaves a sibling whose
    // name merely starts with the same text.
    s.recreateKey(sub);
    EXPECT_TRUE(s.keyExists(sub));
    EXPECT_TRUE(s.valueNames(sub).isEmpty());
    EXPECT_FALSE(s.keyExists(sub + QStringLiteral("\\Deeper")));
    EXPECT_EQ(s.readText(sibling, QStringLiteral("0")), QStringLiteral("keep"));
}

TEST_F(SettingsStoreTest, AFailedTransactionLeavesNothingBehind)
{
    auto& s = store();
    s.writeText(sub, QStringLiteral("0"), QStringLiteral("before"));
    // The body writes and then throws; transaction passes the exception on and the write is rolled
    // back.
    EXPECT_THROW(s.transaction([&] {
        s.writeText(sub, QStringLiteral("0"), QStringLiteral("during"));
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    EXPECT_EQ(s.readText(sub, QStringLiteral("0")), QStringLiteral("before"));
}

TEST_F(SettingsStoreTest, ValuesSurviveReopening)
{
    const QString path = store().filePath();
    store().writeText(kMainKey, QStringLiteral("Options.Email"), QStringLiteral("ala@example.org"));
    // resetInstance drops the shared instance so a second store can open the same file from
    // scratch; the lower-case value name must still find the value.
    SettingsStore::resetInstance();
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.readText(kMainKey, QStringLiteral("options.email")), QStringLiteral("ala@example.org"));
}

// A second program instance: appends `count` entries to a list key, each as one read-modify-write
// (count the values, write the next number), as the recent-files list does.
const test::ChildRoleRegistrar appender("settings-appender", [](const QStringList& args) {
    // Arguments 1 to 3 are the store file path, the number of cycles and the tag written as each
    // value.
    const QString path = args.value(1);
    const int count = args.value(2).toInt();
    const QString tag = args.value(3);
    SettingsStore store(path);
    const QString key = kMainKey + QStringLiteral("\\Concurrency");
    for (int i = 0; i < count; ++i) {
        // Counting the names and writing the next number happen in one transaction, so the other
        // process cannot write between them; otherwise both could write the same number.
        store.transaction([&] {
            const int n = store.valueNames(key).size();
            store.writeText(key, QStringLiteral("%1").arg(n), tag);
            // The Counter sub-key is a second check: it is increased in the same transaction, so
            // it must end at the total number of cycles.
            const int c = store.readInteger(key + QStringLiteral("\\Counter"), QStringLiteral("n"), 0);
            store.writeInteger(key + QStringLiteral("\\Counter"), QStringLiteral("n"), c + 1);
        });
    }
    return 0;
});

TEST(SettingsStoreConcurrency, TwoInstancesLoseNoUpdate)
{
    const QString path = test::freshSettings();
    // The file is created before the children start, so neither child has to create it.
    SettingsStore::instance();  // create the file first
    constexpr int kCycles = 300;
    QList<QProcess*> workers;
    for (const char* tag : {"a", "b"}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALMO_TEST_CHILD_ROLE"), QStringLiteral("settings-appender"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {path, QString::number(kCycles), QString::fromLatin1(tag)});
        workers << p;
    }
    for (QProcess* p : workers) {
        // Each child gets up to 120 seconds, and a non-zero exit shows its standard error.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        delete p;
    }
    SettingsStore::resetInstance();
    SettingsStore store(path);
    const QString key = kMainKey + QStringLiteral("\\Concurrency");
    const QStringList names = store.valueNames(key);
    // With 300 cycles in each of the two children, the key must hold 600 values named 0 to 599 in
    // order, and the counter must read 600.
    ASSERT_EQ(names.size(), 2 * kCycles);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], QString::number(i));  // no number written twice, none skipped
    EXPECT_EQ(store.readInteger(key + QStringLiteral("\\Counter"), QStringLiteral("n"), 0), 2 * kCycles);
}

}  // namespace

namespace {

// A second program instance that reads one value and ends, closing its connection.
const test::ChildRoleRegistrar reader("settings-reader", [](const QStringList& args) {
    SettingsStore store(args.value(1));
    // The value goes to standard output with no newline, so the parent can compare the whole
    // output directly.
    std::fputs(qPrintable(store.readText(kMainKey, args.value(2))), stdout);
    return 0;
});

QString readInOtherProcess(const QString& path, const QString& name)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALMO_TEST_CHILD_ROLE"), QStringLiteral("settings-reader"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {path, name});
    // A child that does not finish within 30 seconds yields a text that equals none of the written
    // values, so the comparison fails.
    if (!p.waitForFinished(30000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// The store's own checks of its file must not drop this process's locks: another instance that
// believes itself the last one would delete the log this instance keeps writing to.
TEST(SettingsStoreConcurrency, WritesAfterAnotherInstanceClosedReachTheFile)
{
    const QString path = test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    for (const char* value : {"first", "second", "third"}) {
        // Each write must be visible to a child that opens its own store and closes before the
        // next write, so every value tests that this instance keeps writing to the file after
        // another connection has closed.
        store.writeText(kMainKey, QStringLiteral("Shared"), QString::fromLatin1(value));
        EXPECT_EQ(readInOtherProcess(path, QStringLiteral("Shared")), QString::fromLatin1(value));
    }
}
