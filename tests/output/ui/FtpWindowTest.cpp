// The upload window against a real pyftpdlib server: the states and texts of a finished, an
// aborted and a refused upload, the close box, the lower-case name and the main window's lock.

#include "output/MailServers.h"
#include "output/ui/FtpWindow.h"
#include "platform/Secrets.h"
#include "settings/Catalogue.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

// Runs the upload window against a local script server whose root folder is checked after each
// upload.
class FtpWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Reset in SetUp and again in TearDown so that no test starts with the session another
        // test left behind.
        Secrets::resetSession();
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
        startWindow();
        dialogs().reset();
        root = makeTempDir(QStringLiteral("ftp-root"));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        Secrets::resetSession();
    }
    // The root, user and password match account(). Extra options such as throttling or read-only
    // mode are appended, and a failed start reports the script's error output.
    void startServer(const QStringList& options = {})
    {
        ASSERT_TRUE(server.start(
            "ftp_server.py", QStringList { "--root", root, "--user", "jan", "--password", "tajne" } + options))
            << server.errors.toStdString();
    }
    FtpAccount account() const { return { "127.0.0.1", server.port(), "jan", "tajne", false }; }
    // Writes size bytes of 'k' into a named subfolder of a fresh temporary folder and returns the
    // full path. The name's mixed case lets tests see which part gets lowered.
    QString localFile(const QString& folder, const QString& name, int size)
    {
        const QString dir = makeTempDir() + QLatin1Char('/') + folder;
        QDir().mkpath(dir);
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'k'));
        return f.fileName();
    }
    FtpWindow& openWindow(const QString& path)
    {
        FtpWindow& w = FtpWindow::of(*window);
        w.open(account(), path);
        return w;
    }
    // The spy is made before the click so the finish signal cannot be missed. The result is true
    // only if the signal arrives within 30 s and its first argument is true.
    static bool uploadAndWait(FtpWindow& w)
    {
        QSignalSpy done(&w, &FtpWindow::uploadFinished);
        w.findChild<QPushButton*>("ConnectButton")->click();
        return done.wait(30000) && done.first().first().toBool();
    }
    // Hidden files are listed too, so a partial upload kept under another name would still show
    // up.
    QStringList onServer() const { return QDir(root).entryList(QDir::Files | QDir::Hidden); }

    QString root;
    ScriptServer server;
};

} // namespace

