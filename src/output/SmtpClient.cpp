/*
 * Sends one message over SMTP through a CurlTransfer. smtpAccountFromSettings reads the host,
 * login, port and security from the settings. sendMail builds the MIME bytes, checks the host,
 * builds the URL and TLS mode, and sets the envelope sender and recipients. It then streams the
 * bytes to curl through readPayload and blocks in perform.
 */
#include "output/SmtpClient.h"

#include "settings/Catalogue.h"

#include <QUrl>
#include <curl/curl.h>
#include <cstring>

namespace kalmo
{

namespace
{
// A read cursor over the MIME bytes that curl pulls in chunks. `bytes` points into sendMail's
// `mime`, which outlives perform.
struct Payload {
    const QByteArray* bytes;
    qsizetype offset = 0;
};

size_t readPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* p = static_cast<Payload*>(user);
    const size_t left = static_cast<size_t>(p->bytes->size() - p->offset);
    // With 10000 bytes and a 4096-byte buffer, the calls return 4096, 4096, 1808 and then 0, which
    // tells curl the upload is complete.
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, p->bytes->constData() + p->offset, n);
    p->offset += static_cast<qsizetype>(n);
    return n;
}

QByteArray hostForUrl(const QString& host)
{
    // Turns an international host name into its ASCII form. When toAce returns nothing, the UTF-8
    // text is used instead.
    const QByteArray ace = QUrl::toAce(host);
    const QByteArray name = ace.isEmpty() ? host.toUtf8() : ace;
    // A colon marks an IPv6 literal, which URL syntax wraps in brackets: "::1" becomes "[::1]".
    return host.contains(QLatin1Char(':')) ? '[' + name + ']' : name;
}
} // namespace

int standardSmtpPort(SmtpSecurity security)
{
    return security == SmtpSecurity::Tls ? 465 : 587;
}

SmtpAccount smtpAccountFromSettings(const QString& password)
{
    SmtpAccount a;
    a.host = Settings::text(QStringLiteral("Options.SMTP")).trimmed();
    a.user = Settings::text(QStringLiteral("Options.UserLogin"));
    a.password = password;
    const int security = Settings::integer(QStringLiteral("Options.SMTPSecurity"));
    // A stored 1 means TLS and a 2 means none; any other value, 0 or a missing setting included,
    // gives STARTTLS.
    a.security = security == 1 ? SmtpSecurity::Tls : security == 2 ? SmtpSecurity::None : SmtpSecurity::StartTls;
    const int port = Settings::integer(QStringLiteral("Options.SMTPPort"));
    // A port outside 1..65535 becomes 0, so sendMail falls back to the security's standard port.
    a.port = port > 0 && port < 65536 ? port : 0;
    return a;
}

TransferResult sendMail(const SmtpAccount& account, const MailMessage& message, const ProgressFunction& progress,
    const std::atomic_bool& abort)
{
    TransferResult result;
    // The message is built before any connection, so a malformed message fails without touching
    // the network.
    const MimeResult mime = buildMimeMessage(message);
    if (!mime.error.isEmpty()) {
        result.error = mime.error;
        return result;
    }
    // A '/' or '@' in the host would change the URL's meaning, turning part of it into a path or
    // user info, so such a host is refused.
    if (account.host.isEmpty() || account.host.contains(QLatin1Char('/')) || account.host.contains(QLatin1Char('@'))) {
        result.error = QStringLiteral("Niepoprawna nazwa serwera SMTP: ") + account.host;
        return result;
    }
    CurlTransfer t;
    const int port = account.port > 0 ? account.port : standardSmtpPort(account.security);
    const QByteArray scheme = account.security == SmtpSecurity::Tls ? "smtps://" : "smtp://";
    t.setUrl(scheme + hostForUrl(account.host) + ':' + QByteArray::number(port));
    if (!account.user.isEmpty())
        t.setCredentials(account.user, account.password);
    t.setTls(account.security == SmtpSecurity::StartTls ? TlsUse::Required
            : account.security == SmtpSecurity::Tls     ? TlsUse::Implicit
                                                        : TlsUse::None);

    // The SMTP envelope carries only the bare address in angle brackets, not the display name.
    const QByteArray from = '<' + addressOf(message.fromAddress).toUtf8() + '>';
    curl_easy_setopt(t.handle(), CURLOPT_MAIL_FROM, from.constData());
    QList<QByteArray> recipients;
    for (const QString& entry : message.to)
        recipients << '<' + addressOf(entry).toUtf8() + '>';
    curl_easy_setopt(t.handle(), CURLOPT_MAIL_RCPT, t.keepList(recipients));

    Payload payload { &mime.bytes };
    curl_easy_setopt(t.handle(), CURLOPT_READFUNCTION, &readPayload);
    curl_easy_setopt(t.handle(), CURLOPT_READDATA, &payload);
    // The size is given up front. UPLOAD makes curl send the body through the read callback set
    // above.
    curl_easy_setopt(t.handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.bytes.size()));
    curl_easy_setopt(t.handle(), CURLOPT_UPLOAD, 1L);
    t.setProgress(progress, &abort);
    return t.perform();
}

} // namespace kalmo
