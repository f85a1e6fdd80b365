/*
 * Reads and writes the numbered file lists in the settings store, one value per slot "0" to "9"
 * under each key. Writes that read the list first run inside a store transaction. The folder list
 * is read by value name, whatever those names are.
 */
#include "documents/FileLists.h"

#include "settings/SettingsStore.h"

#include <QFileInfo>

namespace kalmo {

QString recentFilesKey()
{
    return kMainKey + QStringLiteral("\\OpenMRU");
}

QString quickLaunchKey()
{
    return kMainKey + QStringLiteral("\\SzybkieUrMRU");
}

QString openDialogFoldersKey()
{
    return kMainKey + QStringLiteral("\\OpenDialogFolderyMRU");
}

QStringList readFileList(const QString& key)
{
    SettingsStore& store = SettingsStore::instance();
    QStringList out;
    for (int i = 0; i < kFileListLength; ++i) {
        const QString name = QString::number(i);
        // Missing or non-text slots are skipped, so the result can be shorter than ten and later
        // paths move up.
        if (store.isText(key, name))
            out << store.readText(key, name);
    }
    return out;
}

QStringList recentFiles()
{
    return readFileList(recentFilesKey());
}

QStringList addRecentFile(const QString& path)
{
    SettingsStore& store = SettingsStore::instance();
    QStringList list;
    // Read and write in one transaction so that two running instances never interleave.
    store.transaction([&] {
        list = readFileList(recentFilesKey());
        // removeAll then prepend moves an existing path to the front instead of listing it twice.
        list.removeAll(path);
        list.prepend(path);
        while (list.size() > kFileListLength)
            list.removeLast();
        int slot = 0;
        for (const QString& p : list)
            if (!p.isEmpty())
                store.writeText(recentFilesKey(), QString::number(slot++), p);
        for (; slot < kFileListLength; ++slot)
            store.deleteValue(recentFilesKey(), QString::number(slot));
    });
    // The returned list drops empty paths as well, matching what was stored.
    list.removeAll(QString());
    return list;
}

void clearRecentFiles()
{
    SettingsStore& store = SettingsStore::instance();
    store.recreateKey(recentFilesKey());
}

QStringList quickLaunchFiles()
{
    return readFileList(quickLaunchKey());
}

void writeQuickLaunchFiles(const QStringList& paths)
{
    SettingsStore& store = SettingsStore::instance();
    store.transaction([&] {
        // Recreating the key first removes slots beyond the new list's length.
        store.recreateKey(quickLaunchKey());
        for (int i = 0; i < paths.size() && i < kFileListLength; ++i)
            store.writeText(quickLaunchKey(), QString::number(i), paths.at(i));
    });
}

void clearQuickLaunchFiles()
{
    SettingsStore::instance().recreateKey(quickLaunchKey());
}

std::vector<std::pair<QString, QString>> openDialogFolders()
{
    SettingsStore& store = SettingsStore::instance();
    std::vector<std::pair<QString, QString>> out;
    const QString key = openDialogFoldersKey();
    for (const QString& name : store.valueNames(key)) {
        if (!store.isText(key, name))
            continue;
        const QString folder = store.readText(key, name);
        // Values naming a folder that no longer exists are left out of the buttons but stay
        // stored.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            out.emplace_back(name, folder);
    }
    return out;
}

QString recentItemCaption(int index, const QString& path)
{
    // (index + 1) % 10 makes index 9, the tenth item, "&0"; indexes 0 to 8 give "&1" to "&9".
    return QLatin1Char('&') + QString::number((index + 1) % 10) + QLatin1Char(' ') + path;
}

}  // namespace kalmo
