/*
 * Wraps one libcurl easy handle for a single upload. The constructor sets timeouts, certificate
 * checks and an optional CA file. The setters then configure the URL, login, encryption, progress
 * and socket hooks, and perform runs the transfer. Static callbacks receive the CurlTransfer
 * through their data pointer and update its members. transferErrorText turns a libcurl code into a
 * Polish message that points at the right settings frame. BackgroundTransfer runs a job on its own
 * QThread and reports progress, connection and the finished result back to its object's thread
 * through queued invocations.
 */
#include "output/CurlTransfer.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>
#include <linux/sockios.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalmo
{

namespace
{
// curl_global_init runs once per process, whichever thread constructs a transfer first; its result
// is not checked here.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

CurlTransfer::CurlTransfer()
{
    globalInit();
    m_curl = curl_easy_init();
    // With no handle the setters are skipped, and perform later reports the missing handle as its
    // error.
    if (!m_curl)
        return;
    // Transfers run on worker threads; with this option libcurl does not use signals for its
    // timeouts.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
    // Together with the next line, a transfer that sends less than 1 byte per second for
    // kStallTimeout seconds ends with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, kStallTimeout);
    // These two options check both the certificate chain and that the certificate matches the host
    // name.
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl is built with a fixed CA bundle and ignores OpenSSL's SSL_CERT_FILE; honour it, so a
    // user (or a test) can trust a server with a certificate of its own.
    m_caFile = qgetenv("SSL_CERT_FILE");
    // An unset variable or a path that does not exist leaves libcurl's built-in bundle in effect.
    if (!m_caFile.isEmpty() && QFile::exists(QFile::decodeName(m_caFile)))
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_caFile.constData());
}

CurlTransfer::~CurlTransfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    // Frees each header or recipient list that keepList built.
    for (curl_slist* list : m_lists)
        curl_slist_free_all(list);
}

void CurlTransfer::setUrl(const QByteArray& url)
{
    // m_url is kept so that perform can pick the error wording from its scheme.
    m_url = url;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
}

void CurlTransfer::setCredentials(const QString& user, const QString& password)
{
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
}

void CurlTransfer::setTls(TlsUse use)
{
    // Any value other than Try or Required means no encryption. For example, Required maps to
    // CURLUSESSL_ALL, so a server without STARTTLS fails with CURLE_USE_SSL_FAILED.
    long level = CURLUSESSL_NONE;
    if (use == TlsUse::Try)
        level = CURLUSESSL_TRY;
    else if (use == TlsUse::Required)
        level = CURLUSESSL_ALL;
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL, level);
}

void CurlTransfer::setProgress(ProgressFunction progress, const std::atomic_bool* abort)
{
    m_progress = std::move(progress);
    // The abort flag may be null; progressCallback then never stops the transfer.
    m_abort = abort;
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::progressCallback);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
}

void CurlTransfer::setConnected(std::function<void()> connected)
{
    m_connected = std::move(connected);
    // libcurl calls this once the connection is set up, before the request is sent.
    curl_easy_setopt(m_curl, CURLOPT_PREREQFUNCTION, &CurlTransfer::prerequisiteCallback);
    curl_easy_setopt(m_curl, CURLOPT_PREREQDATA, this);
}

void CurlTransfer::followAcknowledged(int bytes)
{
    // bytes sets the send buffer of every socket libcurl opens. A positive value also makes
    // progress report acknowledged counts instead of counts handed to the socket.
    m_sendBuffer = bytes;
    curl_easy_setopt(m_curl, CURLOPT_SOCKOPTFUNCTION, &CurlTransfer::socketOptions);
    curl_easy_setopt(m_curl, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETFUNCTION, &CurlTransfer::closeSocket);
    curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETDATA, this);
}

void CurlTransfer::setResponseTimeout(long seconds)
{
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
}

int CurlTransfer::socketOptions(void* self, int socket, int)
{
    auto* t = static_cast<CurlTransfer*>(self);
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &t->m_sendBuffer, sizeof t->m_sendBuffer);
    // Each new socket overwrites the previous one, so the most recently opened socket is the one
    // acknowledged() queries.
    t->m_dataSocket = socket;
    return CURL_SOCKOPT_OK;
}

int CurlTransfer::closeSocket(void* self, int socket)
{
    auto* t = static_cast<CurlTransfer*>(self);
    // The number may be reused by the next socket: it must not be asked about any more.
    if (socket == t->m_dataSocket)
        t->m_dataSocket = -1;
    return close(socket);
}

