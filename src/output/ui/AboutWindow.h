#pragma once
// The About window (`TF_About`, "O programie ..."): the version, the maker's links, and, once per
// run when the network is there, what the update server says (its web link, a notice, and the
// button to a newer version). Made on first use and kept for the run.

#include "output/UpdateInfo.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace kalmo
{

class HttpDownload;
class MainWindow;

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(MainWindow& window);

    /// Shows the window, fetching the information first when this run has not done it yet.
    void present();

    /// Opens a link; false when the system has nothing to open it with. The system's opener
    /// unless replaced.
    std::function<bool(const QUrl&)> openLink;

    /// The address a labelled link opens ("E-mail:", "Skype:", "GG:", "WWW:").
    QUrl linkTarget(const QString& label) const;
    /// Opens a link, with a message when nothing handles its scheme.
    void follow(const QUrl& url);

    QPushButton* newVersionButton() const { return m_newVersion; }
    QLabel* notice() const { return m_notice; }
    QLabel* webLink() const { return m_web; }
    bool fetched() const { return m_fetched; }

Q_SIGNALS:
    /// The update server's information was applied (or could not be had).
    void informationApplied();

private:
    void apply(const std::optional<update::Information>& info);
    QLabel* addLink(const QString& label, const QString& text, int row);

    MainWindow& m_window;
    HttpDownload* m_download;
    bool m_fetched = false;
    QUrl m_newVersionUrl;
    QUrl m_noticeTarget;
    QGridLayout* m_links = nullptr;
    QLabel* m_web = nullptr;
    QLabel* m_notice = nullptr;
    QTimer* m_blink = nullptr;
    QPushButton* m_newVersion = nullptr;
    QPushButton* m_help = nullptr;
};

/// The default link opener: false for a scheme without a handler on this desktop.
bool openWithSystem(const QUrl& url);

} // namespace kalmo
