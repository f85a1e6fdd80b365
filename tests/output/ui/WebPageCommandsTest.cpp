/*
 * Tests the web page commands: opening a page's source from a typed address, searching the
 * selection in a browser, and refusing both when there is no network. A Browser object installs
 * itself as the handler for http and https URLs, so the links the program opens are recorded
 * instead of launched. The fixture serves one UTF-8 HTML page from a suite-wide HTTP server.
 * openPage() queues the typed address for the input dialog, runs the command, polls until the
 * fetch ends, and reports whether the opener's done signal came.
 */
#include "documents/ui/DocumentController.h"
#include "output/HttpDownloadServer.h"
#include "output/ui/WebPageCommands.h"
#include "support/MainWindowFixture.h"
#include "syntax/ui/SyntaxController.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTest>
#include <QUrl>

namespace kalmo::test
{
namespace
{

/// Catches what the program hands to the browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    Browser()
    {
        // QDesktopServices calls the handler method by its name, so open must stay a slot with
        // exactly that name.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    // Removes both handlers, so later URLs are not sent to a destroyed object.
    ~Browser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

class WebCommands : public MainWindowFixture
{
protected:
    static void SetUpTestSuite() { server = new HttpTestServer; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(server->running());
        server->put(QStringLiteral("page.html"), page);
        startWindow();
        window->setInternetConnected(true);
        dialogs().reset();
    }

    /// Runs "Otwórz ze strony WWW" with the address typed, and waits until the fetch ends.
    bool openPage(const QString& typed)
    {
        dialogs().inputs.enqueue(typed);
        WebPageOpener* opener = WebPageOpener::of(window.get());
        bool finished = false;
        // Connected before the command runs, so a done emitted during run() is not missed. It is
        // disconnected afterwards because the lambda refers to a local.
        const auto c = QObject::connect(opener, &WebPageOpener::done, [&finished] { finished = true; });
        run("OtwrzzestronyWWW1");
        QElapsedTimer clock;
        clock.start();
        // Waits up to 10 seconds, then lets queued events be delivered before reading the result.
        while (opener->isFetching() && clock.elapsed() < 10000)
            QTest::qWait(20);
        QApplication::processEvents();
        QObject::disconnect(c);
        return finished;
    }

    static inline HttpTestServer* server = nullptr;
    // LF line endings, Polish letters, and a final newline: the bytes the saved file must
    // reproduce.
    const QByteArray page = QStringLiteral("<html>\n<body>Zażółć gęślą jaźń</body>\n</html>\n").toUtf8();
};

TEST_F(WebCommands, APageOpensAsAnUnsavedHtmlDocumentWithItsBytesKept)
{
    // The same page fetched directly and through a redirect must give the same document.
    for (const QString& path : { QStringLiteral("/page.html"), QStringLiteral("/redirect?to=/page.html") }) {
        SCOPED_TRACE(path.toStdString());
        editor().loadText(QStringLiteral("stary tekst"));
        ASSERT_TRUE(openPage(server->url(path)));
        const QString address = server->url(path);
        // The editor shows CRLF lines and no final break. The document format records LF and a
        // final line break, which is why saving below gives back the page's exact bytes.
        EXPECT_EQ(editor().text(), QStringLiteral("<html>\r\n<body>Zażółć gęślą jaźń</body>\r\n</html>"));
        // The file name is a label built from the address rather than a path, and the fetched
        // document starts unmodified.
        EXPECT_EQ(window->fileName(), QStringLiteral("(źródło strony %1)").arg(address));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - (źródło strony %1)").arg(address));
        EXPECT_FALSE(editor().isModified());
        EXPECT_FALSE(editor().isReadOnly());
        // HTML highlighting is chosen for the page.
        EXPECT_EQ(syntax::SyntaxController::of(window.get())->checkedItem(), QStringLiteral("DokumentHTML1"));
        DocumentController* docs = DocumentController::of(window.get());
        EXPECT_EQ(docs->defaultExtension(), QStringLiteral("html"));
        EXPECT_EQ(docs->encodingName(), QStringLiteral("UTF-8"));
        EXPECT_TRUE(docs->format().finalLineBreak);
        EXPECT_EQ(docs->format().lineBreak, LineBreak::Lf);
        EXPECT_TRUE(dialogs().messageTexts().isEmpty());
    }
    // Saved, the page's bytes come back unchanged.
    const QString saved = makeTempDir(QStringLiteral("saved")) + QStringLiteral("/strona.html");
    FileDialogResult chosen;
    chosen.accepted = true;
    chosen.files = QStringList { saved };
    dialogs().files.enqueue(chosen);
    ASSERT_TRUE(run("Zapisz1"));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), page);
    // The address asked for.
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.first().input.title, QStringLiteral("Podaj adres strony"));
    EXPECT_EQ(dialogs().shown.first().input.label, QStringLiteral("Podaj adres strony której kod chcesz zobaczyć"));
}