// SIOCOUTQ gives the bytes still in the socket's send queue. For example, 1,000,000 handed over
// with 200,000 queued gives 800,000. The result is clamped at zero and never goes below an earlier
// count. A failed ioctl keeps the previous value.
qint64 CurlTransfer::acknowledged(qint64 handedOver)
{
    // Once the data connection is closed the rest of the file is still on its way; the last
    // acknowledged count stands until the server confirms the whole file.
    if (m_dataSocket < 0)
        return m_acknowledged;
    int unacknowledged = 0;
    if (ioctl(m_dataSocket, SIOCOUTQ, &unacknowledged) == 0)
        m_acknowledged = std::max(m_acknowledged, std::max<qint64>(0, handedOver - unacknowledged));
    return m_acknowledged;
}

int CurlTransfer::prerequisiteCallback(void* self, char*, char*, int, int)
{
    auto* t = static_cast<CurlTransfer*>(self);
    if (t->m_connected)
        t->m_connected();
    return CURL_PREREQFUNC_OK;
}

curl_slist* CurlTransfer::keepList(const QList<QByteArray>& items)
{
    curl_slist* list = nullptr;
    for (const QByteArray& item : items)
        list = curl_slist_append(list, item.constData());
    m_lists.push_back(list);
    return list;
}

// Only the upload counters are used; the two download counters are ignored.
int CurlTransfer::progressCallback(void* self, long long, long long, long long ulTotal, long long ulNow)
{
    auto* t = static_cast<CurlTransfer*>(self);
    if (t->m_progress)
        t->m_progress(t->m_sendBuffer > 0 ? t->acknowledged(ulNow) : ulNow, ulTotal);
    // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform reports
    // as aborted.
    return t->m_abort && t->m_abort->load() ? 1 : 0;
}

TransferResult CurlTransfer::perform()
{
    TransferResult result;
    if (!m_curl) {
        result.error = QStringLiteral("libcurl: brak pamięci");
        return result;
    }
    // Reset so a reused transfer does not start from the previous run's acknowledged count.
    m_acknowledged = 0;
    const CURLcode code = curl_easy_perform(m_curl);
    result.ok = code == CURLE_OK;
    result.aborted = code == CURLE_ABORTED_BY_CALLBACK;
    result.code = code;
    if (!result.ok)
        result.error = transferErrorText(code, m_url.startsWith("smtp") ? TransferKind::Mail : TransferKind::Ftp);
    return result;
}

