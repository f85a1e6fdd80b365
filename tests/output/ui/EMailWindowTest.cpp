// The sending window in a real main window: the ways in, the missing-settings question, the
// checks, the typing rule of "&Do:", and real sends to aiosmtpd with STARTTLS, read back.

#include "options/ui/OptionsSections.h"
#include "output/MailServers.h"
#include "output/ui/EMailWindow.h"
#include "platform/Secrets.h"
#include "settings/Catalogue.h"
#include "sidepanel/ui/SidePanel.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

// Fixture that opens the main window with the secret session reset and auto-save off, and records
// every message box shown. Tests call configure or startServer before sending.
class EMailWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Reset again in TearDown, so a password written by configure does not carry into the next
        // test.
        Secrets::resetSession();
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
        startWindow();
        // Boxes shown while the window starts are discarded, so each test sees only its own.
        dialogs().reset();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        Secrets::resetSession();
        // Restores the default options opener, which one test replaces.
        setOptionsOpener({});
        qunsetenv("SSL_CERT_FILE");
    }

    /// Complete mail settings for a STARTTLS server on `port` that the test trusts.
    void configure(int port, const QString& certificate)
    {
        Settings::setText("Options.Email", "zofia@example.pl");
        Settings::setText("Options.UserName", QStringLiteral("Zofia Żółkiewska"));
        Settings::setText("Options.UserLogin", "zofia");
        Settings::setText("Options.SMTP", "127.0.0.1");
        Settings::setInteger("Options.SMTPPort", port);
        // The password goes to the secret store, not the settings. It matches the credentials
        // startServer passes to the server.
        Secrets::write(Secrets::kMailPassword, QStringLiteral("hasło"));
        qputenv("SSL_CERT_FILE", QFile::encodeName(certificate));
    }
    void startServer()
    {
        out = makeTempDir(QStringLiteral("smtp"));
        ASSERT_TRUE(server.start("smtp_server.py", { "--out", out, "--tls", "--auth", QStringLiteral("zofia:hasło") }))
            << server.errors.toStdString();
        configure(server.port(), out + "/cert.pem");
    }
    QJsonObject received(int n) const
    {
        QFile f(out + QStringLiteral("/%1.json").arg(n));
        // qWaitFor processes events while waiting up to 5 s. A file that never appears, or cannot
        // be opened, gives an empty object.
        if (!QTest::qWaitFor([&] { return f.exists(); }, 5000) || !f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Found by object name; it may be null, which the first test allows for.
    EMailWindow* mailWindow() const { return window->findChild<EMailWindow*>("Tf_EMail"); }
    QString saveDocument(const QString& name, const QByteArray& bytes)
    {
        const QString path = makeTempDir() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        window->documents().open(path, false);
        return path;
    }
    /// Sends with the window's button and waits for the result box.
    bool sendAndWait(EMailWindow* w)
    {
        QSignalSpy done(w, &EMailWindow::sendFinished);
        w->findChild<QPushButton*>("bb_Wyslij")->click();
        // The first argument of sendFinished is the success flag. No signal within 30 s counts as
        // failure.
        return done.wait(30000) && done.first().first().toBool();
    }

    QString out;
    ScriptServer server;
};

} // namespace

TEST_F(EMailWindowTest, MissingSettingsAskAndYesOpensTheSendingPageAtTheAddress)
{
    editor().loadText("tekst");
    std::optional<std::pair<OptionsPage, QString>> opened;
    setOptionsOpener([&](MainWindow&, OptionsPage page, const QString& focus) { opened.emplace(page, focus); });
    // Answers are used in order: the first command gets Cancel, the second Yes.
    dialogs().answers << Answer::Cancel << Answer::Yes;
    ASSERT_TRUE(run("Wylijemailem1"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    const MessageRequest& q = dialogs().shown[0].message;
    EXPECT_EQ(q.title, "UWAGA !!!");
    EXPECT_EQ(q.icon, MessageIcon::Warning);
    EXPECT_EQ(q.buttons, Answer::Yes | Answer::No | Answer::Cancel);
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("Możesz wysłać e-maile za pomocą programu Kalmo 2.0 bez")));
    EXPECT_TRUE(q.text.endsWith(QStringLiteral("ANULUJ przerwie wysyłanie e-maila ...")));
    // Cancel only ends the question and opens no options page.
    EXPECT_FALSE(opened);
    ASSERT_TRUE(run("Wylijemailem1"));
    ASSERT_TRUE(opened);
    // Yes opens the sending page with focus on the sender address field.
    EXPECT_EQ(opened->first, OptionsPage::SendFolders);
    EXPECT_EQ(opened->second, "e_e_Email");
    EXPECT_TRUE(!mailWindow() || !mailWindow()->isVisible());
}