TEST_F(WebCommands, AFailedFetchOrABadAddressLeavesTheDocumentAsItWas)
{
    const QString failed = QStringLiteral("Podano niepoprawny adres lub strona o podanym adresie nie istnieje!!!");
    // The first three fail in the fetch: a missing page, a redirect to one, and a port with no
    // listener. An address without a scheme, or with a scheme other than http(s), is rejected with
    // the shorter message.
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        { server->url(QStringLiteral("/missing")), failed },
        { server->url(QStringLiteral("/redirect?to=/missing")), failed },
        { QStringLiteral("http://127.0.0.1:1/"), failed }, // nobody listens
        { QStringLiteral("kalmo.pl"), QStringLiteral("Podano niepoprawny adres !!!") },
        { QStringLiteral("ftp://www.kalmo.pl/"), QStringLiteral("Podano niepoprawny adres !!!") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs().reset();
        // Text, modified flag, file name and caption are set before each attempt, so the checks
        // can prove that nothing changed.
        editor().loadText(QStringLiteral("mój tekst"));
        editor().setModified(false);
        window->setFileName(QStringLiteral("/tmp/notatki.txt"));
        window->setCaption(QStringLiteral("Kalmo 2.0 - notatki.txt"));
        openPage(c.typed);
        EXPECT_EQ(dialogs().messageTexts(), QStringList { c.message });
        EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("BŁĄD !!!"));
        EXPECT_EQ(editor().text(), QStringLiteral("mój tekst"));
        EXPECT_EQ(window->fileName(), QStringLiteral("/tmp/notatki.txt"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - notatki.txt"));
        EXPECT_FALSE(editor().isReadOnly());
    }
}

TEST_F(WebCommands, ASlowReplyKeepsTheWindowLiveAndShowsTheWait)
{
    editor().loadText(QStringLiteral("x"));
    dialogs().inputs.enqueue(server->url(QStringLiteral("/slow?delay=1.5&path=/page.html")));
    run("OtwrzzestronyWWW1");
    // 300 ms falls well inside the server's 1.5-second delay, so the fetch is still running.
    QTest::qWait(300);
    // Still waiting: the caption says so, the document cannot be changed meanwhile, and a second
    // fetch cannot start.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - trwa łączenie z witryną, proszę czekać ..."));
    EXPECT_TRUE(editor().isReadOnly());
    // The command is disabled during the fetch, so a second fetch cannot start.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("OtwrzzestronyWWW1")));
    EXPECT_EQ(editor().text(), QStringLiteral("x"));
    QElapsedTimer clock;
    clock.start();
    while (WebPageOpener::of(window.get())->isFetching() && clock.elapsed() < 10000)
        QTest::qWait(20);
    QApplication::processEvents();
    EXPECT_TRUE(editor().text().contains(QStringLiteral("gęślą")));
}

TEST_F(WebCommands, TheUnsavedQuestionGoesOnOnlyAfterASuccessfulSaveOrNo)
{
    const QString question
        = QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem "
                         "nowego z seci zapisać dokonane zmiany w pliku '' ???");
    // Yes, but the save is cancelled (an untitled document's save dialog): nothing more happens.
    editor().setText(QStringLiteral("zmiany"));
    // Yes leads to a save. The untitled document opens a save dialog, and with no file result
    // queued that dialog is cancelled, so the last shown dialog is of kind "file" and the text
    // stays.
    dialogs().answers.enqueue(Answer::Yes);
    run("OtwrzzestronyWWW1");
    EXPECT_EQ(dialogs().messageTexts(), QStringList { question });
    EXPECT_EQ(dialogs().shown.last().kind, QStringLiteral("file"));
    EXPECT_EQ(editor().text(), QStringLiteral("zmiany"));
    // Cancel stops too.
    dialogs().reset();
    dialogs().answers.enqueue(Answer::Cancel);
    run("OtwrzzestronyWWW1");
    // Cancel shows only the question itself.
    EXPECT_EQ(dialogs().shown.size(), 1);
    // No goes on to the address.
    dialogs().reset();
    dialogs().answers.enqueue(Answer::No);
    // No skips saving and goes on to the address prompt.
    ASSERT_TRUE(openPage(server->url(QStringLiteral("/page.html"))));
    EXPECT_TRUE(editor().text().contains(QStringLiteral("gęślą")));
}

