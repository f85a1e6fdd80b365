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
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

class FtpUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = makeTempDir(QStringLiteral("ftp-root"));
        certs = makeTempDir(QStringLiteral("ftp-certs"));
        qunsetenv("SSL_CERT_FILE");
    }
    void TearDown() override { qunsetenv("SSL_CERT_FILE"); }

    void startServer(const QStringList& options)
    {
        ASSERT_TRUE(server.start(QStringLiteral("ftp_server.py"),
            QStringList { "--root", root, "--user", "jan", "--password", "tajne", "--certs", certs } + options))
            << server.errors.toStdString();
        if (options.contains("--tls"))
            qputenv("SSL_CERT_FILE", QFile::encodeName(certs + "/cert.pem"));
    }
    FtpAccount account(bool requireTls) const { return { "127.0.0.1", server.port(), "jan", "tajne", requireTls }; }
    QString localFile(const QString& name, int size)
    {
        const QString path = makeTempDir() + QLatin1Char('/') + name;
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 31 % 251);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QStringList onServer() const { return QDir(root).entryList(QDir::Files | QDir::Hidden); }
    TransferResult upload(const FtpAccount& a, const QString& path, const QString& remote)
    {
        std::atomic_bool abort { false };
        connections = 0;
        return uploadFile(a, path, remote, {}, abort, [this] { ++connections; });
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
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return done();
}

/// What a background upload reported.
struct Reports {
    explicit Reports(BackgroundTransfer& job)
    {
        QObject::connect(&job, &BackgroundTransfer::progress, [this](qint64 done, qint64) {
            ++count;
            lastDone = done;
        });
        QObject::connect(&job, &BackgroundTransfer::finished, [this](const TransferResult& r) { result = r; });
    }
    int count = 0;
    qint64 lastDone = 0;
    std::optional<TransferResult> result;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(FtpRemoteName, LowerCaseTouchesOnlyTheNameNotTheFolder)
{
    EXPECT_EQ(ftpRemoteName("/home/Jan/Dokumenty/Notes.TXT", true), "notes.txt");
    EXPECT_EQ(ftpRemoteName("/home/Jan/Dokumenty/Notes.TXT", false), "Notes.TXT");
    EXPECT_EQ(ftpRemoteName("/tmp/ŻÓŁW.txt", true), QStringLiteral("żółw.txt"));
}

TEST_F(FtpUploadTest, PlainUploadArrivesWholeUnderItsNameWithNoTemporaryLeft)
{
    startServer({});
    const QString path = localFile("Notes.TXT", 300000);
    const TransferResult r = upload(account(false), path, ftpRemoteName(path, true));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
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
    } cases[] = {
        { "TLS required, server offers none", {}, true, true },
        { "550 on store", { "--read-only" }, false, false },
        { "certificate not trusted", { "--tls" }, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.stop();
        startServer(c.server);
        if (c.requireTls && c.server.contains("--tls"))
            qunsetenv("SSL_CERT_FILE");
        const QString path = localFile("plik.txt", 1000);
        const TransferResult r = upload(account(c.requireTls), path, "plik.txt");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.aborted);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.failedToConnect(), c.beforeLogin) << r.error.toStdString();
        EXPECT_EQ(connections, c.beforeLogin ? 0 : 1);
        EXPECT_TRUE(onServer().isEmpty()) << onServer().join(' ').toStdString();
    }
}

TEST_F(FtpUploadTest, MissingLocalFileOrLineBreakInNameIsRefusedBeforeConnecting)
{
    startServer({});
    EXPECT_FALSE(upload(account(false), root + "/../nie-ma.txt", "nie-ma.txt").ok);
    const QString path = localFile("a.txt", 10);
    EXPECT_FALSE(upload(account(false), path, "a.txt\r\nDELE x").ok);
    EXPECT_TRUE(onServer().isEmpty());
}

TEST_F(FtpUploadTest, AbortMidTransferLeavesNoFileAndProgressStaysUnderTenUpdatesASecond)
{
    startServer({ "--throttle", "65536" });
    const QString path = localFile("duzy.bin", 2000000);
    BackgroundTransfer job;
    Reports reports(job);
    const FtpAccount a = account(false);
    QElapsedTimer clock;
    clock.start();
    job.start([a, path](const ProgressFunction& report, const std::atomic_bool& abort) {
        return uploadFile(a, path, "duzy.bin", report, abort);
    });
    ASSERT_TRUE(waitUntil([&] { return reports.lastDone > 100000; }, 20000));
    waitUntil([] { return false; }, 1000);
    job.abort();
    ASSERT_TRUE(waitUntil([&] { return reports.result.has_value(); }, 20000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(reports.result->ok);
    EXPECT_TRUE(reports.result->aborted);
    EXPECT_LE(reports.count, elapsed / 100 + 2) << reports.count << " updates in " << elapsed << " ms";
    EXPECT_FALSE(QFile::exists(root + "/duzy.bin"));
    EXPECT_TRUE(waitUntil([&] { return onServer().isEmpty(); }, 5000)) << onServer().join(' ').toStdString();
}

TEST_F(FtpUploadTest, DroppedConnectionIsAnErrorNotASuccess)
{
    startServer({ "--throttle", "65536" });
    const QString path = localFile("duzy.bin", 2000000);
    BackgroundTransfer job;
    Reports reports(job);
    const FtpAccount a = account(false);
    job.start([a, path](const ProgressFunction& report, const std::atomic_bool& abort) {
        return uploadFile(a, path, "duzy.bin", report, abort);
    });
    ASSERT_TRUE(waitUntil([&] { return reports.lastDone > 100000; }, 20000));
    server.kill();
    ASSERT_TRUE(waitUntil([&] { return reports.result.has_value(); }, 30000));
    EXPECT_FALSE(reports.result->ok);
    EXPECT_FALSE(reports.result->aborted);
    EXPECT_FALSE(QFile::exists(root + "/duzy.bin"));
}
