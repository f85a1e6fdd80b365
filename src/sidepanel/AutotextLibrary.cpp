/*
 * Implements the autotext case buttons, the checks on phrases and category names, and the
 * Library's reading and editing of the autotext file. Every edit loads the whole file into a
 * LibraryIni, changes it in memory and saves it whole to the per-user path. Loading prefers the
 * per-user copy and falls back to the shipped file, so after the first save the user's copy hides
 * the shipped one.
 */
#include "sidepanel/AutotextLibrary.h"

#include "core/DataPaths.h"
#include "sidepanel/ClipLibraries.h"
#include "textops/CaseTables.h"

#include <QDir>
#include <QFileInfo>

namespace kalmo::autotext
{

namespace
{

const QString kNames = QStringLiteral("Nazwy");

// Each character maps to exactly one character through the program's tables, so mapped() keeps the
// text's length.
QString upper(QChar c)
{
    return QString(QChar(static_cast<ushort>(textops::toUpperChar(c.unicode()))));
}

QString lower(QChar c)
{
    return QString(QChar(static_cast<ushort>(textops::toLowerChar(c.unicode()))));
}

QString mapped(const QString& text, bool toUpper)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out += toUpper ? upper(c) : lower(c);
    return out;
}

} // namespace

QString inCase(const QString& phrase, PhraseCase style)
{
    switch (style) {
    case PhraseCase::Lower:
        return mapped(phrase, false);
    case PhraseCase::Upper:
        return mapped(phrase, true);
    case PhraseCase::FirstCapital:
        // An empty phrase comes back unchanged; otherwise "aLA MA" gives "Ala ma".
        return phrase.isEmpty() ? phrase : upper(phrase.at(0)) + mapped(phrase.mid(1), false);
    case PhraseCase::ProperNames:
        break;
    }
    if (!phrase.contains(QLatin1Char(' ')))
        return inCase(phrase, PhraseCase::FirstCapital);
    // The phrase holds a space here, so at(0) exists; for example "jan KOWALSKI" gives "Jan
    // Kowalski".
    QString out = upper(phrase.at(0));
    for (qsizetype i = 1; i < phrase.size(); ++i) {
        const QChar c = phrase.at(i);
        if (c == QLatin1Char(' ')) {
            out += c;
            // The character after a space is upper-cased and skipped by ++i. With two spaces in a
            // row, the second space is the one upper-cased and the letter after it is lower-cased.
            if (i + 1 < phrase.size())
                out += upper(phrase.at(++i));
        } else {
            out += lower(c);
        }
    }
    return out;
}

std::optional<QString> phraseProblem(const QString& phrase)
{
    if (phrase.contains(QLatin1Char('=')) || phrase.startsWith(QLatin1Char(';')) || phrase.startsWith(QLatin1Char('[')))
        return QStringLiteral(
            "Zwrot nie może zawierać znaku równości \"=\" ani zaczynać się od znaku \";\" lub \"[\" !!!");
    if (phrase.contains(QLatin1Char('\n')) || phrase.contains(QLatin1Char('\r')))
        return QStringLiteral("Zwrot nie może zawierać znaku końca linii !!!");
    return std::nullopt;
}

std::optional<QString> categoryProblem(const QString& name)
{
    if (name.contains(QLatin1Char('=')))
        return QStringLiteral("Podano niepraidłową nazwę kategorii, nie może ona zawierać znaku równości \"=\"");
    // A line break in a category name is refused as well, under the bracket message.
    for (QChar c : { QLatin1Char('['), QLatin1Char(']'), QLatin1Char(';'), QLatin1Char('\n'), QLatin1Char('\r') })
        if (name.contains(c))
            return QStringLiteral(
                "Podano niepraidłową nazwę kategorii, nie może ona zawierać znaków \"[\", \"]\" ani \";\" !!!");
    return std::nullopt;
}

LibraryFiles defaultFiles()
{
    return { DataPaths::readPath(kAutotextFile), QDir(DataPaths::userRoot()).filePath(kAutotextFile) };
}

bool Library::exists() const
{
    return QFileInfo(m_files.read).isFile() || QFileInfo(m_files.write).isFile();
}

LibraryIni Library::load() const
{
    // The per-user copy wins whenever it exists, because that is where write() saves.
    const QString path = QFileInfo(m_files.write).isFile() ? m_files.write : m_files.read;
    return LibraryIni::load(path).ini;
}

LibraryIni::SaveResult Library::write(const LibraryIni& ini) const
{
    // The per-user folder may not exist before the first save.
    QDir().mkpath(QFileInfo(m_files.write).absolutePath());
    return ini.save(m_files.write);
}

QStringList Library::categories() const
{
    // A missing file gives an empty list without loading anything.
    return exists() ? autotextCategories(load()) : QStringList();
}

QStringList Library::phrases(const QString& category) const
{
    return exists() ? load().entryNames(category) : QStringList();
}

QString Library::existingCategory(const QString& name) const
{
    // The first match in "Nazwy" order wins.
    for (const QString& c : load().entryNames(kNames))
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

LibraryIni::SaveResult Library::createCategory(const QString& name) const
{
    LibraryIni ini = exists() ? load() : LibraryIni::fromBytes(QByteArrayLiteral("[Nazwy]\r\n\r\n\r\n"));
    // This is taken before write() creates the file, so it says whether the file existed when the
    // call began.
    const bool fresh = !exists();
    ini.setValue(kNames, name, QString());
    // A new file gets the category's (empty) section as well.
    if (fresh)
        ini.addSection(name);
    return write(ini);
}

LibraryIni::SaveResult Library::deleteCategory(const QString& name, const QStringList& shownPhrases) const
{
    // Without a file nothing is created and the default SaveResult is returned.
    if (!exists())
        return {};
    LibraryIni ini = load();
    // Only the phrases given are removed; any other entries of the section stay.
    for (const QString& phrase : shownPhrases)
        ini.removeEntry(name, phrase);
    ini.removeEntry(kNames, name);
    return write(ini);
}

LibraryIni::SaveResult Library::savePhrases(const QString& category, const QStringList& phrases) const
{
    if (!exists())
        return {};
    LibraryIni ini = load();
    // The section is dropped only when it has entries. The phrases are then added back with empty
    // values, in the list's order, so an empty list leaves the category with no entries.
    if (!ini.entryNames(category).isEmpty())
        ini.removeSection(category);
    for (const QString& phrase : phrases)
        ini.setValue(category, phrase, QString());
    return write(ini);
}

} // namespace kalmo::autotext
