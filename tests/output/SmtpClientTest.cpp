// Sending through a real aiosmtpd server on 127.0.0.1, plain and with STARTTLS, and reading what
// arrived back through Python's own e-mail parser.

#include "output/MailServers.h"
#include "output/SmtpClient.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

// Fixture with one script server per test and the directory it writes each received message into.
// startServer must run before account, since account reads the server's port.
class SmtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        out = makeTempDir(QStringLiteral("smtp"));
        // Cleared so a STARTTLS handshake only accepts the test certificate when a test points
        // SSL_CERT_FILE at it. TearDown clears it again so the setting does not reach the next
        // test.
        qunsetenv("SSL_CERT_FILE");
    }
    void TearDown() override { qunsetenv("SSL_CERT_FILE"); }

    void startServer(const QStringList& options)
    {
        // --out makes the server store every received message in this test's directory. The
        // server's error text is printed if it fails to start.
        ASSERT_TRUE(server.start(QStringLiteral("smtp_server.py"), QStringList { "--out", out } + options))
            << server.errors.toStdString();
    }
    SmtpAccount account(SmtpSecurity security, const QString& user = {}, const QString& password = {}) const
    {
        return { QStringLiteral("127.0.0.1"), server.port(), security, user, password };
    }
    TransferResult send(const SmtpAccount& a, const MailMessage& m)
    {
        // The abort flag is never set, so each send runs until it succeeds or fails on its own.
        std::atomic_bool abort { false };
        return sendMail(a, m, {}, abort);
    }
    /// The n-th message the server saved, parsed back.
    QJsonObject received(int n)
    {
        QFile f(out + QStringLiteral("/%1.json").arg(n));
        // Polls for up to 50 × 100 ms, about five seconds, for the file to appear. A missing or
        // unreadable file yields an empty object, which then fails the field checks.
        for (int i = 0; i < 50 && !f.exists(); ++i)
            QThread::msleep(100);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Counts the .eml files the server stored; zero shows no message was accepted.
    int receivedCount() const { return QDir(out).entryList({ "*.eml" }).size(); }

    QString out;
    ScriptServer server;
};

// The body holds a line made of a single dot, which SMTP reads as the end of data unless the
// client escapes it. The second recipient's quoted display name contains a comma.
MailMessage polishMessage()
{
    return { QStringLiteral("Zofia Żółkiewska"), QStringLiteral("zofia@example.pl"),
        { QStringLiteral("jan@example.pl"), QStringLiteral("\"Nowak, Ola\" <ola@example.pl>") },
        QStringLiteral("Zawartość pliku żółw.txt wysłana za pomocą programu Kalmo 2.0"),
        QStringLiteral("Pierwsza linia: zażółć gęślą jaźń\n.\nTrzecia ") + QString(100, QLatin1Char('x')), {} };
}

} // namespace

