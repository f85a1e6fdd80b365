/*
 * Parses versions of four dot-separated numbers into integer arrays and compares them.
 * std::array's ordering compares element by element, so the first differing number decides.
 */
#include "output/VersionCompare.h"

#include <QStringList>

namespace kalmo::version
{

std::optional<Version> parse(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    Version v {};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts.at(i);
        // At most nine digits, so toInt cannot overflow an int (999999999 is below 2^31). The
        // digit test below also rejects signs and spaces.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        v[size_t(i)] = part.toInt();
    }
    return v;
}

std::optional<bool> isNewer(const QString& running, const QString& offered)
{
    const auto r = parse(running);
    const auto o = parse(offered);
    if (!r || !o)
        return std::nullopt;
    return *o > *r;
}

} // namespace kalmo::version
