#pragma once
// Editing the autotext library ("Clip Library/autotekst.txt") for the options page: categories
// listed in "Nazwy", each category's phrases as the entry names of its own section, in file
// order. Written through LibraryIni (Windows-1250, CR LF, atomic). Names that would corrupt the
// file are refused: a phrase holding "=" or starting with ";" or "[" would be read back as another
// phrase, a comment or a section, and so would a category name holding "=", ";", "[" or "]".

#include "core/LibraryIni.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kalmo::autotext
{

enum class PhraseCase { Lower, Upper, FirstCapital, ProperNames };

/// The case buttons, with the program's own case tables (Polish letters included, whatever the
/// locale). ProperNames: without a space as FirstCapital; with one, the first character is
/// upper-cased, then from the second character on a space is copied with the character after
/// it upper-cased, and every other character is lower-cased.
QString inCase(const QString& phrase, PhraseCase style);

/// The message for a phrase that cannot be stored; nullopt when it can.
std::optional<QString> phraseProblem(const QString& phrase);
/// The message for a category name that cannot be stored; nullopt when it can.
std::optional<QString> categoryProblem(const QString& name);

/// Where the library is read from and written to (the per-user copy and the shipped file).
struct LibraryFiles {
    QString read;
    QString write;
};
/// The program's files: DataPaths' read and write paths of the autotext library.
LibraryFiles defaultFiles();

class Library
{
public:
    explicit Library(LibraryFiles files = defaultFiles())
        : m_files(std::move(files))
    {
    }

    bool exists() const;
    /// Categories of "Nazwy", sorted without regard to letter case.
    QStringList categories() const;
    /// The phrases of a category in file order.
    QStringList phrases(const QString& category) const;
    /// The "Nazwy" entry of that name, spelled as stored (letter case ignored); empty for none.
    QString existingCategory(const QString& name) const;

    /// Adds the category to "Nazwy"; a missing file is created as "[Nazwy]", name + "=", two
    /// empty lines and "[" + name + "]".
    LibraryIni::SaveResult createCategory(const QString& name) const;
    /// Deletes the category's "Nazwy" entry and, from its section, the phrases given.
    LibraryIni::SaveResult deleteCategory(const QString& name, const QStringList& shownPhrases) const;
    /// Replaces the category's section by one empty-valued entry per phrase, in order.
    LibraryIni::SaveResult savePhrases(const QString& category, const QStringList& phrases) const;

private:
    LibraryIni load() const;
    LibraryIni::SaveResult write(const LibraryIni& ini) const;
    LibraryFiles m_files;
};

} // namespace kalmo::autotext
