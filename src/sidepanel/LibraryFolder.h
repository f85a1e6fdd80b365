#pragma once
// Finding the side panel's library files. A library is read from the per-user copy when one
// exists, else from the shipped data (DataPaths). Folder libraries (ASCII pictures, keyword lists)
// merge both: a per-user file hides the shipped file of the same relative path. Every listed item
// keeps the path it was found at, so a file in a sub-folder is opened from there.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo
{

struct LibraryItem {
    QString name; // the file name without its extension
    QString path; // where it was found
};

/// The files ending in `suffix` (".art", ".kw"; letter case ignored) in `folder` and its
/// sub-folders, sorted by name as the panel's lists sort. A folder reached twice (a symbolic link
/// back up the tree) is walked once.
std::vector<LibraryItem> listFolderFiles(const QString& folder, const QString& suffix);

/// The merged listing of a library folder given relative to the data root ("Clip Library/ASCII Art").
std::vector<LibraryItem> listLibraryFolder(const QString& relativeFolder, const QString& suffix);

/// The path to read a library file from ("Clip Library/linie.txt").
QString libraryFile(const QString& relative);

/// Sorts as the panel's sorted lists do: by the locale's collation (the default locale at the time
/// of the call), without regard to letter case; names equal but for case keep one fixed order.
void sortLikeList(QStringList& items, const QLocale& locale = QLocale());

} // namespace kalmo
