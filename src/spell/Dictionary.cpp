/*
 * Finds Hunspell dictionaries on disk and wraps one language's pair in a Dictionary that memoises
 * its answers. dictionaryFolders builds the search order, which findFiles and installedLanguages
 * walk. load checks that the .dic can be opened before a Dictionary is built. isCorrect looks in
 * m_known before asking Hunspell and converts the word to the dictionary's encoding when that is
 * not UTF-8; suggest converts both ways and caches nothing.
 */
#include "spell/Dictionary.h"

#include <hunspell/hunspell.hxx>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>

namespace kalmo::spell
{

namespace
{

// Answers kept per dictionary; a huge document of made-up words must not grow it without end.
constexpr int kKnownLimit = 500000;

// decodeName turns environment bytes into a string with the local file-name encoding; empty pieces
// are dropped, so "a::b:" gives "a" and "b".
QStringList splitList(const QByteArray& value)
{
    QStringList out;
    for (const QString& part : QFile::decodeName(value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << part;
    return out;
}

// The .aff and .dic of a language, from the first folder that holds both.
bool findFiles(const QString& language, QString* aff, QString* dic)
{
    // The first folder in dictionaryFolders order wins, and both files must stand in that same
    // folder.
    for (const QString& folder : dictionaryFolders()) {
        const QString base = QDir(folder).filePath(language);
        if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic"))) {
            *aff = base + QStringLiteral(".aff");
            *dic = base + QStringLiteral(".dic");
            return true;
        }
    }
    return false;
}

} // namespace

QStringList dictionaryFolders()
{
    // A non-empty KALMO_DICTIONARIES replaces the whole search list instead of adding to it.
    const QByteArray own = qgetenv("KALMO_DICTIONARIES");
    if (!own.isEmpty())
        return splitList(own);
    QStringList folders = splitList(qgetenv("DICPATH"));
    folders << QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("hunspell"), QStandardPaths::LocateDirectory);
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell");
    // removeDuplicates keeps each folder's first occurrence, so the priority order holds.
    folders.removeDuplicates();
    return folders;
}

QStringList installedLanguages()
{
    QStringList out;
    for (const QString& folder : dictionaryFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& aff : dir.entryInfoList({ QStringLiteral("*.aff") }, QDir::Files)) {
            const QString language = aff.completeBaseName();
            // Hyphenation patterns and thesauri share the folder with other names.
            if (language.startsWith(QLatin1String("hyph_")) || language.startsWith(QLatin1String("th_")))
                continue;
            // A language found in several folders is listed only once; the list is then sorted
            // alphabetically.
            if (QFileInfo::exists(dir.filePath(language + QStringLiteral(".dic"))) && !out.contains(language))
                out << language;
        }
    }
    out.sort();
    return out;
}

Dictionary::Dictionary(const QString& language, const QString& aff, const QString& dic)
    : m_language(language)
    , m_hunspell(std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()))
{
    // Hunspell reports the .aff's declared encoding. For anything other than UTF-8, compared
    // case-insensitively, a codec is looked up by that name; when Qt knows no such codec, m_codec
    // stays nullptr and words are passed as UTF-8.
    const std::string& encoding = m_hunspell->get_dict_encoding();
    if (QString::fromStdString(encoding).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        m_codec = QTextCodec::codecForName(QByteArray::fromStdString(encoding));
}

Dictionary::~Dictionary() = default;

std::unique_ptr<Dictionary> Dictionary::load(const QString& language)
{
    QString aff, dic;
    if (language.isEmpty() || !findFiles(language, &aff, &dic))
        return nullptr;
    // The probe makes load return nullptr for a .dic that exists but cannot be read, before any
    // Hunspell is built.
    QFile probe(dic);
    if (!probe.open(QIODevice::ReadOnly))
        return nullptr;
    return std::unique_ptr<Dictionary>(new Dictionary(language, aff, dic));
}

bool Dictionary::isCorrect(QStringView word)
{
    const QString key = word.toString();
    const auto found = m_known.constFind(key);
    if (found != m_known.constEnd())
        return *found;
    bool correct = false;
    // Without a codec the word goes to Hunspell as UTF-8; with one, a word the encoding cannot
    // hold is counted incorrect without asking Hunspell.
    if (!m_codec) {
        correct = m_hunspell->spell(key.toStdString());
    } else if (m_codec->canEncode(key)) {
        correct = m_hunspell->spell(m_codec->fromUnicode(key).toStdString());
    }
    // The cache is emptied whole when full, not pruned, so it never holds more than kKnownLimit
    // answers.
    if (m_known.size() >= kKnownLimit)
        m_known.clear();
    m_known.insert(key, correct);
    return correct;
}

QStringList Dictionary::suggest(const QString& word)
{
    std::vector<std::string> found;
    if (!m_codec)
        found = m_hunspell->suggest(word.toStdString());
    else if (m_codec->canEncode(word))
        found = m_hunspell->suggest(m_codec->fromUnicode(word).toStdString());
    QStringList out;
    for (const std::string& s : found)
        out << (m_codec ? m_codec->toUnicode(s.data(), static_cast<int>(s.size())) : QString::fromStdString(s));
    return out;
}

} // namespace kalmo::spell
