/*
 * Builds the About dialog and fills in the parts that depend on the update server. The constructor
 * lays out the fixed labels and the four maker links, keeps the notice and the new-version button
 * hidden, and connects the download's finished signal to apply. present() starts a single fetch
 * for the life of the window, or calls apply(nullopt) at once when there is no connection. apply
 * sets the web link, the notice and the button from the parsed information, or falls back to the
 * defaults, then emits informationApplied. Every click on a link goes through follow(), which
 * calls the replaceable openLink.
 */
#include "output/ui/AboutWindow.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "output/HttpDownload.h"
#include "output/ui/HelpWindow.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

const QString kWhite = QStringLiteral("background: white;");

QString applicationTitle()
{
    return QStringLiteral("Kalmo 2.0 - The Best Pad");
}

} // namespace

// http, https and file URLs go straight to QDesktopServices. For any other scheme, xdg-mime is
// first asked for a default handler. The result is false when xdg-mime cannot be found, does not
// finish within 5 seconds, or prints nothing.
bool openWithSystem(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file")) {
        // xdg-open starts detached and reports nothing: ask the MIME database for a handler first.
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            return false;
        QProcess query;
        query.start(xdgMime,
            { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme });
        // After trimming, a lone newline counts as no handler. A process that fails to start also
        // makes waitForFinished return false.
        if (!query.waitForFinished(5000) || query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(url);
}

AboutWindow::AboutWindow(MainWindow& window)
    : QDialog(&window)
    , m_window(window)
    , m_download(new HttpDownload(this))
{
    setObjectName(QStringLiteral("TF_About"));
    setWindowTitle(QStringLiteral("O programie ..."));
    // CustomizeWindowHint together with only the title hint leaves the title bar without minimize,
    // maximize or close buttons, so the OK button is what closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet(QStringLiteral("QDialog#TF_About { background: white; }"));
    // This is assigned after the base class is built, and a caller may replace it later. Each
    // click made through follow() reads the current value.
    openLink = openWithSystem;

    auto* layout = new QVBoxLayout(this);
    auto* picture
        = new QLabel(QStringLiteral("<span style=\"font-size:28pt; font-weight:bold; color:#1f4e8c\">Kalmo</span>"
                                    "<br><span style=\"color:#555\">The Best Pad</span>"),
            this);
    picture->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(picture);
    auto* version = new QLabel(QStringLiteral("v ") + window.version(), this);
    version->setObjectName(QStringLiteral("l_Wersja"));
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);
    // The year is read once, when the window is constructed.
    auto* maker = new QLabel(
        QStringLiteral("Copyright © 1997-%1 Brendwick. Wszelkie prawa zastrzeżone.").arg(QDate::currentDate().year()),
        this);
    maker->setObjectName(QStringLiteral("l_Autor"));
    layout->addWidget(maker);

    m_links = new QGridLayout;
    m_links->setHorizontalSpacing(10);
    // Each link right beside its label; the room to spare stays on the right.
    m_links->setColumnStretch(2, 1);
    layout->addLayout(m_links);
    addLink(QStringLiteral("E-mail:"), update::Maker::officeAddress(), 0);
    // The label shows only the text after the first ':' of the address, while linkTarget opens the
    // full address. For example, "scheme:name" is shown as "name".
    addLink(QStringLiteral("Skype:"), update::Maker::callto().section(QLatin1Char(':'), 1), 1);
    addLink(QStringLiteral("GG:"), update::Maker::gg().section(QLatin1Char(':'), 1), 2);
    // The WWW label is kept because apply rewrites its text and linkTarget reads its linkText
    // property.
    m_web = addLink(QStringLiteral("WWW:"), update::Maker::webSite(), 3);

    auto* authorRow = new QHBoxLayout;
    authorRow->addWidget(new QLabel(QStringLiteral("Autor programu: Brendwick"), this));
    const auto pictureLink
        = [this](const char* name, QStyle::StandardPixmap icon, const QString& target, const QString& tip) {
              auto* b = new QToolButton(this);
              b->setObjectName(QString::fromLatin1(name));
              b->setIcon(style()->standardIcon(icon));
              b->setToolTip(tip);
              b->setAccessibleName(tip);
              b->setAutoRaise(true);
              connect(b, &QToolButton::clicked, this, [this, target] { follow(QUrl(target)); });
              return b;
          };
    authorRow->addWidget(pictureLink("i_Profil", QStyle::SP_FileDialogInfoView, update::Maker::profilePage(),
        QStringLiteral("Profil zawodowy autora")));
    authorRow->addWidget(pictureLink("i_Wsparcie", QStyle::SP_DialogYesButton, update::Maker::donationPage(),
        QStringLiteral("Wesprzyj rozwój programu")));
    authorRow->addStretch();
    layout->addLayout(authorRow);

    m_notice = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:red\">(SZUKAM PRACY)</a>"), this);
    m_notice->setObjectName(QStringLiteral("l_SzukamPracy"));
    m_notice->hide();
    // m_noticeTarget is read at click time, so the value from the latest apply is used. The "#"
    // href is only there to make the text a clickable link.
    connect(m_notice, &QLabel::linkActivated, this, [this] { follow(m_noticeTarget); });
    layout->addWidget(m_notice);
    m_blink = new QTimer(this);
    m_blink->setInterval(500);
    // Every 500 ms the style sheet switches between empty and white text. White text on the white
    // dialog makes the notice blink.
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_notice->setStyleSheet(
            m_notice->styleSheet().isEmpty() ? QStringLiteral("QLabel { color: white; }") : QString());
    });

    auto* buttons = new QHBoxLayout;
    m_newVersion = new QPushButton(QStringLiteral("Dostępna jest nowa wersja programu"), this);
    m_newVersion->setObjectName(QStringLiteral("b_NowaWersja"));
    m_newVersion->hide();
    connect(m_newVersion, &QPushButton::clicked, this, [this] { follow(m_newVersionUrl); });
    buttons->addWidget(m_newVersion);
    buttons->addStretch();
    m_help = new QPushButton(QStringLiteral("Pomoc"), this);
    m_help->setObjectName(QStringLiteral("b_Pomoc"));
    connect(m_help, &QPushButton::clicked, this,
        [this] { follow(QUrl::fromLocalFile(helpFilePath(QStringLiteral("alarm.html")))); });
    buttons->addSpacing(16);
    buttons->addWidget(m_help);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("b_OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    // With a fixed size the window follows its layout's size hint, so it grows or shrinks when
    // apply shows or hides the notice and the button.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_download, &HttpDownload::finished, this, [this](const HttpReply& reply) {
        // A failed reply passes nullopt, so apply shows the default web site and hides the notice
        // and the new-version button.
        apply(reply.ok() ? std::optional(update::parseInformation(reply.body)) : std::nullopt);
    });
}

