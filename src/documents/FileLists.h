#pragma once
// The file lists kept in the settings store: recent files ("OpenMRU", newest first), the
// quick-launch files ("SzybkieUrMRU", in the user's order) and the open dialog's folder buttons
// ("OpenDialogFolderyMRU"). Paths compare exactly: on this system two names that differ only in
// letter case are two files.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kalmo {

constexpr int kFileListLength = 10;

QString recentFilesKey();
QString quickLaunchKey();
QString openDialogFoldersKey();

/// Values "0" to "9" of a list key that exist and are text, in that order (gaps skipped).
QStringList readFileList(const QString& key);

/// Recent files, newest first.
QStringList recentFiles();
/// Puts path at the front, removing earlier entries equal to it, and keeps ten.
QStringList addRecentFile(const QString& path);
/// Deletes the whole recent-files key.
void clearRecentFiles();

QStringList quickLaunchFiles();
/// Replaces the stored quick-launch list by these paths (at most ten are written).
void writeQuickLaunchFiles(const QStringList& paths);
/// Deletes and re-creates the quick-launch key, empty.
void clearQuickLaunchFiles();

/// The open dialog's folder buttons: (caption = value name, folder) for every text value naming an
/// existing folder, in stored order.
std::vector<std::pair<QString, QString>> openDialogFolders();

/// The caption of recent item k (0-based): "&1 path" ... "&9 path", "&0 path".
QString recentItemCaption(int index, const QString& path);

}  // namespace kalmo
