#pragma once
// Desktop entries (freedesktop.org): how the program registers itself with the desktop.

#include <QString>

namespace kalmo {

/// Quotes an argument for the Exec key of a desktop entry.
QString quoteExecArgument(const QString& argument);

/// Writes the program's own desktop entry (applications folder of $XDG_DATA_HOME) for the
/// executable at `executable`, so the desktop lists Kalmo as a text editor. Returns the path
/// written, or an empty string when it could not be written.
QString writeProgramDesktopEntry(const QString& executable);

/// Makes `kalmo` runnable by name: a link to the executable in ~/.local/bin when that folder
/// exists and holds no other `kalmo`. Returns whether the link is there afterwards.
bool linkProgramIntoUserBin(const QString& executable);

/// The applications folder of the user's data folder.
QString userApplicationsFolder();

}  // namespace kalmo
