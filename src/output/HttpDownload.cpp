/*
 * Runs one libcurl GET into a memory buffer and wraps it in a QObject that runs it on a QThread.
 * httpGet sets up an easy handle whose header, body and progress callbacks share one Transfer
 * record. The body grows only up to the size cap, the first header or body byte fires receiving
 * once, and progress polls the abort flag. HttpDownload::start builds callbacks that queue its
 * signals behind a QPointer guard, runs httpGet on a worker and emits finished with the shared
 * reply when the thread ends.
 */
#include "output/HttpDownload.h"

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <curl/curl.h>
#include <mutex>

namespace kalmo
{

namespace
{

// curl_global_init must run once before any handle is made; call_once keeps two workers that start
// together from both running it.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared by the three callbacks through libcurl's user pointer. options and callbacks refer
// to httpGet's arguments, so a Transfer lives only for one curl_easy_perform.
struct Transfer {
    const HttpOptions& options;
    const std::atomic_bool* abort;
    const HttpCallbacks& callbacks;
    QByteArray body;
    bool tooLarge = false;
    bool receivingTold = false;
    // Starts at zero, which is already expired, so the first progress report goes out at once;
    // later ones come at least 100 ms apart, hence at most ten a second.
    QDeadlineTimer nextProgress { 0 };

    // Fires receiving once, from whichever callback sees the first byte of the response, headers
    // included.
    void tellReceiving()
    {
        if (receivingTold)
            return;
        receivingTold = true;
        if (callbacks.receiving)
            callbacks.receiving();
    }
};

// Headers are only noticed, not kept; returning the full size tells libcurl to go on.
size_t onHeader(char*, size_t size, size_t count, void* user)
{
    static_cast<Transfer*>(user)->tellReceiving();
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->tellReceiving();
    // Counts bytes as libcurl hands them over, already decoded when a content encoding was
    // accepted. E.g. with 10 bytes left under the cap, a 16-byte piece sets tooLarge and none of
    // it is appended.
    if (t->body.size() + qint64(n) > t->options.maxBytes) {
        t->tooLarge = true;
        return 0; // libcurl ends the transfer with a write error
    }
    t->body.append(data, qsizetype(n));
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which becomes
    // Status::Aborted below.
    if (t->abort && t->abort->load())
        return 1;
    // received > 0 keeps the polls before the first body byte silent; total is 0 while the size is
    // unknown.
    if (t->callbacks.progress && received > 0 && t->nextProgress.hasExpired()) {
        t->nextProgress.setRemainingTime(100);
        t->callbacks.progress(qint64(received), qint64(total));
    }
    return 0;
}

} // namespace

HttpReply httpGet(
    const QUrl& url, const HttpOptions& options, const std::atomic_bool* abort, const HttpCallbacks& callbacks)
{
    HttpReply reply;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        reply.error = QStringLiteral("not an http or https address: %1").arg(url.toString());
        return reply;
    }
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = QStringLiteral("libcurl could not start");
        return reply;
    }
    Transfer t { options, abort, callbacks };
    // libcurl writes its own error text here; the buffer must outlive curl_easy_perform.
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // Both the first request and every redirect are limited to http and https, so a redirect
    // cannot switch protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // With FAILONERROR, an HTTP status of 400 or above ends the transfer as an error instead of
    // delivering the error page as the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which a worker thread needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // Less than one byte a second for stallSeconds ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    // Refuses early when the server announces a size above the cap; onBody still checks the bytes
    // as they arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    // An empty string offers every encoding libcurl supports and has it decode the body.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kalmo/" KALMO_VERSION);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl_easy_perform(curl);
    // Read before cleanup frees the handle; it stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.httpStatus);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK) {
        reply.status = HttpReply::Status::Ok;
        reply.body = std::move(t.body);
        // A last report with the final size, since the throttle may have held back the end.
        if (callbacks.progress)
            callbacks.progress(reply.body.size(), reply.body.size());
        return reply;
    }
    // Other failures keep the default Status::Failed; the write error that onBody causes at the
    // cap counts as TooLarge through the flag.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        reply.status = HttpReply::Status::Aborted;
    else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        reply.status = HttpReply::Status::TooLarge;
    reply.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    return reply;
}

HttpDownload::HttpDownload(QObject* parent)
    : QObject(parent)
{
    // The registration lets finished carry an HttpReply over queued connections.
    qRegisterMetaType<HttpReply>();
}

HttpDownload::~HttpDownload()
{
    // Raising the flag makes onProgress end the transfer, so wait returns soon; reports still
    // queued then find the QPointer null and are dropped.
    if (m_thread) {
        m_abort->store(true);
        m_thread->wait();
        delete m_thread;
    }
}

bool HttpDownload::start(const QUrl& url, const HttpOptions& options)
{
    if (m_thread)
        return false;
    m_abort = std::make_shared<std::atomic_bool>(false);
    // Shared between the worker, which fills it, and the finished handler, which reads it after
    // the thread has ended.
    auto reply = std::make_shared<HttpReply>();
    QPointer<HttpDownload> self(this);
    // The worker only posts to this object's thread; a report arriving after the object is gone
    // is dropped by the guard.
    const auto post = [self](std::function<void(HttpDownload*)> f) {
        // Queued to qApp, so each report runs on the application's thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, f = std::move(f)] {
                if (self)
                    f(self.data());
            },
            Qt::QueuedConnection);
    };
    HttpCallbacks callbacks {
        [post] { post([](HttpDownload* d) { Q_EMIT d->receiving(); }); },
        [post](qint64 received, qint64 total) {
            post([received, total](HttpDownload* d) { Q_EMIT d->progress(received, total); });
        },
    };
    m_thread = QThread::create([url, options, abortFlag = m_abort, callbacks, reply] {
        *reply = httpGet(url, options, abortFlag.get(), callbacks);
    });
    // The connection's context is this object. The thread object is deleted later because it is
    // the one emitting. m_thread is cleared before finished, so a slot may start the next
    // download.
    connect(m_thread, &QThread::finished, this, [this, reply] {
        m_thread->deleteLater();
        m_thread = nullptr;
        Q_EMIT finished(*reply);
    });
    m_thread->start();
    return true;
}

void HttpDownload::abort()
{
    if (m_abort)
        m_abort->store(true);
}

} // namespace kalmo
