#pragma once
// Reading one folder's files for the file manager list: the files (hidden ones too, no folders) that
// pass the masks, sorted by name. Meant to run off the window thread: a hundred thousand names are
// read and sorted through collation keys, each name's key computed once.

#include "sidepanel/FileMasks.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <atomic>
#include <vector>

namespace kalmo
{

struct ListedFile {
    QString name;
    qint64 size = 0;
    QDateTime modified;
};

/// The files of `folder` (not its sub-folders) whose names pass `masks`, in the list's order: the
/// locale's collation without regard to letter case, digit runs compared as numbers ("plik2" before
/// "plik10"); names equal but for case keep one fixed order. Returns what was read so far, unsorted,
/// once `cancelled` is set (the caller drops it).
std::vector<ListedFile> listFolder(const QString& folder, const FileMasks& masks, const QLocale& locale = QLocale(),
    const std::atomic<bool>* cancelled = nullptr);

} // namespace kalmo
