#pragma once
// File associations on the freedesktop desktop: the program as the default opener of a type
// ("Otwieraj": the [Default Applications] entry of the user's mimeapps.list) or as one of the
// programs offered for it ("Edytuj": [Added Associations]). The MIME type of an extension comes
// from the shared MIME database. Before replacing a default the program notes the previous one in
// its desktop record; unregistering restores it only while the program's entry is still the
// default, and never removes an association the program did not write.
//
// The options page and `kalmo-text associations` both call these functions.

#include <QString>
#include <QStringList>

namespace kalmo
{

/// The desktop-file id under which the program registers.
inline const QString kProgramDesktopId = QStringLiteral("kalmo.desktop");

/// One mimeapps.list file kept as its lines: only the lines the program changes are rewritten.
class MimeAppsList
{
public:
    static inline const QString kDefaults = QStringLiteral("Default Applications");
    static inline const QString kAdded = QStringLiteral("Added Associations");

    /// Reads the file; a missing file gives an empty list bound to `path`.
    static MimeAppsList load(const QString& path);
    /// The desktop ids listed for `mimeType` in `group`, in order.
    QStringList entries(const QString& group, const QString& mimeType) const;
    /// Replaces the list; an empty list removes the line.
    void setEntries(const QString& group, const QString& mimeType, const QStringList& ids);
    /// Writes the file atomically; false (and *error set) on failure.
    bool save(QString* error = nullptr) const;

private:
    QString m_path;
    QStringList m_lines;
};

enum class AssociationAction { Open, Edit };

struct AssociationOutcome {
    bool ok = true;
    QString message; // for the user when not ok
};

/// The user's own mimeapps.list ($XDG_CONFIG_HOME/mimeapps.list).
QString userMimeAppsPath();

/// The MIME type the shared database gives files of that extension; empty when it knows none.
QString mimeTypeForExtension(const QString& extension);

/// The extensions of the open dialog's entry "Otwierane pliki (*.txt;*.c;...)": the text between
/// its first "(" and first ")", without "." and "*", each piece followed by ";" taken once (letter
/// case ignored), sorted.
QStringList recognisedExtensions(const QString& maskEntry);

/// The Exec value that starts `executable` on one file: the path, quoted when it holds a
/// character the desktop-entry rules reserve, then %f.
QString programExecLine(const QString& executable);

/// The kalmo.desktop of an installed program: <prefix>/share/applications/kalmo.desktop beside
/// `executable`'s <prefix>/bin, when that folder is one the desktop reads; empty otherwise.
QString installedDesktopEntry(const QString& executable);

/// Makes sure the desktop knows kalmo.desktop: the installed entry when there is one, else the
/// program's own entry in the user's applications folder. Returns the entry's path, or an empty
/// text when none could be written.
QString ensureProgramDesktopEntry(const QString& executable);

AssociationOutcome registerAssociation(const QString& extension, AssociationAction action, const QString& executable);
AssociationOutcome unregisterAssociation(const QString& extension, AssociationAction action);

/// Whether the program's own registration (as recorded) is in force for the action.
bool isRegistered(const QString& extension, AssociationAction action);

/// The default application of a MIME type as xdg-mime looks it up outside a desktop of its own:
/// the first [Default Applications] entry naming an installed desktop entry in the mimeapps.list
/// files of $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and
/// $XDG_DATA_DIRS/applications, then the defaults.list files, then the mimeinfo.cache files.
/// Empty when there is none. (Read without starting a process, for listing many types.)
QString defaultApplication(const QString& mimeType);

/// The path of an installed desktop entry by its id (sub-folders give "-" in ids); empty if none.
QString desktopEntryPath(const QString& desktopId);

/// What the options page shows about an extension; the default application is what `xdg-mime
/// query default` answers (the desktop's own tools where it has them), else the lookup above.
struct AssociationInfo {
    QString extension;
    QString mimeType;
    QString typeName; // the database's description
    QString iconName; // theme icon of the type
    QString defaultId; // desktop id of the default application, empty for none
    QString defaultName; // its Name
    QString defaultProgram; // full path of its program
    QString defaultIcon; // its Icon key
};
AssociationInfo associationInfo(const QString& extension);

} // namespace kalmo
