#pragma once
// "Otwórz ze strony WWW": which typed addresses are taken, the address that is fetched, and the
// texts the window shows while it fetches. The window's flow is in ui/WebPageCommands.cpp.

#include <QString>
#include <QUrl>
#include <optional>

namespace kalmo::webpage
{

/// The address to fetch for what the user typed, or nullopt when it is refused. Taken: text that
/// holds "http://", "https://" or "www", and a "."; without a scheme "http://" goes in front; an
/// address that names no path gets "/". Any other scheme ("ftp://", "file://") is refused.
std::optional<QUrl> pageAddress(const QString& typed);

/// The document's name after loading: "(źródło strony " + address + ")".
QString sourceName(const QString& address);

QString connectingCaption(const QString& title);
QString receivingCaption(const QString& title);

QString notConnectedMessage();
QString unsavedQuestion(const QString& fileName);
QString badAddressMessage();
QString downloadFailedMessage();
/// The error for a page over the size cap (the cap in megabytes).
QString tooLargeMessage(qint64 megabytes);

} // namespace kalmo::webpage
