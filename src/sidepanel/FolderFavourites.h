#pragma once
// Favourite folders of the file manager tab, kept in the settings store under "FolderyMRU": one
// text value per folder, named by its full path, with empty data. A path is stored as one value
// name, never split at "/". The store matches value names without regard to letter case, so
// two folders that differ only in case cannot both be kept: the second counts as listed.

#include <QString>
#include <QStringList>

namespace kalmo
{

QString folderFavouritesKey();

/// The favourites in stored order (the key is created when missing).
QStringList folderFavourites();

enum class FavouriteAdd { Added, AlreadyListed };
FavouriteAdd addFolderFavourite(const QString& path);

/// Replaces the whole list in one store transaction: every reader sees the old list or the new one.
void replaceFolderFavourites(const QStringList& paths);

/// Whether two favourites would be one value of the store.
bool sameFavourite(const QString& a, const QString& b);

/// How a folder is shown: the root whole, any other path by its last component.
QString folderDisplayName(const QString& path);

/// The mask of a mask-list entry: its text after the first "(" without its last character.
QString maskOfEntry(const QString& entry);
/// The non-empty masks of a mask text ("*.c;*.h;;" gives *.c and *.h).
QStringList masksOf(const QString& mask);

} // namespace kalmo
