#pragma once
// The programs that can open a file: the desktop entries of the XDG application folders whose Exec
// line takes a file or an address (%f, %F, %u, %U), and the programs the user added to that list,
// remembered as desktop entries in the user's own application folder.

#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo {

struct ApplicationEntry {
    QString name;        // Name[pl], else Name
    QString executable;  // full path of an existing executable file
    QString icon;        // the Icon key (a theme name or a path)
    QString desktopFile;
};

/// Splits an Exec value into its arguments as the desktop-entry rules quote them; nullopt-free:
/// malformed quoting gives an empty list.
QStringList splitExecLine(const QString& exec);

/// Reads one desktop entry file; returns false when it is not an application whose Exec takes a
/// file or address, or whose program does not exist.
bool readApplicationEntry(const QString& desktopFile, ApplicationEntry& entry);

/// Every application in the folders (earlier folders win for the same desktop-file id), sorted by
/// name (letter case ignored). Without folders, the XDG application folders are used.
std::vector<ApplicationEntry> listApplications(const QStringList& folders = {});

/// Remembers a program by writing a desktop entry for it into the user's application folder.
/// Returns the file written, or an empty text when it could not be written.
QString rememberApplication(const QString& executable, const QString& folder = {});

}  // namespace kalmo
