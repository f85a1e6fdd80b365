// The recovery feature in a window: the user's decisions end the record, a window that goes away
// without one leaves it for the next start, which brings it back with its file name, format and
// a notice; damaged records and a state folder that takes nothing leave the window working.

#include "core/Cp1250.h"
#include "documents/RecoveryStore.h"
#include "documents/SmallFileSystem.h"
#include "documents/ui/DocumentController.h"
#include "documents/ui/RecoveryFeature.h"
#include "settings/Catalogue.h"
#include "support/KalmoText.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace kalmo;
using namespace kalmo::recovery;
using test::makeTempDir;
using test::readFile;
using test::writeFile;

namespace
{

// Builds editor windows in this process through the shared fixture, with XDG_STATE_HOME set to a
// new temporary folder, and checks the recovery folder and the window's RecoveryFeature after
// edits, the user's decisions and windows that vanish. written() calls flush(true) and waits for
// the written signal, so each check sees the writer's result instead of racing it. vanish()
// destroys the window without closing it, as a crash would, and the next startWindow() followed by
// restoreOrphans() picks up what it left. A second MainWindow, other, lets a test have two windows
// at once.
class RecoveryWindow : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state = makeTempDir(QStringLiteral("state"));
        // The variable must be set before recoveryFolder() is asked and before any window starts,
        // so both use the temporary folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        folder = recoveryFolder();
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // other is released only after the base fixture's teardown has run.
        other.reset();
    }

    // Dereferences what RecoveryFeature::of gives, so the window must carry the feature.
    RecoveryFeature& feature(MainWindow& w) { return *RecoveryFeature::of(&w); }
    RecoveryFeature& feature() { return feature(*window); }

    // Hands everything over and waits until the writer has reported it.
    void written(RecoveryFeature& f)
    {
        QSignalSpy spy(&f, &RecoveryFeature::written);
        // If the signal already came during flush, or there is no record id and so nothing to
        // write, it does not wait; otherwise it waits up to 5 s.
        f.flush(true);
        if (spy.isEmpty() && !f.recordId().isEmpty())
            spy.wait(5000);
    }

    QStringList records() const { return QDir(folder).entryList({ QStringLiteral("*.rec") }, QDir::Files); }

    // The window goes away as a crash would leave it: no question, no decision.
    void vanish() { window.reset(); }

    QString state;
    QString folder;
    std::unique_ptr<MainWindow> other;
};

} // namespace

TEST_F(RecoveryWindow, TheUsersDecisionEndsTheRecord)
{
    // Each case ends the record with a different user decision, made after the same edit has been
    // written.
    struct Case {
        const char* name;
        std::function<void()> decide;
    };
    const Case cases[] = {
        { "saved", [this] { EXPECT_TRUE(run("Zapisz1")); } },
        { "undone back to the file", [this] { editor().undo(); } },
        { "\"Nie\" before a new document",
            [this] {
                // The queued No answers the question asked before the new document replaces the
                // modified one.
                dialogs().answers.enqueue(Answer::No);
                EXPECT_TRUE(run("Dokument1"));
            } },
        { "\"Nie\" on closing",
            [this] {
                dialogs().answers.enqueue(Answer::No);
                window->close();
            } },
    };
    // Each case gets a new file and a new window, so no record carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTempDir(QStringLiteral("doc")) + QStringLiteral("/notatka.txt");
        writeFile(path, "ala ma kota");
        startWindow();
        window->documents().open(path, false);
        editor().setCaret(1, 12);
        editor().replaceSelection(QStringLiteral(" i psa"));
        written(feature());
        ASSERT_EQ(records().size(), 1);
        const QString record = feature().recordPath();
        EXPECT_TRUE(QFileInfo::exists(record));

        c.decide();
        // A window closed by the decision is no longer visible and cannot flush, so only pending
        // events are run.
        if (window->isVisible())
            written(feature());
        else
            QApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(record));
        EXPECT_TRUE(records().isEmpty());
        closeWindow();
    }
}

