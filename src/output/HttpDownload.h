#pragma once
// One HTTP(S) GET into memory with libcurl, run on a worker thread so the window stays responsive.
// Only http and https are spoken (redirects included); a redirect is followed; an HTTP error status
// (4xx, 5xx) is a failure; the body is capped so a wrong address cannot fill the memory; a reply
// that stalls ends after a while. The page source command and the update window use it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace kalmo
{

struct HttpOptions {
    qint64 maxBytes = qint64(50) * 1024 * 1024;
    long connectTimeoutSeconds = 15;
    /// A reply that delivers no byte for this long fails.
    long stallSeconds = 60;
};

struct HttpReply {
    enum class Status { Ok, Failed, Aborted, TooLarge };
    Status status = Status::Failed;
    long httpStatus = 0; // of the last response; 0 when none arrived
    QByteArray body; // empty unless Ok
    QString error; // what went wrong, in libcurl's words (for logs and tests, not the user)
    bool ok() const { return status == Status::Ok; }
};

/// What the worker reports while it runs; called on the worker thread.
struct HttpCallbacks {
    std::function<void()> receiving; // the first response byte arrived
    std::function<void(qint64 received, qint64 total)> progress; // total 0 when unknown
};

/// The blocking download; `abort` is polled while it runs (nullptr for none).
HttpReply httpGet(const QUrl& url, const HttpOptions& options, const std::atomic_bool* abort = nullptr,
    const HttpCallbacks& callbacks = {});

/// httpGet on a thread of its own, reporting on the thread that owns this object. One download at a
/// time; destroying the object aborts a running one and waits for it.
class HttpDownload : public QObject
{
    Q_OBJECT
public:
    explicit HttpDownload(QObject* parent = nullptr);
    ~HttpDownload() override;

    /// Starts a download; false when one is still running.
    bool start(const QUrl& url, const HttpOptions& options = {});
    /// Asks the running download to stop; it then finishes with Status::Aborted.
    void abort();
    bool isRunning() const { return m_thread != nullptr; }

Q_SIGNALS:
    void receiving();
    /// At most ten a second.
    void progress(qint64 received, qint64 total);
    void finished(const kalmo::HttpReply& reply);

private:
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_abort;
};

} // namespace kalmo

Q_DECLARE_METATYPE(kalmo::HttpReply)
