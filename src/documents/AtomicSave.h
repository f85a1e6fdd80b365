#pragma once
// Writing a file so that nothing is lost: the old contents stay intact until the new ones are
// completely on disk.

#include <QByteArray>
#include <QString>

namespace kalmo {

struct SaveResult {
    bool ok = true;
    int error = 0;  // errno of the failure
};

/// Writes bytes to path. Normally a temporary file in the target folder is written, flushed and
/// renamed over the target, keeping the file's mode (and owner where allowed). A symbolic link
/// has its target written. When the target has other hard links, its owner could not be kept, or
/// the folder does not allow new files, the file is written in place after its old contents were
/// kept, and they are put back if the write fails.
SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace kalmo