TEST_F(RecoveryWindow, AWindowGoneWithoutADecisionComesBackWithNameFormatAndNotice)
{
    const QString path = makeTempDir(QStringLiteral("doc")) + QStringLiteral("/zakupy.txt");
    writeFile(path, "mleko\r\nchleb");
    startWindow();
    window->documents().open(path, false);
    editor().setCaret(1, 1);
    editor().replaceSelection(QStringLiteral("żółty ser\r\n"));
    written(feature());
    vanish();

    startWindow();
    feature().restoreOrphans();
    EXPECT_EQ(editor().text(), QStringLiteral("żółty ser\r\nmleko\r\nchleb"));
    EXPECT_EQ(window->fileName(), path);
    EXPECT_TRUE(editor().isModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - zakupy.txt"));
    // The restored window keeps the file's CR LF line breaks and, as the saved bytes show, its
    // Windows-1250 encoding.
    EXPECT_EQ(DocumentController::of(window.get())->format().lineBreak, LineBreak::CrLf);
    EXPECT_TRUE(feature().notice().startsWith(QStringLiteral("Przywrócono niezapisany tekst z ")))
        << feature().notice().toStdString();
    // Saving writes what "Zapisz" would have written before the crash.
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(readFile(path), *Cp1250::encode(QStringLiteral("żółty ser\r\nmleko\r\nchleb")));
    // The save also ends the record, so the folder is empty afterwards.
    written(feature());
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(RecoveryWindow, ARecordOfARunningWindowIsNotTaken)
{
    startWindow();
    editor().replaceSelection(QStringLiteral("pierwsze okno"));
    written(feature());
    other = std::make_unique<MainWindow>(QStringList { QStringLiteral("kalmo") });
    // The first window is alive in this same process, so the second window's restore must leave
    // its record alone.
    feature(*other).restoreOrphans();
    EXPECT_TRUE(other->editor().text().isEmpty());
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(editor().text(), QStringLiteral("pierwsze okno"));
}

TEST_F(RecoveryWindow, SwitchedOffWritesNoRecord)
{
    // The setting is off before the window starts, so the first edit writes no record.
    Settings::setBoolean(QStringLiteral("Options.Recovery"), false);
    startWindow();
    editor().replaceSelection(QStringLiteral("bez zapisu"));
    written(feature());
    EXPECT_TRUE(records().isEmpty());
    Settings::setBoolean(QStringLiteral("Options.Recovery"), true);
    editor().replaceSelection(QStringLiteral("!"));
    written(feature());
    ASSERT_EQ(records().size(), 1);
    // Once the setting is turned on, the record holds the whole text, including what was typed
    // while it was off.
    const auto parsed = readRecord(folder, feature().recordId());
    ASSERT_TRUE(parsed && parsed->readable);
    EXPECT_EQ(parsed->table.materialize({}), "bez zapisu!") << "the text whole, though typed while off";
}

TEST_F(RecoveryWindow, DamagedRecordsNeverEndTheStartAndGiveBackWhatIsIntact)
{
    startWindow();
    editor().replaceSelection(QStringLiteral("pierwszy"));
    written(feature());
    editor().replaceSelection(QStringLiteral(" drugi"));
    written(feature());
    const QString id = feature().recordId();
    vanish();
    // The last append cut in half, and a record that is nothing but noise.
    const QString path = recordPath(folder, id);
    QByteArray bytes = readFile(path);
    // Cutting 3 bytes damages the second append, so only the text of the first one can be trusted.
    bytes.chop(3);
    writeFile(path, bytes);
    writeFile(recordPath(folder, QStringLiteral("1-zz-0")), QByteArray(300, '\x7f'));
    // The noise record is only readable and writable by its owner, still within the user's reach.
    QFile::setPermissions(
        recordPath(folder, QStringLiteral("1-zz-0")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    startWindow();
    feature().restoreOrphans();
    // Only the first append comes back; the notice mentions the failed checksums and names the
    // noise record by its id.
    EXPECT_EQ(editor().text(), QStringLiteral("pierwszy"));
    EXPECT_TRUE(feature().notice().contains(QStringLiteral("sumy kontrolne"))) << feature().notice().toStdString();
    EXPECT_TRUE(feature().notice().contains(QStringLiteral("1-zz-0"))) << feature().notice().toStdString();
    EXPECT_TRUE(QFileInfo::exists(recordPath(folder, QStringLiteral("1-zz-0")))) << "kept for the user";
    // Typing carries on at the end of the restored text.
    editor().setCaretOffset(editor().length());
    editor().replaceSelection(QStringLiteral(" dalej"));
    EXPECT_EQ(editor().text(), QStringLiteral("pierwszy dalej"));
}

TEST_F(RecoveryWindow, FullOrReadOnlyStateFolderGivesOneMessageAndTypingGoesOn)
{
    for (const bool readOnly : { false, true }) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        // A small file system of 256 is mounted; where that cannot be done on this machine the
        // test is skipped.
        test::SmallFileSystem fs(makeTempDir(QStringLiteral("small")), 256);
        if (!fs.mounted())
            GTEST_SKIP() << fs.reason().toStdString();
        // The state folder is moved onto the small file system, which is then made read-only or
        // filled before the window starts.
        qputenv("XDG_STATE_HOME", QFile::encodeName(fs.path()));
        if (readOnly)
            ASSERT_TRUE(fs.remountReadOnly());
        else
            fs.fill();
        startWindow();
        editor().replaceSelection(QString(2000, QLatin1Char('a')));
        written(feature());
        editor().replaceSelection(QString(2000, QLatin1Char('b')));
        written(feature());
        // Two failed writes still leave a single line of notice and no dialog.
        EXPECT_TRUE(feature().notice().startsWith(QStringLiteral("Nie mogę zapisać kopii niezapisanego tekstu")))
            << feature().notice().toStdString();
        EXPECT_EQ(feature().notice().count(QLatin1Char('\n')), 0) << "one message";
        EXPECT_TRUE(dialogs().shown.isEmpty()) << "no box interrupts typing";
        editor().replaceSelection(QStringLiteral("c"));
        // 2000 + 2000 + 1 = 4001 characters: typing was never lost to the failing writes.
        EXPECT_EQ(editor().length(), 4001);
        closeWindow();
    }
}

TEST_F(RecoveryWindow, SessionEndSyncsEveryRecordWithoutWaitingForAPause)
{
    startWindow();
    editor().replaceSelection(QStringLiteral("przed wylogowaniem"));
    // No flush and no wait come before the check, so syncAll must write the record before it
    // returns.
    RecoveryFeature::syncAll();
    ASSERT_EQ(records().size(), 1);
    const auto parsed = readRecord(folder, feature().recordId());
    ASSERT_TRUE(parsed && parsed->readable);
    EXPECT_EQ(parsed->table.materialize({}), "przed wylogowaniem");
}

TEST_F(RecoveryWindow, AFileChangedOnDiskAfterTheRecord)
{
    struct Case {
        const char* name;
        QByteArray original; // the file as read
        bool whole; // small: the record holds the whole text
    };
    QByteArray big;
    // Lines are added until the file reaches 6 << 20 = 6,291,456 bytes, big enough to be kept as a
    // journal against the file.
    for (int i = 0; big.size() < (6 << 20); ++i)
        big += "wiersz " + QByteArray::number(i) + "\r\n";
    const Case cases[] = {
        { "small text held whole", "mleko\r\nchleb", true },
        { "big file kept as a journal", big, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTempDir(QStringLiteral("doc")) + QStringLiteral("/plik.txt");
        writeFile(path, c.original);
        startWindow();
        window->documents().open(path, false);
        editor().setCaret(1, 1);
        editor().replaceSelection(QStringLiteral("wpisane "));
        written(feature());
        const QString id = feature().recordId();
        vanish();
        // Another program writes the file meanwhile.
        QByteArray other = c.original;
        // Changes one byte on disk, the fourth; "mleko\r\nchleb" becomes "mleXo\r\nchleb".
        other[3] = 'X';
        writeFile(path, other);

        startWindow();
        feature().restoreOrphans();
        if (c.whole) {
            // The small record holds the whole text, so it comes back in full despite the change
            // on disk.
            EXPECT_EQ(editor().text(), QStringLiteral("wpisane mleko\r\nchleb"));
            EXPECT_TRUE(editor().isModified());
            EXPECT_TRUE(feature().notice().contains(QStringLiteral("Plik na dysku został później zmieniony")))
                << feature().notice().toStdString();
            // The external-change question applies when saving.
            dialogs().answers.enqueue(Answer::No);
            ASSERT_TRUE(run("Zapisz1"));
            const QStringList asked = dialogs().messageTexts();
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_TRUE(asked.last().contains(QStringLiteral("został zmieniony na dysku")))
                << asked.last().toStdString();
            EXPECT_EQ(readFile(path), other);
        } else {
            // Never applied blindly: the window says so, the record stays, the typed text can be had.
            EXPECT_TRUE(editor().text().isEmpty());
            EXPECT_TRUE(feature().notice().contains(QStringLiteral("Nie mogę przywrócić niezapisanych zmian")))
                << feature().notice().toStdString();
            EXPECT_TRUE(QFileInfo::exists(recordPath(folder, id)));
            const test::CliResult out
                = test::runKalmoText({ QStringLiteral("recovery"), QStringLiteral("extract"), id }, {},
                    { QStringLiteral("XDG_STATE_HOME=") + state });
            // The extract command exits with status 3 and prints the typed bytes with their place:
            // offset 0, and 8 bytes for "wpisane ".
            EXPECT_EQ(out.status, 3);
            EXPECT_EQ(out.out, "--- tekst wpisany od bajtu 0 (długość 8 bajtów) ---\nwpisane \n");
        }
        closeWindow();
        // The folder is emptied so the next case starts with no records.
        QDir(folder).removeRecursively();
    }
}