QLabel* AboutWindow::addLink(const QString& label, const QString& text, int row)
{
    auto* name = new QLabel(label, this);
    auto* link = new QLabel(this);
    // The colon and hyphen are removed from the label, so "E-mail:" gives "l_LinkEmail" and "WWW:"
    // gives "l_LinkWWW".
    link->setObjectName(QStringLiteral("l_Link") + QString(label).remove(QLatin1Char(':')).remove(QLatin1Char('-')));
    // The text is HTML-escaped for display. The "#" href is a placeholder, because the real target
    // is computed on click.
    link->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    // The raw, unescaped text is kept in this property for linkTarget and apply to read.
    link->setProperty("linkText", text);
    // Only the label is captured, so the target is worked out at click time from the current link
    // values.
    connect(link, &QLabel::linkActivated, this, [this, label] { follow(linkTarget(label)); });
    m_links->addWidget(name, row, 0);
    m_links->addWidget(link, row, 1, Qt::AlignLeft);
    return link;
}

QUrl AboutWindow::linkTarget(const QString& label) const
{
    if (label == QLatin1String("E-mail:"))
        return QUrl(QStringLiteral("mailto:%1?Subject=Cześć&Body=Gratuluję zrobienia bardzo dobrego programu %2.")
                        .arg(update::Maker::officeAddress(), applicationTitle()));
    if (label == QLatin1String("Skype:"))
        return QUrl(update::Maker::callto());
    if (label == QLatin1String("GG:"))
        return QUrl(update::Maker::gg());
    // Any other label, WWW included, opens the current linkText of the web label, which apply may
    // have replaced with the server's home page.
    return QUrl(m_web->property("linkText").toString());
}

void AboutWindow::follow(const QUrl& url)
{
    // An empty URL does nothing and shows no message. This happens, for example, when the notice
    // or the new-version button has no target.
    if (!url.isValid() || url.isEmpty())
        return;
    // The message names only the scheme, for example "mailto", taken from the URL that could not
    // be opened.
    if (!openLink(url))
        dialogs().information(
            this, QStringLiteral("Nie ma w systemie programu, który otwiera odnośniki '%1:' !!!").arg(url.scheme()));
}

void AboutWindow::present()
{
    // The help file is checked on every call, so a file that appears later makes the button
    // visible.
    m_help->setVisible(QFileInfo(helpFilePath(QStringLiteral("alarm.html"))).isFile());
    // The flag is set before the download starts, so calling present again while it runs does not
    // start a second fetch. Because it is also set when offline, no fetch is tried later in the
    // same run.
    if (!m_fetched) {
        m_fetched = true;
        if (m_window.internetConnected())
            m_download->start(QUrl(update::informationAddress(update::baseAddress())));
        else
            apply(std::nullopt);
    }
    show();
    raise();
}

void AboutWindow::apply(const std::optional<update::Information>& info)
{
    // When the server sends an empty home page, or nothing at all, the link goes back to the
    // built-in web site.
    const QString web = info && !info->homePage.isEmpty() ? info->homePage : update::Maker::webSite();
    m_web->setProperty("linkText", web);
    m_web->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(web.toHtmlEscaped()));
    m_noticeTarget = info && !info->noticeTarget.isEmpty() ? QUrl(info->noticeTarget) : QUrl();
    m_notice->setVisible(!m_noticeTarget.isEmpty());
    if (m_noticeTarget.isEmpty())
        m_blink->stop();
    else
        m_blink->start();
    // An offersNewer result that cannot decide (nullopt) counts as not newer. The button also
    // needs a non-empty url to appear.
    const bool newer = info && update::offersNewer(*info, m_window.version()).value_or(false) && !info->url.isEmpty();
    m_newVersionUrl = newer ? QUrl(info->url) : QUrl();
    m_newVersion->setVisible(newer);
    m_newVersion->setToolTip(newer ? info->whatsNew : QString());
    // The signal is emitted both after a successful fetch and after the fallback with nullopt.
    Q_EMIT informationApplied();
}

} // namespace kalmo
