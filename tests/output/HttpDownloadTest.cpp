/*
 * Tests httpGet and the threaded HttpDownload against one HttpTestServer shared by the whole
 * suite. The cases cover status and redirect handling, refusal of non-HTTP schemes, the size cap,
 * stall timeouts, signals, abort and destruction. page.html is written again before each test.
 * Reports counts the signals a download emits, and waitFor turns the event loop so that signals
 * queued from the download's thread get delivered.
 */
#include "output/HttpDownload.h"
#include "output/HttpDownloadServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace kalmo::test
{
namespace
{

/// Turns the event loop until `done` holds or `ms` pass; whether it holds.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

/// What a download reported.
struct Reports {
    explicit Reports(HttpDownload& d)
    {
        QObject::connect(&d, &HttpDownload::receiving, [this] { ++receiving; });
        QObject::connect(&d, &HttpDownload::progress, [this](qint64, qint64) { ++progress; });
        QObject::connect(&d, &HttpDownload::finished, [this](const HttpReply& r) { finished.push_back(r); });
    }
    int receiving = 0;
    int progress = 0;
    std::vector<HttpReply> finished;
};

class HttpDownloadTest : public ::testing::Test
{
protected:
    // A single server serves the whole suite. It starts before the first test and is deleted,
    // which ends the script, after the last.
    static void SetUpTestSuite() { server = new HttpTestServer; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override
    {
        // Every test stops here if the script never printed its port.
        ASSERT_TRUE(server->running());
        server->put(QStringLiteral("page.html"), page);
    }
    static inline HttpTestServer* server = nullptr;
    // The non-ASCII text makes body comparisons show whether bytes arrive unchanged.
    const QByteArray page = QStringLiteral("<html><body>Zażółć gęślą jaźń</body></html>\n").toUtf8();
};

TEST_F(HttpDownloadTest, RepliesAreTakenOrRefusedByTheirStatus)
{
    const struct {
        const char* path;
        HttpReply::Status status;
        long httpStatus;
        bool body;
    } cases[] = {
        { "/page.html", HttpReply::Status::Ok, 200, true },
        { "/redirect?to=/page.html", HttpReply::Status::Ok, 200, true },
        { "/redirect?to=/redirect%3Fto%3D/page.html", HttpReply::Status::Ok, 200, true },
        { "/missing", HttpReply::Status::Failed, 404, false },
        { "/redirect?to=/missing", HttpReply::Status::Failed, 404, false },
        { "/nothing-here.html", HttpReply::Status::Failed, 404, false },
        { "/slow?delay=1&path=/page.html", HttpReply::Status::Ok, 200, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Two chained redirects are followed. A redirect to a missing page ends with the final
        // 404. The slow case waits 1 s before it answers.
        const HttpReply r = httpGet(QUrl(server->url(QString::fromLatin1(c.path))), {});
        EXPECT_EQ(r.status, c.status) << r.error.toStdString();
        EXPECT_EQ(r.httpStatus, c.httpStatus);
        // A failed reply must carry an empty body, even if the server sent an error page.
        EXPECT_EQ(r.body, c.body ? page : QByteArray());
    }
}

TEST_F(HttpDownloadTest, OnlyHttpAndHttpsAreFetched)
{
    // A file URL, an FTP URL, another scheme, a URL with no host and a bare relative name must all
    // fail with no body.
    for (const char* address :
        { "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "http://", "page.html" }) {
        SCOPED_TRACE(address);
        const HttpReply r = httpGet(QUrl(QString::fromLatin1(address)), {});
        EXPECT_EQ(r.status, HttpReply::Status::Failed);
        EXPECT_TRUE(r.body.isEmpty());
    }
    // A redirect may not lead out of http either.
    const HttpReply r = httpGet(QUrl(server->url(QStringLiteral("/redirect?to=file:///etc/passwd"))), {});
    // The redirect points to a file URL, so following it must fail even though the first request
    // was plain HTTP.
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(HttpDownloadTest, BodiesOverTheCapAreRefusedWithOrWithoutAnnouncedLength)
{
    HttpOptions small;
    small.maxBytes = 100000;
    // One reply announces its length and the other does not. Both exceed 100 000 bytes and must be
    // refused as TooLarge rather than cut short.
    for (const char* path : { "/big?bytes=100001", "/unsized?bytes=300000" }) {
        SCOPED_TRACE(path);
        const HttpReply r = httpGet(QUrl(server->url(QString::fromLatin1(path))), small);
        EXPECT_EQ(r.status, HttpReply::Status::TooLarge) << r.error.toStdString();
        EXPECT_TRUE(r.body.isEmpty());
    }
    // A body of exactly the cap passes, so the limit is inclusive.
    const HttpReply exact = httpGet(QUrl(server->url(QStringLiteral("/unsized?bytes=100000"))), small);
    EXPECT_EQ(exact.status, HttpReply::Status::Ok);
    EXPECT_EQ(exact.body.size(), 100000);
    // The default cap is 50 MiB, which is 52 428 800 bytes.
    EXPECT_EQ(HttpOptions {}.maxBytes, 50 * 1024 * 1024);
}

TEST_F(HttpDownloadTest, AStalledReplyEnds)
{
    HttpOptions impatient;
    // The request gives up after one second without data.
    impatient.stallSeconds = 1;
    // The server waits three seconds before it answers at all.
    QElapsedTimer clock;
    clock.start();
    const HttpReply r = httpGet(QUrl(server->url(QStringLiteral("/slow?delay=3&path=/page.html"))), impatient);
    EXPECT_EQ(r.status, HttpReply::Status::Failed);
    // Under 2.9 s means the call ended on the stall limit, before the server's 3 s delay ran out.
    EXPECT_LT(clock.elapsed(), 2900);
}

TEST_F(HttpDownloadTest, RunsOffTheCallingThreadReportsAndCanBeAborted)
{
    HttpDownload download;
    Reports reports(download);
    // The event loop keeps turning while the server takes its time.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 50 ms timer counts the turns of this thread's event loop.
    tick.start(50);
    ASSERT_TRUE(download.start(QUrl(server->url(QStringLiteral("/slow?delay=1&path=/page.html")))));
    // A second start is refused while one download is still running.
    EXPECT_FALSE(download.start(QUrl(server->url(QStringLiteral("/page.html")))));
    ASSERT_TRUE(waitFor([&] { return reports.finished.size() == 1; }, 10000));
    // The 1 s delay allows about 20 ticks of 50 ms. At least 10 shows the calling thread was not
    // blocked.
    EXPECT_GE(ticks, 10);
    EXPECT_GE(reports.receiving, 1);
    EXPECT_TRUE(reports.finished[0].ok());
    EXPECT_EQ(reports.finished[0].body, page);
    EXPECT_FALSE(download.isRunning());

    // A reply trickling in one byte at a time stops soon after the abort.
    ASSERT_TRUE(download.start(QUrl(server->url(QStringLiteral("/trickle?bytes=100")))));
    // The count is taken before this download, so only its own updates are measured.
    const int before = reports.progress;
    ASSERT_TRUE(waitFor([&] { return reports.progress > before; }, 5000));
    QElapsedTimer clock;
    clock.start();
    download.abort();
    ASSERT_TRUE(waitFor([&] { return reports.finished.size() == 2; }, 5000));
    // The reply would need about 20 s to trickle in fully (100 bytes at one per 0.2 s), so ending
    // within 2 s means the abort cut it short.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(reports.finished[1].status, HttpReply::Status::Aborted);
    // Progress came at most ten times a second (one byte per 0.2 s here, so no more than that).
    EXPECT_LE(reports.progress - before, 20);
}

TEST_F(HttpDownloadTest, DestroyingARunningDownloadStopsIt)
{
    QElapsedTimer clock;
    clock.start();
    {
        HttpDownload download;
        ASSERT_TRUE(download.start(QUrl(server->url(QStringLiteral("/trickle?bytes=100")))));
        // The download runs for 300 ms before the destructor is called at the closing brace.
        waitFor([] { return false; }, 300);
    }
    // Without a stop in the destructor, the 100-byte trickle would take about 20 s.
    EXPECT_LT(clock.elapsed(), 3000);
    // Reports still queued for the destroyed object are dropped.
    waitFor([] { return false; }, 100);
}

} // namespace
} // namespace kalmo::test
