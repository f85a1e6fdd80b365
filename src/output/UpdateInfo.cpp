/*
 * Holds the maker's fixed addresses, the update server's information file and the status texts of
 * the update window. baseAddress gives the setting, and informationAddress appends the file name.
 * parseInformation reads the downloaded bytes into Information, and offersNewer compares its
 * version with the running one. matchesPublishedDigest checks a downloaded archive against the
 * published SHA-256. The functions keep no state between calls.
 */
#include "output/UpdateInfo.h"

#include "core/Cp1250.h"
#include "core/LibraryIni.h"
#include "documents/DocumentRules.h"
#include "output/VersionCompare.h"
#include "settings/Catalogue.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace kalmo::update
{

QString Maker::webSite()
{
    return QStringLiteral("https://www.brendwick.pl/");
}
QString Maker::productPage()
{
    return makerAddress();
}
QString Maker::feedbackAddress()
{
    return QStringLiteral("kalmo@brendwick.pl");
}
QString Maker::officeAddress()
{
    return QStringLiteral("biuro@brendwick.pl");
}
QString Maker::callto()
{
    return QStringLiteral("callto:brendwick");
}
QString Maker::gg()
{
    return QStringLiteral("gg:1997");
}
QString Maker::profilePage()
{
    return QStringLiteral("https://www.brendwick.pl/profil/");
}
QString Maker::donationPage()
{
    return QStringLiteral("https://www.brendwick.pl/wsparcie/");
}

QString baseAddress()
{
    return Settings::text(QStringLiteral("Options.UpdateURL"));
}

QString informationAddress(const QString& base)
{
    // Trailing slashes are stripped so the join has exactly one. For example, "a/b//" becomes
    // "a/b/version.ini".
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + QStringLiteral("/version.ini");
}

Information parseInformation(const QByteArray& bytes)
{
    // The library reader takes Windows-1250; a file in UTF-8 whose letters the code page holds is
    // turned into that form first, so both spellings of the file read the same.
    QByteArray input = bytes;
    // A leading UTF-8 byte order mark is dropped before the encoding test.
    if (input.startsWith("\xEF\xBB\xBF"))
        input.remove(0, 3);
    const QString asUtf8 = QString::fromUtf8(input);
    // Only valid UTF-8 survives the round trip unchanged; invalid bytes turn into replacement
    // characters and differ. Plain ASCII also passes and re-encodes to the same bytes. When the
    // text has letters outside Windows-1250, `encode` fails and the bytes are read as they are.
    if (asUtf8.toUtf8() == input)
        if (const auto cp = Cp1250::encode(asUtf8))
            input = *cp;
    const LibraryIni ini = LibraryIni::fromBytes(input);
    // A missing key gives an empty string. Every value is trimmed.
    const auto get = [&ini](const char* section, const char* name) {
        return ini.value(QString::fromLatin1(section), QString::fromLatin1(name), QString()).trimmed();
    };
    Information info;
    info.homePage = get("dane", "BrendwickHomePage");
    info.noticeTarget = get("dane", "CV_File");
    info.version = get("Kalmo", "version");
    info.url = get("Kalmo", "url");
    info.whatsNew = get("Kalmo", "new");
    // The digest is lower-cased, then kept only when it is exactly 64 hex digits. Otherwise sha256
    // stays empty and matchesPublishedDigest returns false.
    const QString digest = get("Kalmo", "sha256").toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (hex.match(digest).hasMatch())
        info.sha256 = digest;
    return info;
}

std::optional<bool> offersNewer(const Information& info, const QString& running)
{
    // The running version goes first: isNewer asks whether the second argument is newer than the
    // first.
    return version::isNewer(running, info.version);
}

QString archiveFileName(const QString& version)
{
    return QStringLiteral("KalmoNotePadv.") + version + QStringLiteral(".rar");
}

bool matchesPublishedDigest(const QByteArray& bytes, const Information& info)
{
    if (info.sha256.isEmpty())
        return false;
    // The hash is compared as lower-case hex, the same form parseInformation stores.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) == info.sha256;
}

namespace texts
{
QString connecting()
{
    return QStringLiteral("Trwa łączenie z Internetem ...");
}
QString downloadingInformation()
{
    return QStringLiteral("Trwa pobieranie danych o aktualizacji ...");
}
QString connectionFailed()
{
    return QStringLiteral("Nie można połączyć się z intenrnetem lub server z aktualizacjami nie działa poprawnie ...");
}
QString checking()
{
    return QStringLiteral("Sprawdzanie, czy jest nowa wersja programu");
}
QString failed()
{
    return QStringLiteral("Aktualizacja oprogramowania nie powiodła się, sprawdź na %1 ...").arg(Maker::webSite());
}
QString versions(const QString& offered, const QString& running)
{
    return QStringLiteral("Dostępna jest wersja: %1 - Twoja wersja: %2").arg(offered, running);
}
QString newerAvailable()
{
    return QStringLiteral("Dostępna jest nowa wersja prgramu, kliknij na Pobierz aby pobrać ...");
}
QString upToDate()
{
    return QStringLiteral("Masz już najnowszego Kalmo'a, życzę miłej pracy z programem ...");
}
QString initiating()
{
    return QStringLiteral("Trwa inicjowanie pobierania ...");
}
QString folderTitle()
{
    return QStringLiteral("Wskaż folder do którego mam pobrać plik");
}
QString folderCancelled()
{
    return QStringLiteral("Dostępna jest nowa wersja programu ale wolisz pozostać przy starej ...");
}
QString badFolder()
{
    return QStringLiteral("Podano nieprawidłowy folder lub wskazany folder nie istneije !!!");
}
QString downloading()
{
    return QStringLiteral("Trwa pobieranie pliku, proszę czekać ...");
}
QString progress(qint64 received, qint64 total)
{
    // An unknown or zero total shows 0%. For example, 512 of 2048 bytes gives 25.00.
    const double percent = total > 0 ? double(received) / double(total) * 100.0 : 0.0;
    return QStringLiteral(" Trwa pobieranie, wykonano %1%").arg(percent, 0, 'f', 2);
}
QString downloadFailed()
{
    return QStringLiteral("Nie udało się pobrać pliku, sprawdź na %1 ...").arg(Maker::webSite());
}
QString downloadDone()
{
    return QStringLiteral("Pobieranie pliku zakończone sukcesem !!!");
}
QString downloaded(const QString& fileName, qint64 size)
{
    return QStringLiteral("Pobrano plik:  %1  o rozmiarze:  %2bajtów").arg(fileName).arg(size);
}
QString digestMismatch()
{
    return QStringLiteral("Pobrany plik nie zgadza się z sumą kontrolną SHA-256 opublikowaną na serwerze, nie "
                          "został zapisany ...");
}
QString noDigest()
{
    return QStringLiteral("Serwer nie opublikował sumy kontrolnej SHA-256 pliku, więc program go nie uruchomi ...");
}
QString saveFailed(const QString& reason)
{
    return QStringLiteral("Nie udało się zapisać pobranego pliku: %1").arg(reason);
}
} // namespace texts

} // namespace kalmo::update
