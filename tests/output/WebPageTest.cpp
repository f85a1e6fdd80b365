#include "output/WebPage.h"

#include <gtest/gtest.h>

namespace kalmo
{
namespace
{

TEST(WebPageAddress, TypedAddressesAreTakenOrRefused)
{
    const struct {
        const char* typed;
        const char* fetched; // nullptr: refused
    } cases[] = {
        { "www.kalmo.pl", "http://www.kalmo.pl/" },
        { "  www.kalmo.pl  ", "http://www.kalmo.pl/" },
        { "http://kalmo.pl", "http://kalmo.pl/" },
        { "HTTP://Kalmo.pl/Index.html", "http://kalmo.pl/Index.html" },
        { "https://x.pl", "https://x.pl/" },
        { "https://x.pl/a/b.html?q=1", "https://x.pl/a/b.html?q=1" },
        { "www.x.pl/strona.html", "http://www.x.pl/strona.html" }, // a file name keeps its name
        { "http://127.0.0.1:8000/page.html", "http://127.0.0.1:8000/page.html" },
        { "kalmo.pl", nullptr }, // neither "http://" nor "www"
        { "www", nullptr }, // no dot
        { "http://localhost", nullptr },
        { "ftp://www.kalmo.pl", nullptr },
        { "file:///www.etc/passwd", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto url = webpage::pageAddress(QString::fromLatin1(c.typed));
        if (!c.fetched) {
            EXPECT_FALSE(url.has_value());
            continue;
        }
        ASSERT_TRUE(url.has_value());
        // The full string is compared, so the added trailing slash, the kept query and the kept
        // port are all checked.
        EXPECT_EQ(url->toString(), QString::fromLatin1(c.fetched));
    }
}

TEST(WebPageAddress, CaptionsAndNameCarryTheAddress)
{
    EXPECT_EQ(webpage::sourceName(QStringLiteral("http://x.pl/")), QStringLiteral("(źródło strony http://x.pl/)"));
    EXPECT_EQ(webpage::connectingCaption(QStringLiteral("Kalmo 2.0")),
        QStringLiteral("Kalmo 2.0 - trwa łączenie z witryną, proszę czekać ..."));
    EXPECT_EQ(webpage::receivingCaption(QStringLiteral("Kalmo 2.0")),
        QStringLiteral("Kalmo 2.0 - trwa pobieranie danych, proszę czekać ..."));
}

} // namespace
} // namespace kalmo