TEST_F(WebCommands, WithoutANetworkNothingIsFetchedOrSearched)
{
    window->setInternetConnected(false);
    Browser browser;
    editor().loadText(QStringLiteral("tekst"));
    editor().selectAll();
    run("OtwrzzestronyWWW1");
    run("NaGoogle1");
    // Each command shows its own message, and neither reaches the browser.
    EXPECT_EQ(dialogs().messageTexts(),
        (QStringList { QStringLiteral("Nie jesteś połączony z internetem !!!"),
            QStringLiteral("Musisz być połączony z internetem !!!") }));
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(WebCommands, SearchesOpenTheServiceWithTheSelectionInTheBrowser)
{
    Browser browser;
    editor().loadText(QStringLiteral("Łódź i ala ma kota"));
    // Selection arguments are start and length. Here they take the first word, which is sent UTF-8
    // percent-encoded.
    editor().setSelection(0, 4);
    ASSERT_TRUE(run("NaGoogle1"));
    ASSERT_TRUE(run("ZnajdwGooglach1"));
    // Characters 7 to 17, the end of the text. Spaces become '+' in the query.
    editor().setSelection(7, 11);
    ASSERT_TRUE(run("Wikipedii1"));
    ASSERT_EQ(browser.opened.size(), 3);
    EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded),
        QStringLiteral("https://www.google.pl/search?hl=pl&q=%C5%82%C3%B3d%C5%BA&btnG=Szukaj&lr=lang_pl"));
    // The context menu's search item opens the same URL as the menu item.
    EXPECT_EQ(browser.opened[1], browser.opened[0]);
    EXPECT_EQ(browser.opened[2].toString(QUrl::FullyEncoded),
        QStringLiteral("https://pl.wikipedia.org/wiki/Specjalna:Search?search=ala+ma+kota"));
    // Without a selection the menu's items open the service with an empty query; the context
    // menu's item needs a selection.
    editor().clearSelection();
    ASSERT_TRUE(run("NaGoogle1"));
    ASSERT_EQ(browser.opened.size(), 4);
    EXPECT_EQ(browser.opened[3].toString(QUrl::FullyEncoded),
        QStringLiteral("https://www.google.pl/search?hl=pl&q=&btnG=Szukaj&lr=lang_pl"));
    // Without a selection the context menu's item does not run.
    EXPECT_FALSE(run("ZnajdwGooglach1"));
}

} // namespace
} // namespace kalmo::test

#include "WebPageCommandsTest.moc"
