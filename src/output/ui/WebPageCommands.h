#pragma once
// "Otwórz ze strony WWW" (`OtwrzzestronyWWW1`): asks for an address, fetches the page on a worker
// thread while the caption tells how far it got, and opens its source as an unsaved document
// coloured as HTML. One opener lives as a child of the main window.

#include <QObject>
#include <QPointer>
#include <QString>

namespace kalmo
{

class MainWindow;
class HttpDownload;
struct HttpReply;

class WebPageOpener : public QObject
{
    Q_OBJECT
public:
    explicit WebPageOpener(MainWindow& window);

    /// The command's handler.
    void run();
    bool isFetching() const;
    /// The opener of a main window.
    static WebPageOpener* of(const QObject* window);

Q_SIGNALS:
    /// A fetch ended (loaded or not).
    void done(bool loaded);

private:
    void finish(const HttpReply& reply);

    MainWindow& m_window;
    HttpDownload* m_download;
    QString m_address;
    QString m_captionBefore;
    bool m_readOnlyBefore = false;
};

} // namespace kalmo
