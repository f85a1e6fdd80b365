/*
 * Creates and removes the program's shortcuts in the freedesktop folders that ShortcutFolders
 * names. These are desktop and menu entries, a sub-menu made of a .menu file, a .directory file
 * and an entry, a file-manager script with a service menu for "send to", a link in the user's bin
 * folder, and, for HtmlEditor, an "Edit" association for html. Every written file carries the
 * kMark key and is noted in the DesktopRecord. remove deletes only files that the record or that
 * mark shows to be the program's. exists checks only the first file of a place, and toggle
 * switches between create and remove, then reports the resulting state.
 */
#include "platform/Shortcuts.h"

#include "platform/Associations.h"
#include "platform/DesktopEntry.h"
#include "platform/DesktopRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace kalmo
{

namespace
{

// Every file the program writes carries this mark, so that it can tell its own files from the
// user's even when the record is gone.
const QString kMark = QStringLiteral("X-Kalmo-Shortcut");
// The same file name is used in the desktop, menu and sub-menu folders.
const QString kEntryName = QStringLiteral("kalmo-shortcut.desktop");
const QString kSubmenuFolder = QStringLiteral("kalmo");
const QString kProductName = QStringLiteral("Kalmo 2.0");
const QString kIcon = QStringLiteral("accessories-text-editor");
// HTML files are the type the program offers itself for as an HTML editor.
const QString kHtmlExtension = QStringLiteral("html");

// Creates missing folders, writes through QSaveFile and sets 0644, or 0755 when executable. A
// short write counts as failure; on any failure *error gets a message naming the path.
bool writeFile(const QString& path, const QByteArray& bytes, bool executable, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Nie można utworzyć folderu '%1' !!!").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) {
        QFileDevice::Permissions p
            = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (executable)
            p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        f.setPermissions(p);
        if (f.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("Nie udało się zapisać pliku '%1' (%2) !!!").arg(path, f.errorString());
    return false;
}

// A recorded path is the program's whatever it holds. Otherwise only a regular file that is not a
// link and holds the mark in its first 64 KiB counts, so a user's link is never removed by the
// mark alone.
bool isOurs(const QString& path, const DesktopRecord& record)
{
    if (record.wroteFile(path))
        return true;
    QFile f(path);
    return QFileInfo(path).isFile() && !QFileInfo(path).isSymLink() && f.open(QIODevice::ReadOnly)
        && f.read(64 * 1024).contains(kMark.toLatin1());
}

// Wraps the text in single quotes and turns each ' into '\''; example: it's becomes 'it'\''s'.
QString shellQuoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Menu files have no key for the mark, so it goes into an XML comment, which isOurs still finds.
// The entry is included by its id, where the sub-folder adds a "-": kalmo-kalmo-shortcut.desktop.
QString menuFile(const QString& entryId)
{
    return QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                          "<!-- %1 -->\n"
                          "<Menu>\n"
                          "  <Name>Applications</Name>\n"
                          "  <Menu>\n"
                          "    <Name>Kalmo</Name>\n"
                          "    <Directory>kalmo.directory</Directory>\n"
                          "    <Include>\n"
                          "      <Filename>%2</Filename>\n"
                          "    </Include>\n"
                          "  </Menu>\n"
                          "</Menu>\n")
        .arg(kMark, entryId);
}

QString directoryEntry()
{
    return QStringLiteral("[Desktop Entry]\nType=Directory\nName=Kalmo\nIcon=%1\n%2=true\n").arg(kIcon, kMark);
}

} // namespace

// Per-user folders come from QStandardPaths; the all-users folders are fixed paths, offered only
// when the effective user id is 0.
ShortcutFolders defaultShortcutFolders()
{
    ShortcutFolders f;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    f.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    f.applications = dataHome + QStringLiteral("/applications");
    f.menusMerged = configHome + QStringLiteral("/menus/applications-merged");
    f.desktopDirectories = dataHome + QStringLiteral("/desktop-directories");
    f.nautilusScripts = dataHome + QStringLiteral("/nautilus/scripts");
    f.serviceMenus = dataHome + QStringLiteral("/kio/servicemenus");
    f.userBin = QDir::homePath() + QStringLiteral("/.local/bin");
    f.systemDesktop = QStringLiteral("/etc/skel/Desktop");
    f.systemApplications = QStringLiteral("/usr/local/share/applications");
    f.systemMenusMerged = QStringLiteral("/etc/xdg/menus/applications-merged");
    f.systemDesktopDirectories = QStringLiteral("/usr/local/share/desktop-directories");
    f.allUsersAllowed = geteuid() == 0;
    return f;
}

Shortcuts::Shortcuts(ShortcutFolders folders, QString executable)
    : m_folders(std::move(folders))
    , m_executable(std::move(executable))
{
}

// The first path of each place decides exists(), so order matters; QuickLaunch and HtmlEditor have
// no files.
QStringList Shortcuts::files(ShortcutPlace place) const
{
    const ShortcutFolders& f = m_folders;
    const QString inSubmenu = QLatin1Char('/') + kSubmenuFolder + QLatin1Char('/') + kEntryName;
    switch (place) {
    case ShortcutPlace::Desktop:
        return { f.desktop + QLatin1Char('/') + kEntryName };
    case ShortcutPlace::Menu:
        return { f.applications + QLatin1Char('/') + kEntryName };
    case ShortcutPlace::ProgramsMenu:
        return { f.menusMerged + QStringLiteral("/kalmo.menu"),
            f.desktopDirectories + QStringLiteral("/kalmo.directory"), f.applications + inSubmenu };
    case ShortcutPlace::SendTo:
        return { f.nautilusScripts + QLatin1Char('/') + kProductName,
            f.serviceMenus + QStringLiteral("/kalmo-sendto.desktop") };
    case ShortcutPlace::DesktopAllUsers:
        return { f.systemDesktop + QLatin1Char('/') + kEntryName };
    case ShortcutPlace::MenuAllUsers:
        return { f.systemApplications + QLatin1Char('/') + kEntryName };
    case ShortcutPlace::ProgramsMenuAllUsers:
        return { f.systemMenusMerged + QStringLiteral("/kalmo.menu"),
            f.systemDesktopDirectories + QStringLiteral("/kalmo.directory"), f.systemApplications + inSubmenu };
    case ShortcutPlace::Run:
        return { f.userBin + QStringLiteral("/kalmo") };
    case ShortcutPlace::QuickLaunch:
    case ShortcutPlace::HtmlEditor:
        break;
    }
    return {};
}

bool Shortcuts::available(ShortcutPlace place) const
{
    switch (place) {
    case ShortcutPlace::DesktopAllUsers:
    case ShortcutPlace::MenuAllUsers:
    case ShortcutPlace::ProgramsMenuAllUsers:
        return m_folders.allUsersAllowed;
    case ShortcutPlace::QuickLaunch:
        return false;
    default:
        return true;
    }
}

bool Shortcuts::exists(ShortcutPlace place) const
{
    // The HtmlEditor state is whether the user's mimeapps.list offers the program for the html
    // type under [Added Associations].
    if (place == ShortcutPlace::HtmlEditor) {
        const QString mime = mimeTypeForExtension(kHtmlExtension);
        return MimeAppsList::load(userMimeAppsPath()).entries(MimeAppsList::kAdded, mime).contains(kProgramDesktopId);
    }
    const QStringList paths = files(place);
    if (paths.isEmpty())
        return false;
    const QFileInfo first(paths.first());
    // A dangling link still counts as present, so remove gets a chance to clear it.
    return first.exists() || first.isSymLink();
}

bool Shortcuts::toggle(ShortcutPlace place, QString* error)
{
    // An unavailable place is left unchanged, and its current state is returned.
    if (!available(place))
        return exists(place);
    if (exists(place))
        remove(place, error);
    else
        create(place, error);
    // The result is the state afterwards, not whether create or remove succeeded; their messages
    // go to *error.
    return exists(place);
}

QString Shortcuts::shortcutEntry(const QString& comment) const
{
    QString path = QFileInfo(m_executable).absolutePath();
    path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "GenericName=Text Editor\n"
                          "GenericName[pl]=Edytor tekstu\n"
                          "Comment=%2\n"
                          "Exec=%3\n"
                          "Path=%4\n"
                          "Icon=%5\n"
                          "Terminal=false\n"
                          "%6=true\n")
        .arg(kProductName, comment, programExecLine(m_executable), path, kIcon, kMark);
}

