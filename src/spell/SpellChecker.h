#pragma once
// Decides which words of a line are misspelt, the same way for the editor and for kalmo-text:
// the words the scanner picks (optionally only inside the pieces the colouring marks for
// checking), in the chosen language or, under "auto", in the language each sentence is guessed
// to be in; the personal dictionary and the words ignored for a document always pass.
// Dictionaries are loaded on first use. One checker per thread.
#include "spell/Dictionary.h"
#include "spell/WordScanner.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace kalmo::spell
{

class PersonalDictionary;

/// The language choice that guesses per sentence among the installed dictionaries.
inline const QString kAutoLanguage = QStringLiteral("auto");
/// The language checked when nothing else is chosen.
inline const QString kDefaultLanguage = QStringLiteral("pl_PL");
/// Lines longer than this (in UTF-16 units) are not checked.
constexpr int kLongestCheckedLine = 50000;
/// Suggestions offered for a word at most.
constexpr int kMaxSuggestions = 8;

/// `suggestion` written in the case pattern of `original`: all capitals stay all capitals, a
/// capital first letter stays a capital first letter; other words keep the dictionary's form.
QString keepCase(const QString& original, const QString& suggestion);

class SpellChecker
{
public:
    explicit SpellChecker(const QString& language = kDefaultLanguage);
    ~SpellChecker();

    void setLanguage(const QString& language);
    const QString& language() const { return m_language; }
    /// Whether the chosen language (for "auto": any language) has an installed dictionary.
    bool isAvailable();
    /// Loads the dictionaries the chosen language needs (all candidates for "auto") now rather
    /// than at the first check: the window does it on a worker thread.
    void preload();
    /// The languages "auto" chooses among: the installed ones, the default language first.
    const QStringList& candidates() const { return m_candidates; }

    /// Not owned; may be nullptr.
    void setPersonalDictionary(const PersonalDictionary* personal) { m_personal = personal; }
    /// Words ignored in one document ("Ignoruj wszystkie").
    void ignore(const QString& word) { m_ignored.insert(word); }
    void clearIgnored() { m_ignored.clear(); }

    /// Appends the misspelt words of a line to `out`: of the whole line, or of `pieces` only (spans
    /// of the line the colouring marks for checking, in order). Lines longer than
    /// kLongestCheckedLine give nothing.
    void checkLine(QStringView line, std::vector<WordSpan>& out);
    void checkLine(QStringView line, const std::vector<WordSpan>& pieces, std::vector<WordSpan>& out);
    /// The language of each word the last checkLine call appended, in order.
    const QStringList& lastLanguages() const { return m_lastLanguages; }
    /// The language a word of the line is checked in ("" when none is installed).
    QString languageAt(QStringView line, int offset);
    /// Up to kMaxSuggestions corrections in the word's case pattern.
    QStringList suggestions(const QString& word, const QString& language);
    /// Whether a word passes in a language (personal and ignored words always do).
    bool isCorrect(QStringView word, const QString& language);

    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

private:
    Dictionary* dictionary(const QString& language);
    bool isAccepted(QStringView word) const;
    bool isCorrectIn(Dictionary& dictionary, QStringView word);
    /// For every word: the index into m_candidates of the language it is checked in (-1: none).
    void guessLanguages(QStringView line, const std::vector<WordSpan>& words, std::vector<int>& languageOf,
        std::vector<std::vector<char>>& correct);
    void checkWords(QStringView line, const std::vector<WordSpan>& words, std::vector<WordSpan>& out);

    QString m_language;
    QStringList m_candidates;
    std::map<QString, std::unique_ptr<Dictionary>> m_dictionaries;
    QSet<QString> m_missing;
    const PersonalDictionary* m_personal = nullptr;
    QSet<QString> m_ignored;
    std::vector<WordSpan> m_words; // scratch
    QStringList m_lastLanguages;
};

} // namespace kalmo::spell
