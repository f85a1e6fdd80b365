/*
 * Writes the program's presence into the user's desktop. quoteExecArgument quotes one argument by
 * the desktop-entry rules for Exec. linkProgramIntoUserBin makes the executable runnable by name
 * from ~/.local/bin. writeProgramDesktopEntry writes a hidden application entry into the folder
 * that userApplicationsFolder gives, with its Exec line built by programExecLine. The functions
 * keep no state of their own.
 */
#include "platform/DesktopEntry.h"

#include "platform/Associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kalmo {

QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument starts as needing quotes, so it comes out as "" and still counts as an
    // argument.
    bool needs = argument.isEmpty();
    for (QChar c : argument)
        needs = needs || reserved.contains(c);
    if (!needs)
        return argument;
    QString out = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// The folder is never created here; without ~/.local/bin the result is false.
bool linkProgramIntoUserBin(const QString& executable)
{
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    if (!QFileInfo(bin).isDir())
        return false;
    const QString link = bin + QStringLiteral("/kalmo");
    const QFileInfo existing(link);
    // exists() follows a link, so a link whose target is gone reports false there; isSymLink
    // catches that case as well.
    if (existing.isSymLink() || existing.exists()) {
        // Someone else's kalmo stays; a link of ours to an old place is renewed.
        if (!existing.isSymLink())
            return false;
        // A link already pointing at this executable's absolute path counts as done, and nothing
        // is touched.
        if (existing.symLinkTarget() == QFileInfo(executable).absoluteFilePath())
            return true;
        // A link to another place is replaced only when its target no longer exists; a link to a
        // live program elsewhere stays and gives false.
        if (QFileInfo(existing.symLinkTarget()).exists() || !QFile::remove(link))
            return false;
    }
    return QFile::link(executable, link);
}

QString userApplicationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString writeProgramDesktopEntry(const QString& executable)
{
    const QString folder = userApplicationsFolder();
    // mkpath also creates missing parent folders; with no writable applications location no entry
    // is written.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(QStringLiteral("kalmo.desktop"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Kalmo\n"
                                        "GenericName=Text Editor\n"
                                        "GenericName[pl]=Edytor tekstu\n"
                                        "Comment=Plain-text editor with text tools\n"
                                        "Comment[pl]=Edytor tekstu z narzędziami do tekstu\n"
                                        "Exec=%1\n"
                                        "Icon=accessories-text-editor\n"
                                        "Terminal=false\n"
                                        "Categories=Utility;TextEditor;\n"
                                        "MimeType=text/plain;\n"
                                        // The menu entry is the user's choice on the shortcuts page.
                                        "NoDisplay=true\n")
                             .arg(programExecLine(executable));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves an earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    if (!file.commit())
        return {};
    return path;
}

}  // namespace kalmo
