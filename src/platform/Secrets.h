#pragma once
// Passwords in the desktop's keyring (Secret Service through QtKeychain), under the names of the
// settings they replace ("Options.UserPasword", "Options.FTPPasword"). A scrambled password
// still in the settings store is moved into the keyring the first time it is read and then
// removed from the store. Without a reachable keyring a password lives in this process's memory
// only, for this run, and is never written anywhere; the store keeps an old scrambled value then.
//
// The calls wait for the keyring in a local event loop that takes no user input, so they may be
// made from the window's thread while other asynchronous work carries on; they never throw.

#include <QString>

namespace kalmo::Secrets
{

inline const QString kMailPassword = QStringLiteral("Options.UserPasword");
inline const QString kFtpPassword = QStringLiteral("Options.FTPPasword");

enum class Where {
    Keyring, // the keyring holds it
    Session, // held for this run only (no keyring)
    Nowhere, // no password of that name
};

struct Secret {
    QString value;
    Where where = Where::Nowhere;
};

/// The password `name`; an empty value when there is none.
Secret read(const QString& name);
/// Stores the password (an empty one removes it); returns where it went.
Where write(const QString& name, const QString& value);
void remove(const QString& name);

/// False once the keyring failed in this run (any error but "no such entry" counts as no
/// keyring; the Secret Service reports a missing service only as a generic error).
bool keyringAvailable();
/// Forgets the session passwords and the keyring verdict (tests; a changed D-Bus session).
void resetSession();

} // namespace kalmo::Secrets
