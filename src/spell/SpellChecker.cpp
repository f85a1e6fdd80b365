/*
 * Checks lines word by word against Hunspell dictionaries, which are loaded on first use and
 * cached per language; the ignore list and the personal dictionary accept words a dictionary
 * rejects. With a fixed language every word goes to that dictionary. With kAutoLanguage each word
 * is tested in every candidate language, and guessLanguages votes per stretch of text to pick the
 * language that judges it. checkLine collects words into m_words and hands them to checkWords,
 * which appends misspelt spans to out and records each one's language in m_lastLanguages, index
 * for index.
 */
#include "spell/SpellChecker.h"

#include "spell/PersonalDictionary.h"

namespace kalmo::spell
{

namespace
{

enum class CaseShape { Lower, Capitalised, Upper, Mixed };

// Only letters count: "kot" is Lower, "Kot" Capitalised, "KOT" Upper and "iPhone" Mixed. A lone
// capital "A" is Capitalised, since Upper needs two letters, and "3D" is Mixed because its first
// character is not an upper-case letter.
CaseShape shapeOf(const QString& word)
{
    int upper = 0, letters = 0;
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        ++letters;
        if (c.isUpper())
            ++upper;
    }
    if (upper == 0)
        return CaseShape::Lower;
    if (upper == letters && letters > 1)
        return CaseShape::Upper;
    if (upper == 1 && !word.isEmpty() && word.at(0).isUpper())
        return CaseShape::Capitalised;
    return CaseShape::Mixed;
}

// Sentence ends, quotation marks and brackets end a stretch of one language.
bool endsStretch(QStringView line, int i)
{
    const QChar c = line.at(i);
    if (QStringView(u"\"\u201E\u201D\u201C\u00AB\u00BB()[]").contains(c))
        return true;
    // These marks end a stretch only before a space or the line's end; only the characters between
    // words are tested.
    return QStringView(u".!?:;").contains(c) && (i + 1 == line.size() || line.at(i + 1).isSpace());
}

} // namespace

QString keepCase(const QString& original, const QString& suggestion)
{
    // "KOT" with the suggestion "kto" gives "KTO", and "Kot" gives "Kto"; Lower and Mixed words
    // take the suggestion as it is.
    switch (shapeOf(original)) {
    case CaseShape::Upper:
        return suggestion.toUpper();
    case CaseShape::Capitalised:
        return suggestion.isEmpty() ? suggestion : suggestion.left(1).toUpper() + suggestion.mid(1);
    default:
        return suggestion;
    }
}

