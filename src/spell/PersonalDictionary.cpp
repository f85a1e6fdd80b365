/*
 * Keeps the user's words as a set loaded from a UTF-8 file, one word a line. add reads the file
 * again, inserts the word and rewrites the whole file sorted through saveFileAtomically.
 */
#include "spell/PersonalDictionary.h"

#include "core/DataPaths.h"
#include "documents/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kalmo::spell
{

QString PersonalDictionary::defaultPath()
{
    return DataPaths::userRoot() + QStringLiteral("/spelling/personal.txt");
}

PersonalDictionary::PersonalDictionary(QString path)
    : m_path(std::move(path))
{
}

void PersonalDictionary::load()
{
    m_words.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    // Lines are trimmed, so files with "\r\n" line ends and stray spaces load the same; blank
    // lines are skipped and repeated words collapse in the set.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            m_words.insert(word);
    }
}

bool PersonalDictionary::contains(QStringView word) const
{
    if (m_words.isEmpty())
        return false;
    const QString w = word.toString();
    // "Kalmo" and "KALMO" pass when "kalmo" is stored, but a stored "Kalmo" does not accept
    // "kalmo".
    return m_words.contains(w) || m_words.contains(w.toLower());
}

QString PersonalDictionary::add(const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return {};
    // load replaces m_words with the file's contents; with no file, the set holds just the new
    // word before it is written.
    load();
    m_words.insert(w);
    QStringList sorted(m_words.begin(), m_words.end());
    std::sort(sorted.begin(), sorted.end());
    // Makes the folder on a first add.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const SaveResult result = saveFileAtomically(m_path, (sorted.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // An empty string means the file was written.
    return result.ok ? QString() : saveErrorMessage(result);
}

} // namespace kalmo::spell
