// Uploads to a real pyftpdlib server on 127.0.0.1: plain and explicit FTPS, a refused store, an
// abort and a dropped connection against a throttled server.

#include "output/FtpUpload.h"
#include "output/MailServers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

// Each test starts the fixture's one ScriptServer, with its own options, on a fresh root folder
// with user jan. The helpers then read back what arrived in root.
class FtpUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = makeTempDir(QStringLiteral("ftp-root"));
        certs = makeTempDir(QStringLiteral("ftp-certs"));
        // SSL_CERT_FILE is cleared in both SetUp and TearDown, so a certificate path set during
        // one TLS test never lets a later test trust the server.
        qunsetenv("SSL_CERT_FILE");
    }
    void TearDown() override { qunsetenv("SSL_CERT_FILE"); }

    void startServer(const QStringList& options)
    {
        ASSERT_TRUE(server.start(QStringLiteral("ftp_server.py"),
            QStringList { "--root", root, "--user", "jan", "--password", "tajne", "--certs", certs } + options))
            << server.errors.toStdString();
        // Only a TLS server needs a trusted certificate. The variable points the client at
        // cert.pem in the certs folder that was handed to the server.
        if (options.contains("--tls"))
            qputenv("SSL_CERT_FILE", QFile::encodeName(certs + "/cert.pem"));
    }
    // requireTls is the account's own flag. It is true both for the FTPS upload and for the cases
    // where the client must refuse a server without TLS.
    FtpAccount account(bool requireTls) const { return { "127.0.0.1", server.port(), "jan", "tajne", requireTls }; }
    QString localFile(const QString& name, int size)
    {
        const QString path = makeTempDir() + QLatin1Char('/') + name;
        QByteArray bytes(size, '\0');
        // i*31 % 251 repeats every 251 bytes, a prime period that does not line up with usual
        // buffer sizes, so a dropped or repeated block changes the comparison.
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 31 % 251);
        QFile f(path);
        // The open is not checked; a failure shows later as a mismatch or a missing file.
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Hidden files are included, so a leftover dot-named temporary counts as something left on the
    // server.
    QStringList onServer() const { return QDir(root).entryList(QDir::Files | QDir::Hidden); }
    TransferResult upload(const FtpAccount& a, const QString& path, const QString& remote)
    {
        // The abort flag is never set: these uploads run to their end on the calling thread.
        std::atomic_bool abort { false };
        // The counter is reset per call, and the callback increments it each time uploadFile
        // invokes it. RefusalsAreFailures compares the count with 0 or 1.
        connections = 0;
        return uploadFile(a, path, remote, {}, abort, [this] { ++connections; });
    }

    /// Starts uploading `path` as `remote` on a worker, as the upload window does.
    void startInBackground(BackgroundTransfer& job, const QString& path, const QString& remote) const
    {
        const FtpAccount a = account(false);
        // The account, path and remote name are captured by value because the lambda runs on the
        // worker after this method returns. No connection callback is passed here.
        job.start([a, path, remote](const ProgressFunction& report, const std::atomic_bool& abort) {
            return uploadFile(a, path, remote, report, abort);
        });
    }

    int connections = 0;
    QString root, certs;
    ScriptServer server;
};

/// Runs the event loop until `done` holds or `ms` pass.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Each round runs queued events, including signals posted from the worker thread, then sleeps
    // 5 ms, until done holds or ms run out.
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    // Checked once more so that a condition turning true during the last round still counts.
    return done();
}

/// What a background upload reported.
struct Reports {
    explicit Reports(BackgroundTransfer& job)
    {
        // Every progress signal is counted for the rate check, and only the bytes-done value is
        // kept.
        QObject::connect(&job, &BackgroundTransfer::progress, [this](qint64 done, qint64) {
            ++count;
            lastDone = done;
        });
        // A stored result marks the job as ended; tests wait on has_value.
        QObject::connect(&job, &BackgroundTransfer::finished, [this](const TransferResult& r) { result = r; });
    }
    int count = 0;
    qint64 lastDone = 0;
    std::optional<TransferResult> result;
};

