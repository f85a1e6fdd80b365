/*
 * Implements the insert-or-replace-between tool as pure functions over a list of lines.
 * applyBetween rejects an empty text, then hands the options to one mode function. Each mode
 * checks its own options and builds two lambdas: an estimate of a line's new length and a rule
 * that builds the line. rewrite applies the rule to the lines of the span from betweenLineSpan and
 * copies the other lines. It keeps a running total and stops once the total passes
 * kBetweenMaxResultLength, in which case finish returns the input unchanged with TooLarge.
 */
#include "textops/BetweenOperation.h"

#include "textops/BetweenText.h"

#include <algorithm>
#include <functional>

namespace kalmo {

using linetext::from;
using linetext::slice;
using linetext::spaces;

QString betweenErrorMessage(BetweenError error)
{
    switch (error) {
    case BetweenError::None:
        return {};
    case BetweenError::NoText:
        return QStringLiteral("NIE PODANO TEKSTU DO WSTAWIANIA !!!!!!!!");
    case BetweenError::ZeroDifference:
        return QStringLiteral("Różnica między indeksami początkowym i końcowym wynosi 0 i jest ona niepoprawna, tekst "
                              "nie może być wstawiony (użyj innej opcji wstawiania) !!!");
    case BetweenError::InvalidStrings:
        return QStringLiteral("Podano nieprawidłowe znaki (lub nie podano ich wcale) !!!");
    case BetweenError::InvalidPosition:
        return QStringLiteral("Podano nieprawidłowe numer znaku !!!");
    case BetweenError::InvalidString:
        return QStringLiteral("Podano nieprawidłowy znak (lub nie podano go wcale) !!!");
    case BetweenError::TooLarge:
        return QStringLiteral("Wynik byłby zbyt duży, tekst nie może być wstawiony !!!");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString betweenSample(const QString& text, bool opening)
{
    if (!text.isEmpty())
        return text;
    return opening ? QStringLiteral("#WSTAWIANY TEKST#") : QStringLiteral("#WSTAWIONY TEKST#");
}

QString positionsInsertText(const BetweenOptions& o)
{
    // The gap is computed in 64 bits, so positions near the int limit cannot overflow. Example:
    // S=3, E=7, T="ab" with fill gives d=4 and W="ab" followed by two spaces. A gap of 1 is never
    // padded.
    const qint64 d = std::abs(qint64(o.end) - qint64(o.start));
    QString w = o.text;
    if (d > 1 && w.size() < d && o.fill)
        w += spaces(d - w.size());
    // Reversal comes after padding, so with both options the spaces end up first.
    if (o.start > o.end && o.reverse)
        std::reverse(w.begin(), w.end());
    return w;
}

std::pair<int, int> betweenLineSpan(const BetweenLineRange& range, int lineCount)
{
    // Example: From with L=10 downward on 5 lines gives (10, 5), an empty span. FromTo with B < A
    // is empty too.
    int first = 1;
    int last = lineCount;
    switch (range.kind) {
    case BetweenLineRange::All:
        break;
    case BetweenLineRange::From:
        if (range.upward)
            last = std::min(range.from, lineCount);
        else
            first = range.from;
        break;
    case BetweenLineRange::FromTo:
        first = range.from;
        last = std::min(range.to, lineCount);
        break;
    }
    // A first line below 1 is raised to 1, but last is never raised, so an upward range from 0
    // stays empty.
    return {std::max(first, 1), last};
}

namespace {

using LineRule = std::function<QString(const QString& line)>;

struct Built {
    QStringList lines;
    bool tooLarge = false;
};

// Lines outside the span are copied. `estimate` bounds a new line's length and is checked before
// the line is built, so a huge position is refused without allocating it.
Built rewrite(const QStringList& lines, const BetweenLineRange& range, const std::function<qint64(const QString&)>& estimate,
              const LineRule& rule)
{
    const auto [first, last] = betweenLineSpan(range, int(lines.size()));
    Built out;
    out.lines.reserve(lines.size());
    qint64 total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int number = i + 1;
        // Copied lines still count toward the total, because they are part of the result.
        if (number < first || number > last) {
            out.lines << line;
            total += line.size();
            continue;
        }
        // The estimate is added and checked before the rule runs, so no line is built once the
        // limit is passed.
        total += estimate(line);
        if (total > kBetweenMaxResultLength) {
            out.tooLarge = true;
            return out;
        }
        out.lines << rule(line);
    }
    return out;
}

BetweenResult finish(const QStringList& input, Built built, const QString& sample)
{
    BetweenResult result;
    result.sample = sample;
    if (built.tooLarge) {
        result.error = BetweenError::TooLarge;
        // The partially built lines are discarded and the input is returned as it was.
        result.lines = input;
    } else {
        result.lines = std::move(built.lines);
    }
    return result;
}

BetweenResult fail(const QStringList& input, BetweenError error, const QString& sample)
{
    return {error, input, sample};
}

BetweenResult positions(const QStringList& lines, const BetweenOptions& o)
{
    const qint64 r = std::min(o.start, o.end);
    const qint64 m = std::max(o.start, o.end);
    const qint64 d = m - r;
    if (d == 0)
        return fail(lines, BetweenError::ZeroDifference, o.text);
    const QString w = positionsInsertText(o);
    const qint64 k = w.size();
    auto keep = [&](const QString& line) { return line.isEmpty() && o.skipEmpty; };
    auto estimate = [&](const QString& line) -> qint64 {
        if (keep(line))
            return 0;
        // This is an upper bound: the line, the padding up to S, and W. The characters W replaces
        // are not subtracted.
        return line.size() + std::max<qint64>(r - line.size(), 0) + k;
    };
    auto rule = [&](const QString& line) -> QString {
        if (keep(line))
            return line;
        const qint64 n = line.size();
        // Example: "abcdefgh" with S=2, E=5 and W="XY" keeps "ab", drops characters 3 to 5 and
        // gives "abXYfgh". With adjacent S and E (d=1) nothing is dropped: S=2, E=3 gives
        // "abXYcdefgh".
        if (r < n)
            return slice(line, 1, r) + w + from(line, (d == 1 ? r : m) + 1);
        // The line ends at or before S. Example: "abc" with S=5 becomes "abc", two spaces and W,
        // so W starts at character 6. The append option leaves out the spaces.
        if (o.append)
            return line + w;
        return line + spaces(r - n) + w;
    };
    return finish(lines, rewrite(lines, o.range, estimate, rule), w);
}

BetweenResult strings(const QStringList& lines, const BetweenOptions& o)
{
    if (o.first.isEmpty() || o.last.isEmpty())
        return fail(lines, BetweenError::InvalidStrings, o.text);
    const QString& w = o.text;
    auto estimate = [&](const QString& line) -> qint64 { return line.size() + w.size(); };
    auto rule = [&](const QString& line) -> QString {
        if (line.isEmpty())
            return line;
        const qint64 p = linetext::findFirst(line, o.first, o.stringsMatchCase);
        // The last occurrence of Z, found forwards: searching the reversed line would look for Z
        // written backwards and miss a Z of more than one character.
        const qint64 q = linetext::findLast(line, o.last, o.stringsMatchCase);
        // Either string missing from the line leaves the line unchanged.
        if (p == 0 || q == 0)
            return line;
        // Example: "xAyyZz" with A="A" and Z="Z" gives p=2, q=5 and the result "xA" + W + "Zz".
        // The first character of A and all of Z stay.
        if (q > p)
            return slice(line, 1, p) + w + from(line, q);
        // A and Z starting at the same character have nothing between them; keeping the line
        // avoids writing that character twice.
        if (q == p || !o.bothOrders)
            return line;
        // Z comes before A and bothOrders is set: the same cut, with the two positions swapped.
        return slice(line, 1, q) + w + from(line, p);
    };
    return finish(lines, rewrite(lines, o.range, estimate, rule), w);
}

BetweenResult fromPosition(const QStringList& lines, const BetweenOptions& o)
{
    const qint64 N = o.position;
    if (N < 1)
        return fail(lines, BetweenError::InvalidPosition, o.text);
    const QString& w = o.text;
    const qint64 k = w.size();
    // Example for Left: "abcdefgh" with N=5 and W="XY" gives h=3 and the result "abc" + "XY" +
    // "efgh". A negative h means W is longer than N.
    const qint64 h = N - k;
    auto keep = [&](const QString& line) { return line.isEmpty() && o.skipEmpty; };
    auto estimate = [&](const QString& line) -> qint64 {
        if (keep(line))
            return 0;
        return line.size() + std::max<qint64>(N - line.size(), 0) + k;
    };
    auto rule = [&](const QString& line) -> QString {
        if (keep(line))
            return line;
        const qint64 n = line.size();
        switch (o.positionDirection) {
        case BetweenDirection::ToEnd:
            // Example: "abcdef" with N=3 and W="XY" gives "abcXY". A line of N characters or fewer
            // is padded to N and W is appended.
            return n > N ? slice(line, 1, N) + w : line + spaces(N - n) + w;
        case BetweenDirection::ToStart:
            // Characters before N are replaced and N itself stays: "abcdef" with N=3 gives
            // "XYcdef". A line shorter than N becomes W alone.
            return w + from(line, N);
        case BetweenDirection::Right:
            // The k characters after N are overwritten: "abcdefgh" with N=2 and W="XY" gives
            // "abXYefgh". A line shorter than N is padded to N first.
            return n >= N ? slice(line, 1, N) + w + from(line, N + k + 1) : line + spaces(N - n) + w;
        case BetweenDirection::Left:
            // W does not fit before N, so this behaves as ToStart.
            if (h < 0)
                return w + from(line, N);
            if (n > h)
                return slice(line, 1, h) + w + from(line, N);
            return line + spaces(h - n) + w;
        }
        return line;
    };
    return finish(lines, rewrite(lines, o.range, estimate, rule), w);
}

BetweenResult fromString(const QStringList& lines, const BetweenOptions& o)
{
    if (o.string.isEmpty())
        return fail(lines, BetweenError::InvalidString, o.text);
    const QString& w = o.text;
    const qint64 k = w.size();
    auto estimate = [&](const QString& line) -> qint64 { return line.size() + k; };
    auto rule = [&](const QString& line) -> QString {
        // Empty lines are always kept in this mode, whatever skipEmpty says.
        if (line.isEmpty())
            return line;
        const qint64 p = o.lastOccurrence ? linetext::findLast(line, o.string, o.stringMatchCase)
                                          : linetext::findFirst(line, o.string, o.stringMatchCase);
        if (p == 0)
            return line;
        const qint64 n = line.size();
        switch (o.stringDirection) {
        case BetweenDirection::ToEnd:
            // Keeps the line up to and including the first character of C: "abcdef" with C="cd"
            // gives "abc" + W.
            return slice(line, 1, p) + w;
        case BetweenDirection::ToStart:
            return w + from(line, p);
        case BetweenDirection::Right:
            // Without overwrite, W goes in right after the first character of C and nothing is
            // removed.
            if (!o.overwrite)
                return slice(line, 1, p) + w + from(line, p + 1);
            // Example: "abcdef" with C="b" and W="XY" gives "abXYef". When the k characters after
            // p reach the line's end, everything after p is replaced.
            return p + k < n ? slice(line, 1, p) + w + from(line, p + k + 1) : slice(line, 1, p) + w;
        case BetweenDirection::Left:  // not offered for a string
            return line;
        }
        return line;
    };
    return finish(lines, rewrite(lines, o.range, estimate, rule), w);
}

}  // namespace

BetweenResult applyBetween(const QStringList& lines, const BetweenOptions& options)
{
    // An empty text fails before any mode checks its own options.
    if (options.text.isEmpty())
        return fail(lines, BetweenError::NoText, options.text);
    switch (options.mode) {
    case BetweenMode::Positions:
        return positions(lines, options);
    case BetweenMode::Strings:
        return strings(lines, options);
    case BetweenMode::FromPosition:
        return fromPosition(lines, options);
    case BetweenMode::FromString:
        return fromString(lines, options);
    }
    // A mode outside the enumeration returns the lines unchanged, with no error.
    return fail(lines, BetweenError::None, options.text);
}

}  // namespace kalmo