TEST_F(FtpWindowTest, FinishedUploadKeepsTheWindowOpenAndLowersOnlyTheRemoteName)
{
    startServer();
    Settings::setBoolean("Options.FTPCloseWindow", false);
    const QString path = localFile("Dokumenty", "Notes.TXT", 50000);
    FtpWindow& w = openWindow(path);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("FTP - szczegóły połączenia ..."));
    EXPECT_EQ(w.fileField()->text(), path);
    EXPECT_EQ(w.statusText(), QStringLiteral("Kliknij na Wyślij aby rozpocząć wysyłanie pliku"));
    EXPECT_FALSE(w.findChild<QPushButton*>("AbortButton")->isEnabled());
    EXPECT_FALSE(w.findChild<QCheckBox*>("cb_FTP_AutoSend")->isEnabled());
    // The main window stays disabled while the upload window is open and is enabled again once it
    // closes.
    EXPECT_FALSE(window->isEnabled());

    ASSERT_TRUE(uploadAndWait(w)) << dialogs().messageTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(w.statusText(), QStringLiteral("Dane wysłane - trwa rozłączanie"));
    EXPECT_EQ(w.fileField()->text(), path); // the local path is left as it is
    // Only the remote name is lowered: "Notes.TXT" arrives as "notes.txt", while the local field
    // keeps the original case.
    EXPECT_EQ(onServer(), QStringList { "notes.txt" });
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.findChild<QPushButton*>("ConnectButton")->isEnabled());

    w.close();
    EXPECT_TRUE(dialogs().shown.isEmpty()); // no success box with the close box unticked
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FtpWindowTest, CloseBoxClosesAfterSuccessWithTheSuccessBoxAndIsStored)
{
    startServer();
    const QString path = localFile("x", "plik.txt", 1000);
    FtpWindow& w = openWindow(path);
    w.closeWhenDone()->click();
    EXPECT_TRUE(Settings::boolean("Options.FTPCloseWindow"));
    ASSERT_TRUE(uploadAndWait(w));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList { QStringLiteral("Wysyłanie pliku na serwer 127.0.0.1 zakończyło się pomyślnie.") });
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FtpWindowTest, AbortEndsWithTheAbortBoxAndNoFileUnderTheRealName)
{
    // A server taking 20 kB a second: the bar follows what it took, and the abort is at once.
    startServer({ "--throttle", "20000" });
    Settings::setBoolean("Options.FTPCloseWindow", true);
    // At 20000 bytes a second, 1000000 bytes take about 50 s. After the 3 s wait only about 60000
    // have gone, well under half the bar, so the upload is still running when Abort is clicked.
    const QString path = localFile("x", "duzy.bin", 1000000);
    FtpWindow& w = openWindow(path);
    QSignalSpy done(&w, &FtpWindow::uploadFinished);
    w.findChild<QPushButton*>("ConnectButton")->click();
    auto* abort = w.findChild<QPushButton*>("AbortButton");
    EXPECT_TRUE(abort->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("ConnectButton")->isEnabled());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.statusText().startsWith(QStringLiteral("Prędkość wysyłania ")); }, 20000))
        << w.statusText().toStdString();
    EXPECT_TRUE(w.statusText().endsWith(" KB/s"));
    QTest::qWait(3000);
    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), bar->maximum() / 2) << "the kernel took the file, not the server";
    QElapsedTimer clock;
    clock.start();
    abort->click();
    ASSERT_TRUE(done.wait(30000));
    // The abort must end the upload within a second, not wait for the throttled transfer.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(done.first().first().toBool());
    EXPECT_EQ(dialogs().messageTexts(), QStringList { "WYSYŁANIE ZOSTAŁO PRZERWANE !!!" });
    EXPECT_EQ(dialogs().shown[0].message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_EQ(w.statusText(), QStringLiteral("Wysyłanie przerwane - trwa rozłączanie"));
    EXPECT_TRUE(w.isVisible()); // the close box acts on success only
    EXPECT_FALSE(QFile::exists(root + "/duzy.bin"));
    dialogs().reset();
    w.close();
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(FtpWindowTest, RefusedStoreIsReportedAsAFailure)
{
    // The read-only server refuses the store. Because the close box acts only on success, the
    // window stays open even with it ticked.
    startServer({ "--read-only" });
    Settings::setBoolean("Options.FTPCloseWindow", true);
    FtpWindow& w = openWindow(localFile("x", "plik.txt", 1000));
    EXPECT_FALSE(uploadAndWait(w));
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].message.icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs().messageTexts()[0].startsWith(
        QStringLiteral("Wysyłanie pliku na serwer 127.0.0.1 nie powiodło się !!!")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.lastSucceeded());
    EXPECT_TRUE(onServer().isEmpty());
}

TEST_F(FtpWindowTest, CommandAsksForSettingsOrSaysThereIsNoNetwork)
{
    const QString path = localFile("x", "plik.txt", 10);
    window->documents().open(path, false);
    ASSERT_TRUE(run("NaserwerFTP1"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    // The outcome depends on the machine's connection: connected means the settings question, not
    // connected means the no-network box. Either way exactly one message appears and the main
    // window is enabled again.
    if (window->internetConnected()) {
        EXPECT_TRUE(dialogs().messageTexts()[0].startsWith(
            QStringLiteral("Możesz wysłać pliki na serwer FTP za pomocą programu Kalmo 2.0")));
        EXPECT_TRUE(
            dialogs().messageTexts()[0].endsWith(QStringLiteral("Czy chcesz wprowadzić niezbędne dane teraz ???")));
    } else {
        EXPECT_EQ(dialogs().messageTexts()[0], QStringLiteral("Nie jesteś połączony z internetem !!!"));
    }
    EXPECT_TRUE(window->isEnabled());
}
