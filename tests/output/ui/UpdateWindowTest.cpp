/*
 * Tests the update check window against one HTTP test server shared by the whole suite. SetUp
 * points the update address setting at the server, serves the archive, starts the main window, and
 * marks it connected. Each test publishes a version.ini built by information(), opens the window
 * through its Help menu command, and waits until the OK button is enabled, which is taken as the
 * sign that the window has settled. The expected digest is the SHA-256 of the same archive bytes
 * the server hands out. Windows are closed and their deferred deletes are flushed, so the next
 * findChild meets a new window.
 */
#include "output/HttpDownloadServer.h"
#include "output/ui/UpdateWindow.h"
#include "settings/Catalogue.h"
#include "support/MainWindowFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kalmo::test
{
namespace
{

class UpdateWindowTest : public MainWindowFixture
{
protected:
    // One server for the suite, created before the first test and deleted after the last.
    static void SetUpTestSuite() { server = new HttpTestServer; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(server->running());
        // Points the update address at the server's /kalmo/ folder, where publish() puts
        // version.ini.
        Settings::setText(QStringLiteral("Options.UpdateURL"), server->url(QStringLiteral("/kalmo/")));
        server->put(QStringLiteral("archive.rar"), archive);
        startWindow();
        window->setInternetConnected(true);
        dialogs().reset();
    }

    /// version.ini on the server.
    void publish(const QByteArray& ini) const { server->put(QStringLiteral("kalmo/version.ini"), ini); }
    // Builds version.ini with CRLF lines. Version and the archive URL are always written, new=
    // only for non-empty whatsNew, and sha256= only for a non-empty digest.
    QByteArray information(const QString& version, const QString& digest, const QString& whatsNew = {}) const
    {
        QString s = QStringLiteral("[Kalmo]\r\nversion=%1\r\nurl=%2\r\n")
                        .arg(version, server->url(QStringLiteral("/archive.rar")));
        if (!whatsNew.isEmpty())
            s += QStringLiteral("new=%1\r\n").arg(whatsNew);
        if (!digest.isEmpty())
            s += QStringLiteral("sha256=%1\r\n").arg(digest);
        return s.toUtf8();
    }
    QString digest() const
    {
        // The archive's SHA-256 as a 64-character hex string.
        return QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    }

    /// Opens the window through the Help menu and waits until it waits for the user.
    UpdateWindow* check()
    {
        run("Sprawduaktualnienia1");
        auto* w = window->findChild<UpdateWindow*>();
        if (w)
            waitSettled(w);
        return w;
    }
    // Polls every 20 ms for up to 10 seconds. If time runs out it returns without error, and the
    // caller's own checks then fail.
    static void waitSettled(UpdateWindow* w)
    {
        QElapsedTimer clock;
        clock.start();
        while (!w->okButton()->isEnabled() && clock.elapsed() < 10000)
            QTest::qWait(20);
    }

    static inline HttpTestServer* server = nullptr;
    // Seven bytes given with an explicit length, so the embedded zero byte is kept, followed by
    // 200 000 'k' bytes: 200 007 bytes in all.
    QByteArray archive = QByteArray("Rar!\x1a\x07\x00", 7) + QByteArray(200000, 'k');
};

TEST_F(UpdateWindowTest, TheOfferIsReportedForEachKindOfVersionFile)
{
    const QString failed
        = QStringLiteral("Aktualizacja oprogramowania nie powiodła się, sprawdź na https://www.brendwick.pl/ ...");
    // Each case publishes one version.ini, or none, and expects a status text and whether Download
    // is offered. Only the newer version offers it. A file cut to its first 16 bytes and a
    // two-part version both give the failure text.
    const struct {
        const char* name;
        QByteArray ini; // empty: none published
        QString status;
        bool download;
    } cases[] = {
        { "newer", information(QStringLiteral("2.1.0.0"), digest()),
            QStringLiteral("Dostępna jest nowa wersja prgramu, kliknij na Pobierz aby pobrać ..."), true },
        { "same", information(QStringLiteral("2.0.0.0"), digest()),
            QStringLiteral("Masz już najnowszego Kalmo'a, życzę miłej pracy z programem ..."), false },
        { "truncated", information(QStringLiteral("2.1.0.0"), digest()).left(16), failed, false },
        { "two numbers", information(QStringLiteral("2.1"), digest()), failed, false },
        { "missing", QByteArray(),
            QStringLiteral("Nie można połączyć się z intenrnetem lub server z aktualizacjami nie "
                           "działa poprawnie ..."),
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty ini means nothing is published. The address then moves to a folder that holds
        // no version.ini.
        if (c.ini.isEmpty())
            Settings::setText(QStringLiteral("Options.UpdateURL"), server->url(QStringLiteral("/elsewhere/")));
        else
            publish(c.ini);
        UpdateWindow* w = check();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->status()->text(), c.status);
        EXPECT_TRUE(w->okButton()->isEnabled());
        EXPECT_EQ(w->downloadButton()->isEnabled(), c.download);
        EXPECT_FALSE(w->runButton()->isEnabled());
        EXPECT_FALSE(w->animation()->isRunning());
        // After close, the events are processed and the deferred deletes flushed, so the window is
        // gone before the next case looks for one.
        w->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window->findChild<UpdateWindow*>(), nullptr);
    }
}

TEST_F(UpdateWindowTest, OnlyAnArchiveWithThePublishedDigestIsSavedAndOfferedToRun)
{
    const QString folder = makeTempDir(QStringLiteral("download"));
    const QString saved = folder + QStringLiteral("/KalmoNotePadv.2.1.0.0.rar");
    // Queues an accepted folder dialog that returns the temporary folder.
    const auto chooseFolder = [&folder] {
        FileDialogResult r;
        r.accepted = true;
        r.files = QStringList { folder };
        dialogs().files.enqueue(r);
    };
    // A wrong digest: nothing written, nothing to run.
    publish(information(QStringLiteral("2.1.0.0"), QString(64, QLatin1Char('a')), QStringLiteral("Nowe: żółw")));
    UpdateWindow* w = check();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->whatsNew()->isVisible());
    chooseFolder();
    w->downloadButton()->click();
    // Download first asks for a target folder, with this title.
    EXPECT_EQ(dialogs().shown.last().file.title, QStringLiteral("Wskaż folder do którego mam pobrać plik"));
    waitSettled(w);
    EXPECT_TRUE(w->status()->text().startsWith(QStringLiteral("Pobrany plik nie zgadza się z sumą kontrolną SHA-256")));
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_FALSE(w->runButton()->isEnabled());
    // A mismatch must leave the folder empty, hidden files included.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The right digest: written whole, and both buttons offered.
    publish(information(QStringLiteral("2.1.0.0"), digest()));
    w = check();
    ASSERT_NE(w, nullptr);
    chooseFolder();
    w->downloadButton()->click();
    // While the archive comes, the window cannot be closed.
    EXPECT_FALSE(w->okButton()->isEnabled());
    waitSettled(w);
    EXPECT_EQ(w->status()->text(), QStringLiteral("Pobieranie pliku zakończone sukcesem !!!"));
    // The progress text gives the saved name and the size in bytes, here 200 007.
    EXPECT_EQ(w->progressLabel()->text(),
        QStringLiteral("Pobrano plik:  KalmoNotePadv.2.1.0.0.rar  o rozmiarze:  %1bajtów").arg(archive.size()));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), archive);
    EXPECT_TRUE(w->runButton()->isEnabled());
    EXPECT_TRUE(w->folderButton()->isEnabled());
    EXPECT_FALSE(w->downloadButton()->isEnabled());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The folder dialog cancelled, or a folder that is not there.
    w = check();
    w->downloadButton()->click();
    EXPECT_EQ(
        w->status()->text(), QStringLiteral("Dostępna jest nowa wersja programu ale wolisz pozostać przy starej ..."));
    FileDialogResult gone;
    gone.accepted = true;
    // A path under the folder that does not exist.
    gone.files = QStringList { folder + QStringLiteral("/nie-ma") };
    dialogs().files.enqueue(gone);
    w->downloadButton()->click();
    EXPECT_EQ(w->status()->text(), QStringLiteral("Podano nieprawidłowy folder lub wskazany folder nie istneije !!!"));
    EXPECT_TRUE(w->okButton()->isEnabled());
}

TEST_F(UpdateWindowTest, TheWindowCannotBeClosedWhileItWaitsForTheServer)
{
    // The server answers only after a while.
    Settings::setText(QStringLiteral("Options.UpdateURL"), server->url(QStringLiteral("/slow?delay=1.5&path=/kalmo")));
    publish(information(QStringLiteral("2.0.0.0"), digest()));
    run("Sprawduaktualnienia1");
    auto* w = window->findChild<UpdateWindow*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->status()->text(), QStringLiteral("Trwa łączenie z Internetem ..."));
    EXPECT_TRUE(w->animation()->isRunning());
    // Both Escape and close() are tried. The window must still be visible after the events are
    // processed.
    QTest::keyClick(w, Qt::Key_Escape);
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    waitSettled(w);
    EXPECT_TRUE(w->okButton()->isEnabled());
}

} // namespace
} // namespace kalmo::test
