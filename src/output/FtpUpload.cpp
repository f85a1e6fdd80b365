#include "output/FtpUpload.h"

#include "settings/Catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace kalmo
{

namespace
{
// Small enough that the kernel does not swallow a whole file at once, big enough for a fast line.
constexpr int kSendBuffer = 64 * 1024;

size_t readFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QFile*>(user);
    const qint64 n = file->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

QByteArray serverUrl(const FtpAccount& account)
{
    const QByteArray ace = QUrl::toAce(account.host);
    QByteArray host = ace.isEmpty() ? account.host.toUtf8() : ace;
    if (account.host.contains(QLatin1Char(':')))
        host = '[' + host + ']';
    return "ftp://" + host + ':' + QByteArray::number(account.port) + '/';
}

void prepare(CurlTransfer& t, const FtpAccount& account)
{
    t.setCredentials(account.user, account.password);
    t.setTls(account.requireTls ? TlsUse::Required : TlsUse::Try);
}

/// Removes what an upload left under the temporary name, on a connection of its own (the
/// upload's may be gone). A failure here changes nothing the user can act on.
void removeTemporary(const FtpAccount& account, const QString& temporaryName)
{
    CurlTransfer t;
    prepare(t, account);
    t.setUrl(serverUrl(account));
    curl_easy_setopt(t.handle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(t.handle(), CURLOPT_QUOTE, t.keepList({ "DELE " + temporaryName.toUtf8() }));
    t.perform();
}
} // namespace

FtpAccount ftpAccountFromSettings(const QString& password)
{
    FtpAccount a;
    a.host = Settings::text(QStringLiteral("Options.FTPHostName")).trimmed();
    a.user = Settings::text(QStringLiteral("Options.FTPLogin"));
    a.password = password;
    const int port = Settings::integer(QStringLiteral("Options.FTPPort"));
    a.port = port > 0 && port < 65536 ? port : 21;
    a.requireTls = Settings::boolean(QStringLiteral("Options.FTPRequireTLS"));
    return a;
}

QString ftpRemoteName(const QString& localPath, bool lowerCase)
{
    const QString name = QFileInfo(localPath).fileName();
    return lowerCase ? name.toLower() : name;
}

long ftpResponseTimeout(qint64 fileSize)
{
    // The server confirms the file once it has read all of it; what the network still holds then
    // drains at the server's pace, so the wait grows with the file (1 KB a second), to an hour.
    return static_cast<long>(std::min<qint64>(CurlTransfer::kStallTimeout + fileSize / 1024, 3600));
}

QString ftpTemporaryName(const QString& remoteName, quint32 tag)
{
    return QStringLiteral(".%1.%2.part").arg(remoteName).arg(tag, 8, 16, QLatin1Char('0'));
}

TransferResult uploadFile(const FtpAccount& account, const QString& localPath, const QString& remoteName,
    const ProgressFunction& progress, const std::atomic_bool& abort, const std::function<void()>& connected)
{
    TransferResult result;
    // A line break in a name would end the FTP command and start another.
    if (remoteName.isEmpty() || remoteName.contains(QLatin1Char('\r')) || remoteName.contains(QLatin1Char('\n'))
        || remoteName.contains(QLatin1Char('/'))) {
        result.error = QStringLiteral("Niedozwolona nazwa pliku na serwerze: ") + remoteName;
        return result;
    }
    if (account.host.isEmpty() || account.host.contains(QLatin1Char('/')) || account.host.contains(QLatin1Char('@'))) {
        result.error = QStringLiteral("Niepoprawna nazwa serwera FTP: ") + account.host;
        return result;
    }
    QFile file(localPath);
    if (localPath.isEmpty() || !QFileInfo(localPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Nie mogę odczytać pliku ") + localPath;
        return result;
    }
    const QString temporary = ftpTemporaryName(remoteName, QRandomGenerator::global()->generate());

    CurlTransfer t;
    prepare(t, account);
    t.setUrl(serverUrl(account) + QUrl::toPercentEncoding(temporary));
    curl_easy_setopt(t.handle(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(t.handle(), CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(t.handle(), CURLOPT_READFUNCTION, &readFile);
    curl_easy_setopt(t.handle(), CURLOPT_READDATA, &file);
    curl_easy_setopt(t.handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    t.followAcknowledged(kSendBuffer);
    t.setResponseTimeout(ftpResponseTimeout(file.size()));
    curl_easy_setopt(
        t.handle(), CURLOPT_POSTQUOTE, t.keepList({ "RNFR " + temporary.toUtf8(), "RNTO " + remoteName.toUtf8() }));
    t.setProgress(progress, &abort);
    if (connected)
        t.setConnected(connected);
    result = t.perform();
    if (!result.ok && !result.failedToConnect())
        removeTemporary(account, temporary);
    return result;
}

} // namespace kalmo
