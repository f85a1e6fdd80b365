#pragma once
// The user's own words: a plain UTF-8 file, one word a line, in the user's data folder. Shared by
// every window and by kalmo-text; adding a word reads the file again first, so words another
// window added in the meantime are kept.
#include <QSet>
#include <QString>
#include <QStringView>

namespace kalmo::spell
{

class PersonalDictionary
{
public:
    /// "spelling/personal.txt" in the user's data folder.
    static QString defaultPath();

    explicit PersonalDictionary(QString path = defaultPath());
    const QString& path() const { return m_path; }
    /// Reads the file; a missing file is an empty dictionary.
    void load();
    /// The word as written, or (for a capitalised or all-capitals word) its lower-case form.
    bool contains(QStringView word) const;
    /// Adds a word and writes the file; the error message when it could not be written.
    QString add(const QString& word);
    const QSet<QString>& words() const { return m_words; }

private:
    QString m_path;
    QSet<QString> m_words;
};

} // namespace kalmo::spell
