/*
 * Reads the folder's matching files in one pass, then sorts them through collation keys computed
 * in advance. The cancel flag is checked at each entry read, at each key made and once after the
 * sort.
 */
#include "sidepanel/FolderListing.h"

#include <QCollator>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace kalmo
{

std::vector<ListedFile> listFolder(
    const QString& folder, const FileMasks& masks, const QLocale& locale, const std::atomic<bool>* cancelled)
{
    // A null flag means the listing can never be cancelled; a relaxed load is enough because only
    // the flag's own value is read.
    const auto stop = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    std::vector<ListedFile> files;
    // One level only, so a symbolic link back up the tree is never followed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        if (stop())
            return files;
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        // With matchesAll the regular expression is not run at all.
        if (!masks.matchesAll() && !masks.matches(name))
            continue;
        files.push_back({ name, info.size(), info.lastModified() });
    }

    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // The C locale's keys are the names' bytes, letter case included.
    const bool plainKeys = locale.language() == QLocale::C;
    struct Keyed {
        QCollatorSortKey key;
        int index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    for (int i = 0; i < int(files.size()); ++i) {
        if (stop())
            return files;
        // Under the C locale the name is case-folded before its key is made, so "Readme" and
        // "readme" get equal keys.
        keyed.push_back({ collator.sortKey(plainKeys ? files[i].name.toCaseFolded() : files[i].name), i });
    }
    // std::sort is not stable, so equal keys fall back to comparing the names' UTF-16 units:
    // "Plik" (P is 0x50) sorts before "plik" (p is 0x70), the same on every run.
    std::sort(keyed.begin(), keyed.end(), [&files](const Keyed& a, const Keyed& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : files[a.index].name < files[b.index].name;
    });
    if (stop())
        return files;
    std::vector<ListedFile> sorted;
    sorted.reserve(files.size());
    // Each index appears once in keyed, so every file is moved out exactly once.
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(files[k.index]));
    return sorted;
}

} // namespace kalmo
