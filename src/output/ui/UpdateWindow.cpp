/*
 * Implements the update window and its moving progress band. A single HttpDownload serves both
 * requests, and m_fetchingArchive decides whether its signals belong to the version information or
 * to the archive. start() fetches the information, informationArrived() enables Download when a
 * newer version with an address is offered, downloadClicked() asks for a folder and fetches the
 * archive, and archiveArrived() checks the digest, saves the file and enables Run and the folder
 * button. Each of these paths that ends in a wait for the user goes through settle(), which stops
 * the animation and enables OK; until OK is enabled, Escape and closing are refused.
 */
#include "output/ui/UpdateWindow.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "documents/AtomicSave.h"
#include "output/HttpDownload.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{
// Archives are held in memory while their digest is checked.
constexpr qint64 kArchiveCap = qint64(512) * 1024 * 1024;
} // namespace

UpdateAnimation::UpdateAnimation(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setFixedHeight(18);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Every 30 ms the 40-pixel block moves 3 pixels right; when the next step would pass the
        // right edge it restarts at -40, just outside the left edge, e.g. at 518 in a 520-wide
        // band.
        m_x = m_x + 3 > width() ? -40 : m_x + 3;
        update();
    });
}

void UpdateAnimation::setRunning(bool running)
{
    if (running)
        m_timer->start();
    else
        m_timer->stop();
}

bool UpdateAnimation::isRunning() const
{
    return m_timer->isActive();
}

void UpdateAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1f, 0x4e, 0x8c));
    // The block is inset 3 pixels from the band's top and bottom.
    p.fillRect(QRect(m_x, 3, 40, height() - 6), QColor(0xf0, 0xc0, 0x40));
}

UpdateWindow::UpdateWindow(MainWindow& window)
    : QDialog(&window)
    , m_window(window)
    , m_http(new HttpDownload(this))
    , m_status(new QLabel(this))
    , m_progress(new QLabel(this))
    , m_whatsNewBox(new QGroupBox(QStringLiteral(" Co nowego: "), this))
    , m_whatsNewText(new QLabel(m_whatsNewBox))
    , m_animation(new UpdateAnimation(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_download(new QPushButton(QStringLiteral("&Pobierz"), this))
    , m_run(new QPushButton(QStringLiteral("&Uruchom plik"), this))
    , m_folder(new QPushButton(QStringLiteral("&Otwórz folder"), this))
{
    setObjectName(QStringLiteral("Tf_NewVersion"));
    setWindowTitle(QStringLiteral("Aktualizacja ..."));
    // CustomizeWindowHint with only the title hint leaves the window a title bar without window
    // buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    m_status->setObjectName(QStringLiteral("l_Status"));
    m_status->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("l_Postep"));
    m_whatsNewText->setWordWrap(true);
    m_whatsNewText->setTextFormat(Qt::PlainText);
    auto* boxLayout = new QVBoxLayout(m_whatsNewBox);
    boxLayout->addWidget(m_whatsNewText);
    m_whatsNewBox->hide();
    m_ok->setObjectName(QStringLiteral("b_OK"));
    m_download->setObjectName(QStringLiteral("b_Pobierz"));
    m_run->setObjectName(QStringLiteral("b_Uruchom"));
    m_folder->setObjectName(QStringLiteral("b_OtworzFolder"));
    // Enter triggers Download once it is enabled.
    m_download->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_animation);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_whatsNewBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_folder);
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    // Tab along the row as it reads.
    setTabOrder(m_run, m_folder);
    setTabOrder(m_folder, m_download);
    setTabOrder(m_download, m_ok);
    // With a fixed-size constraint the window follows its contents, e.g. growing when the "Co
    // nowego" box appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(520);
    // Each button is enabled by the step that makes it usable; OK is enabled in settle().
    for (QPushButton* b : { m_ok, m_download, m_run, m_folder })
        b->setEnabled(false);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_download, &QPushButton::clicked, this, &UpdateWindow::downloadClicked);
    connect(m_run, &QPushButton::clicked, this, &UpdateWindow::runClicked);
    connect(m_folder, &QPushButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_archiveFolder)); });
    connect(m_http, &HttpDownload::receiving, this, [this] {
        // The "downloading information" status appears only once the information reply starts
        // arriving; archive progress goes to the progress label instead.
        if (!m_fetchingArchive)
            setStatus(update::texts::downloadingInformation());
    });
    connect(m_http, &HttpDownload::progress, this, [this](qint64 received, qint64 total) {
        if (m_fetchingArchive)
            m_progress->setText(update::texts::progress(received, total));
    });
    connect(m_http, &HttpDownload::finished, this, [this](const HttpReply& reply) {
        if (m_fetchingArchive)
            archiveArrived(reply);
        else
            informationArrived(reply);
    });
}

void UpdateWindow::setStatus(const QString& text, Colour colour)
{
    // Indexed by Colour, so this array must keep the enum's order Black, Red, Blue.
    static const char* colours[] = { "black", "red", "blue" };
    m_status->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QLatin1String(colours[int(colour)])));
    m_status->setText(text);
}

