/*
 * Carries out the template organiser's changes to the library: creating the configuration file,
 * editing categories, extensions and icons in it, and adding, removing and renaming template
 * files. TemplateOrganiser keeps the folder it reads from, the loaded TemplateConfig and whether a
 * configuration file exists. Every change first asks writable() for the per-user folder, which
 * also switches m_folder to that folder, so after the first change all reads come from the
 * per-user copy. Configuration edits go through writeConfig: the change is applied in memory and
 * saved, and the earlier configuration is restored if saving fails. The check methods return a
 * Notice explaining a refusal; the change methods return a Change that is unchanged, refused or
 * failed, or an empty one when the work was done.
 */
#include "tools/TemplatesOrganiser.h"

#include "core/DataFile.h"
#include "core/DataPaths.h"
#include "core/FolderFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kalmo::templates
{

namespace
{

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when any one of `characters` occurs in `text`; an empty set of characters gives false.
bool holdsAny(const QString& text, QStringView characters)
{
    for (const QChar c : characters)
        if (text.contains(c))
            return true;
    return false;
}

// Characters the configuration file would read as the end of a name or as a section header.
constexpr QStringView kIniSyntax = u"=[]";

QString systemError(int error)
{
    // std::strerror's text is in the local 8-bit encoding, so it is decoded with fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString configPath(const QString& folder)
{
    return QDir(folder).filePath(kConfigName);
}

bool sameFile(const QString& a, const QString& b)
{
    // A path that does not exist resolves to "", so two missing files are never reported as the
    // same file.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString folderFailureText()
{
    return QStringLiteral("NIE MOŻNA UTWORZYĆ FOLDERU Z SZABLONAMI PONIEWAŻ ZAPIS NA DYSKU ")
        + QDir::toNativeSeparators(DataPaths::userRoot()) + QStringLiteral(" JEST NIEMOŻLIWY !!!");
}

Change createLibrary()
{
    const std::optional<QString> folder = writableFolder();
    if (!folder)
        return Change::failed(Box::WarningError, folderFailureText());
    // An existing configuration is left untouched; this only makes sure the file exists.
    if (QFileInfo::exists(configPath(*folder)))
        return {};
    // An empty configuration is written with Keep, so a file that appeared in the meantime stays.
    // Only Failed counts as an error; Exists counts as success.
    const FolderWriteResult written = writeFileInFolder(*folder, kConfigName, QByteArray(), ExistingFile::Keep);
    if (written.status == FolderWriteResult::Status::Failed)
        return Change::failed(Box::WarningError, folderFailureText());
    return {};
}

// Takes the text between the first "(" and the last ")", removes "&", "*" and "." from it and
// splits it at ";". Each extension must be followed by ";": "Tekst (*.txt;*.log;)" gives txt and
// log, while whatever follows the last ";" is dropped.
QStringList extensionsFromMask(const QString& maskItem)
{
    const int open = int(maskItem.indexOf(QLatin1Char('(')));
    const int close = int(maskItem.lastIndexOf(QLatin1Char(')')));
    if (open < 0 || close <= open)
        return {};
    QString inside = maskItem.mid(open + 1, close - open - 1);
    inside.remove(QLatin1Char('&')).remove(QLatin1Char('*')).remove(QLatin1Char('.'));
    QStringList parts = inside.split(QLatin1Char(';'));
    parts.removeLast(); // after the last ";"
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

TemplateOrganiser::TemplateOrganiser()
{
    // Until a per-user folder exists, this is the shipped one.
    m_folder = readFolder();
    reload();
}

void TemplateOrganiser::reload()
{
    const QString path = configPath(m_folder);
    // With no configuration file the organiser starts from an empty ini, and m_haveConfig tells
    // groupTemplates to make no groups.
    m_haveConfig = QFileInfo(path).isFile();
    m_config = TemplateConfig(m_haveConfig ? LibraryIni::load(path).ini : LibraryIni());
}

// `failure` must point to a Change; it is written only when the folder cannot be made. On success
// m_folder becomes the per-user folder, which may just have been seeded.
std::optional<QString> TemplateOrganiser::writable(Change* failure)
{
    const std::optional<QString> folder = writableFolder();
    if (!folder) {
        *failure = Change::failed(Box::WarningError, folderFailureText());
        return std::nullopt;
    }
    m_folder = *folder;
    return folder;
}

template <typename Edit> Change TemplateOrganiser::writeConfig(Edit edit)
{
    Change failure;
    const std::optional<QString> folder = writable(&failure);
    if (!folder)
        return failure;
    // A copy of the configuration is taken so that a failed save leaves memory matching the file
    // on disk.
    const TemplateConfig before = m_config;
    edit(m_config.ini());
    const LibraryIni::SaveResult saved = m_config.ini().save(configPath(*folder));
    if (!saved.ok()) {
        m_config = before;
        return Change::failed(Box::Error, saved.message);
    }
    // The file now exists, even if it did not when the organiser was loaded.
    m_haveConfig = true;
    return {};
}

std::optional<Notice> TemplateOrganiser::checkCategoryName(const QString& name) const
{
    const QString n = name.trimmed();
    // "Nazwy" and "Ikony" are sections of the configuration file itself, so a category with either
    // name, in any letter case, would clash with them.
    if (sameText(n, kNamesSection) || sameText(n, kIconsSection))
        return Notice { Box::WarningError,
            QStringLiteral("Nazwa '") + n
                + QStringLiteral("' jest zarezerwowana w pliku konfiguracji szablonów, "
                                 "podaj inną nazwę kategorii !!!") };
    // A leading ";" is refused as well as the characters of kIniSyntax.
    if (holdsAny(n, kIniSyntax) || n.startsWith(QLatin1Char(';')))
        return Notice { Box::WarningError,
            QStringLiteral("Nazwa kategorii nie może zawierać żadnego z następujących znaków: = [ ] "
                           "ani zaczynać się od znaku ; !!!") };
    // Duplicates are found with letter case ignored, through hasCategory.
    if (m_config.hasCategory(n))
        return Notice { Box::Warning, QStringLiteral("Kategoria '") + n + QStringLiteral("' już istnieje !!!") };
    return std::nullopt;
}

std::optional<Notice> TemplateOrganiser::checkExtension(const QString& extension) const
{
    const QString e = extension.trimmed();
    // The checks run in this order, so the first one that fails decides the notice.
    if (holdsAny(e, u".;:\\/<>|*?\""))
        return Notice { Box::WarningError,
            QStringLiteral("Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | "
                           "* \" ") };
    if (holdsAny(e, kIniSyntax))
        return Notice { Box::WarningError,
            QStringLiteral("Rozszerzenie nie może zawierać żadnego z następujących znaków: = [ ] !!!") };
    // The extension is refused if any category holds it already, including the category it is
    // being added to.
    if (m_config.allExtensions().contains(e.toLower()))
        return Notice { Box::Warning,
            QStringLiteral("Rozszerzenie '") + e
                + QStringLiteral("' jest już na liście i znajduje się w innej kategorii !!!") };
    return std::nullopt;
}

std::optional<Notice> TemplateOrganiser::checkFileName(const QString& name)
{
    if (holdsAny(name, u";:\\/<>|*?\""))
        return Notice { Box::WarningError,
            QStringLiteral("Nazwa pliku nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | "
                           "* \" ") };
    // "." and ".." name the folder itself and its parent, and the configuration name is matched
    // after trimming, in any letter case.
    if (isConfigName(name.trimmed()) || name == QLatin1String(".") || name == QLatin1String(".."))
        return Notice { Box::WarningError,
            QStringLiteral("Nazwa '") + name
                + QStringLiteral("' jest zarezerwowana dla pliku konfiguracji szablonów, "
                                 "podaj inną nazwę !!!") };
    return std::nullopt;
}

Change TemplateOrganiser::addCategory(const QString& name)
{
    const QString n = name.trimmed();
    // A name that is empty after trimming changes nothing and shows no notice.
    if (n.isEmpty())
        return Change::unchanged();
    if (const std::optional<Notice> refusal = checkCategoryName(n))
        return { Change::Status::Refused, *refusal };
    // The category becomes a valueless entry under "Nazwy"; its own section is written when an
    // extension is added to it.
    return writeConfig([&n](LibraryIni& ini) { ini.setValue(kNamesSection, n, QString()); });
}

Change TemplateOrganiser::removeCategory(const QString& name)
{
    if (!m_config.hasCategory(name))
        return Change::unchanged();
    // The section of extensions and the name entry under "Nazwy" go in one save; the icon entry
    // under "Ikony" is not touched.
    return writeConfig([&name](LibraryIni& ini) {
        ini.removeSection(name);
        ini.removeEntry(kNamesSection, name);
    });
}

Change TemplateOrganiser::addExtension(const QString& category, const QString& extension)
{
    const QString e = extension.trimmed();
    if (e.isEmpty())
        return Change::unchanged();
    if (const std::optional<Notice> refusal = checkExtension(e))
        return { Change::Status::Refused, *refusal };
    // The category is not checked to exist before its section is written.
    return writeConfig([&](LibraryIni& ini) { ini.setValue(category, e, QString()); });
}

Change TemplateOrganiser::addExtensionsFromMask(const QString& category, const QString& maskItem)
{
    QStringList wanted;
    // Extensions that checkExtension refuses are skipped rather than refusing the whole mask. The
    // `wanted` check drops repeats within the mask itself, which checkExtension cannot see because
    // they are not yet in the configuration.
    for (const QString& e : extensionsFromMask(maskItem))
        if (!checkExtension(e) && !wanted.contains(e, Qt::CaseInsensitive))
            wanted << e;
    if (wanted.isEmpty())
        return Change::unchanged();
    return writeConfig([&](LibraryIni& ini) {
        for (const QString& e : wanted)
            ini.setValue(category, e, QString());
    });
}

Change TemplateOrganiser::setExtensions(const QString& category, const QStringList& extensions)
{
    // Only empty extensions and ini syntax are checked here, not the other checks of
    // checkExtension; one bad entry refuses the whole list before anything is written.
    for (const QString& e : extensions)
        if (e.trimmed().isEmpty() || holdsAny(e, kIniSyntax))
            return Change::refused(Box::WarningError,
                QStringLiteral("Rozszerzenie nie może zawierać żadnego z następujących znaków: = [ ] "
                               "!!!"));
    return writeConfig([&](LibraryIni& ini) {
        // Removing the section before adding it back drops the extensions missing from the new
        // list, and an empty list leaves an empty section.
        ini.removeSection(category);
        ini.addSection(category);
        for (const QString& e : extensions)
            ini.setValue(category, e.trimmed(), QString());
    });
}

Change TemplateOrganiser::setIcon(const QString& category, int icon)
{
    return writeConfig([&](LibraryIni& ini) {
        // The icon is not range-checked here; groupTemplates clamps it when the groups are built.
        ini.removeEntry(kIconsSection, category);
        ini.setValue(kIconsSection, category, QString::number(icon));
    });
}

AddFilePlan TemplateOrganiser::planAddFile(const QString& source) const
{
    const QFileInfo info(source);
    if (!info.isFile())
        return AddFilePlan::Missing;
    if (isConfigName(info.fileName()))
        return AddFilePlan::Reserved;
    const QString target = QDir(m_folder).filePath(info.fileName());
    // Both folders are checked, because m_folder may still be the shipped folder while the copy
    // will go to the per-user one.
    if (sameFile(source, target) || sameFile(source, QDir(userFolder()).filePath(info.fileName())))
        return AddFilePlan::SameFile;
    const QFileInfo existing(QDir(userFolder()).filePath(info.fileName()));
    // isSymLink catches a dangling link, which exists() reports as absent but which would still be
    // replaced.
    if (QFileInfo(target).exists() || existing.exists() || existing.isSymLink())
        return AddFilePlan::Replaces;
    return AddFilePlan::New;
}

Change TemplateOrganiser::addFile(const QString& source, bool replace)
{
    switch (planAddFile(source)) {
    case AddFilePlan::Missing:
        return Change::refused(Box::Error, QStringLiteral("Wskazany plik nie istnieje !!!"));
    case AddFilePlan::Reserved:
        // The name matched isConfigName, so checkFileName always returns a notice here and the
        // dereference holds.
        return { Change::Status::Refused, *checkFileName(QFileInfo(source).fileName()) };
    case AddFilePlan::SameFile:
        return Change::unchanged();
    case AddFilePlan::Replaces:
        if (!replace)
            return Change::unchanged();
        break;
    case AddFilePlan::New:
        break;
    }
    // The source is read before writable() is called, so an unreadable source does not create the
    // per-user folder.
    const DataFileRead read = readDataFile(source, kTextLibraryLimit);
    if (!read.ok())
        return Change::failed(Box::Error, dataFileMessage(source, read, kTextLibraryLimit));
    const QByteArray& bytes = read.bytes;
    Change failure;
    const std::optional<QString> folder = writable(&failure);
    if (!folder)
        return failure;
    const QString name = QFileInfo(source).fileName();
    const FolderWriteResult written
        = writeFileInFolder(*folder, name, bytes, replace ? ExistingFile::Replace : ExistingFile::Keep);
    switch (written.status) {
    case FolderWriteResult::Status::Written:
        return {};
    // With Keep, a file that appeared after planAddFile is left alone and nothing changes.
    case FolderWriteResult::Status::Exists:
        return Change::unchanged();
    case FolderWriteResult::Status::NotOurs:
        return Change::failed(Box::Error,
            QStringLiteral("Plik '") + name
                + QStringLiteral("' w folderze z szablonami nie jest zwykłym plikiem; nie "
                                 "zastępuję go !!!"));
    case FolderWriteResult::Status::Failed:
        break;
    }
    return Change::failed(Box::Error,
        QStringLiteral("Nie mogę skopiować pliku '") + name + QStringLiteral("' do folderu z szablonami (")
            + systemError(written.error) + QStringLiteral(") !!!"));
}

Change TemplateOrganiser::removeFile(const QString& name)
{
    Change failure;
    const std::optional<QString> folder = writable(&failure);
    if (!folder)
        return failure;
    // A name that is missing, or that names the configuration file, gives the same error as a
    // failed removal.
    if (name.isEmpty() || isConfigName(name) || !QFile::remove(QDir(*folder).filePath(name)))
        return Change::failed(Box::Error, QStringLiteral("Nie można usunąć wskazanego pliku !!!"));
    return {};
}

bool TemplateOrganiser::renameReplaces(const QString& from, const QString& to) const
{
    // m_folder may still be the shipped folder before the first change, and it is read as it is.
    const QString folder = m_folder;
    const QString target = QDir(folder).filePath(to.trimmed());
    const QFileInfo info(target);
    // A target that resolves to the source, such as a rename that only changes letter case on a
    // case-insensitive file system, does not count as a replacement.
    return (info.exists() || info.isSymLink()) && !sameFile(QDir(folder).filePath(from), target);
}

Change TemplateOrganiser::renameFile(const QString& from, const QString& to, bool replace)
{
    const QString newName = to.trimmed();
    if (newName.isEmpty() || newName == from)
        return Change::unchanged();
    if (const std::optional<Notice> refusal = checkFileName(newName))
        return { Change::Status::Refused, *refusal };
    Change failure;
    const std::optional<QString> folder = writable(&failure);
    if (!folder)
        return failure;
    const QString source = QDir(*folder).filePath(from);
    const QString target = QDir(*folder).filePath(newName);
    // The same file under the same name means nothing to do; the same file under a differently
    // spelled name still goes on to the rename.
    if (sameFile(source, target) && QFileInfo(source).fileName() == QFileInfo(target).fileName())
        return Change::unchanged();
    const QFileInfo existing(target);
    if ((existing.exists() || existing.isSymLink()) && !replace && !sameFile(source, target))
        return Change::unchanged();
    // Only a real directory is refused here; a link to a directory is replaced by the rename
    // itself.
    if (existing.isDir() && !existing.isSymLink())
        return Change::failed(Box::Error,
            QStringLiteral("Nie mogę zmienić nazwy szablonu '") + from + QStringLiteral("' (") + systemError(EISDIR)
                + QStringLiteral(") !!!"));
    // One rename: the template is never copied onto itself, and never exists under neither name.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return Change::failed(Box::Error,
            QStringLiteral("Nie mogę zmienić nazwy szablonu '") + from + QStringLiteral("' (") + systemError(errno)
                + QStringLiteral(") !!!"));
    return {};
}

} // namespace kalmo::templates
