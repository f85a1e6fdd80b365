#pragma once
// Finding and replacing in the editor's whole text (lines joined by CR LF). Plain texts and
// regular expressions go through one compiled pattern; the callers (the find and replace commands,
// kalmo-text) only choose a range and a direction. Offsets are QString indices, the same units as
// the editor adapter's character offsets.

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace kalmo {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
    bool regularExpression = false;
};

struct SearchMatch {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    bool operator==(const SearchMatch&) const = default;
};

struct ReplaceAllResult {
    QString text;  // the replaced range only
    int count = 0;
};

class SearchPattern {
public:
    /// Compiles a search text; a malformed regular expression gives an invalid pattern whose
    /// errorString() says why.
    SearchPattern(const QString& searchText, const SearchOptions& options);

    bool isValid() const { return m_regex.isValid(); }
    QString errorString() const;

    /// The first match starting at or after `from` that ends at or before `to`.
    std::optional<SearchMatch> findForward(const QString& text, int from, int to) const;
    /// The last match lying inside [from, to].
    std::optional<SearchMatch> findBackward(const QString& text, int from, int to) const;

    /// The text that replaces `match`: the replacement as typed for plain searches; for regular
    /// expressions $0-$9, ${n} and $& give groups, \n a line break, \t a tab, \\ and \$ themselves.
    QString replacementFor(const QString& text, const SearchMatch& match, const QString& replacement) const;

    /// Hands every match lying inside [from, to] to `found` in order, in one linear pass (repeated
    /// findForward calls cost the whole text each); stops early when `found` returns false.
    void forEachMatch(const QString& text, int from, int to, const std::function<bool(const SearchMatch&)>& found) const;
    /// Replaces every match inside [from, to] in one linear pass; returns the new text of the range.
    ReplaceAllResult replaceAll(const QString& text, int from, int to, const QString& replacement) const;
    /// The same pass handing the new text of the range to `piece` in order, a piece at a time,
    /// so that no second whole text is built; returns the number of replacements.
    int replaceAllInto(const QString& text, int from, int to, const QString& replacement,
                       const std::function<void(QStringView piece)>& piece) const;

private:
    QString expand(const QRegularExpressionMatch& m, const QString& replacement) const;

    QRegularExpression m_regex;
    bool m_regular;
};

}  // namespace kalmo
