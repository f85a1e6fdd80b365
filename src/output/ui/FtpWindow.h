#pragma once
// The upload window (Tf_SendToFTP, "FTP - szczegóły połączenia ..."): shown without blocking the
// program but with the main window disabled until it closes. The upload runs on a worker thread
// (FtpUpload); "&Przerwij" sets its abort flag, and the window reports what really happened.

#include "output/FtpUpload.h"

#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace kalmo
{

class BackgroundTransfer;
class MainWindow;

class FtpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FtpWindow(MainWindow& window);

    /// The window of a main window, made on first use.
    static FtpWindow& of(MainWindow& window);

    /// Shows the window for `account` with the document's file, disabling the main window.
    void open(const FtpAccount& account, const QString& documentPath);

    /// "&Wyślij" and "&Przerwij".
    void upload();
    void requestAbort();

    bool isUploading() const;
    bool lastSucceeded() const { return m_success; }
    QString statusText() const;

    QLineEdit* fileField() const { return m_file; }
    QCheckBox* closeWhenDone() const { return m_closeWhenDone; }

Q_SIGNALS:
    /// An upload ended (after its message box, before the window closes itself).
    void uploadFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setStatus(const QString& text);
    void progress(qint64 done, qint64 total);
    void finished(const TransferResult& result);
    void resetButtons();

    MainWindow& m_window;
    FtpAccount m_account;
    QLineEdit* m_server;
    QLineEdit* m_user;
    QLineEdit* m_file;
    QToolButton* m_browse;
    QCheckBox* m_closeWhenDone;
    QCheckBox* m_autoSend;
    QPushButton* m_connect;
    QPushButton* m_abort;
    QProgressBar* m_progress;
    QStatusBar* m_statusBar;
    QLabel* m_status;
    BackgroundTransfer* m_transfer;
    QDateTime m_start;
    bool m_success = false;
    bool m_sending = false;
};

} // namespace kalmo
