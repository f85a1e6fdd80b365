#pragma once
// One Hunspell dictionary (a language's .aff and .dic pair) with the answers it has given kept,
// so that a word met again costs one lookup. Also finds which dictionaries are installed.
// Not thread-safe: every thread that checks keeps its own.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

class Hunspell;
class QTextCodec;

namespace kalmo::spell
{

/// The folders searched for dictionaries, in order: $KALMO_DICTIONARIES alone when set (a
/// colon-separated list), else $DICPATH, the "hunspell" folders of the XDG data folders and the
/// system's hunspell and myspell folders.
QStringList dictionaryFolders();

/// The languages ("pl_PL", "en_US") with both files in one of the folders, sorted.
QStringList installedLanguages();

class Dictionary
{
public:
    /// The dictionary of a language; nullptr when it is not installed or cannot be read.
    static std::unique_ptr<Dictionary> load(const QString& language);
    ~Dictionary();

    const QString& language() const { return m_language; }
    /// Whether the dictionary knows the word as written (its own capitalisation rules apply).
    bool isCorrect(QStringView word);
    /// The dictionary's suggestions, best first.
    QStringList suggest(const QString& word);

    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

private:
    Dictionary(const QString& language, const QString& aff, const QString& dic);

    QString m_language;
    std::unique_ptr<Hunspell> m_hunspell;
    QTextCodec* m_codec = nullptr; // the dictionary's encoding; nullptr for UTF-8
    QHash<QString, bool> m_known;
};

} // namespace kalmo::spell
