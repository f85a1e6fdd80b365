#pragma once
// One libcurl easy handle with the settings every transfer of the program shares: connect and
// stall timeouts, verified TLS, a progress callback that can abort, and the error text of a
// failure. The SMTP and FTP jobs build on it; they run on a worker thread (see BackgroundTransfer)
// so the window never waits on the network.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

typedef void CURL;
struct curl_slist;

namespace kalmo
{

/// How a connection uses TLS.
enum class TlsUse {
    None, // plain text
    Try, // STARTTLS / AUTH TLS when the server offers it
    Required, // STARTTLS / AUTH TLS, or the transfer fails
    Implicit, // TLS from the first byte (smtps://, ftps://)
};

/// Bytes done and expected; total is 0 while unknown.
using ProgressFunction = std::function<void(qint64 done, qint64 total)>;

struct TransferResult {
    bool ok = false;
    bool aborted = false; // stopped by the abort flag
    QString error; // what failed, for the user; empty on success
    int code = 0; // libcurl's result code

    /// Whether the failure came before the server accepted the login (no connection, refused
    /// login, TLS that could not be had): nothing was sent.
    bool failedToConnect() const;
};

class CurlTransfer
{
public:
    /// Seconds a connection may take before it counts as failed.
    static constexpr long kConnectTimeout = 15;
    /// A transfer moving under one byte a second for this long counts as dropped.
    static constexpr long kStallTimeout = 60;

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return m_curl; }
    void setUrl(const QByteArray& url);
    void setCredentials(const QString& user, const QString& password);
    void setTls(TlsUse use);
    /// Called from the transfer's own thread at libcurl's pace; `abort` is polled there too.
    void setProgress(ProgressFunction progress, const std::atomic_bool* abort);
    /// Called once the server has taken the connection and the login, before the transfer starts.
    void setConnected(std::function<void()> connected);
    /// For uploads: keeps the socket send buffer at about `bytes`, so that the kernel does not take
    /// the whole file at once, and reports as done only what the server has acknowledged.
    void followAcknowledged(int bytes);
    /// The longest wait for any one server reply, the final one after the data included.
    void setResponseTimeout(long seconds);
    /// Keeps a list alive for the handle's lifetime (recipients, quote commands).
    curl_slist* keepList(const QList<QByteArray>& items);

    /// Runs the transfer; the result says why it failed.
    TransferResult perform();

private:
    static int progressCallback(void* self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);
    static int socketOptions(void* self, int socket, int purpose);
    static int closeSocket(void* self, int socket);
    qint64 acknowledged(qint64 handedOver);

    CURL* m_curl = nullptr;
    QByteArray m_url, m_user, m_password, m_caFile;
    std::vector<curl_slist*> m_lists;
    static int prerequisiteCallback(void* self, char*, char*, int, int);

    ProgressFunction m_progress;
    std::function<void()> m_connected;
    const std::atomic_bool* m_abort = nullptr;
    int m_sendBuffer = 0;
    int m_dataSocket = -1; // the newest socket: the data connection once the upload runs
    qint64 m_acknowledged = 0;
};

/// Which settings a failed transfer's message points the user to.
enum class TransferKind { Mail, Ftp };

/// What a failure means for the user, in Polish, with what to do and libcurl's code in brackets.
QString transferErrorText(int code, TransferKind kind);

/// Runs one network job on a worker thread and reports back on the thread that started it.
/// Progress reaches the receiver at most ten times a second; abort() sets the job's flag.
class BackgroundTransfer : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<TransferResult(const ProgressFunction& progress, const std::atomic_bool& abort)>;

    explicit BackgroundTransfer(QObject* parent = nullptr);
    ~BackgroundTransfer() override;

    /// Starts `job`; refused (false) while another runs.
    bool start(Job job);
    bool isRunning() const { return m_thread != nullptr; }
    void abort() { m_abort = true; }
    bool abortRequested() const { return m_abort; }
    /// Tells the starting thread that the job's connection stands (callable from the job).
    void notifyConnected();
    /// Waits until the running job has ended (its finished signal is still delivered later).
    void wait();

Q_SIGNALS:
    void progress(qint64 done, qint64 total);
    void connected();
    void finished(const kalmo::TransferResult& result);

private:
    QThread* m_thread = nullptr;
    std::atomic_bool m_abort { false };
};

} // namespace kalmo

Q_DECLARE_METATYPE(kalmo::TransferResult)
