#pragma once
// The "&Skróty" page's places on the freedesktop desktop. Each place is one or a few files the
// program writes on request and removes on the next request: desktop entries on the desktop and
// in the applications menu, a "Kalmo" sub-menu (menu file, directory entry, desktop entry), "send
// to" actions of the file managers (a Nautilus script and a Dolphin service menu), the
// ~/.local/bin link that makes the program runnable by name, and the program among the HTML
// editors ([Added Associations] of text/html). The all-users places write to system folders and
// are offered only to root. Everything written is noted in the desktop record; a file the program
// did not write is never removed.

#include <QString>
#include <QStringList>

namespace kalmo
{

enum class ShortcutPlace {
    Desktop,
    Menu,
    ProgramsMenu,
    SendTo,
    DesktopAllUsers,
    MenuAllUsers,
    ProgramsMenuAllUsers,
    QuickLaunch,
    HtmlEditor,
    Run,
};

/// The folders the places write to.
struct ShortcutFolders {
    QString desktop; // the user's desktop folder
    QString applications; // $XDG_DATA_HOME/applications
    QString menusMerged; // $XDG_CONFIG_HOME/menus/applications-merged
    QString desktopDirectories; // $XDG_DATA_HOME/desktop-directories
    QString nautilusScripts; // $XDG_DATA_HOME/nautilus/scripts
    QString serviceMenus; // $XDG_DATA_HOME/kio/servicemenus
    QString userBin; // ~/.local/bin
    QString systemDesktop; // /etc/skel/Desktop: the desktop of every new account
    QString systemApplications; // /usr/local/share/applications
    QString systemMenusMerged; // /etc/xdg/menus/applications-merged
    QString systemDesktopDirectories; // /usr/local/share/desktop-directories
    bool allUsersAllowed = false; // running as root
};

/// The folders of this user and system.
ShortcutFolders defaultShortcutFolders();

class Shortcuts
{
public:
    Shortcuts(ShortcutFolders folders, QString executable);

    /// Whether the place can be used here (all-users places need root; the quick-launch bar has
    /// no counterpart on this desktop).
    bool available(ShortcutPlace place) const;
    /// Whether the place's shortcut or registration exists on disk now.
    bool exists(ShortcutPlace place) const;
    /// Removes the shortcut when it exists (and is the program's), else creates it. Returns
    /// whether it exists afterwards; *error gets a message when a file could not be written.
    bool toggle(ShortcutPlace place, QString* error = nullptr);

    /// The files a place consists of; the first one decides whether it exists.
    QStringList files(ShortcutPlace place) const;

private:
    bool create(ShortcutPlace place, QString* error);
    bool remove(ShortcutPlace place, QString* error);
    QString shortcutEntry(const QString& comment) const;

    ShortcutFolders m_folders;
    QString m_executable;
};

} // namespace kalmo
