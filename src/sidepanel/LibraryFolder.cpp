/*
 * Finds library files by walking folders recursively, then sorts them by the panel's
 * case-insensitive collation. listLibraryFolder walks both the per-user folder and the shipped
 * folder and merges the two listings; when both hold the same relative path, the per-user item
 * wins.
 */
#include "sidepanel/LibraryFolder.h"

#include "core/DataPaths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace kalmo
{

namespace
{

QCollator listCollator(const QLocale& locale)
{
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

bool listLess(const QCollator& collator, const QString& a, const QString& b)
{
    const int c = collator.compare(a, b);
    // Names equal but for letter case still get one fixed order.
    return c != 0 ? c < 0 : a < b;
}

void walk(const QString& folder, const QString& suffix, QSet<QString>& visited, std::vector<LibraryItem>& out)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A missing folder has an empty canonical path and adds nothing. Keying the visited folders by
    // canonical path stops a symbolic link back up the tree from looping.
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            walk(entry.filePath(), suffix, visited, out);
        } else if (entry.fileName().endsWith(suffix, Qt::CaseInsensitive) && entry.fileName().size() > suffix.size()) {
            out.push_back({ entry.fileName().chopped(suffix.size()), entry.filePath() });
        }
    }
}

void sortItems(std::vector<LibraryItem>& items)
{
    const QCollator collator = listCollator(QLocale());
    // Identical names found in different folders keep the order in which the walk found them.
    std::stable_sort(items.begin(), items.end(),
        [&collator](const LibraryItem& a, const LibraryItem& b) { return listLess(collator, a.name, b.name); });
}

} // namespace

void sortLikeList(QStringList& items, const QLocale& locale)
{
    const QCollator collator = listCollator(locale);
    std::stable_sort(items.begin(), items.end(),
        [&collator](const QString& a, const QString& b) { return listLess(collator, a, b); });
}

std::vector<LibraryItem> listFolderFiles(const QString& folder, const QString& suffix)
{
    std::vector<LibraryItem> out;
    QSet<QString> visited;
    walk(folder, suffix, visited, out);
    sortItems(out);
    return out;
}

std::vector<LibraryItem> listLibraryFolder(const QString& relativeFolder, const QString& suffix)
{
    const QString user = QDir(DataPaths::userRoot()).filePath(relativeFolder);
    const QString shipped = QDir(DataPaths::shippedRoot()).filePath(relativeFolder);
    std::vector<LibraryItem> items = listFolderFiles(user, suffix);
    // When both roots resolve to one folder, or both are missing and resolve to empty paths, there
    // is nothing to merge.
    if (QFileInfo(shipped).canonicalFilePath() != QFileInfo(user).canonicalFilePath()) {
        QSet<QString> taken;
        for (const LibraryItem& item : items)
            taken.insert(QDir(user).relativeFilePath(item.path));
        for (LibraryItem& item : listFolderFiles(shipped, suffix))
            if (!taken.contains(QDir(shipped).relativeFilePath(item.path)))
                items.push_back(std::move(item));
        // Shipped items were appended after the per-user ones, so the combined list is sorted
        // again.
        sortItems(items);
    }
    return items;
}

QString libraryFile(const QString& relative)
{
    return DataPaths::readPath(relative);
}

} // namespace kalmo
