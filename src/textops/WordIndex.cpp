/*
 * Splits text into words for completion and indexes them by their case-folded form, so that the
 * words of one prefix form a contiguous run. addText fills the index, startingWith reads it, and
 * completionList merges such lists with other sources into one sorted list, deduplicated by exact
 * spelling, using a collator such as polishCollator.
 */
#include "textops/WordIndex.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace kalmo
{

bool isWordCharacter(QChar c)
{
    // Non-spacing marks count too, so a combining accent stays inside its word.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.category() == QChar::Mark_NonSpacing;
}

QStringView wordBefore(QStringView line, int position)
{
    // A caret past the line's end is treated as standing at the end; a negative one gives "".
    position = std::clamp(position, 0, static_cast<int>(line.size()));
    int start = position;
    while (start > 0 && isWordCharacter(line.at(start - 1)))
        --start;
    return line.mid(start, position - start);
}

void WordIndex::addText(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // First skips separators, then takes one run of word characters; a run shorter than two
        // characters (and the empty run at the text's end) is dropped.
        while (i < n && !isWordCharacter(text.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < n && isWordCharacter(text.at(i)))
            ++i;
        if (i - start < 2)
            continue;
        const QString word = text.mid(start, i - start).toString();
        // A word made of digits completes nothing anyone types.
        if (word.at(0).isDigit())
            continue;
        // Each spelling is its own entry: "Word" and "word" share a folded key but are both kept.
        m_words.emplace(word.toCaseFolded(), word);
    }
}

bool WordIndex::contains(const QString& word) const
{
    // Finds the exact spelling only; the same word in another letter case is not found.
    return m_words.count({ word.toCaseFolded(), word }) != 0;
}

QStringList WordIndex::startingWith(QStringView prefix) const
{
    const QString folded = prefix.toString().toCaseFolded();
    QStringList out;
    // Starts at the first key not below the folded prefix; since keys sort by folded form first,
    // the matches follow in a run and the loop stops at the first that does not begin with the
    // prefix.
    for (auto it = m_words.lower_bound({ folded, QString() }); it != m_words.end() && it->first.startsWith(folded);
         ++it)
        out.push_back(it->second);
    return out;
}

QStringList completionList(QStringView prefix, const std::vector<QStringList>& sources, const QCollator& collator)
{
    QStringList out;
    QSet<QString> seen;
    for (const QStringList& words : sources)
        for (const QString& w : words)
            if (w.size() > prefix.size() && w.startsWith(prefix, Qt::CaseInsensitive) && !seen.contains(w)) {
                seen.insert(w);
                out.push_back(w);
            }
    // The collator ignores letter case, so it can call two words equal; they are then ordered by
    // code point, giving sort a strict order ("Abc" before "abc").
    std::sort(out.begin(), out.end(), [&collator](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

QCollator polishCollator()
{
    QCollator collator { QLocale(QLocale::Polish, QLocale::Poland) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "x2" before "x10".
    collator.setNumericMode(true);
    return collator;
}

} // namespace kalmo