TEST_F(EMailWindowTest, FileAsAttachmentSendsTheFileOnDiskToTwoRecipients)
{
    startServer();
    // The saved bytes include CRLF, non-ASCII bytes and an embedded zero. Subtracting one from
    // sizeof drops only the terminator.
    static const char raw[] = "zapisane\r\n\xc5\xbc\0bajty";
    const QByteArray onDisk(raw, sizeof raw - 1);
    const QString path = saveDocument("notatki.txt", onDisk);
    editor().loadText("zmienione w edytorze"); // the attachment is the saved file, not this
    window->setFileName(path);
    ASSERT_TRUE(run("Plikjakozacznikemaila1"));
    EMailWindow* w = mailWindow();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wyślij e-mail'a do ..."));
    EXPECT_EQ(w->attachment()->text(), path);
    EXPECT_EQ(w->subject()->text(), QStringLiteral("Plik notatki.txt wysłany za pomocą programu Kalmo 2.0"));
    EXPECT_TRUE(w->body()->toPlainText().startsWith(
        QStringLiteral("Plik notatki.txt wysłany za pomocą programu Kalmo 2.0\n\n\nOdwiedź")));
    EXPECT_EQ(w->findChild<QComboBox*>("cb_Od")->currentText(), "zofia@example.pl");

    // A comma-separated list becomes two envelope recipients.
    w->recipients()->setEditText("jan@example.pl, ola@example.pl");
    QSignalSpy done(w, &EMailWindow::sendFinished);
    w->findChild<QPushButton*>("bb_Wyslij")->click();
    // While sending: every control disabled, the wheel in the caption.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Trwa wysyłanie e-maila, proszę czekać ...  ")));
    for (const char* name :
        { "cb_Od", "cb_Kontakty", "e_Temat", "f_ZalacznikDir", "m_ZawartoscEMaila", "bb_Wyslij", "bb_Anuluj" })
        EXPECT_FALSE(w->findChild<QWidget*>(name)->isEnabled()) << name;
    // Closing is refused while the send runs, so the window stays visible.
    w->close(); // refused while sending
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(done.wait(30000));
    ASSERT_TRUE(done.first().first().toBool()) << dialogs().messageTexts().join('\n').toStdString();

    // The success box names the attachment path and the recipients exactly as typed.
    EXPECT_EQ(dialogs().messageTexts().last(),
        QStringLiteral("Wysyłanie e-maila z załącznikiem '") + path
            + "' na adres 'jan@example.pl, ola@example.pl' zakończyłem sukcesem. DZIĘKUJĘ !!!");
    EXPECT_EQ(dialogs().shown.last().message.title, "INFORMACJA !!!");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wyślij e-mail'a do ..."));
    EXPECT_TRUE(w->findChild<QWidget*>("bb_Wyslij")->isEnabled());
    EXPECT_TRUE(w->isVisible());

    const QJsonObject got = received(1);
    EXPECT_EQ(got["rcpt_tos"].toArray(), QJsonArray({ "jan@example.pl", "ola@example.pl" }));
    EXPECT_EQ(got["subject"].toString(), QStringLiteral("Plik notatki.txt wysłany za pomocą programu Kalmo 2.0"));
    ASSERT_EQ(got["attachments"].toArray().size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(got["attachments"][0]["base64"].toString().toLatin1()), onDisk);
    EXPECT_TRUE(got["tls"].toBool());
}