void UpdateWindow::settle()
{
    m_animation->setRunning(false);
    m_ok->setEnabled(true);
    Q_EMIT settled();
}

void UpdateWindow::start()
{
    m_animation->setRunning(true);
    setStatus(update::texts::connecting());
    // Routes the coming reply to informationArrived().
    m_fetchingArchive = false;
    m_http->start(QUrl(update::informationAddress(update::baseAddress())));
}

void UpdateWindow::informationArrived(const HttpReply& reply)
{
    if (!reply.ok()) {
        setStatus(update::texts::connectionFailed(), Colour::Red);
        settle();
        return;
    }
    setStatus(update::texts::checking());
    m_info = update::parseInformation(reply.body);
    m_whatsNewText->setText(m_info.whatsNew);
    m_whatsNewBox->setVisible(!m_info.whatsNew.isEmpty());
    const std::optional<bool> newer = update::offersNewer(m_info, m_window.version());
    // An empty optional means the versions could not be compared, which is shown as a failure.
    if (!newer) {
        setStatus(update::texts::failed(), Colour::Red);
        settle();
        return;
    }
    // Both versions stay in sight under the verdict.
    m_progress->setText(update::texts::versions(m_info.version, m_window.version()));
    // A newer version without an archive address is reported as up to date and Download stays
    // disabled.
    if (*newer && !m_info.url.isEmpty()) {
        setStatus(update::texts::newerAvailable());
        m_download->setEnabled(true);
        m_download->setFocus();
    } else {
        setStatus(update::texts::upToDate());
    }
    settle();
}

void UpdateWindow::downloadClicked()
{
    setStatus(update::texts::initiating());
    FileDialogRequest request;
    request.mode = FileDialogMode::Directory;
    request.title = update::texts::folderTitle();
    const FileDialogResult r = dialogs().file(this, request);
    // On cancel, Download stays enabled, so another folder can be picked.
    if (!r.accepted || r.files.isEmpty()) {
        setStatus(update::texts::folderCancelled(), Colour::Blue);
        settle();
        return;
    }
    const QString folder = r.files.first();
    if (!QFileInfo(folder).isDir()) {
        setStatus(update::texts::badFolder(), Colour::Red);
        settle();
        return;
    }
    m_archiveFolder = folder;
    m_fetchingArchive = true;
    m_animation->setRunning(true);
    setStatus(update::texts::downloading());
    // With OK and Download disabled, the window cannot be closed and no second download can start
    // while this one runs.
    m_ok->setEnabled(false);
    m_download->setEnabled(false);
    HttpOptions options;
    // The reply is capped at kArchiveCap bytes because the whole archive is kept in memory for the
    // digest check.
    options.maxBytes = kArchiveCap;
    m_http->start(QUrl(m_info.url), options);
}

void UpdateWindow::archiveArrived(const HttpReply& reply)
{
    // Reset first, so a later reply is taken as version information again.
    m_fetchingArchive = false;
    if (!reply.ok()) {
        setStatus(update::texts::downloadFailed(), Colour::Red);
        m_progress->clear();
        settle();
        return;
    }
    const bool verified = update::matchesPublishedDigest(reply.body, m_info);
    // A published digest that does not match stops here; with no published digest the archive goes
    // on to be saved.
    if (!m_info.sha256.isEmpty() && !verified) {
        setStatus(update::texts::digestMismatch(), Colour::Red);
        m_progress->clear();
        settle();
        return;
    }
    const QString path = QDir(m_archiveFolder).filePath(update::archiveFileName(m_info.version));
    const SaveResult saved = saveFileAtomically(path, reply.body);
    if (!saved.ok) {
        setStatus(update::texts::saveFailed(saveErrorMessage(saved)), Colour::Red);
        m_progress->clear();
        settle();
        return;
    }
    m_archive = path;
    // An archive saved without a published digest leaves Run disabled, so only its folder can be
    // opened.
    setStatus(verified ? update::texts::downloadDone() : update::texts::noDigest(), Colour::Blue);
    m_progress->setText(update::texts::downloaded(QFileInfo(path).fileName(), reply.body.size()));
    m_run->setEnabled(verified);
    m_folder->setEnabled(true);
    settle();
}

void UpdateWindow::runClicked()
{
    // Checked again: the file may have changed on disk since it was written.
    QFile f(m_archive);
    // A file that cannot be opened also disables Run.
    if (!f.open(QIODevice::ReadOnly) || !update::matchesPublishedDigest(f.readAll(), m_info)) {
        m_run->setEnabled(false);
        setStatus(update::texts::digestMismatch(), Colour::Red);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_archive));
}

void UpdateWindow::reject()
{
    // Escape is ignored while a step is still running.
    if (m_ok->isEnabled())
        QDialog::reject();
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    // Closing is refused until OK is enabled.
    if (!m_ok->isEnabled()) {
        event->ignore();
        return;
    }
    m_animation->setRunning(false);
    QDialog::closeEvent(event);
}

} // namespace kalmo
