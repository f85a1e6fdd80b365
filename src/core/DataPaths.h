#pragma once
// Where the program's libraries live. Shipped data sits beside the executable (build tree) or in
// the install prefix's share folder; files the program writes go to a per-user copy that is seeded
// from the shipped data on first write, and reads prefer that copy.

#include <QString>

namespace kalmo::DataPaths {

/// The folder holding the shipped libraries ("Clip Library", "KeyWords", "Figlet Fonts", ...).
QString shippedRoot();
/// The per-user data folder: $KALMO_DATA, else $XDG_DATA_HOME/Kalmo.
QString userRoot();
/// The file or folder to read `relative` from: the per-user copy when it exists, else the shipped one.
QString readPath(const QString& relative);
/// The per-user path to write `relative` to; copies the shipped file there first when the user
/// has none yet, and creates the folders on the way.
QString writePath(const QString& relative);

}  // namespace kalmo::DataPaths