bool Shortcuts::create(ShortcutPlace place, QString* error)
{
    if (place == ShortcutPlace::HtmlEditor) {
        const AssociationOutcome r = registerAssociation(kHtmlExtension, AssociationAction::Edit, m_executable);
        if (!r.ok && error)
            *error = r.message;
        return r.ok;
    }
    DesktopRecord record = DesktopRecord::load();
    const QStringList paths = files(place);
    bool ok = true;
    if (place == ShortcutPlace::Run) {
        // The mkpath result is not checked; a failing folder shows up as a failed link.
        QDir().mkpath(m_folders.userBin);
        ok = QFile::link(m_executable, paths.first());
        if (!ok && error)
            *error = QStringLiteral("Nie udało się utworzyć dowiązania '%1' !!!").arg(paths.first());
    } else {
        const QString comment = QStringLiteral("Edytor tekstu");
        QString entry = shortcutEntry(comment);
        switch (place) {
        case ShortcutPlace::Desktop:
        case ShortcutPlace::DesktopAllUsers:
            // Desktops start only entries that may be executed.
            ok = writeFile(paths.at(0), entry.toUtf8(), true, error);
            break;
        case ShortcutPlace::Menu:
        case ShortcutPlace::MenuAllUsers:
            // Menu entries get categories, inserted before the mark line, so they appear among the
            // utilities and text editors.
            entry.replace(kMark + QStringLiteral("=true\n"),
                QStringLiteral("Categories=Utility;TextEditor;\n") + kMark + QStringLiteral("=true\n"));
            ok = writeFile(paths.at(0), entry.toUtf8(), false, error);
            break;
        case ShortcutPlace::ProgramsMenu:
        case ShortcutPlace::ProgramsMenuAllUsers:
            // Without categories the entry shows only in its own sub-menu.
            ok = writeFile(paths.at(2), entry.toUtf8(), false, error)
                && writeFile(paths.at(1), directoryEntry().toUtf8(), false, error)
                && writeFile(
                    paths.at(0), menuFile(kSubmenuFolder + QLatin1Char('-') + kEntryName).toUtf8(), false, error);
            break;
        case ShortcutPlace::SendTo: {
            // exec replaces the shell with the program, passing every selected file on as an
            // argument.
            const QString script = QStringLiteral("#!/bin/sh\n# %1: \"Wyślij do\" %2\nexec %3 \"$@\"\n")
                                       .arg(kMark, kProductName, shellQuoted(m_executable));
            const QString service = QStringLiteral("[Desktop Entry]\n"
                                                   "Type=Service\n"
                                                   "MimeType=application/octet-stream;\n"
                                                   "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                                                   "Actions=kalmo;\n"
                                                   "%1=true\n"
                                                   "\n"
                                                   "[Desktop Action kalmo]\n"
                                                   "Name=%2\n"
                                                   "Icon=%3\n"
                                                   "Exec=%4\n")
                                        .arg(kMark, kProductName, kIcon, programExecLine(m_executable));
            ok = writeFile(paths.at(0), script.toUtf8(), true, error)
                && writeFile(paths.at(1), service.toUtf8(), true, error);
            break;
        }
        default:
            // Other places return false without touching the record.
            return false;
        }
    }
    // Every path present afterwards is recorded, even after a partial failure, so remove can later
    // clear what was left.
    for (const QString& p : paths)
        if (QFileInfo(p).exists() || QFileInfo(p).isSymLink())
            record.recordFile(p);
    record.save();
    return ok;
}

