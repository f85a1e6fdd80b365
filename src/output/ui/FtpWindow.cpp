/*
 * A per-main-window upload dialog that shows the FTP account, lets the user pick a file and sends
 * it through a BackgroundTransfer worker. FtpWindow::of finds or creates the window, open() fills
 * it from an FtpAccount and disables the main window, and upload() starts the worker. The worker's
 * connected, progress and finished signals then drive the status bar, the progress bar and the
 * buttons. closeEvent aborts any running transfer and re-enables the main window. m_sending and
 * m_start are shared by upload() and progress(), so the speed is measured from the first sent
 * bytes rather than from the connection attempt.
 */
#include "output/ui/FtpWindow.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "settings/Catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace kalmo
{

// Created without a Qt parent, so it is a top-level window that of() can find among
// QApplication::topLevelWidgets().
FtpWindow::FtpWindow(MainWindow& window)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_SendToFTP"));
    setWindowTitle(QStringLiteral("FTP - szczegóły połączenia ..."));
    keepUntilDestroyed(this, &window);

    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("FtpServerEdit"));
    // Host and user are read-only because they come from the account given to open(). Only the
    // file can be edited.
    m_server->setReadOnly(true);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("UserIDEdit"));
    m_user->setReadOnly(true);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("f_ZalacznikDir"));
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setAccessibleName(QStringLiteral("Wybierz plik"));
    m_closeWhenDone = new QCheckBox(QStringLiteral("&Zamknij to okno po zakończeniu wysyłania pliku"), this);
    m_closeWhenDone->setObjectName(QStringLiteral("cb_FTP_CloseWindow"));
    m_autoSend = new QCheckBox(QStringLiteral("Wy&syłaj plik automatycznie po pojawieniu się tego okna"), this);
    m_autoSend->setObjectName(QStringLiteral("cb_FTP_AutoSend"));
    // Shown but disabled: it only reflects Options.FTPAutoSend as read in open().
    m_autoSend->setEnabled(false);
    m_connect = new QPushButton(QStringLiteral("&Wyślij"), this);
    m_connect->setObjectName(QStringLiteral("ConnectButton"));
    m_abort = new QPushButton(QStringLiteral("&Przerwij"), this);
    m_abort->setObjectName(QStringLiteral("AbortButton"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(m_statusBar);
    m_statusBar->addWidget(m_status, 1);

    auto* grid = new QGridLayout(this);
    const auto addLabel = [&](const QString& text, QWidget* buddy, int row) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    addLabel(QStringLiteral("Nazwa hosta:"), m_server, 0);
    grid->addWidget(m_server, 0, 1, 1, 2);
    addLabel(QStringLiteral("Użytkownik:"), m_user, 1);
    grid->addWidget(m_user, 1, 1, 1, 2);
    addLabel(QStringLiteral("Pli&k:"), m_file, 2);
    grid->addWidget(m_file, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->addWidget(m_closeWhenDone, 3, 0, 1, 3);
    grid->addWidget(m_autoSend, 4, 0, 1, 3);
    grid->addWidget(m_progress, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_abort);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->addWidget(m_statusBar, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Larger where the font needs it: no control cut off.
    setFixedSize(QSize(480, 250).expandedTo(sizeHint()));

    m_transfer = new BackgroundTransfer(this);
    connect(m_transfer, &BackgroundTransfer::progress, this, &FtpWindow::progress);
    connect(m_transfer, &BackgroundTransfer::finished, this, &FtpWindow::finished);
    // The connected message is skipped once bytes are flowing, so a late signal cannot overwrite
    // the speed shown by progress().
    connect(m_transfer, &BackgroundTransfer::connected, this, [this] {
        if (!m_sending)
            setStatus(QStringLiteral("Połączono z serwerem FTP, rozpoczynam wysyłanie danych ..."));
    });
    connect(m_connect, &QPushButton::clicked, this, &FtpWindow::upload);
    connect(m_abort, &QPushButton::clicked, this, &FtpWindow::requestAbort);
    // A click is stored at once, and open() reads the setting back each time the window is shown.
    connect(m_closeWhenDone, &QCheckBox::clicked, this,
        [](bool on) { Settings::setBoolean(QStringLiteral("Options.FTPCloseWindow"), on); });
    connect(m_browse, &QToolButton::clicked, this, [this] {
        FileDialogRequest request;
        request.directory = QFileInfo(m_file->text()).absolutePath();
        const FileDialogResult chosen = dialogs().file(this, request);
        if (chosen.accepted && !chosen.files.isEmpty())
            m_file->setText(chosen.files.first());
    });
}

FtpWindow& FtpWindow::of(MainWindow& window)
{
    // One window per main window: an existing one whose m_window is this main window is reused,
    // otherwise a new one is made.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ftp = qobject_cast<FtpWindow*>(w); ftp && &ftp->m_window == &window)
            return *ftp;
    return *new FtpWindow(window);
}

void FtpWindow::open(const FtpAccount& account, const QString& documentPath)
{
    if (isUploading())
        requestAbort();
    m_account = account;
    resetButtons();
    m_server->setText(account.host);
    m_user->setText(account.user);
    m_progress->reset();
    m_progress->hide();
    m_success = false;
    m_closeWhenDone->setChecked(Settings::boolean(QStringLiteral("Options.FTPCloseWindow")));
    m_autoSend->setChecked(Settings::boolean(QStringLiteral("Options.FTPAutoSend")));
    // The field is filled only when the document path is an existing file. An unsaved document
    // leaves it empty for the "..." button.
    m_file->setText(QFileInfo(documentPath).isFile() ? documentPath : QString());
    setStatus(QStringLiteral("Kliknij na Wyślij aby rozpocząć wysyłanie pliku"));
    // closeEvent is the only place in this file that enables the main window again.
    m_window.setEnabled(false);
    setEnabled(true);
    // Centring example: a main window at (100,100) sized 800x600 has centre (499,399). This
    // 480x250 window's rect centre is (239,124), so it moves to (260,275).
    if (m_window.isVisible())
        move(m_window.geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    m_connect->setFocus();
}

bool FtpWindow::isUploading() const
{
    return m_transfer->isRunning();
}

QString FtpWindow::statusText() const
{
    return m_status->text();
}

void FtpWindow::setStatus(const QString& text)
{
    m_status->setText(text);
}

void FtpWindow::resetButtons()
{
    m_connect->setText(QStringLiteral("&Wyślij"));
    m_connect->setEnabled(true);
    m_connect->setDefault(true);
    m_abort->setEnabled(false);
    m_abort->setDefault(false);
}

void FtpWindow::upload()
{
    // A second start while running does nothing. The button then reads "&Rozłącz" but stays
    // disabled until finished().
    if (isUploading())
        return;
    m_connect->setEnabled(false);
    setStatus(QStringLiteral("Trwa łączenie proszę czekać ..."));
    const QString path = m_file->text();
    // Only the name on the server is lowered: the local path names the file that is sent.
    const QString remote = ftpRemoteName(path, Settings::boolean(QStringLiteral("Options.FTPLowerCase")));
    m_connect->setText(QStringLiteral("&Rozłącz"));
    m_abort->setEnabled(true);
    m_abort->setDefault(true);
    m_success = false;
    m_sending = false;
    // This start time covers the connection attempt. progress() resets it when the first bytes go
    // out.
    m_start = QDateTime::currentDateTime();
    // The job runs on the worker, so it captures copies of the account, both paths and the
    // transfer pointer rather than using the window's members. notifyConnected is handed to
    // uploadFile as its connected callback.
    const FtpAccount account = m_account;
    BackgroundTransfer* transfer = m_transfer;
    m_transfer->start([account, path, remote, transfer](const ProgressFunction& report, const std::atomic_bool& abort) {
        return uploadFile(account, path, remote, report, abort, [transfer] { transfer->notifyConnected(); });
    });
}

void FtpWindow::requestAbort()
{
    if (isUploading())
        m_transfer->abort();
}

void FtpWindow::progress(qint64 done, qint64 total)
{
    // Reports of zero bytes before sending starts are ignored, so the connecting text stays until
    // data really moves.
    if (done <= 0 && !m_sending)
        return;
    if (!m_sending) {
        m_sending = true;
        m_start = QDateTime::currentDateTime();
        setStatus(QStringLiteral("Trwa wysyłanie danych proszę czekać ..."));
        m_progress->show();
    }
    // The bar counts kilobytes: an int holds no more than 2 GB of bytes.
    m_progress->setMaximum(static_cast<int>(qMax<qint64>(total, done) / 1024 + 1));
    // Example: done 5000 and total 10000 give a maximum of 10000/1024+1 = 10 and a value of 4. The
    // +1 keeps the maximum above zero for files under 1 KB.
    m_progress->setValue(static_cast<int>(done / 1024));
    // The speed is kilobytes over seconds since the first bytes. The seconds > 0 guard avoids
    // dividing by zero on the first report. For example, 2048 bytes after 0.5 s shows 4.00 with
    // the locale's decimal sign and no grouping.
    const double seconds = m_start.msecsTo(QDateTime::currentDateTime()) / 1000.0;
    if (seconds > 0) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        setStatus(QStringLiteral("Prędkość wysyłania ") + locale.toString(done / 1024.0 / seconds, 'f', 2)
            + QStringLiteral(" KB/s"));
    }
}

void FtpWindow::finished(const TransferResult& result)
{
    resetButtons();
    // resetButtons sets "&Wyślij", and this line then replaces it with the text without the
    // ampersand.
    m_connect->setText(QStringLiteral("Wyślij"));
    m_progress->reset();
    m_progress->hide();
    // The cases are checked in order: success, abort, failure to connect, then any other error.
    // Every case except success shows a message box.
    m_success = result.ok;
    if (result.ok) {
        setStatus(QStringLiteral("Dane wysłane - trwa rozłączanie"));
    } else if (result.aborted) {
        setStatus(QStringLiteral("Wysyłanie przerwane - trwa rozłączanie"));
        dialogs().error(this, QStringLiteral("WYSYŁANIE ZOSTAŁO PRZERWANE !!!"));
    } else if (result.failedToConnect()) {
        setStatus(QStringLiteral("Rozłączony !!!"));
        dialogs().information(this,
            QStringLiteral("Nie mogę połączyć się z serwerem ") + m_account.host
                + QStringLiteral(". Sprawdź poprawność podanych danych.") + QStringLiteral("\r\r") + result.error);
    } else {
        setStatus(QStringLiteral("Rozłączony !!!"));
        dialogs().error(this,
            QStringLiteral("Wysyłanie pliku na serwer ") + m_account.host + QStringLiteral(" nie powiodło się !!!")
                + QStringLiteral("\r\r") + result.error);
    }
    // Emitted after any message box returns. The window then closes itself only on success, with
    // the checkbox on and the window visible.
    Q_EMIT uploadFinished(result.ok);
    if (result.ok && m_closeWhenDone->isChecked() && isVisible())
        close();
}

void FtpWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through close(), so closeEvent still aborts the transfer and re-enables the main
    // window.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void FtpWindow::closeEvent(QCloseEvent* event)
{
    // Any running transfer is asked to stop first. The success notice appears only when the
    // checkbox is on and the last transfer succeeded, so a manual close after success with the box
    // unchecked shows nothing.
    requestAbort();
    if (m_closeWhenDone->isChecked() && m_success)
        dialogs().information(this,
            QStringLiteral("Wysyłanie pliku na serwer ") + m_account.host
                + QStringLiteral(" zakończyło się pomyślnie."));
    m_window.setEnabled(true);
    m_window.activateWindow();
    event->accept();
}

} // namespace kalmo
