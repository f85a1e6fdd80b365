#pragma once
// Writing a file so that nothing is lost: the old contents stay intact until the new ones are
// completely on disk.

#include "documents/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace kalmo {

struct SaveResult {
    bool ok = true;
    int error = 0;  // errno of the failure
    /// A complete copy of the file's previous contents, kept because an in-place write failed.
    QString keptCopy;
    /// The file as it is on disk after a successful write.
    FileIdentity written;
};

/// Writes bytes to path. Normally a temporary file in the target folder is written, synced and
/// renamed over the target, keeping the file's mode, owner (where allowed), extended attributes
/// and ACLs. A symbolic link has its target written. Only when no atomic way exists (the target
/// has other hard links, its owner or ACL could not be kept, or the folder takes no new files) is
/// the file written in place, and then only after a complete, synced copy of its old contents
/// exists in one of inPlaceCopyPlaces(); the copy goes when the new contents are synced, and stays
/// (named in keptCopy) when the write fails. A copy found from an earlier write that holds other
/// contents than the file is set aside (".name.kalmo-copy-" + date and time) and left for the user.
/// Temporary files that a killed write left beside the target are removed.
SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes);

/// Hands out the new contents piece by piece, in order, through `write`; false to give up, when
/// the save fails with ECANCELED and the file is left as it was (as it is when it throws).
using ContentsWriter = std::function<bool(const std::function<void(const char* data, qint64 size)>& write)>;

/// The same save for contents written as they come, never held whole: the pieces go straight into
/// the temporary file. Where the file must be written in place, they are first written to a
/// temporary file (in the state folder when the target's folder takes no new files) and copied
/// from there, so the file is not touched before all of them are on disk. A write error stops
/// the save once the writer returns; the rest of its pieces are dropped.
SaveResult saveFileAtomically(const QString& path, const ContentsWriter& write);

/// Where an in-place write of path keeps the copy of the old contents, in order of preference:
/// beside the file (".name.kalmo-copy"), else in the user's state folder ($XDG_STATE_HOME/Kalmo).
QStringList inPlaceCopyPlaces(const QString& path);

/// The system's description of an errno value, in the user's language.
QString systemErrorText(int error);

/// "Nie mogę zapisać pliku. Wystąpił błąd nr N" with the error in words, and where the copy of
/// the old contents is when one was kept.
QString saveErrorMessage(const SaveResult& result);

}  // namespace kalmo
