/*
 * Applies one removal rule to every line of a list and returns a new list, leaving the input
 * unchanged. removeOne picks the rule by mode and passes positions to the linetext helpers as
 * 1-based indices. removeFromLines checks the character count first, then runs removeOne over each
 * line in order.
 */
#include "textops/RemoveFromLines.h"

#include "textops/BetweenText.h"

namespace kalmo {

using linetext::from;
using linetext::slice;

namespace {

QString removeOne(const QString& line, const RemoveOptions& o)
{
    const qint64 n = line.size();
    switch (o.mode) {
    case RemoveMode::Leading:
        return from(line, qint64(o.count) + 1);
    case RemoveMode::Trailing:
        return slice(line, 1, n - o.count);
    case RemoveMode::BetweenPositions:
        // An empty or reversed range leaves the line unchanged.
        if (o.from >= o.to)
            return line;
        return slice(line, 1, o.from) + from(line, o.to);
    case RemoveMode::BetweenStrings: {
        // Both strings are needed. A findFirst result of 0 is treated as not found, and then
        // nothing is removed.
        if (o.first.isEmpty() || o.last.isEmpty())
            return line;
        const qint64 p = linetext::findFirst(line, o.first, o.matchCase);
        const qint64 q = linetext::findFirst(line, o.last, o.matchCase);
        if (p == 0 || q == 0)
            return line;
        // When A comes before Z, the line keeps everything up to A and continues from Z.
        if (p < q)
            return slice(line, 1, p) + from(line, q);
        // A and Z found at the same character have nothing between them: the AB/BA form would
        // write that character twice.
        if (p == q || !o.bothOrders)
            return line;
        // With the AB/BA option, Z before A removes the text between Z and A in the same way.
        return slice(line, 1, q) + from(line, p);
    }
    case RemoveMode::AfterPosition:
        return slice(line, 1, o.position);
    case RemoveMode::AfterString: {
        const qint64 p = linetext::findFirst(line, o.string, o.matchCase);
        // If the string is absent, the line stays whole.
        return p == 0 ? line : slice(line, 1, p);
    }
    }
    return line;
}

}  // namespace

RemoveResult removeFromLines(const QStringList& lines, const RemoveOptions& options)
{
    const bool counted = options.mode == RemoveMode::Leading || options.mode == RemoveMode::Trailing;
    // Only the counted modes read count. A negative value rejects the whole call and returns the
    // input lines along with the message.
    if (counted && options.count < 0)
        return {QStringLiteral("Podano nieprawidłową ilość znaków !!!"), lines};
    RemoveResult result;
    result.lines.reserve(lines.size());
    for (const QString& line : lines)
        result.lines << removeOne(line, options);
    return result;
}

}  // namespace kalmo