// The code is always appended to the message. For example, code 6 (CURLE_COULDNT_RESOLVE_HOST) for
// mail yields the server-name text, the "E-mail" frame hint and " (kod błędu: 6)".
QString transferErrorText(int code, TransferKind kind)
{
    const bool mail = kind == TransferKind::Mail;
    const QString where = QStringLiteral(" w Ustawieniach programu na zakładce \"Wyślij/Foldery\" (ramka ")
        + (mail ? QStringLiteral("\"E-mail\")") : QStringLiteral("\"FTP\")"));
    QString text;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        text = QStringLiteral("Nie ma serwera o takiej nazwie. Sprawdź nazwę serwera") + where
            + QStringLiteral(" i połączenie z internetem.");
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Serwer odmówił połączenia. Sprawdź nazwę serwera i numer portu") + where
            + QStringLiteral(" albo spróbuj później.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = QStringLiteral("Serwer przestał odpowiadać. Sprawdź połączenie z internetem i spróbuj ponownie "
                              "później.");
        break;
    case CURLE_USE_SSL_FAILED:
        text = mail ? QStringLiteral("Serwer poczty nie oferuje szyfrowania STARTTLS. Wybierz szyfrowanie TLS (i "
                                     "port serwera dla TLS) albo \"bez szyfrowania\"")
                + where + QStringLiteral("; bez szyfrowania hasło jest wysyłane otwartym tekstem.")
                    : QStringLiteral("Serwer nie oferuje szyfrowania (FTPS). Jeśli zgadzasz się wysłać hasło i plik "
                                     "otwartym tekstem, odznacz \"Wymagaj szyfrowania (FTPS)\"")
                + where + QStringLiteral(".");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        text = QStringLiteral("Certyfikat serwera nie jest zaufany albo wystawiono go na inną nazwę. Sprawdź nazwę "
                              "serwera")
            + where
            + QStringLiteral("; certyfikat wystawiony przez samego właściciela serwera trzeba najpierw dodać "
                             "do zaufanych certyfikatów systemu.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        text = QStringLiteral("Nie udało się nawiązać szyfrowanego połączenia. Sprawdź numer portu i rodzaj "
                              "szyfrowania")
            + where + QStringLiteral(".");
        break;
    case CURLE_LOGIN_DENIED:
        text = QStringLiteral("Serwer nie przyjął loginu lub hasła. Sprawdź je") + where + QStringLiteral(".");
        break;
    case CURLE_REMOTE_DISK_FULL:
        text = QStringLiteral("Na serwerze zabrakło miejsca. Zwolnij miejsce na serwerze albo wyślij mniejszy plik.");
        break;
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
        text = QStringLiteral("Serwer nie przyjął pliku: brak prawa zapisu w folderze logowania, brak miejsca albo "
                              "niedozwolona nazwa pliku. Sprawdź uprawnienia konta u administratora serwera.");
        break;
    case CURLE_SEND_ERROR:
        text = mail ? QStringLiteral("Serwer poczty odrzucił wiadomość albo jednego z adresatów. Sprawdź adresy "
                                     "adresatów i spróbuj ponownie.")
                    : QStringLiteral("Połączenie z serwerem zostało przerwane w trakcie wysyłania. Spróbuj ponownie.");
        break;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("Połączenie z serwerem zostało przerwane. Spróbuj ponownie.");
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        text = QStringLiteral("Serwer odpowiada niezgodnie z protokołem ")
            + (mail ? QStringLiteral("SMTP") : QStringLiteral("FTP"))
            + QStringLiteral(". Sprawdź nazwę serwera i "
                             "numer portu")
            + where + QStringLiteral(".");
        break;
    default:
        text = QStringLiteral("Przesyłanie nie powiodło się. Spróbuj ponownie później.");
        break;
    }
    return text + QStringLiteral(" (kod błędu: %1)").arg(code);
}

bool TransferResult::failedToConnect() const
{
    // A code outside these cases, CURLE_OK included, counts as not a connection failure.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCESS_DENIED:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

BackgroundTransfer::BackgroundTransfer(QObject* parent)
    : QObject(parent)
{
    // Registered so that TransferResult can travel through queued signal connections.
    qRegisterMetaType<kalmo::TransferResult>();
}

BackgroundTransfer::~BackgroundTransfer()
{
    if (m_thread) {
        // Raising the flag lets a job that watches it stop early, so the wait below does not run
        // to the end of a long upload.
        m_abort = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundTransfer::start(Job job)
{
    // Only one job runs at a time. m_thread is cleared only by the queued completion, so start
    // keeps refusing until finished has been emitted.
    if (m_thread)
        return false;
    m_abort = false;
    m_thread = QThread::create([this, job = std::move(job)] {
        QElapsedTimer clock;
        clock.start();
        // Starting at -1000 ms lets the very first report through at once.
        qint64 lastReport = -1000;
        const ProgressFunction report = [this, &clock, &lastReport](qint64 done, qint64 total) {
            // Ten updates a second are plenty for a progress bar and a speed figure.
            const qint64 now = clock.elapsed();
            // A report comes less than 100 ms after the last one is dropped, except the final one
            // with a known total (done == total), which always passes.
            if (now - lastReport < 100 && !(total > 0 && done == total))
                return;
            lastReport = now;
            QMetaObject::invokeMethod(
                this, [this, done, total] { Q_EMIT progress(done, total); }, Qt::QueuedConnection);
        };
        TransferResult result;
        try {
            result = job(report, m_abort);
        } catch (const std::exception& e) {
            result.error = QString::fromLocal8Bit(e.what());
        }
        // Once the flag is set, any failure is reported as aborted, whatever code caused it.
        if (m_abort && !result.ok)
            result.aborted = true;
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // This runs in the object's thread after the worker posted it. Waiting makes sure
                // the thread function has returned before the QThread is deleted.
                m_thread->wait();
                delete m_thread;
                m_thread = nullptr;
                Q_EMIT finished(result);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

// Safe to call from the worker thread: the signal is emitted in the object's thread.
void BackgroundTransfer::notifyConnected()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT connected(); }, Qt::QueuedConnection);
}

void BackgroundTransfer::wait()
{
    // Blocks until the job returns. finished is still delivered later through the event loop.
    if (m_thread)
        m_thread->wait();
}

} // namespace kalmo
