/*
 * Compiles the search text and options into one QRegularExpression, then uses it to find, step
 * through and replace matches within a character range of a text. The constructor escapes plain
 * text, adds the word-boundary lookarounds and a newline verb. The find and replace-all methods
 * check isValid before matching. errorString maps the library's error offset back into what the
 * user typed. replaceAll builds on replaceAllInto. Both replacement paths share expand, which
 * applies backslash and dollar escapes only in regular-expression mode.
 */
#include "textops/SearchEngine.h"

namespace kalmo {

namespace {

// Lines end in CR LF: with this verb "$" matches before CR LF and "." stops at either character.
const QString kNewlineVerb = QStringLiteral("(*ANYCRLF)");
// A match may not touch a word character on either side. The non-capturing group keeps
// alternatives such as a|b inside both boundaries.
const QString kWordStart = QStringLiteral("(?<!\\w)(?:");
const QString kWordEnd = QStringLiteral(")(?!\\w)");

}  // namespace

SearchPattern::SearchPattern(const QString& searchText, const SearchOptions& options)
    : m_regular(options.regularExpression)
{
    QString body = options.regularExpression ? searchText : QRegularExpression::escape(searchText);
    if (options.wholeWords)
        body = kWordStart + body + kWordEnd;
    // Unicode properties make \w, and so the whole-word test, cover letters beyond ASCII, such as
    // Polish ones.
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    // Multiline is set only for regular expressions, so that ^ and $ match at each line.
    if (options.regularExpression)
        flags |= QRegularExpression::MultilineOption;
    m_regex.setPattern(kNewlineVerb + body);
    m_regex.setPatternOptions(flags);
    m_regex.optimize();
}

QString SearchPattern::errorString() const
{
    if (m_regex.isValid())
        return {};
    // Offsets count from the start of what the user typed, not of our wrapping.
    int offset = m_regex.patternErrorOffset() - kNewlineVerb.size();
    if (m_regex.pattern().startsWith(kNewlineVerb + kWordStart))
        offset -= kWordStart.size();
    return QStringLiteral("Błędne wyrażenie regularne: %1 (pozycja %2)")
        .arg(m_regex.errorString())
        .arg(qMax(0, offset) + 1);
}

std::optional<SearchMatch> SearchPattern::findForward(const QString& text, int from, int to) const
{
    if (!isValid() || from > to || from > text.size())
        return std::nullopt;
    // Only the first match at or after from is tried. If it ends past to, no later match is looked
    // for.
    const QRegularExpressionMatch m = m_regex.match(text, qMax(0, from));
    if (!m.hasMatch() || m.capturedEnd() > to)
        return std::nullopt;
    return SearchMatch{m.capturedStart(), m.capturedLength()};
}

std::optional<SearchMatch> SearchPattern::findBackward(const QString& text, int from, int to) const
{
    if (!isValid() || from > to)
        return std::nullopt;
    std::optional<SearchMatch> last;
    // Scans every match from from and keeps the last one that ends by to. The first match past to
    // ends the scan.
    QRegularExpressionMatchIterator it = m_regex.globalMatch(text, qMax(0, from));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedEnd() > to)
            break;
        last = SearchMatch{m.capturedStart(), m.capturedLength()};
    }
    return last;
}

void SearchPattern::forEachMatch(const QString& text, int from, int to,
                                 const std::function<bool(const SearchMatch&)>& found) const
{
    if (!isValid() || from > to || from > text.size())
        return;
    QRegularExpressionMatchIterator it = m_regex.globalMatch(text, qMax(0, from));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The callback returns false to stop early; a match that ends past to also stops the loop.
        if (m.capturedEnd() > to || !found(SearchMatch{m.capturedStart(), m.capturedLength()}))
            return;
    }
}

QString SearchPattern::replacementFor(const QString& text, const SearchMatch& match, const QString& replacement) const
{
    if (!m_regular)
        return replacement;
    // SearchMatch holds only a position and a length, so the expression is matched again, anchored
    // at that start, to get back the capture groups. If that fails, the replacement is used
    // literally.
    const QRegularExpressionMatch m =
        m_regex.match(text, match.start, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
    return m.hasMatch() ? expand(m, replacement) : replacement;
}

ReplaceAllResult SearchPattern::replaceAll(const QString& text, int from, int to, const QString& replacement) const
{
    ReplaceAllResult result;
    // The result holds only the from..to range, with its matches replaced.
    result.text.reserve(qMax(0, qBound(0, to, text.size()) - qBound(0, from, text.size())));
    result.count = replaceAllInto(text, from, to, replacement, [&](QStringView piece) { result.text.append(piece); });
    return result;
}

int SearchPattern::replaceAllInto(const QString& text, int from, int to, const QString& replacement,
                                  const std::function<void(QStringView piece)>& piece) const
{
    // Clamped so that 0 ≤ from ≤ to ≤ text size.
    from = qBound(0, from, text.size());
    to = qBound(from, to, text.size());
    if (!isValid()) {
        piece(QStringView(text).mid(from, to - from));
        return 0;
    }
    int count = 0;
    // copied marks the end of the text already emitted. Example: "a-b-c" with "-" replaced by "+"
    // emits "a", "+", "b", "+", then the tail "c", with count 2.
    int copied = from;
    QRegularExpressionMatchIterator it = m_regex.globalMatch(text, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedEnd() > to)
            break;
        // Skips the empty gap between two adjacent matches.
        if (m.capturedStart() > copied)
            piece(QStringView(text).mid(copied, m.capturedStart() - copied));
        if (m_regular)
            piece(expand(m, replacement));
        else
            piece(replacement);
        copied = m.capturedEnd();
        ++count;
    }
    piece(QStringView(text).mid(copied, to - copied));
    return count;
}

QString SearchPattern::expand(const QRegularExpressionMatch& m, const QString& replacement) const
{
    QString out;
    out.reserve(replacement.size());
    const int n = replacement.size();
    // Backslash escapes: \n gives CR LF to match the editor's line ends, \t gives a tab, a
    // backslash and a digit give that group, and anything else gives itself. A lone trailing
    // backslash is copied.
    for (int i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        const QChar next = i + 1 < n ? replacement.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && i + 1 < n) {
            ++i;
            if (next == QLatin1Char('n'))
                out += QStringLiteral("\r\n");
            else if (next == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (next.isDigit())
                out += m.captured(next.digitValue());
            else
                out += next;
        } else if (c == QLatin1Char('$') && next.isDigit()) {
            // Only one digit is read, so $12 is group 1 followed by a literal 2.
            out += m.captured(next.digitValue());
            ++i;
        } else if (c == QLatin1Char('$') && next == QLatin1Char('&')) {
            out += m.captured(0);
            ++i;
        } else if (c == QLatin1Char('$') && next == QLatin1Char('{')) {
            const int close = replacement.indexOf(QLatin1Char('}'), i + 2);
            bool ok = false;
            // ${n} takes a group of any number. Without a closing brace or a valid number, the $
            // is copied and the rest is read as plain text.
            const int group = close < 0 ? -1 : replacement.mid(i + 2, close - i - 2).toInt(&ok);
            if (ok && group >= 0) {
                out += m.captured(group);
                i = close;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace kalmo
