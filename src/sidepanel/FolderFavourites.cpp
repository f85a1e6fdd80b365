/*
 * Reads and writes favourite folders through the shared SettingsStore instance, with each add or
 * replace wrapped in one store transaction. The other helpers turn a path into its shown name and
 * a mask-list entry into single masks.
 */
#include "sidepanel/FolderFavourites.h"

#include "settings/SettingsStore.h"

namespace kalmo
{

QString folderFavouritesKey()
{
    return kMainKey + QStringLiteral("\\FolderyMRU");
}

QStringList folderFavourites()
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = folderFavouritesKey();
    // Creating the key first means valueNames always reads an existing key, so first use gives an
    // empty list.
    if (!store.keyExists(key))
        store.recreateKey(key);
    return store.valueNames(key);
}

bool sameFavourite(const QString& a, const QString& b)
{
    return foldName(a) == foldName(b);
}

FavouriteAdd addFolderFavourite(const QString& path)
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = folderFavouritesKey();
    FavouriteAdd result = FavouriteAdd::Added;
    // The existence check and the write run in one transaction, so no other write can come between
    // them.
    store.transaction([&] {
        if (store.valueExists(key, path)) {
            result = FavouriteAdd::AlreadyListed;
            return;
        }
        store.writeText(key, path, QString());
    });
    return result;
}

void replaceFolderFavourites(const QStringList& paths)
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = folderFavouritesKey();
    store.transaction([&] {
        // Recreating the key drops every old value before the new paths are written.
        store.recreateKey(key);
        for (const QString& path : paths)
            store.writeText(key, path, QString());
    });
}

QString folderDisplayName(const QString& path)
{
    QString p = path;
    // Trailing slashes go, but never the last character: "/home/ala/" becomes "/home/ala" and
    // shows as "ala", while "/" stays "/".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p.size() < 2)
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString maskOfEntry(const QString& entry)
{
    const int open = entry.indexOf(QLatin1Char('('));
    // Example: "Pliki C (*.c;*.h)" gives "*.c;*.h". With nothing after "(" the length is -1 and
    // the result is empty.
    if (open < 0 || entry.size() - open - 2 < 0)
        return {};
    return entry.mid(open + 1, entry.size() - open - 2);
}

QStringList masksOf(const QString& mask)
{
    QStringList out;
    for (const QString& m : mask.split(QLatin1Char(';')))
        if (!m.trimmed().isEmpty())
            out << m.trimmed();
    return out;
}

} // namespace kalmo
