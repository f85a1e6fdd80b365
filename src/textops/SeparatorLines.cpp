/*
 * Builds separator lines by repeating a pattern, and builds once the fixed table of items for the
 * separator submenu. Each item's caption is a separator line of width 12 made from that item's own
 * pattern.
 */
#include "textops/SeparatorLines.h"

namespace kalmo {

QString separatorLine(const QString& pattern, int width)
{
    // An empty pattern counts as one character, so the division below never divides by zero.
    const int step = qMax(1, static_cast<int>(pattern.size()));
    // Rounds up: a pattern of 3 and a width of 10 give 4 copies, 12 characters, so a line can
    // overrun the width by up to step − 1.
    const int copies = width <= step ? 1 : (width + step - 1) / step;
    return pattern.repeated(copies);
}

const std::vector<SeparatorItem>& separatorItems()
{
    // Built on the first call only; later calls return the same vector.
    static const std::vector<SeparatorItem> items = [] {
        static const char16_t* const patterns[] = {
            u"«§»", u"«»«", u"»«»", u"«» ",  u"«»",   u"»««»", u"«¤»", u"«×»",  u"«",   u"»",    u"/\\/",
            u"\\/ ", u":",   u"|",   u"¤",    u"°",    u"˘",    u"˘'",  u"^",    u"~",   u"~~-",  u"˘°˘",
            u"°.",   u"°•.•", u"|°.°", u":-) ", u" \"-_-\"", u"±", u"—",   u"-",    u"…",   u".",    u"•",
        };
        std::vector<SeparatorItem> out;
        // Names run N10, N11 and on, in table order.
        int number = 10;
        for (const char16_t* p : patterns) {
            const QString pattern = QString::fromUtf16(p);
            // The caption shows the line's look in about a dozen characters.
            out.push_back({QStringLiteral("N%1").arg(number++), pattern, separatorLine(pattern, 12).trimmed()});
        }
        return out;
    }();
    return items;
}

}  // namespace kalmo
