// The window with a settings store it cannot use: it starts, says so once (which file, why),
// keeps toggles for the run, still saves the document, and never writes the bad file. The bad
// stores are real files: garbage, a truncated copy, a folder, a read-only mount, a lock held by
// another connection, a full disk.

#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/BadStores.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>
#include <functional>
#include <memory>
#include <sqlite3.h>

using namespace kalmo;
using test::bytesOf;
using test::writeBytes;
using test::LockHolder;
using test::makeWorld;

namespace {

// A store the program already ran with: registered, status bar shown.
void seedStore(const QString& path)
{
    // The store is closed when s goes out of scope at the end of this function, before any test
    // reads or spoils the file.
    SettingsStore s(path);
    s.writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    s.writeBool(kMainKey, QStringLiteral("Editor.StatusBar"), true);
    s.writeInteger(kMainKey, QStringLiteral("Editor.TabLength"), 8);
}

// One way to make a store file bad: a name for the trace, the change made to the file, text the
// warning must contain, and whether it needs a mount that can be made read-only or filled.
struct BadKind {
    const char* name;
    std::function<void(test::StoreWorld&)> spoil;
    const char* reason;
    bool needsMount = false;
};

class StoreFailureWindow : public test::MainWindowFixture {
protected:
    void TearDown() override
    {
        // The window goes first, so it is closed before the failure listener is cleared and the
        // settings reset for the next test.
        closeWindow();
        SettingsStore::setFailureListener({});
        test::freshSettings();
    }

    static void useStore(const QString& path)
    {
        // The store path comes from KALMO_SETTINGS; resetInstance is called after setting it, so
        // the store opened next reads the new path.
        qputenv("KALMO_SETTINGS", QFile::encodeName(path));
        SettingsStore::resetInstance();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The messages that talk about the store file.
    QVector<MessageRequest> storeMessages(const QString& path) const
    {
        QVector<MessageRequest> out;
        // Keeps only message boxes whose text names the store file, so other messages from the run
        // are not counted.
        for (const test::ShownDialog& d : dialogs().shown)
            if (d.kind == QLatin1String("message") && d.message.text.contains(path))
                out << d.message;
        return out;
    }

    // Toggles the status bar twice and saves an edit: both work, whatever the store does.
    void toggleAndSave(const QString& document)
    {
        // Works from the current state, so the check holds whether the status bar starts shown or
        // hidden.
        const bool shown = !window->statusBar()->isHidden();
        ASSERT_TRUE(run("Pasekstanu1"));
        EXPECT_EQ(window->statusBar()->isHidden(), shown);
        // The toggle is kept in memory for the run even when the store cannot be written.
        EXPECT_EQ(Settings::boolean(QStringLiteral("Editor.StatusBar")), !shown) << "kept for the run";
        editor().setText(QStringLiteral("zmieniony tekst"));
        ASSERT_TRUE(run("Zapisz1"));
        EXPECT_FALSE(editor().isModified());
        // startsWith rather than equality, so only the saved text is checked, not what follows it.
        EXPECT_TRUE(bytesOf(document).startsWith("zmieniony tekst"));
        // The second toggle returns the bar to how it started, leaving the window as it was found.
        ASSERT_TRUE(run("Pasekstanu1"));
        EXPECT_EQ(window->statusBar()->isHidden(), !shown);
        settle();
    }

    QString makeDocument()
    {
        // The document gets its own folder, apart from the store, so failures of the store's disk
        // do not reach it.
        const QString doc = test::makeTempDir(QStringLiteral("doc")) + QStringLiteral("/notatka.txt");
        writeBytes(doc, "pierwszy tekst\r\n");
        return doc;
    }

    void expectOneWarning(const QString& path, const char* reason)
    {
        const auto messages = storeMessages(path);
        ASSERT_EQ(messages.size(), 1) << qPrintable(dialogs().messageTexts().join(QLatin1Char('\n')));
        EXPECT_EQ(messages[0].title, QStringLiteral("UWAGA !!!"));
        EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(reason))) << qPrintable(messages[0].text);
        // Exactly one message names the store path, as a warning that gives the reason and says
        // the settings will not be saved.
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("nie zostaną zapisane")));
    }
};

