#pragma once
// The organiser of the templates library: adding and removing categories, their extensions and
// icons in "conf_temp.ini", and adding, removing and renaming template files. Every change is
// written at once: the configuration by an atomic rewrite, files by a copy that takes its name in
// one step or a rename. Changes go to the per-user templates folder (see Templates.h).
//
// The organiser refuses what would damage the configuration: a category named like one of its own
// sections ("Nazwy", "Ikony"), or a category or extension holding "=", "[" or "]", which the file
// would read back as another entry or section. A template cannot take the configuration's name,
// and a file is never copied or renamed onto itself.

#include "tools/Templates.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kalmo::templates
{

/// How a message of the organiser is shown.
enum class Box {
    Warning, // "UWAGA !!!", warning icon
    WarningError, // "UWAGA !!!", error icon
    Error, // "BŁĄD !!!", error icon
};

struct Notice {
    Box box = Box::Warning;
    QString text;
};

struct Change {
    enum class Status { Done, Unchanged, Refused, Failed };
    Status status = Status::Done;
    Notice notice; // for Refused and Failed
    bool done() const { return status == Status::Done; }
    static Change unchanged() { return { Status::Unchanged, {} }; }
    static Change refused(Box box, const QString& text) { return { Status::Refused, { box, text } }; }
    static Change failed(Box box, const QString& text) { return { Status::Failed, { box, text } }; }
};

/// The message when the per-user templates folder cannot be made; names that folder.
QString folderFailureText();
/// Makes the per-user templates folder (seeded with the shipped library) and an empty
/// "conf_temp.ini" in it when it has none ("Z szablonu" on a missing library); Failed with
/// folderFailureText() when the folder cannot be made.
Change createLibrary();

/// Extensions taken from a file-type mask item ("C++ (*.cpp;*.h;)" gives cpp and h): the text in its
/// parentheses split at ";" without "&", "*" and ".", the text after the last ";" ignored.
QStringList extensionsFromMask(const QString& maskItem);

/// What adding a file to the folder would do.
enum class AddFilePlan {
    Missing, // the file does not exist
    Reserved, // it is named like the configuration
    SameFile, // it already is the template of that name
    Replaces, // another file of that name is in the folder: ask first
    New,
};

class TemplateOrganiser
{
public:
    /// Reads the library from readFolder().
    TemplateOrganiser();

    /// Reads the folder and the configuration again.
    void reload();
    QString folder() const { return m_folder; }
    bool haveConfig() const { return m_haveConfig; }
    const TemplateConfig& config() const { return m_config; }
    QStringList templates() const { return scanTemplates(m_folder); }

    // Categories. Names and extensions are taken with blanks around them dropped.
    Change addCategory(const QString& name);
    /// Removes the category's section and its entry in "Nazwy"; its icon entry stays.
    Change removeCategory(const QString& name);
    Change addExtension(const QString& category, const QString& extension);
    /// Adds every extension of a mask item that no category holds yet; Unchanged when none.
    Change addExtensionsFromMask(const QString& category, const QString& maskItem);
    /// Rewrites the category's section with exactly these extensions.
    Change setExtensions(const QString& category, const QStringList& extensions);
    Change setIcon(const QString& category, int icon);

    // Files.
    AddFilePlan planAddFile(const QString& source) const;
    /// Copies the file into the folder; an existing template of its name is replaced only when
    /// `replace` is set.
    Change addFile(const QString& source, bool replace);
    Change removeFile(const QString& name);
    /// Whether renaming `from` to `to` would replace another template (ask first).
    bool renameReplaces(const QString& from, const QString& to) const;
    /// Renames in one step; an existing other template of the new name is replaced only when
    /// `replace` is set. The same name, or another spelling of the same file, changes nothing.
    Change renameFile(const QString& from, const QString& to, bool replace);

    /// Refusal of a new category's name, or nullopt when it may be used.
    std::optional<Notice> checkCategoryName(const QString& name) const;
    /// Refusal of a new extension, or nullopt when it may be added.
    std::optional<Notice> checkExtension(const QString& extension) const;
    /// Refusal of a template's new name, or nullopt when it may be used.
    static std::optional<Notice> checkFileName(const QString& name);

private:
    /// The per-user folder, seeded on first use; switches the organiser to it.
    std::optional<QString> writable(Change* failure);
    /// Writes the configuration after `edit` changed it; on failure the configuration is as before.
    template <typename Edit> Change writeConfig(Edit edit);

    QString m_folder;
    bool m_haveConfig = false;
    TemplateConfig m_config;
};

} // namespace kalmo::templates
