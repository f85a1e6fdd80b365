#include "output/WebPage.h"

#include <QRegularExpression>

namespace kalmo::webpage
{

std::optional<QUrl> pageAddress(const QString& typed)
{
    const QString text = typed.trimmed();
    const QString lower = text.toLower();
    const bool http = lower.startsWith(QLatin1String("http://"));
    const bool https = lower.startsWith(QLatin1String("https://"));
    if (!(lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://"))
            || lower.contains(QLatin1String("www")))
        || !text.contains(QLatin1Char('.')))
        return std::nullopt;
    // A scheme of its own other than http(s) ("ftp://www.x.pl") is not ours to fetch.
    static const QRegularExpression otherScheme(QStringLiteral("^[a-z][a-z0-9+.-]*://"));
    if (!http && !https && otherScheme.match(lower).hasMatch())
        return std::nullopt;
    const QString withScheme = (http || https) ? text : QStringLiteral("http://") + text;
    QUrl url(withScheme, QUrl::TolerantMode);
    // Tolerant mode accepts common typing slips, but the result still needs a non-empty host
    // without spaces.
    if (!url.isValid() || url.host().isEmpty() || url.host().contains(QLatin1Char(' ')))
        return std::nullopt;
    // An empty path becomes "/", so a bare host asks for the site's root page.
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

QString sourceName(const QString& address)
{
    return QStringLiteral("(źródło strony %1)").arg(address);
}

QString connectingCaption(const QString& title)
{
    return title + QStringLiteral(" - trwa łączenie z witryną, proszę czekać ...");
}

QString receivingCaption(const QString& title)
{
    return title + QStringLiteral(" - trwa pobieranie danych, proszę czekać ...");
}

QString notConnectedMessage()
{
    return QStringLiteral("Nie jesteś połączony z internetem !!!");
}

QString unsavedQuestion(const QString& fileName)
{
    return QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego z seci "
                          "zapisać dokonane zmiany w pliku '%1' ???")
        .arg(fileName);
}

QString badAddressMessage()
{
    return QStringLiteral("Podano niepoprawny adres !!!");
}

QString downloadFailedMessage()
{
    return QStringLiteral("Podano niepoprawny adres lub strona o podanym adresie nie istnieje!!!");
}

QString tooLargeMessage(qint64 megabytes)
{
    return QStringLiteral("Strona jest większa niż %1 MB, nie została wczytana !!!").arg(megabytes);
}

} // namespace kalmo::webpage
