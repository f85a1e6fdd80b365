/*
 * Builds the raw bytes of one mail from a MailMessage: headers, a quoted-printable UTF-8 text part
 * and, with an attachment, a multipart/mixed wrapper carrying the file in base64. buildMimeMessage
 * first rejects line breaks in header texts and malformed addresses, then reads the attachment,
 * then writes the headers through mailbox, recipientEntry, encodeHeaderText and rfc2822Date. The
 * body passes through normaliseLineEnds before quotedPrintable, which relies on CRLF line ends.
 * parseRecipients and addressOf split a recipients field into entries and take the address out of
 * each.
 */
#include "output/MimeMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

namespace kalmo
{

namespace
{
// The MIME limit on an encoded line, used for quoted-printable soft breaks and base64 lines.
constexpr int kLineLimit = 76;

// Printable ASCII only: tab, CR, LF and any non-ASCII character make it false; an empty text is
// true.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

/// A display name and address as one header entry ("Name" <a@b> or a@b).
QByteArray mailbox(const QString& name, const QString& address)
{
    // An empty or blank name gives the bare address.
    if (name.trimmed().isEmpty())
        return address.toUtf8();
    QByteArray shown;
    if (isPlainAscii(name)) {
        QString quoted = name;
        // The backslash is doubled first so the escapes added for quotes are not doubled again;
        // e.g. Jan "J" becomes "Jan \"J\"".
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        shown = '"' + quoted.toLatin1() + '"';
    } else {
        // Non-ASCII names become encoded words, which are not put in quotes.
        shown = encodeHeaderText(name);
    }
    return shown + " <" + address.toUtf8() + '>';
}

QByteArray recipientEntry(const QString& entry)
{
    const QString address = addressOf(entry);
    // A '<' at position 0 or none at all means there is no display name, so only the address goes
    // out.
    const int open = entry.indexOf(QLatin1Char('<'));
    if (open <= 0)
        return address.toUtf8();
    QString name = entry.left(open).trimmed();
    // Surrounding quotes are removed because mailbox adds its own.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return mailbox(name, address);
}

QByteArray rfc2822Date(const QDateTime& now)
{
    // The C locale keeps day and month names in English, as the Date header needs.
    const QLocale c = QLocale::c();
    // Offset in minutes; e.g. +7200 s gives 120 and "+0200", -19800 s gives -330 and "-0530".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(now, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

// Every CR, LF or CRLF becomes one CRLF, so "a\nb\rc\r\nd" gives three CRLFs and no doubled break.
QByteArray normaliseLineEnds(const QString& text)
{
    QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size() + in.size() / 20);
    for (int i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a CRLF pair so it is not turned into a second break.
            if (i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

QStringList parseRecipients(const QString& field)
{
    QStringList out;
    QString current;
    // Commas inside double quotes do not split, so "Sales, North" <s@x>, a@b gives two entries;
    // quote characters stay in the entry and blank pieces are dropped.
    bool quoted = false;
    for (QChar c : field) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString addressOf(const QString& entry)
{
    // The last '<' and '>' are used; without a '>' after the '<', the whole trimmed entry is the
    // address.
    const int open = entry.lastIndexOf(QLatin1Char('<'));
    const int close = entry.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open)
        return entry.mid(open + 1, close - open - 1).trimmed();
    return entry.trimmed();
}

QByteArray encodeHeaderText(const QString& text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    // "=?UTF-8?B?" + "?=" take 12 characters; 45 bytes of UTF-8 make 60 characters of base64.
    constexpr int kChunk = 45;
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Encoded words after the first are folded onto continuation lines that start with a
        // space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so a chunk never splits one and each encoded
        // word decodes on its own.
        int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        if (chunk.size() + bytes.size() > kChunk)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray quotedPrintable(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4);
    int lineLength = 0;
    const auto put = [&](const QByteArray& piece) {
        // kLineLimit - 1 leaves room for the '=' of a soft break; a piece, an =XX triple included,
        // is never split across lines.
        if (lineLength + piece.size() > kLineLimit - 1) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A CRLF pair passes as a hard line break and resets the count; a lone CR or LF would be
        // encoded as =0D or =0A, which is why the body is normalised first.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "\r\n";
            lineLength = 0;
            ++i;
            continue;
        }
        // Space or tab just before a line end or the end of the data is encoded (=20, =09), since
        // trailing white space may be stripped in transit.
        const bool atLineEnd = i + 1 == bytes.size() || bytes[i + 1] == '\r';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        // A dot at a line start is encoded: relays that forget to undo dot-stuffing cannot change it.
        if (literal && !(c == '.' && lineLength == 0)) {
            put(QByteArray(1, static_cast<char>(c)));
        } else {
            // E.g. '=' becomes =3D and the UTF-8 bytes of 'ą' become =C4=85.
            const char e[3] = { '=', hex[c >> 4], hex[c & 15] };
            put(QByteArray(e, 3));
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / kLineLimit * 2 + 2);
    // Lines of 76 characters, each ending in CRLF, the last one possibly shorter; empty input
    // gives nothing.
    for (int i = 0; i < encoded.size(); i += kLineLimit) {
        out += encoded.mid(i, kLineLimit);
        out += "\r\n";
    }
    return out;
}

MimeResult buildMimeMessage(const MailMessage& message, const QDateTime& now, const QByteArray& boundarySeed)
{
    MimeResult result;
    QStringList headerTexts { message.fromName, message.fromAddress, message.subject };
    headerTexts += message.to;
    // A CR or LF in any header text would end the header line and start another, so the whole
    // message is refused.
    for (const QString& text : headerTexts)
        if (hasLineBreak(text)) {
            result.error = QStringLiteral("Pole nagłówka zawiera znak końca linii.");
            return result;
        }
    for (const QString& entry : message.to + QStringList { message.fromAddress }) {
        const QString address = addressOf(entry);
        // Each address taken from its entry must be non-empty printable ASCII without spaces or
        // angle brackets.
        if (address.isEmpty() || !isPlainAscii(address) || address.contains(QLatin1Char(' '))
            || address.contains(QLatin1Char('<')) || address.contains(QLatin1Char('>'))) {
            result.error = QStringLiteral("Niepoprawny adres e-mail: ") + entry;
            return result;
        }
    }

    QByteArray attachment;
    QString attachmentName;
    if (!message.attachmentPath.isEmpty()) {
        QFile file(message.attachmentPath);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("Nie mogę odczytać pliku ") + message.attachmentPath + QStringLiteral(": ")
                + file.errorString();
            return result;
        }
        // The whole file is read into memory; a read failure after a successful open is caught by
        // the error check below.
        attachment = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            result.error = QStringLiteral("Nie mogę odczytać pliku ") + message.attachmentPath + QStringLiteral(": ")
                + file.errorString();
            return result;
        }
        attachmentName = QFileInfo(message.attachmentPath).fileName();
    }

    // A non-empty boundarySeed makes the Message-ID and the boundary repeatable; otherwise a
    // random 64-bit number in base 36 is used.
    const QByteArray seed
        = boundarySeed.isEmpty() ? QByteArray::number(QRandomGenerator::global()->generate64(), 36) : boundarySeed;
    QByteArray to;
    for (const QString& entry : message.to) {
        if (!to.isEmpty())
            to += ",\r\n ";
        to += recipientEntry(entry);
    }
    // The text after the first '@'; with none, indexOf gives -1 and the whole address is taken. An
    // empty result becomes localhost in the Message-ID.
    const QByteArray domain = message.fromAddress.mid(message.fromAddress.indexOf(QLatin1Char('@')) + 1).toLatin1();

    QByteArray& out = result.bytes;
    out += "From: " + mailbox(message.fromName, message.fromAddress) + "\r\n";
    out += "To: " + to + "\r\n";
    out += "Subject: " + encodeHeaderText(message.subject) + "\r\n";
    out += "Date: " + rfc2822Date(now) + "\r\n";
    out += "Message-ID: <" + QByteArray::number(now.toMSecsSinceEpoch(), 36) + '.' + seed + '@'
        + (domain.isEmpty() ? QByteArray("localhost") : domain) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    const QByteArray bodyPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
        + quotedPrintable(normaliseLineEnds(message.body)) + "\r\n";
    // Without an attachment the text part's headers follow the top-level ones directly, making a
    // single-part message.
    if (attachmentName.isEmpty()) {
        out += bodyPart;
        return result;
    }
    // '=_' cannot occur in quoted-printable or base64 output, so the boundary cannot appear inside
    // either part.
    const QByteArray boundary = "=_kalmo_" + seed;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // A preamble, shown only by readers without MIME support.
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + bodyPart;
    // RFC 2231 names every character; the old "name" parameter only when it needs no encoding.
    const QByteArray encodedName = QUrl::toPercentEncoding(attachmentName);
    // The old name parameter is written unescaped, so it is left out when the name holds a quote,
    // a backslash or anything outside printable ASCII.
    const bool plainName = isPlainAscii(attachmentName) && !attachmentName.contains(QLatin1Char('"'))
        && !attachmentName.contains(QLatin1Char('\\'));
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream";
    if (plainName)
        out += "; name=\"" + attachmentName.toLatin1() + '"';
    out += "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    // filename* always carries the percent-encoded UTF-8 name.
    out += "Content-Disposition: attachment; filename*=UTF-8''" + encodedName + "\r\n\r\n";
    out += base64Lines(attachment);
    // The closing boundary ends with two dashes.
    out += "--" + boundary + "--\r\n";
    return result;
}

} // namespace kalmo
