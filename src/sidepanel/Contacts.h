#pragma once
// "Moje kontakty": the e-mail addresses of "Clip Library/emails.txt", one per line, kept sorted
// and rewritten whole (atomically, into the per-user copy) whenever one is added.

#include <QString>
#include <QStringList>

namespace kalmo
{

/// Whether the last character typed into the address field is allowed: a-z, 0-9, "-", ".", "_",
/// "@" or a backspace. Empty text passes.
bool contactTextAllowed(const QString& text);

enum class ContactCheck { Ok, NoAt, AlreadyListed };
/// The checks before adding: an "@" is needed and the exact text must not be listed yet.
ContactCheck checkNewContact(const QString& address, const QStringList& listed);

struct ContactsWrite {
    bool ok = true;
    QString message; // for the user when not ok
};
/// Writes the addresses, sorted, to the per-user "Clip Library/emails.txt".
ContactsWrite writeContacts(QStringList addresses);
/// The sorted addresses of the library file (empty when it is missing).
QStringList readContacts(bool* exists = nullptr);

/// The message of a failed write with the system's error number.
QString contactsWriteError(int error);

} // namespace kalmo
