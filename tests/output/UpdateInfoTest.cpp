#include "output/UpdateInfo.h"
#include "settings/Catalogue.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace kalmo::test
{
namespace
{

// Optional keys are appended only when an argument is given, so a case without a digest or notice
// has no such key at all. Lines end in CRLF and the result is encoded as UTF-8.
QByteArray ini(const QString& version, const QString& digest = {}, const QString& whatsNew = {})
{
    QString s = QStringLiteral(
        "[dane]\r\nBrendwickHomePage=https://strona.example/\r\nCV_File=https://strona.example/cv.pdf\r\n"
        "[Kalmo]\r\nversion=%1\r\nurl=http://127.0.0.1/k.rar\r\n")
                    .arg(version);
    if (!whatsNew.isEmpty())
        s += QStringLiteral("new=%1\r\n").arg(whatsNew);
    if (!digest.isEmpty())
        s += QStringLiteral("sha256=%1\r\n").arg(digest);
    return s.toUtf8();
}

TEST(UpdateInformation, OffersAreReadAndCompared)
{
    // Cutting three bytes past the first "2.1" leaves "version=2.1" as the last text. Forty bytes
    // end inside the home page line, before the [Kalmo] section starts.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<bool> newer;
    } cases[] = {
        { "newer", ini(QStringLiteral("2.1.0.0")), true },
        { "same", ini(QStringLiteral("2.0.0.0")), false },
        { "older", ini(QStringLiteral("1.9.9.9")), false },
        { "two parts", ini(QStringLiteral("2.1")), std::nullopt },
        { "truncated in the version",
            ini(QStringLiteral("2.1.0.0")).left(ini(QStringLiteral("2.1.0.0")).indexOf("2.1") + 3), std::nullopt },
        { "truncated before the section", ini(QStringLiteral("2.1.0.0")).left(40), std::nullopt },
        { "empty", QByteArray(), std::nullopt },
        { "not an ini file", QByteArray("<html>404</html>"), std::nullopt },
    };
    // A version that cannot be read gives nullopt rather than false. That covers two parts,
    // cut-off text, empty input and an HTML error page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const update::Information info = update::parseInformation(c.bytes);
        EXPECT_EQ(update::offersNewer(info, QStringLiteral("2.0.0.0")), c.newer);
    }
    const update::Information info
        = update::parseInformation(ini(QStringLiteral("2.1.0.0"), {}, QStringLiteral("Nowości: żółw")));
    EXPECT_EQ(info.homePage, QStringLiteral("https://strona.example/"));
    EXPECT_EQ(info.noticeTarget, QStringLiteral("https://strona.example/cv.pdf"));
    EXPECT_EQ(info.url, QStringLiteral("http://127.0.0.1/k.rar"));
    EXPECT_EQ(info.whatsNew, QStringLiteral("Nowości: żółw"));
    // The same text in Windows-1250 reads the same.
    const update::Information cp = update::parseInformation(QByteArray("[Kalmo]\r\nnew=Nowo\x9c"
                                                                       "ci\r\n"));
    EXPECT_EQ(cp.whatsNew, QStringLiteral("Nowości"));
}

TEST(UpdateInformation, OnlyAnArchiveWithThePublishedDigestIsTrusted)
{
    static const char bytes[] = "Rar!\x1a\x07\x00 archive bytes";
    // sizeof counts the terminating zero, so one byte is subtracted. The zero byte inside the
    // literal stays part of the archive.
    const QByteArray archive(bytes, sizeof bytes - 1);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(
        update::matchesPublishedDigest(archive, update::parseInformation(ini(QStringLiteral("2.1.0.0"), digest))));
    // Upper-case hex digits are accepted as the same digest.
    EXPECT_TRUE(update::matchesPublishedDigest(
        archive, update::parseInformation(ini(QStringLiteral("2.1.0.0"), digest.toUpper()))));
    const struct {
        const char* name;
        QString published;
        QByteArray bytes;
    } refused[] = {
        { "wrong digest", QString(64, QLatin1Char('0')), archive },
        { "changed archive", digest, archive + "x" },
        { "truncated archive", digest, archive.left(10) },
        { "no digest", QString(), archive },
        { "short digest", digest.left(63), archive },
    };
    // Any change to the bytes refuses the archive. So do a digest of the wrong length or a missing
    // digest, even when the bytes match.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(update::matchesPublishedDigest(
            c.bytes, update::parseInformation(ini(QStringLiteral("2.1.0.0"), c.published))));
    }
}

TEST(UpdateInformation, AddressesAndNames)
{
    freshSettings();
    // Fresh settings give a built-in base address starting with https. Setting Options.UpdateURL
    // then replaces it.
    EXPECT_TRUE(update::baseAddress().startsWith(QLatin1String("https://")));
    Settings::setText(QStringLiteral("Options.UpdateURL"), QStringLiteral("http://127.0.0.1:8000/kalmo/"));
    EXPECT_EQ(
        update::informationAddress(update::baseAddress()), QStringLiteral("http://127.0.0.1:8000/kalmo/version.ini"));
    EXPECT_EQ(update::archiveFileName(QStringLiteral("2.1.0.0")), QStringLiteral("KalmoNotePadv.2.1.0.0.rar"));
    // One of three is shown as a percentage with two decimals: 33.33.
    EXPECT_EQ(update::texts::progress(1, 3), QStringLiteral(" Trwa pobieranie, wykonano 33.33%"));
}

} // namespace
} // namespace kalmo::test
