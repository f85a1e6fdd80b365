#pragma once
// Uploading one file to an FTP server with libcurl: passive mode, binary type, TLS on the control
// and data connections when the server offers it (required when the user asks). The file goes up
// under a temporary name and is renamed at the end, so an aborted or failed upload never leaves a
// partial file under the real name; the temporary file is deleted after a failure.

#include "output/CurlTransfer.h"

#include <QString>

namespace kalmo
{

struct FtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool requireTls = true;
};

/// Host, port, login and the TLS choice from the settings; the password comes from the keyring.
FtpAccount ftpAccountFromSettings(const QString& password);

/// The name a local file gets on the server: its name without folder, lower-cased when asked
/// (only the name: lowering the whole local path would name another file on Linux).
QString ftpRemoteName(const QString& localPath, bool lowerCase);

/// Seconds the upload waits for any one server reply, the one confirming the whole file included.
long ftpResponseTimeout(qint64 fileSize);

/// The temporary name an upload of `remoteName` uses until it is complete.
QString ftpTemporaryName(const QString& remoteName, quint32 tag);

/// Uploads `localPath` as `remoteName` into the login folder; blocks, so it runs on a worker
/// thread. Success only when the whole file arrived and was renamed into place. `connected` runs
/// once the server has taken the login.
TransferResult uploadFile(const FtpAccount& account, const QString& localPath, const QString& remoteName,
    const ProgressFunction& progress, const std::atomic_bool& abort, const std::function<void()>& connected = {});

} // namespace kalmo