SpellChecker::SpellChecker(const QString& language)
{
    setLanguage(language);
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::setLanguage(const QString& language)
{
    // An empty language means kDefaultLanguage.
    m_language = language.isEmpty() ? kDefaultLanguage : language;
    m_candidates = installedLanguages();
    // The default language goes first, so it wins ties in the line vote: winner keeps the earliest
    // candidate with the most votes.
    if (m_candidates.removeAll(kDefaultLanguage))
        m_candidates.prepend(kDefaultLanguage);
}

bool SpellChecker::isAvailable()
{
    // Auto mode is available when any one candidate loads.
    if (m_language == kAutoLanguage) {
        for (const QString& l : m_candidates)
            if (dictionary(l))
                return true;
        return false;
    }
    return dictionary(m_language) != nullptr;
}

void SpellChecker::preload()
{
    // Loading ahead fills m_dictionaries and m_missing, so later checks find them cached.
    if (m_language != kAutoLanguage) {
        dictionary(m_language);
        return;
    }
    for (const QString& l : m_candidates)
        dictionary(l);
}

Dictionary* SpellChecker::dictionary(const QString& language)
{
    const auto found = m_dictionaries.find(language);
    if (found != m_dictionaries.end())
        return found->second.get();
    // A language that failed once is not tried again for this checker's lifetime, even after
    // setLanguage.
    if (m_missing.contains(language))
        return nullptr;
    std::unique_ptr<Dictionary> loaded = Dictionary::load(language);
    if (!loaded) {
        m_missing.insert(language);
        return nullptr;
    }
    // The unique_ptr keeps the Dictionary at a fixed address, so the raw pointer stays valid while
    // the map holds it.
    return m_dictionaries.emplace(language, std::move(loaded)).first->second.get();
}

bool SpellChecker::isAccepted(QStringView word) const
{
    // Ignored words match only exactly as written; personal words also match in lower case.
    if (!m_ignored.isEmpty() && m_ignored.contains(word.toString()))
        return true;
    return m_personal && m_personal->contains(word);
}

bool SpellChecker::isCorrectIn(Dictionary& dictionary, QStringView word)
{
    if (dictionary.isCorrect(word))
        return true;
    // A word holding U+2019 is tried again with each one replaced by the ASCII apostrophe, and the
    // rules below then apply to that form.
    if (word.contains(QChar(0x2019))) {
        QString straight = word.toString();
        straight.replace(QChar(0x2019), QLatin1Char('\''));
        return isCorrectIn(dictionary, straight);
    }
    // Joined words ("biało-czerwony") pass when each part does.
    if (word.contains(QLatin1Char('-'))) {
        // Each part passes when it is accepted or correct, e.g. "biało-czerwony" checks "biało"
        // and "czerwony"; a word made only of hyphens has no parts and passes.
        for (const QStringView part : word.split(QLatin1Char('-'), Qt::SkipEmptyParts))
            if (!isAccepted(part) && !isCorrectIn(dictionary, part))
                return false;
        return true;
    }
    // A foreign name with a Polish ending ("Kennedy'ego") or a possessive ("Bob's"): the name decides.
    const int apostrophe = static_cast<int>(word.lastIndexOf(QLatin1Char('\'')));
    if (apostrophe > 0) {
        const QStringView ending = word.mid(apostrophe + 1);
        bool lower = ending.size() <= 4;
        for (const QChar c : ending)
            lower = lower && c.isLower();
        if (lower)
            return isCorrectIn(dictionary, word.left(apostrophe));
    }
    return false;
}

bool SpellChecker::isCorrect(QStringView word, const QString& language)
{
    if (isAccepted(word))
        return true;
    Dictionary* d = dictionary(language);
    // With no dictionary the word counts as correct, so a missing language marks nothing.
    return !d || isCorrectIn(*d, word);
}

void SpellChecker::guessLanguages(QStringView line, const std::vector<WordSpan>& words, std::vector<int>& languageOf,
    std::vector<std::vector<char>>& correct)
{
    const int languages = static_cast<int>(m_candidates.size());
    // correct is words × candidates, each cell 0 or 1; a candidate that did not load stays 0 and
    // is skipped in the vote.
    correct.assign(words.size(), std::vector<char>(static_cast<size_t>(languages), 0));
    languageOf.assign(words.size(), -1);
    std::vector<Dictionary*> dicts;
    for (const QString& l : m_candidates)
        dicts.push_back(dictionary(l));
    for (size_t w = 0; w < words.size(); ++w)
        for (int l = 0; l < languages; ++l)
            correct[w][static_cast<size_t>(l)] = dicts[static_cast<size_t>(l)]
                && isCorrectIn(*dicts[static_cast<size_t>(l)], line.mid(words[w].offset, words[w].length));

    // Returns the earliest loaded candidate with the most correct words in [from, to), and whether
    // a later one matched that count; best is -1 only when no candidate loaded.
    auto winner = [&](size_t from, size_t to) {
        int best = -1, bestVotes = -1;
        bool tie = false;
        for (int l = 0; l < languages; ++l) {
            if (!dicts[static_cast<size_t>(l)])
                continue;
            int votes = 0;
            for (size_t w = from; w < to; ++w)
                votes += correct[w][static_cast<size_t>(l)];
            if (votes > bestVotes) {
                best = l;
                bestVotes = votes;
                tie = false;
            } else if (votes == bestVotes) {
                tie = true;
            }
        }
        return std::make_pair(best, tie);
    };
    // The whole line's vote ignores its tie flag: on a tie the earlier candidate stands.
    const int lineLanguage = winner(0, words.size()).first;
    // Stretches between sentence ends and quotation marks are guessed on their own; one that
    // cannot tell (a tie) goes with the line.
    size_t first = 0;
    // scanned marks the end of the previous word, so only the gap before word `last` is searched
    // for a boundary. In "Ala ma kota. The cat" the ". " after "kota" ends the first stretch, and
    // "The cat" is voted on its own.
    int scanned = 0;
    while (first < words.size()) {
        size_t last = first + 1;
        scanned = words[first].offset + words[first].length;
        for (; last < words.size(); ++last) {
            bool boundary = false;
            for (int i = scanned; i < words[last].offset && !boundary; ++i)
                boundary = endsStretch(line, i);
            scanned = words[last].offset + words[last].length;
            if (boundary)
                break;
        }
        const auto [best, tie] = winner(first, last);
        // A stretch of one word correct in two languages ties and goes with the line's language.
        const int chosen = tie ? lineLanguage : best;
        for (size_t w = first; w < last; ++w)
            languageOf[w] = chosen;
        first = last;
    }
}

void SpellChecker::checkWords(QStringView line, const std::vector<WordSpan>& words, std::vector<WordSpan>& out)
{
    m_lastLanguages.clear();
    // Fixed language: a missing dictionary reports nothing and leaves m_lastLanguages empty.
    if (m_language != kAutoLanguage) {
        Dictionary* d = dictionary(m_language);
        if (!d)
            return;
        for (const WordSpan& w : words) {
            const QStringView word = line.mid(w.offset, w.length);
            if (!isCorrectIn(*d, word) && !isAccepted(word)) {
                out.push_back(w);
                m_lastLanguages << m_language;
            }
        }
        return;
    }
    std::vector<int> languageOf;
    std::vector<std::vector<char>> correct;
    guessLanguages(line, words, languageOf, correct);
    for (size_t w = 0; w < words.size(); ++w) {
        const int l = languageOf[w];
        // l is negative only when no candidate loaded; then no word is reported.
        if (l >= 0 && !correct[w][static_cast<size_t>(l)] && !isAccepted(line.mid(words[w].offset, words[w].length))) {
            out.push_back(words[w]);
            m_lastLanguages << m_candidates.at(l);
        }
    }
}

void SpellChecker::checkLine(QStringView line, std::vector<WordSpan>& out)
{
    m_lastLanguages.clear();
    // A line longer than kLongestCheckedLine is not checked at all, and out is left as it was.
    if (line.size() > kLongestCheckedLine)
        return;
    m_words.clear();
    scanWords(line, m_words);
    checkWords(line, m_words, out);
}

void SpellChecker::checkLine(QStringView line, const std::vector<WordSpan>& pieces, std::vector<WordSpan>& out)
{
    m_lastLanguages.clear();
    if (line.size() > kLongestCheckedLine)
        return;
    m_words.clear();
    // Each piece is scanned on its own, with its offset into the line passed along.
    for (const WordSpan& p : pieces)
        scanWords(line.mid(p.offset, p.length), m_words, p.offset);
    checkWords(line, m_words, out);
}

QString SpellChecker::languageAt(QStringView line, int offset)
{
    if (m_language != kAutoLanguage)
        return dictionary(m_language) ? m_language : QString();
    std::vector<WordSpan> words;
    scanWords(line, words);
    std::vector<int> languageOf;
    std::vector<std::vector<char>> correct;
    guessLanguages(line, words, languageOf, correct);
    int chosen = -1;
    // The last word starting at or before offset decides; an offset before the first word takes
    // the first word's language.
    for (size_t w = 0; w < words.size(); ++w)
        if (words[w].offset <= offset && languageOf[w] >= 0)
            chosen = languageOf[w];
    if (chosen < 0 && !languageOf.empty())
        chosen = languageOf.front();
    // With no words (or no loaded candidate), the first candidate that loads is named, or an empty
    // string when none does.
    if (chosen < 0) {
        for (const QString& l : m_candidates)
            if (dictionary(l))
                return l;
        return {};
    }
    return m_candidates.at(chosen);
}

QStringList SpellChecker::suggestions(const QString& word, const QString& language)
{
    Dictionary* d = dictionary(language);
    if (!d)
        return {};
    QStringList raw;
    // The dictionary ranks a capitalised word's suggestions by proper names first ("Zolw" gives
    // "Zole" before "Żółw"); the lower-case word's ranking, recapitalised, serves better.
    if (shapeOf(word) == CaseShape::Capitalised || shapeOf(word) == CaseShape::Upper)
        raw << d->suggest(word.toLower());
    raw << d->suggest(word);
    QStringList out;
    // Both lists are recased and merged in order, dropping repeats and the word itself (for "KOT",
    // "kot" becomes "KOT" and is dropped), up to kMaxSuggestions.
    for (const QString& s : raw) {
        const QString cased = keepCase(word, s);
        if (!out.contains(cased) && cased != word)
            out << cased;
        if (out.size() == kMaxSuggestions)
            break;
    }
    return out;
}

} // namespace kalmo::spell
