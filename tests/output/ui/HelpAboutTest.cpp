/*
 * Checks the help window, the shortcut page built from the menus, the message for a missing help
 * file, and the about window. The shortcut table is generated from the window's commands and put
 * into the shortcut help page in place of a marker. The about window reads version.ini from the
 * URL in Options.UpdateURL, here a local HTTP test server, and emits informationApplied once the
 * data is shown. It asks at most once per run, and it hands links to a replaceable openLink hook,
 * reporting those the hook does not handle.
 */
#include "output/HttpDownloadServer.h"
#include "output/ui/AboutWindow.h"
#include "output/ui/HelpWindow.h"
#include "settings/Catalogue.h"
#include "support/MainWindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace kalmo::test
{
namespace
{

using HelpAndAbout = MainWindowFixture;

TEST_F(HelpAndAbout, TheShippedPagesShowAndTheShortcutPageListsTheMenusShortcuts)
{
    startWindow();
    // Every shipped page must load non-empty text, titled the same and without a context menu.
    for (const char* file : { "kalmo.html", "kalmo_ks.html", "kalmo_lic.html" }) {
        SCOPED_TRACE(file);
        HelpWindow help(helpFilePath(QString::fromLatin1(file)), window->commands(), window.get());
        EXPECT_EQ(help.windowTitle(), QStringLiteral("Pomoc"));
        EXPECT_FALSE(help.browser()->toPlainText().trimmed().isEmpty());
        EXPECT_EQ(help.browser()->contextMenuPolicy(), Qt::NoContextMenu);
    }
    const QString table = shortcutTableHtml(window->commands());
    // Rows the menus really carry, under their menu.
    for (const char* row : { "<td><b>Ctrl+O</b></td><td>Otwórz</td>", "<td><b>F1</b></td><td>Pomoc</td>",
             "<td><b>F10</b></td><td>O programie ...</td>" })
        EXPECT_TRUE(table.contains(QString::fromUtf8(row))) << row;
    // Sections follow the menu order, so the file menu's heading comes before the help menu's.
    EXPECT_LT(table.indexOf(QStringLiteral("<h2>Plik</h2>")), table.indexOf(QStringLiteral("<h2>Pomoc</h2>")));
    const QString page = helpPageHtml(helpFilePath(QStringLiteral("kalmo_ks.html")), window->commands());
    EXPECT_TRUE(page.contains(table));
    // The marker is replaced by the table rather than left in the page.
    EXPECT_FALSE(page.contains(QStringLiteral("kalmo:shortcuts")));
    // The menu items open them (closed here as soon as they show).
    for (const char* item : { "Pomoc2", "Klawiszologia1", "Licencja1" }) {
        QString shown;
        // The help window is modal, so this zero-delay timer fires inside its event loop. It reads
        // the text and accepts, which lets run() return.
        QTimer::singleShot(0, [&shown] {
            if (auto* help = qobject_cast<HelpWindow*>(QApplication::activeModalWidget())) {
                shown = help->browser()->toPlainText();
                help->accept();
            }
        });
        ASSERT_TRUE(run(item)) << item;
        EXPECT_FALSE(shown.isEmpty()) << item;
    }
}

TEST_F(HelpAndAbout, AMissingHelpFileIsReported)
{
    startWindow();
    dialogs().reset();
    showHelp(*window, QStringLiteral("nie-ma.html"));
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList { QStringLiteral("Nie można odnaleźć plików niezbędnych do wyświetlenia tych informacji, pobierz "
                                     "program z witryny https://www.brendwick.pl/ !!!") });
}

TEST_F(HelpAndAbout, TheAboutWindowReadsTheServerOncePerRunAndOffersANewerVersion)
{
    HttpTestServer server;
    ASSERT_TRUE(server.running());
    server.put(QStringLiteral("version.ini"),
        "[dane]\r\nBrendwickHomePage=https://inna.example/\r\nCV_File=https://inna.example/cv.pdf\r\n"
        "[Kalmo]\r\nversion=2.5.0.0\r\nurl=https://inna.example/k.rar\r\nnew=Nowe rzeczy\r\n");
    Settings::setText(QStringLiteral("Options.UpdateURL"), server.url(QString()));
    startWindow();
    // Forced connected so that the about window fetches from the server at all.
    window->setInternetConnected(true);
    ASSERT_TRUE(run("Oprogramie1"));
    auto* about = window->findChild<AboutWindow*>();
    ASSERT_NE(about, nullptr);
    bool applied = false;
    QObject::connect(about, &AboutWindow::informationApplied, [&applied] { applied = true; });
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 s in 20 ms steps, letting the network reply be processed.
    while (!applied && clock.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_TRUE(applied);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("O programie ..."));
    EXPECT_TRUE(about->newVersionButton()->isVisible());
    EXPECT_EQ(about->newVersionButton()->toolTip(), QStringLiteral("Nowe rzeczy"));
    EXPECT_TRUE(about->notice()->isVisible());
    // The WWW link comes from the ini file's home page entry, not the built-in default.
    EXPECT_EQ(about->linkTarget(QStringLiteral("WWW:")), QUrl(QStringLiteral("https://inna.example/")));
    const QUrl mail = about->linkTarget(QStringLiteral("E-mail:"));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.query(QUrl::FullyDecoded),
        QStringLiteral("Subject=Cześć&Body=Gratuluję zrobienia bardzo dobrego programu Kalmo 2.0 - The Best Pad."));
    about->close();

    // A second showing does not ask again, even when the server now says otherwise.
    server.put(QStringLiteral("version.ini"), "[Kalmo]\r\nversion=1.0.0.0\r\n");
    applied = false;
    ASSERT_TRUE(run("Oprogramie1"));
    QTest::qWait(300);
    EXPECT_FALSE(applied);
    EXPECT_TRUE(about->newVersionButton()->isVisible());

    // A link nobody handles gets a message; one that is handled gets none.
    QList<QUrl> opened;
    // The hook returns whether it handled the link: the "gg" scheme is reported unhandled, so only
    // that link produces the message, even though both reach the hook.
    about->openLink = [&opened](const QUrl& url) {
        opened << url;
        return url.scheme() != QLatin1String("gg");
    };
    dialogs().reset();
    about->follow(about->linkTarget(QStringLiteral("GG:")));
    about->follow(about->linkTarget(QStringLiteral("WWW:")));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList { QStringLiteral("Nie ma w systemie programu, który otwiera odnośniki 'gg:' !!!") });
}

TEST_F(HelpAndAbout, WithoutANetworkTheAboutWindowShowsTheMakersOwnLinks)
{
    startWindow();
    window->setInternetConnected(false);
    ASSERT_TRUE(run("Oprogramie1"));
    auto* about = window->findChild<AboutWindow*>();
    ASSERT_NE(about, nullptr);
    // With no network the window counts as fetched without making a request. It shows no button or
    // notice and keeps its built-in link and version.
    EXPECT_TRUE(about->fetched());
    EXPECT_FALSE(about->newVersionButton()->isVisible());
    EXPECT_FALSE(about->notice()->isVisible());
    EXPECT_EQ(about->linkTarget(QStringLiteral("WWW:")), QUrl(QStringLiteral("https://www.brendwick.pl/")));
    EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("l_Wersja"))->text().startsWith(QStringLiteral("v 2.0.0.0")));
}

} // namespace
} // namespace kalmo::test
