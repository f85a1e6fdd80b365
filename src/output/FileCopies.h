#pragma once
// Copies of the document's file to the common places ("Wyślij ..."): the first removable volume,
// the desktop, the documents folder or a chosen folder, and a link to the file on the desktop.
// A copy is written to a temporary file in the target folder, synced and renamed over the target,
// so a failed copy leaves whatever was there before untouched.

#include <QList>
#include <QString>

namespace kalmo::filecopies
{

struct CopyResult {
    bool ok = true;
    int error = 0; // errno of the failure
    QString message; // the failure in words
};

/// The target of a copy of `source` in `folder`: the same name in that folder.
QString targetPath(const QString& source, const QString& folder);

/// Copies `source` into `folder` under its own name, replacing a file of that name (a symbolic
/// link of that name is replaced itself, never written through). Copying a file onto itself does
/// nothing and succeeds.
CopyResult copyIntoFolder(const QString& source, const QString& folder);

/// A mounted volume as the removable-volume lookup sees it.
struct Volume {
    QString root;
    QString device; // "/dev/sdb1"
    bool ready = true;
    bool readOnly = false;
};

/// The root of the first ready, writable volume whose block device the kernel marks removable
/// (`sysClassBlock` is /sys/class/block); empty when none.
QString firstRemovableVolume(const QList<Volume>& volumes, const QString& sysClassBlock);
/// The same for the volumes mounted now.
QString firstRemovableVolume();

QString desktopFolder();
QString documentsFolder();

/// The desktop's link to `file`: a desktop entry of Type=Link named after the file, written as
/// folder + "/" + file name + ".desktop", replacing one of that name.
QString linkPath(const QString& file, const QString& folder);
QByteArray linkEntry(const QString& file);
CopyResult writeLink(const QString& file, const QString& folder);

} // namespace kalmo::filecopies
