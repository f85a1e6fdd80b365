#pragma once
// The words word completion offers: those of the document, gathered a piece at a time so that a
// huge document never holds up typing, plus the keywords of the document's type. Matching ignores
// letter case; the list is sorted by the collation given (Polish for the editor). No widget is
// involved; the editor's completion feeds it pieces of text and shows what it returns.

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <set>
#include <utility>

namespace kalmo
{

/// Whether a character belongs to a word: letters, digits and the underscore.
bool isWordCharacter(QChar c);

/// The word that ends at `position` of `line` (the letters typed before the caret); "" for none.
QStringView wordBefore(QStringView line, int position);

class WordIndex
{
public:
    /// Adds the words of a piece of text of at least two characters.
    void addText(QStringView text);
    void clear() { m_words.clear(); }
    bool isEmpty() const { return m_words.empty(); }
    size_t size() const { return m_words.size(); }
    bool contains(const QString& word) const;

    /// The indexed words beginning with `prefix` (letter case ignored), each once.
    QStringList startingWith(QStringView prefix) const;

private:
    // Folded word first, so that the words of one prefix are neighbours whatever their case.
    std::set<std::pair<QString, QString>> m_words;
};

/// The completion list for `prefix`: the words of `sources` (each a list of words) that begin
/// with it, letter case ignored, without the prefix itself, each once, sorted by `collator`.
QStringList completionList(QStringView prefix, const std::vector<QStringList>& sources, const QCollator& collator);

/// The collation of Polish words, whatever the process locale.
QCollator polishCollator();

} // namespace kalmo
