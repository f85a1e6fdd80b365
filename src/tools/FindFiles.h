#pragma once
// Finding files by name: the scan of a folder (optionally its sub-folders) and the match rules of
// the find-file window, shared by that window and kalmo-text's find-files. Name parts are matched
// with letter case; the extension is compared with the file's extension lower-cased.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

namespace kalmo::findfiles
{

enum class Mode {
    And, // "dwa człony jednocześnie (and)"
    Or, // "jeden lub drugi człon (or)"
};

/// The extension choice meaning every file.
inline const QString kAnyExtension = QStringLiteral("*.*");

struct Criteria {
    QString first, second; // the name parts; an empty part is contained in no name
    Mode mode = Mode::Or;
    QString extension = kAnyExtension; // "*.*" or an extension without its dot
};

/// Whether a file name (extension included) meets the criteria.
bool matches(const QString& fileName, const Criteria& criteria);
/// The paths whose file names meet the criteria, in their order.
QStringList filter(const QStringList& paths, const Criteria& criteria);

/// The message for an extension holding ? . ; : \ / < > | * or a double quote; nullopt when fine.
std::optional<QString> extensionProblem(const QString& extension);
/// The extension choices: "*.*", then those of the mask entry "Otwierane pliki (*.txt;*.c;...)",
/// lower case and sorted, repeats kept.
QStringList extensionChoices(const QString& maskEntry);
/// The status text after a filter: "Znaleziono N plik(i/ów) spełniających powyższe kryteria".
QString foundText(int count);

/// Folders a scan never enters: the kernel's and the devices' pseudo file systems.
bool isSkippedFolder(const QString& path);

/// Visits the regular files of `folder` (and, when `recursive`, of its sub-folders), in each
/// folder sorted by name, files before sub-folders. Symbolic links to folders are never followed;
/// links to regular files are listed. /proc, /sys and /dev are skipped. `found` gets the paths in
/// batches as they come (every 1000 paths, and at least every 100 ms while there are any); `cancel`, when given, is
/// checked for every entry. Returns false when cancelled.
bool scan(const QString& folder, bool recursive, const std::function<void(const QStringList& batch)>& found,
    const std::atomic<bool>* cancel = nullptr);

} // namespace kalmo::findfiles