/// Aborts the job and waits for its end; the milliseconds that took.
qint64 abortAndWait(BackgroundTransfer& job, const Reports& reports)
{
    QElapsedTimer clock;
    clock.start();
    job.abort();
    // The 20 s limit keeps a hung job from stalling the test. The measured time includes delivery
    // of the finished signal through the event loop.
    EXPECT_TRUE(waitUntil([&] { return reports.result.has_value(); }, 20000));
    std::cout << "abort took " << clock.elapsed() << " ms\n";
    return clock.elapsed();
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(FtpRemoteName, LowerCaseTouchesOnlyTheNameNotTheFolder)
{
    // Only the last path component is returned, lower-cased on request; the local folder never
    // becomes part of the remote name.
    EXPECT_EQ(ftpRemoteName("/home/Jan/Dokumenty/Notes.TXT", true), "notes.txt");
    EXPECT_EQ(ftpRemoteName("/home/Jan/Dokumenty/Notes.TXT", false), "Notes.TXT");
    // Lower-casing must cover Polish letters as well as ASCII.
    EXPECT_EQ(ftpRemoteName("/tmp/ŻÓŁW.txt", true), QStringLiteral("żółw.txt"));
}

TEST_F(FtpUploadTest, PlainUploadArrivesWholeUnderItsNameWithNoTemporaryLeft)
{
    startServer({});
    const QString path = localFile("Notes.TXT", 300000);
    // Lower-casing is on, so Notes.TXT must arrive on the server as notes.txt.
    const TransferResult r = upload(account(false), path, ftpRemoteName(path, true));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Exactly one file: no temporary or partial name remains beside it.
    EXPECT_EQ(onServer(), QStringList { "notes.txt" });
    EXPECT_EQ(contents(root + "/notes.txt"), contents(path));
}

TEST_F(FtpUploadTest, ExplicitFtpsUploadWithTrustedCertificate)
{
    startServer({ "--tls" });
    const QString path = localFile(QStringLiteral("zażółć.bin"), 70000);
    const TransferResult r = upload(account(true), path, QStringLiteral("zażółć.bin"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(contents(root + QStringLiteral("/zażółć.bin")), contents(path));
}

TEST_F(FtpUploadTest, RefusalsAreFailuresAndLeaveNothingOnTheServer)
{
    const struct {
        const char* what;
        QStringList server;
        bool requireTls;
        bool beforeLogin;
        QString says; // the beginning of the Polish sentence the user reads
    } cases[] = {
        { "TLS required, server offers none", {}, true, true,
            QStringLiteral("Serwer nie oferuje szyfrowania (FTPS). Jeśli zgadzasz się wysłać hasło i plik otwartym "
                           "tekstem, odznacz \"Wymagaj szyfrowania (FTPS)\" w Ustawieniach programu na zakładce "
                           "\"Wyślij/Foldery\" (ramka \"FTP\").") },
        { "550 on store", { "--read-only" }, false, false, QStringLiteral("Serwer nie przyjął pliku") },
        { "certificate not trusted", { "--tls" }, true, true, QStringLiteral("Certyfikat serwera nie jest zaufany") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a server started with other options, so the previous one is stopped
        // first.
        server.stop();
        startServer(c.server);
        // For the untrusted-certificate case, the variable that startServer just set is removed
        // again, so the client cannot trust the server's certificate.
        if (c.requireTls && c.server.contains("--tls"))
            qunsetenv("SSL_CERT_FILE");
        const QString path = localFile("plik.txt", 1000);
        const TransferResult r = upload(account(c.requireTls), path, "plik.txt");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.aborted);
        EXPECT_FALSE(r.error.isEmpty());
        // The first and third cases must fail at the connection or login stage. The 550 store
        // refusal comes after login.
        EXPECT_EQ(r.failedToConnect(), c.beforeLogin) << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(c.says)) << r.error.toStdString();
        // Every message ends with r.code in parentheses, after the Polish sentence.
        EXPECT_TRUE(r.error.endsWith(QStringLiteral("(kod błędu: %1)").arg(r.code))) << r.error.toStdString();
        // With the callback passed, a failure before login leaves the count at 0, and the refused
        // store counts exactly 1.
        EXPECT_EQ(connections, c.beforeLogin ? 0 : 1);
        // A refused upload may leave nothing behind, not even an empty or temporary file.
        EXPECT_TRUE(onServer().isEmpty()) << onServer().join(' ').toStdString();
    }
}

TEST_F(FtpUploadTest, MissingLocalFileOrLineBreakInNameIsRefusedBeforeConnecting)
{
    startServer({});
    // root + "/../nie-ma.txt" names a file that does not exist, so the upload fails without
    // sending anything.
    EXPECT_FALSE(upload(account(false), root + "/../nie-ma.txt", "nie-ma.txt").ok);
    const QString path = localFile("a.txt", 10);
    // A CR LF inside the remote name would end one FTP command and begin another, so such a name
    // must be refused and the server stays empty.
    EXPECT_FALSE(upload(account(false), path, "a.txt\r\nDELE x").ok);
    EXPECT_TRUE(onServer().isEmpty());
}

TEST_F(FtpUploadTest, AbortMidTransferLeavesNoFileAndProgressStaysUnderTenUpdatesASecond)
{
    // At 65 536 bytes a second, 2 000 000 bytes take about 30 s, so the abort lands mid-transfer.
    startServer({ "--throttle", "65536" });
    const QString path = localFile("duzy.bin", 2000000);
    BackgroundTransfer job;
    Reports reports(job);
    QElapsedTimer clock;
    clock.start();
    startInBackground(job, path, "duzy.bin");
    // The test first waits for more than 100 000 bytes reported, then one more second of steady
    // progress, before it aborts.
    ASSERT_TRUE(waitUntil([&] { return reports.lastDone > 100000; }, 20000));
    waitUntil([] { return false; }, 1000);
    job.abort();
    ASSERT_TRUE(waitUntil([&] { return reports.result.has_value(); }, 20000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(reports.result->ok);
    EXPECT_TRUE(reports.result->aborted);
    // At most ten updates a second, plus two: 3000 ms elapsed allows 32 reports.
    EXPECT_LE(reports.count, elapsed / 100 + 2) << reports.count << " updates in " << elapsed << " ms";
    EXPECT_FALSE(QFile::exists(root + "/duzy.bin"));
    // The server may take up to 5 s after the abort before its folder listing is empty.
    EXPECT_TRUE(waitUntil([&] { return onServer().isEmpty(); }, 5000)) << onServer().join(' ').toStdString();
}

TEST_F(FtpUploadTest, DroppedConnectionIsAnErrorNotASuccess)
{
    startServer({ "--throttle", "65536" });
    const QString path = localFile("duzy.bin", 2000000);
    BackgroundTransfer job;
    Reports reports(job);
    startInBackground(job, path, "duzy.bin");
    ASSERT_TRUE(waitUntil([&] { return reports.lastDone > 100000; }, 20000));
    // Killing the server mid-upload drops the connection without any final reply.
    server.kill();
    ASSERT_TRUE(waitUntil([&] { return reports.result.has_value(); }, 30000));
    EXPECT_FALSE(reports.result->ok);
    // The dropped connection must be neither a success nor reported as a user abort.
    EXPECT_FALSE(reports.result->aborted);
    EXPECT_FALSE(QFile::exists(root + "/duzy.bin"));
}

TEST_F(FtpUploadTest, ConnectionAndLoginFailuresSayWhatToDoInPolish)
{
    startServer({});
    // The port is kept so that the wrong-password case reaches the real server.
    const int port = server.port();
    const struct {
        const char* what;
        FtpAccount account;
        QString says;
    } cases[] = {
        { "wrong password", { "127.0.0.1", port, "jan", "zle", false },
            QStringLiteral("Serwer nie przyjął loginu lub hasła. Sprawdź je w Ustawieniach programu") },
        { "nobody listening", { "127.0.0.1", 1, "jan", "tajne", false },
            QStringLiteral("Serwer odmówił połączenia. Sprawdź nazwę serwera i numer portu") },
        { "no such host", { "nie-ma-takiego-serwera.invalid", port, "jan", "tajne", false },
            QStringLiteral("Nie ma serwera o takiej nazwie.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each account fails before any upload, so failedToConnect must hold. The message must
        // start with its Polish advice and end with the code.
        const TransferResult r = upload(c.account, localFile("plik.txt", 100), "plik.txt");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.failedToConnect());
        EXPECT_TRUE(r.error.startsWith(c.says)) << r.error.toStdString();
        EXPECT_TRUE(r.error.endsWith(QStringLiteral("(kod błędu: %1)").arg(r.code))) << r.error.toStdString();
    }
    // Every failure a user can meet has a sentence of its own, and none is the library's English.
    for (const int code : { 6, 7, 9, 25, 28, 35, 55, 56, 60, 64, 67, 70 }) {
        // For every listed code, both the FTP and the mail wording must differ from the generic
        // fallback and must not contain the library's English text.
        for (const TransferKind kind : { TransferKind::Ftp, TransferKind::Mail }) {
            const QString text = transferErrorText(code, kind);
            EXPECT_FALSE(text.startsWith(QStringLiteral("Przesyłanie nie powiodło się"))) << code;
            EXPECT_FALSE(text.contains(QStringLiteral("failed")) || text.contains(QStringLiteral("Couldn't")))
                << text.toStdString();
        }
    }
}

TEST_F(FtpUploadTest, ProgressFollowsWhatTheServerTookAndAbortEndsWithinASecond)
{
    // 20 kB a second: a megabyte takes most of a minute; the kernel must not take it in at once.
    startServer({ "--throttle", "20000" });
    // At 20 000 bytes a second, 3 s moves about 60 000 bytes plus what the buffers hold, well
    // under half of 1 000 000.
    const qint64 size = 1000000;
    BackgroundTransfer job;
    Reports reports(job);
    startInBackground(job, localFile("wolny.bin", size), "wolny.bin");
    waitUntil([] { return false; }, 3000);
    const qint64 after3s = reports.lastDone;
    std::cout << "after 3 s: " << after3s << " of " << size << " bytes reported\n";
    EXPECT_GT(after3s, 0);
    EXPECT_LT(after3s, size / 2);
    waitUntil([] { return false; }, 2000);
    // Two seconds later the reported count must have grown, so progress follows the server rather
    // than jumping once.
    EXPECT_GT(reports.lastDone, after3s) << "the bar moves with the server";
    // The abort must end the job within a second, even though the server reads slowly.
    EXPECT_LT(abortAndWait(job, reports), 1000);
    ASSERT_TRUE(reports.result.has_value());
    EXPECT_TRUE(reports.result->aborted);
    EXPECT_FALSE(QFile::exists(root + "/wolny.bin"));
}

TEST_F(FtpUploadTest, AbortWhileWaitingForTheServersFinalReplyEndsWithinASecond)
{
    // The whole file fits in the buffers at once: libcurl waits for the server's confirmation.
    startServer({ "--throttle", "20000" });
    BackgroundTransfer job;
    Reports reports(job);
    startInBackground(job, localFile("maly.bin", 150000), "maly.bin");
    waitUntil([] { return false; }, 3000);
    // After 3 s the job is still running: the server needs about 7.5 s to take 150 000 bytes at 20
    // 000 a second.
    ASSERT_FALSE(reports.result.has_value());
    EXPECT_LT(abortAndWait(job, reports), 1000);
    ASSERT_TRUE(reports.result.has_value());
    EXPECT_TRUE(reports.result->aborted);
    // An abort after all the data was written still leaves no file behind.
    EXPECT_FALSE(QFile::exists(root + "/maly.bin"));
}
