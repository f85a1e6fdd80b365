#pragma once
// The e-mail message the sending window builds, and its MIME form: UTF-8 headers as RFC 2047
// encoded words, the body in quoted-printable, one attachment in base64, CR LF line ends.
// Header fields holding a CR or LF are refused, so no text can add headers of its own.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace kalmo
{

struct MailMessage {
    QString fromName;
    QString fromAddress;
    QStringList to; // entries as parsed from the recipient field
    QString subject;
    QString body;
    QString attachmentPath; // empty for none
};

/// The recipient field split at commas outside double quotes; blanks trimmed, empty entries skipped.
QStringList parseRecipients(const QString& field);
/// The bare address of an entry: the part inside "<...>" when there is one, else the entry.
QString addressOf(const QString& entry);

/// One header value as RFC 2047 encoded words (UTF-8, base64) when it is not plain ASCII; each word
/// holds whole characters and fits a 76-character line.
QByteArray encodeHeaderText(const QString& text);
/// Quoted-printable with CR LF line ends and soft breaks before 76 characters.
QByteArray quotedPrintable(const QByteArray& bytes);
/// Base64 in lines of 76 characters ended by CR LF.
QByteArray base64Lines(const QByteArray& bytes);

struct MimeResult {
    QByteArray bytes; // the whole message, empty on failure
    QString error; // why it could not be built
};

/// Builds the message; `now` and `boundarySeed` make the output reproducible in tests.
MimeResult buildMimeMessage(const MailMessage& message, const QDateTime& now = QDateTime::currentDateTime(),
    const QByteArray& boundarySeed = {});

} // namespace kalmo