TEST_F(EMailWindowTest, ChecksStopBeforeAnyConnectionInTheirOrder)
{
    configure(1, {}); // nothing listens on port 1: a check that let a send through would fail
    editor().loadText("tekst");
    ASSERT_TRUE(run("Wylijemailem1"));
    EMailWindow* w = mailWindow();
    ASSERT_TRUE(w);
    const struct {
        QString to, subject, attachment, error;
    } cases[] = {
        { "a@b.pl", "T", "/nie/ma/pliku.txt", QStringLiteral("Dołączony do e-mail'a plik nie istnieje !!!") },
        { "", "T", "", "Nie podano adresu e-mail odbiorcy !!!" },
        { "jan", "T", "", "Podano niepoprawny adres e-mail odbiorcy !!!" },
        { "a@b.pl", "", "", QStringLiteral("Nie podano tematu e-mail'a !!!") },
    };
    // Each case must end in exactly the one listed error box, with no send started. The first case
    // has a valid recipient and subject, so the missing file alone stops it.
    for (const auto& c : cases) {
        dialogs().reset();
        w->recipients()->setEditText(c.to);
        w->subject()->setText(c.subject);
        w->attachment()->setText(c.attachment);
        w->send();
        EXPECT_FALSE(w->isSending());
        ASSERT_EQ(dialogs().messageTexts(), QStringList { c.error });
        EXPECT_EQ(dialogs().shown[0].message.title, QStringLiteral("BŁĄD !!!"));
    }
}

TEST_F(EMailWindowTest, UnreachableServerGivesTheFailureBoxAndLeavesTheWindowUsable)
{
    startServer();
    // Port of a stopped server: the send passes every check, then fails to connect.
    const int port = server.port();
    server.stop();
    configure(port, out + "/cert.pem");
    editor().loadText("tekst");
    ASSERT_TRUE(run("Wylijemailem1"));
    EMailWindow* w = mailWindow();
    w->recipients()->setEditText("jan@example.pl");
    EXPECT_FALSE(sendAndWait(w));
    EXPECT_TRUE(dialogs().messageTexts().last().startsWith(
        QStringLiteral("Wysłanie e-mail'a na podany adres zakończyło się niepowodzeniem !!!")));
    EXPECT_EQ(dialogs().shown.last().message.icon, MessageIcon::Error);
    EXPECT_TRUE(w->isVisible());
    // After the failure the controls are enabled again and the caption is back to normal.
    EXPECT_TRUE(w->recipients()->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wyślij e-mail'a do ..."));
}

TEST_F(EMailWindowTest, TypingACapitalInRecipientsClearsTextAndContacts)
{
    configure(1, {});
    editor().loadText("tekst");
    ASSERT_TRUE(run("Wylijemailem1"));
    EMailWindow* w = mailWindow();
    w->recipients()->addItems({ "a@b.pl", "c@d.pl" });
    w->recipients()->setEditText({});
    w->recipients()->lineEdit()->setFocus();
    // The capital J raises the invalid-character warning and empties both the text and the contact
    // list. The remaining letters "an" then land in the empty field.
    QTest::keyClicks(w->recipients()->lineEdit(), "Jan");
    ASSERT_GE(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(dialogs().messageTexts().first().startsWith("Podany adres e-mail zawiera nieprawidłowy znak(i)."));
    EXPECT_EQ(w->recipients()->count(), 0);
    EXPECT_EQ(w->recipients()->currentText(), "an");
}

TEST_F(EMailWindowTest, ContactOfTheSidePanelAndMessagesToTheMakerFillTheRecipient)
{
    configure(1, {});
    editor().loadText("cały tekst");
    // The side panel's sendTo callback opens the mail window addressed to the given contact.
    SidePanel* panel = SidePanel::of(window.get());
    ASSERT_TRUE(panel && panel->sendTo);
    panel->sendTo("ola@example.pl");
    EMailWindow* w = mailWindow();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->recipients()->currentText(), "ola@example.pl");
    EXPECT_TRUE(w->recipients()->isEditable());
    // With no file name, the whole editor text becomes the body and the subject names an unsaved
    // file.
    EXPECT_EQ(w->body()->toPlainText(), QStringLiteral("cały tekst"));
    EXPECT_EQ(
        w->subject()->text(), QStringLiteral("Zawartość niezapisanego pliku wysłana za pomocą programu Kalmo 2.0"));
    w->close();

    // The same window, reopened for a message to the program's maker, locks the recipient to one
    // non-editable entry. It also clears the body and attachment left from the previous opening.
    ASSERT_TRUE(run("Zgobdusterk1"));
    EXPECT_FALSE(w->recipients()->isEditable());
    EXPECT_EQ(w->recipients()->count(), 1);
    EXPECT_EQ(w->recipients()->currentText(), "biuro@brendwick.pl");
    EXPECT_EQ(w->subject()->text(), QStringLiteral("Błąd dotyczący programu Kalmo 2.0"));
    EXPECT_TRUE(w->body()->toPlainText().isEmpty());
    EXPECT_TRUE(w->attachment()->text().isEmpty());
}