TEST_F(StoreFailureWindow, ABadStoreAtStartLeavesTheWindowRunningAndTheFileAlone)
{
    const BadKind kinds[] = {
        {"not a database", [](test::StoreWorld& w) { writeBytes(w.path, QByteArray("zwykły tekst\n").repeated(300)); },
         "plik nie jest bazą ustawień programu"},
        {"truncated",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             {
                 SettingsStore s(w.path);
                 // 200 entries of 100 characters make the file large enough that cutting it in
                 // half removes part of its data.
                 for (int i = 0; i < 200; ++i)
                     s.writeText(kMainKey + QStringLiteral("\\Filler"), QString::number(i),
                                 QString(100, QLatin1Char('x')));
             }
             const QByteArray whole = bytesOf(w.path);
             // The first half of the bytes is written back over the whole file.
             writeBytes(w.path, whole.left(whole.size() / 2));
         },
         "plik jest uszkodzony"},
        {"folder in its place", [](test::StoreWorld& w) { QDir().mkpath(w.path); }, "w miejscu pliku jest folder"},
        {"read-only file system",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             ASSERT_TRUE(w.mount->remountReadOnly());
         },
         "tylko do odczytu", true},
        {"locked by another program",
         [](test::StoreWorld& w) {
             seedStore(w.path);
             w.lock = std::make_unique<LockHolder>(w.path, true);
         },
         "zablokowany przez inny program"},
        {"disk full", [](test::StoreWorld& w) { w.mount->fill(); }, "brak miejsca na dysku", true},
    };
    for (const BadKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::StoreWorld w = makeWorld(kind.needsMount);
        // Mount-based kinds are skipped, with the mount's reason printed, where no mount could be
        // made.
        if (kind.needsMount && !w.mount->mounted()) {
            std::printf("[  SKIPPED ] %s: %s\n", kind.name, qPrintable(w.mount->reason()));
            continue;
        }
        kind.spoil(w);
        // Taken after spoiling, so the check at the end is that the program adds nothing to the
        // bad file.
        const QByteArray before = bytesOf(w.path);
        const QString document = makeDocument();
        dialogs().reset();
        useStore(w.path);

        QElapsedTimer clock;
        clock.start();
        startWindow({QStringLiteral("kalmo"), document});
        settle();
        // Measured across startWindow, so a locked store must not hold up startup for more than 5
        // seconds.
        EXPECT_LT(clock.elapsed(), 5000) << "a locked store is waited for a few seconds at most";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->fileName(), document);
        expectOneWarning(w.path, kind.reason);

        toggleAndSave(document);
        expectOneWarning(w.path, kind.reason);  // still the one message
        closeWindow();
        // While the other program still holds it: releasing lets that program checkpoint.
        EXPECT_EQ(bytesOf(w.path), before) << "the bad file is never written";
        w.lock.reset();
        // Only the folder kind leaves a directory at the store path; every other kind leaves a
        // file.
        EXPECT_EQ(QFileInfo(w.path).isDir(), QLatin1String(kind.name) == QLatin1String("folder in its place"));
    }
}

TEST_F(StoreFailureWindow, AStoreThatGoesBadMidSessionIsReportedOnceAndTheDocumentStillSaves)
{
    const BadKind kinds[] = {
        {"overwritten with garbage", [](test::StoreWorld& w) { writeBytes(w.path, QByteArray(bytesOf(w.path).size(), 'g')); },
         "plik nie jest bazą ustawień programu"},
        {"replaced by a folder",
         [](test::StoreWorld& w) {
             // Moves the real store aside so a folder can take its place at the same path.
             ASSERT_TRUE(QFile::rename(w.path, w.path + QStringLiteral(".moved")));
             QDir().mkpath(w.path);
         },
         "w miejscu pliku jest folder"},
        {"locked by another program", [](test::StoreWorld& w) { w.lock = std::make_unique<LockHolder>(w.path, false); },
         "zablokowany przez inny program"},
        {"disk filled up", [](test::StoreWorld& w) { w.mount->fill(); }, "brak miejsca na dysku", true},
    };
    for (const BadKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::StoreWorld w = makeWorld(kind.needsMount);
        if (kind.needsMount && !w.mount->mounted()) {
            std::printf("[  SKIPPED ] %s: %s\n", kind.name, qPrintable(w.mount->reason()));
            continue;
        }
        seedStore(w.path);
        const QString document = makeDocument();
        dialogs().reset();
        useStore(w.path);
        startWindow({QStringLiteral("kalmo"), document});
        settle();
        // The store is good at start, so no message about it may appear before it is spoiled.
        EXPECT_TRUE(storeMessages(w.path).isEmpty());

        kind.spoil(w);
        // Taken after spoiling, so the comparison at the end checks that nothing more was written
        // after the store went bad.
        const QByteArray before = bytesOf(w.path);
        toggleAndSave(document);
        EXPECT_TRUE(window->isVisible());
        // The first round of toggles and saving after the spoiling is what runs into the failure
        // and reports it.
        expectOneWarning(w.path, kind.reason);
        toggleAndSave(document);
        // A second round of toggles and saving gives no second warning.
        expectOneWarning(w.path, kind.reason);
        closeWindow();
        EXPECT_EQ(bytesOf(w.path), before) << "the bad file is never written";
        w.lock.reset();
    }
}

}  // namespace
