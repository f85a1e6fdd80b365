/*
 * Handles the e-mail contact list: a per-keystroke filter, a check of a new address, and writing
 * and reading the list file. The list is written sorted as Windows-1250 lines ending in CR LF to
 * the per-user path, and read back sorted.
 */
#include "sidepanel/Contacts.h"

#include "core/Cp1250.h"
#include "core/DataPaths.h"
#include "core/FolderFile.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <QFileInfo>
#include <cerrno>

namespace kalmo
{

bool contactTextAllowed(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Only the last character is checked, as the one just typed; a backspace passes, and capital
    // letters do not.
    const QChar c = text.back();
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('@')
        || c == QLatin1Char('\b');
}

ContactCheck checkNewContact(const QString& address, const QStringList& listed)
{
    if (!address.contains(QLatin1Char('@')))
        return ContactCheck::NoAt;
    // The comparison is exact and respects letter case.
    if (listed.contains(address))
        return ContactCheck::AlreadyListed;
    return ContactCheck::Ok;
}

QString contactsWriteError(int error)
{
    return QStringLiteral("Nie mogę zapisać pliku. Wystąpił błąd nr %1").arg(error);
}

ContactsWrite writeContacts(QStringList addresses)
{
    sortLikeList(addresses);
    QByteArray bytes;
    for (const QString& address : addresses) {
        const auto encoded = Cp1250::encode(address);
        // A pasted address may hold a character the code page lacks: nothing is written then.
        if (!encoded)
            return { false, contactsWriteError(EILSEQ) };
        bytes += *encoded;
        bytes += "\r\n";
    }
    const QFileInfo target(DataPaths::writePath(kContactsFile));
    const FolderWriteResult r
        = writeFileInFolder(target.absolutePath(), target.fileName(), bytes, ExistingFile::Replace);
    if (r.ok())
        return {};
    // A target that is not the program's own is reported as EPERM; other failures keep their own
    // error number.
    return { false, contactsWriteError(r.status == FolderWriteResult::Status::NotOurs ? EPERM : r.error) };
}

QStringList readContacts(bool* exists)
{
    const auto lines = readLibraryLines(libraryFile(kContactsFile));
    // exists may be null; it tells whether the file could be read.
    if (exists)
        *exists = lines.has_value();
    QStringList out = lines.value_or(QStringList());
    sortLikeList(out);
    return out;
}

} // namespace kalmo