bool Shortcuts::remove(ShortcutPlace place, QString* error)
{
    if (place == ShortcutPlace::HtmlEditor) {
        const AssociationOutcome r = unregisterAssociation(kHtmlExtension, AssociationAction::Edit);
        if (!r.ok && error)
            *error = r.message;
        return r.ok;
    }
    DesktopRecord record = DesktopRecord::load();
    bool ok = true;
    for (const QString& p : files(place)) {
        const QFileInfo info(p);
        // A path already gone is only dropped from the record.
        if (!info.exists() && !info.isSymLink()) {
            record.forgetFile(p);
            continue;
        }
        // For Run, only a link counts, and only when it is recorded or points at this executable;
        // every other place uses isOurs.
        const bool ours = place == ShortcutPlace::Run ? info.isSymLink()
                && (record.wroteFile(p) || info.symLinkTarget() == QFileInfo(m_executable).absoluteFilePath())
                                                      : isOurs(p, record);
        if (!ours)
            continue;
        if (QFile::remove(p)) {
            record.forgetFile(p);
        } else {
            // A failed delete keeps the path in the record and the loop goes on with the remaining
            // files.
            ok = false;
            if (error)
                *error = QStringLiteral("Nie udało się usunąć pliku '%1' !!!").arg(p);
        }
    }
    record.save();
    return ok;
}

} // namespace kalmo
