/*
 * Checks the search history helpers, which read a stored CR LF–joined string into a list, put a
 * newly used entry at the top and write the list back capped at ten, along with the
 * confirm-replace question text and where its box is placed relative to the matched line.
 */
#include "textops/SearchSettings.h"

#include <gtest/gtest.h>

using namespace kalmo;

namespace {

TEST(SearchHistory, RecentFirstCaseInsensitiveAndTenKept)
{
    QStringList list = SearchHistory::entries(QStringLiteral("alfa\r\nBeta\r\ngamma"));
    // "BETA" replaces its case-insensitive duplicate "Beta" and moves to the top in the case
    // typed; an empty entry is ignored.
    SearchHistory::remember(list, QStringLiteral("BETA"));
    EXPECT_EQ(list, (QStringList{QStringLiteral("BETA"), QStringLiteral("alfa"), QStringLiteral("gamma")}));
    SearchHistory::remember(list, QString());
    EXPECT_EQ(list.size(), 3);

    // Three entries plus twelve new ones give 15; store keeps the ten newest, "t11" first.
    for (int i = 0; i < 12; ++i)
        SearchHistory::remember(list, QStringLiteral("t%1").arg(i));
    EXPECT_EQ(list.size(), 15);  // the drop-down itself may grow during a run ...
    const QString stored = SearchHistory::store(list);
    const QStringList back = SearchHistory::entries(stored);
    ASSERT_EQ(back.size(), 10);  // ... but only ten entries reach the next dialog
    EXPECT_EQ(back.first(), QStringLiteral("t11"));
    EXPECT_FALSE(stored.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(SearchHistory::entries(QString()).isEmpty());
}

TEST(ConfirmReplace, TextShowsWhatWasTyped)
{
    EXPECT_EQ(confirmReplaceText(QStringLiteral("a(%2)+"), QStringLiteral("$1")),
              QStringLiteral("Zastąpić \"a(%2)+\" na \"$1\" ?"));
}

// The box goes 4 pixels below the line unless the line ends past two thirds of the window height
// (y 450 here), then 4 pixels above it; x is clamped to the right edge, and a window narrower than
// the box centres it: 100 + (300 - 378) / 2 = 61.
TEST(ConfirmReplace, BoxPlacement)
{
    const QSize box(378, 98);
    const QRect window(100, 50, 800, 600);  // right edge 900, two thirds of the height = 400
    const struct {
        const char* name;
        QRect window;
        int x, lineTop, lineBottom;
        QPoint expected;
    } cases[] = {
        {"below the line in the upper part", window, 200, 100, 116, {200, 120}},
        {"above the line in the lower third", window, 200, 500, 516, {200, 500 - 98 - 4}},
        {"line ending exactly at two thirds stays below", window, 200, 434, 450, {200, 454}},
        {"kept inside the right edge", window, 700, 100, 116, {900 - 378, 120}},
        {"centred over a narrow window", QRect(100, 50, 300, 600), 150, 100, 116, {100 - 39, 120}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confirmBoxPosition(c.window, c.x, c.lineTop, c.lineBottom, box), c.expected) << c.name;
}

}  // namespace
