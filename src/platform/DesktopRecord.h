#pragma once
// What the program wrote to the desktop on the user's request: the associations it made (with the
// default each one replaced) and the shortcut files it created. Kept in a file of its own under the
// per-user data folder, not in the settings store, so that restoring the default settings never
// loses it and unregistering can still undo exactly what was written. Every save is atomic.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kalmo
{

class DesktopRecord
{
public:
    /// $XDG_DATA_HOME/Kalmo/desktop-record.json.
    static QString defaultPath();
    /// Reads the record; a missing or unreadable file gives an empty record bound to `path`.
    static DesktopRecord load(const QString& path = defaultPath());
    /// Writes the record atomically; false (and *error set) when it could not be written.
    bool save(QString* error = nullptr) const;

    QString path() const { return m_path; }

    /// The default applications of `mimeType` before the program made itself the default; nullopt
    /// when the program has not made itself the default (an empty list: there was none).
    std::optional<QStringList> replacedDefault(const QString& mimeType) const;
    void recordDefault(const QString& mimeType, const QStringList& previous);
    void forgetDefault(const QString& mimeType);

    /// Whether the program added itself to the programs that can open `mimeType`.
    bool addedAssociation(const QString& mimeType) const;
    void recordAddedAssociation(const QString& mimeType);
    void forgetAddedAssociation(const QString& mimeType);

    /// Files and links the program created on request (shortcuts, menu files, scripts).
    bool wroteFile(const QString& path) const;
    void recordFile(const QString& path);
    void forgetFile(const QString& path);

private:
    QString m_path;
    QJsonObject m_defaults; // MIME type -> array of the replaced default's desktop ids
    QJsonObject m_added; // MIME type -> true
    QStringList m_files;
};

} // namespace kalmo
