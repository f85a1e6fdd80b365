#pragma once
// Passwords in the desktop's keyring (Secret Service through QtKeychain), under the names of the
// settings they replace ("Options.UserPasword", "Options.FTPPasword"). A scrambled password
// still in the settings store is moved into the keyring the first time it is read and then
// removed from the store. Without a reachable keyring a password lives in this process's memory
// only, for this run, and is never written anywhere; the store keeps an old scrambled value then.
//
// The keyring's jobs run on a thread of their own and are never cut short: the keyring may be
// waiting for the person at its own prompt (a new keyring's password, an unlock) for as long as
// that takes. The window thread uses the asynchronous calls and stays responsive meanwhile; the
// blocking calls are for code without a window (they wait in a local loop). The first real
// failure of a run goes to the failure handler once, which may ask for another try.

#include <QObject>
#include <QString>
#include <functional>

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

/// The password `name`; `done` runs on the calling thread, unless `context` is gone by then. A
/// password known in this run answers before the call returns.
void readAsync(const QString& name, QObject* context, std::function<void(const Secret&)> done);
/// Stores the password (an empty one removes it). Later reads in this run see it at once; `done`
/// (may be empty) learns where it went.
void writeAsync(const QString& name, const QString& value, QObject* context, std::function<void(Where)> done = {});

/// The same, waiting for the keyring's answer in a local loop that takes no user input.
Secret read(const QString& name);
Where write(const QString& name, const QString& value);
void remove(const QString& name);

/// Asked, on the calling thread, the first time in a run that a reachable keyring fails a job;
/// true tries the job again, false keeps the passwords of this run in memory only.
void setFailureHandler(std::function<bool()> handler);
/// The text for that question.
QString failureQuestion();

/// False once the keyring failed in this run (any error but "no such entry" counts as no
/// keyring; the Secret Service reports a missing service only as a generic error).
bool keyringAvailable();
/// Forgets the session passwords, the keyring verdict and the failure question (tests; a changed
/// D-Bus session).
void resetSession();

} // namespace kalmo::Secrets
