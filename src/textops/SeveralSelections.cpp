#include "textops/SeveralSelections.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace kalmo::textops
{

std::optional<QStringList> linesForCarets(const QString& clipboard, int carets)
{
    if (carets < 2)
        return std::nullopt;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = clipboard.split(lineBreak);
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    if (lines.size() != carets)
        return std::nullopt;
    return lines;
}

namespace
{

bool overlapsTaken(qsizetype start, qsizetype end, const std::vector<ByteRange>& taken)
{
    // Only the ranges starting before the occurrence's end can overlap it; of those, one that
    // reaches past the occurrence's start does (an empty one only strictly inside).
    auto it = std::lower_bound(
        taken.begin(), taken.end(), end, [](const ByteRange& r, qsizetype value) { return r.first < value; });
    while (it != taken.begin()) {
        --it;
        if (it->first == it->second) {
            if (it->first > start && it->first < end)
                return true;
            continue;
        }
        if (it->second > start)
            return true;
        // Ranges do not overlap one another, so the earlier ones end earlier still.
        break;
    }
    return false;
}

} // namespace

qsizetype nextFreeOccurrence(
    std::string_view text, std::string_view needle, qsizetype from, const std::vector<ByteRange>& taken)
{
    const auto size = static_cast<qsizetype>(text.size());
    const auto length = static_cast<qsizetype>(needle.size());
    if (length == 0 || length > size)
        return -1;
    from = std::clamp<qsizetype>(from, 0, size);
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    // After `from` to the end, then from the start: an occurrence may straddle `from` only in the
    // second pass.
    const std::pair<qsizetype, qsizetype> passes[] = { { from, size }, { 0, std::min(size, from + length - 1) } };
    for (const auto& [first, last] : passes) {
        auto begin = text.begin() + first;
        const auto end = text.begin() + last;
        while (begin < end) {
            const auto found = std::search(begin, end, searcher);
            if (found == end)
                break;
            const qsizetype at = found - text.begin();
            if (!overlapsTaken(at, at + length, taken))
                return at;
            begin = found + 1;
        }
    }
    return -1;
}

} // namespace kalmo::textops
