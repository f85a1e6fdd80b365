/*
 * Tests the search-service table. prepareText turns the searched text into a form chosen by a mode
 * number and a space flag, and address places it into a service's URL template. Modes 0 and 1
 * percent-encode Polish letters, 2 strips their marks, 3 keeps them, and modes outside 0 to 3 give
 * empty text. In the shown cases, characters that could add parameters, fragments or path parts
 * are encoded in modes 1 to 3. The table is also checked for unique upper-case keys and names, its
 * size, and addresses that stay on each service's host.
 */
#include "output/WebSearch.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::websearch;

TEST(WebSearch, PreparesPolishLettersInEveryMode)
{
    const struct {
        QString text;
        int mode;
        bool plus;
        QString prepared;
    } cases[] = {
        { "Łódź", 1, true, "%C5%82%C3%B3d%C5%BA" },
        { "Łódź", 0, true, "%C5%82%C3%B3d%C5%BA" },
        { "Łódź", 2, true, "Lodz" },
        { "Łódź", 3, true, "Łódź" },
        { "Łódź", 4, true, "" },
        { "Łódź", -1, true, "" },
        { "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", 2, false, "acelnoszz ACELNOSZZ" },
        { "ĄĆĘ", 1, false, "%C4%85%C4%87%C4%99" },
        { "ala ma kota", 1, true, "ala+ma+kota" },
        { "ala ma kota", 1, false, "ala ma kota" },
        { "", 1, true, "" },
        { "café", 1, true, "café" },
        // The searched text cannot add parameters, a fragment or path parts to the address.
        { "C++ & C#", 1, true, "C%2B%2B+%26+C%23" },
        { "a=1?b/c;d\\e", 3, false, "a%3D1%3Fb%2Fc%3Bd%5Ce" },
        { "100% %C5", 2, true, "100%25+%25C5" },
        { "dwie\r\nlinie\t!", 1, true, "dwie%0D%0Alinie%09!" },
        { "\"cytat\" <b>", 1, false, "\"cytat\" <b>" },
    };
    // With plus set, spaces become '+'; without it they stay spaces. Only Polish letters are
    // encoded, so the é in café passes through unchanged. An existing "%C5" is encoded again as
    // "%25C5".
    for (const auto& c : cases)
        EXPECT_EQ(prepareText(c.text, c.mode, c.plus), c.prepared)
            << c.text.toStdString() << " mode " << c.mode << " plus " << c.plus;
}

TEST(WebSearch, BuildsEveryServiceAddress)
{
    const struct {
        const char* key;
        const char* address;
    } cases[] = {
        { "GOOGLE", "https://www.google.pl/search?hl=pl&q=%C5%82%C3%B3d%C5%BA&btnG=Szukaj&lr=lang_pl" },
        { "google", "https://www.google.pl/search?hl=pl&q=%C5%82%C3%B3d%C5%BA&btnG=Szukaj&lr=lang_pl" },
        { "MEGAD", "https://www.megadownload.pl/szukaj/%C5%82%C3%B3d%C5%BA/all.html" },
        { "SSIMP", "https://www.miejski.pl/slowo-%C5%82%C3%B3d%C5%BA" },
        { "WIKI", "https://pl.wikipedia.org/wiki/Specjalna:Search?search=%C5%82%C3%B3d%C5%BA" },
        { "MP3.TELEDYSKI",
            "https://mp3.teledyski.info/index.html?text=+%22%C5%82%C3%B3d%C5%BA%22&strona=1&file="
            "global&name=eplik&dalej=Szukaj" },
        { "E-BAY",
            "https://search.ebay.pl/search/search.dll?cgiurl=http%3A%2F%2Fcgi.ebay.pl%2Fws%2F&fkr=1&from=R8&"
            "satitle=%C5%82%C3%B3d%C5%BA&category0=" },
        { "ZUMI", "https://www.zumi.pl/namapie.html?qt=%C5%82%C3%B3d%C5%BA&loc=&Submit=Szukaj&cId=&sId=&x=0&y=0" },
    };
    // Every address is built from the same prepared text, so each expected URL differs only by the
    // service's template.
    const QString t = prepareText(QStringLiteral("Łódź"), 1, true);
    for (const auto& c : cases) {
        // Lookup ignores case, as the lower-case google key finds the same service.
        const Service* s = findService(QString::fromLatin1(c.key));
        ASSERT_NE(s, nullptr) << c.key;
        EXPECT_EQ(address(*s, t), QString::fromLatin1(c.address)) << c.key;
    }
    EXPECT_EQ(findService(QStringLiteral("BING")), nullptr);
    // Empty text leaves the query value empty while the rest of the template stays.
    EXPECT_EQ(
        address(*findService(QStringLiteral("ONET")), {}), QStringLiteral("https://szukaj.onet.pl/query.html?qt="));
}

TEST(WebSearch, TableHoldsEachServiceOnce)
{
    QSet<QString> keys, items;
    for (const Service& s : services()) {
        keys << QString::fromLatin1(s.key);
        items << QString::fromLatin1(s.itemName);
        EXPECT_EQ(QString::fromLatin1(s.key), QString::fromLatin1(s.key).toUpper());
        // Every address is a valid URL whose host is the service's, whatever the text.
        const QUrl url(address(s, prepareText(QStringLiteral("a&b #c"), 1, true)), QUrl::StrictMode);
        // Strict parsing fails on any character the prepared text left unencoded. The host check
        // shows the text cannot move the address to another server.
        EXPECT_TRUE(url.isValid()) << s.key;
        EXPECT_EQ(url.host(), QString::fromLatin1(s.host)) << s.key;
        EXPECT_TRUE(url.fragment().isEmpty()) << s.key;
    }
    // Each set is as large as the table only if no key or item name repeats.
    EXPECT_EQ(keys.size(), int(services().size()));
    EXPECT_EQ(items.size(), int(services().size()));
    EXPECT_EQ(services().size(), 27u);
    // The text tries to add a second lr parameter. Decoding q must return it whole, and lr must
    // keep the template's value.
    const QUrl google(address(*findService(QStringLiteral("GOOGLE")), prepareText(QStringLiteral("a&lr=x"), 1, true)));
    EXPECT_EQ(QUrlQuery(google).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a&lr=x"));
    EXPECT_EQ(QUrlQuery(google).queryItemValue(QStringLiteral("lr")), QStringLiteral("lang_pl"));
}