TEST_F(SmtpClientTest, PlainServerReceivesPolishSubjectBodyAndAttachmentBytes)
{
    startServer({});
    const QString attachment = makeTempDir() + QStringLiteral("/dane źródłowe.bin");
    QByteArray bytes;
    // Seven is odd and so coprime with 256, which makes the 5000 bytes pass through all 256 byte
    // values. The tail adds CR, LF and a lone dot line to the binary data.
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    bytes += "\r\n.\r\n\n\r";
    QFile f(attachment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    MailMessage m = polishMessage();
    m.attachmentPath = attachment;

    const TransferResult r = send(account(SmtpSecurity::None), m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QJsonObject got = received(1);
    EXPECT_EQ(got["subject"].toString(), m.subject);
    EXPECT_EQ(got["from"].toString(), QStringLiteral("Zofia Żółkiewska <zofia@example.pl>"));
    EXPECT_EQ(got["mail_from"].toString(), "zofia@example.pl");
    // The envelope holds only bare addresses. The quoted name with its comma is neither kept nor
    // split into a third recipient.
    EXPECT_EQ(got["rcpt_tos"].toArray(), QJsonArray({ "jan@example.pl", "ola@example.pl" }));
    // Line ends arrive as CRLF and are turned back into LF before comparing. Equality also shows
    // the lone dot line arrived unchanged.
    EXPECT_EQ(got["body"].toString().replace("\r\n", "\n").toStdString(), m.body.toStdString());
    const QJsonArray attachments = got["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("dane źródłowe.bin"));
    // Bytes are compared after base64 decoding, so any text conversion of the binary data fails
    // here.
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["base64"].toString().toLatin1()), bytes);
    EXPECT_TRUE(got["defects"].toArray().isEmpty());
}

TEST_F(SmtpClientTest, TwoMessagesEachCarryOnlyTheirOwnBodyAndAttachment)
{
    startServer({});
    const QString attachment = makeTempDir() + QStringLiteral("/a.txt");
    QFile f(attachment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zalacznik");
    f.close();
    MailMessage first = polishMessage();
    first.attachmentPath = attachment;
    first.body = QStringLiteral("pierwsza");
    MailMessage second = polishMessage();
    second.body = QStringLiteral("druga");
    // Two separate sends to one server; the second message has no attachment path and must receive
    // none.
    ASSERT_TRUE(send(account(SmtpSecurity::None), first).ok);
    ASSERT_TRUE(send(account(SmtpSecurity::None), second).ok);
    EXPECT_EQ(received(1)["attachments"].toArray().size(), 1);
    EXPECT_EQ(received(2)["attachments"].toArray().size(), 0);
    // The received body carries a trailing line end after the text.
    EXPECT_EQ(received(2)["body"].toString().replace("\r\n", "\n"), QStringLiteral("druga\n"));
}

TEST_F(SmtpClientTest, StartTlsWithTrustedCertificateLogsInAndDelivers)
{
    startServer({ "--tls", "--auth", "zofia:tajne hasło" });
    // cert.pem from the server's output directory is the certificate the client is told to accept.
    // The password contains a space and non-ASCII letters.
    qputenv("SSL_CERT_FILE", QFile::encodeName(out + "/cert.pem"));
    const TransferResult r
        = send(account(SmtpSecurity::StartTls, "zofia", QStringLiteral("tajne hasło")), polishMessage());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QJsonObject got = received(1);
    EXPECT_TRUE(got["tls"].toBool());
    EXPECT_TRUE(got["authenticated"].toBool());
    EXPECT_EQ(got["subject"].toString(), polishMessage().subject);
}

TEST_F(SmtpClientTest, FailuresAreReportedAndNothingIsDelivered)
{
    // Each case is a server and a client setting under which the message must not go out.
    const struct {
        const char* what;
        QStringList server;
        bool trustCertificate;
        SmtpSecurity security;
        QString password;
        QString says; // the beginning of the Polish sentence the user reads
    } cases[] = {
        { "login refused without TLS", { "--tls", "--auth", "zofia:haslo" }, true, SmtpSecurity::None, "haslo",
            QString() },
        { "STARTTLS required, server offers none", { "--auth", "zofia:haslo" }, true, SmtpSecurity::StartTls, "haslo",
            QStringLiteral("Serwer poczty nie oferuje szyfrowania STARTTLS.") },
        { "certificate not trusted", { "--tls", "--auth", "zofia:haslo" }, false, SmtpSecurity::StartTls, "haslo",
            QStringLiteral("Certyfikat serwera nie jest zaufany") },
        { "wrong password", { "--tls", "--auth", "zofia:haslo" }, true, SmtpSecurity::StartTls, "zle",
            QStringLiteral("Serwer nie przyjął loginu lub hasła.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new server and output directory, so receivedCount sees only that case's
        // messages.
        server.stop();
        out = makeTempDir(QStringLiteral("smtp"));
        ScriptServer fresh;
        ASSERT_TRUE(fresh.start("smtp_server.py", QStringList { "--out", out } + c.server))
            << fresh.errors.toStdString();
        if (c.trustCertificate)
            qputenv("SSL_CERT_FILE", QFile::encodeName(out + "/cert.pem"));
        else
            qunsetenv("SSL_CERT_FILE");
        SmtpAccount a { "127.0.0.1", fresh.port(), c.security, "zofia", c.password };
        const TransferResult r = send(a, polishMessage());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        // The first case expects an empty prefix, which every string starts with. There only the
        // failure, a non-empty text and the code suffix are checked.
        EXPECT_TRUE(r.error.startsWith(c.says)) << r.error.toStdString();
        // Every reported error ends with the result's numeric code in parentheses.
        EXPECT_TRUE(r.error.endsWith(QStringLiteral("(kod błędu: %1)").arg(r.code))) << r.error.toStdString();
        EXPECT_EQ(receivedCount(), 0);
    }
}

TEST_F(SmtpClientTest, UnreachableServerFailsAsAConnectionFailure)
{
    startServer({});
    // The port comes from a server that is then stopped, leaving a local port with nothing
    // listening.
    const int port = server.port();
    server.stop();
    SmtpAccount a { "127.0.0.1", port, SmtpSecurity::None, {}, {} };
    const TransferResult r = send(a, polishMessage());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.failedToConnect());
}

TEST_F(SmtpClientTest, HeaderInjectionIsRefusedBeforeConnecting)
{
    startServer({});
    MailMessage m = polishMessage();
    // The CRLF would begin a new Bcc header if copied into the message. The send must fail and the
    // server must store nothing.
    m.subject = QStringLiteral("Temat\r\nBcc: obcy@example.pl");
    EXPECT_FALSE(send(account(SmtpSecurity::None), m).ok);
    EXPECT_EQ(receivedCount(), 0);
}
