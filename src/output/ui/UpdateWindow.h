#pragma once
// The update window (`Tf_NewVersion`, "Aktualizacja ..."): reads version.ini from the update
// server, says whether a newer version exists, and downloads its archive into a folder the user
// picks. Both downloads run off the window's thread; the window cannot be closed until OK is
// enabled. The archive is only saved and offered to be opened when it matches the SHA-256 that
// version.ini publishes. Made for one use.

#include "output/UpdateInfo.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kalmo
{

class HttpDownload;
struct HttpReply;
class MainWindow;

/// The sliding picture on a coloured band, moved 3 pixels a tick while something runs.
class UpdateAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateAnimation(QWidget* parent);
    void setRunning(bool running);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_x = 0;
};

class UpdateWindow : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateWindow(MainWindow& window);

    /// Starts the check (called when the window is shown by the command).
    void start();

    QLabel* status() const { return m_status; }
    QLabel* progressLabel() const { return m_progress; }
    QGroupBox* whatsNew() const { return m_whatsNewBox; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* folderButton() const { return m_folder; }
    UpdateAnimation* animation() const { return m_animation; }
    /// The archive written by the last download; empty before.
    QString archivePath() const { return m_archive; }

    void reject() override;

Q_SIGNALS:
    /// The window reached a state where it waits for the user.
    void settled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Colour { Black, Red, Blue };
    void setStatus(const QString& text, Colour colour = Colour::Black);
    void informationArrived(const HttpReply& reply);
    void downloadClicked();
    void archiveArrived(const HttpReply& reply);
    void runClicked();
    void settle();

    MainWindow& m_window;
    HttpDownload* m_http;
    bool m_fetchingArchive = false;
    update::Information m_info;
    QString m_archive;
    QString m_archiveFolder;
    QLabel* m_status;
    QLabel* m_progress;
    QGroupBox* m_whatsNewBox;
    QLabel* m_whatsNewText;
    UpdateAnimation* m_animation;
    QPushButton* m_ok;
    QPushButton* m_download;
    QPushButton* m_run;
    QPushButton* m_folder;
};

} // namespace kalmo
