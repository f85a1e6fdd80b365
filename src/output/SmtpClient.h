#pragma once
// Sending one message over SMTP with libcurl. With a login the connection is encrypted: STARTTLS
// on the submission port (required, never merely tried) or TLS from the start; plain text only
// when the user chose it. Certificates are verified.

#include "output/CurlTransfer.h"
#include "output/MimeMessage.h"

#include <QString>

namespace kalmo
{

/// Stored in "Options.SMTPSecurity".
enum class SmtpSecurity { StartTls = 0, Tls = 1, None = 2 };

struct SmtpAccount {
    QString host;
    int port = 0; // 0: the standard port of the security
    SmtpSecurity security = SmtpSecurity::StartTls;
    QString user;
    QString password;
};

/// 587 for STARTTLS and plain submission, 465 for TLS from the start.
int standardSmtpPort(SmtpSecurity security);

/// Host, login, port and security from the settings; the password comes from the keyring.
SmtpAccount smtpAccountFromSettings(const QString& password);

/// Sends `message`; blocks, so it runs on a worker thread. The result tells failure as failure.
TransferResult sendMail(const SmtpAccount& account, const MailMessage& message, const ProgressFunction& progress,
    const std::atomic_bool& abort);

} // namespace kalmo
