#pragma once
// The maker's addresses and the version information file ("version.ini") the update server
// publishes: what it says, whether it offers a newer version, and whether a downloaded archive is
// the one it describes. Read from memory: nothing is written into the program's folder.
//
// version.ini: [dane] BrendwickHomePage, CV_File; [Kalmo] version, url, new, and sha256 (the
// SHA-256 of the archive at url, 64 hexadecimal digits). An archive is only ever offered to be
// opened when its digest matches.

#include <QByteArray>
#include <QString>
#include <optional>

namespace kalmo::update
{

/// The maker's fixed addresses.
struct Maker {
    static QString webSite();
    static QString productPage();
    static QString feedbackAddress();
    static QString officeAddress();
    static QString callto();
    static QString gg();
    static QString profilePage();
    static QString donationPage();
};

/// The update server's base address ("Options.UpdateURL") and the information file under it.
QString baseAddress();
QString informationAddress(const QString& base);

struct Information {
    QString homePage; // [dane] BrendwickHomePage, empty when absent
    QString noticeTarget; // [dane] CV_File
    QString version; // [Kalmo] version, empty when absent
    QString url;
    QString whatsNew;
    QString sha256; // lower-case hex, empty when absent or malformed
};

/// Parses the file's bytes (UTF-8 or Windows-1250, any line breaks).
Information parseInformation(const QByteArray& bytes);

/// Whether the offered version is newer than `running`; nullopt when the offered version is
/// missing or not four numbers (the update check failed).
std::optional<bool> offersNewer(const Information& info, const QString& running);

/// The archive's file name in the chosen folder: "KalmoNotePadv." + version + ".rar".
QString archiveFileName(const QString& version);

/// Whether `bytes` have the published digest; false when none is published.
bool matchesPublishedDigest(const QByteArray& bytes, const Information& info);

/// The running version's texts and the window's statuses.
namespace texts
{
QString connecting();
QString downloadingInformation();
QString connectionFailed();
QString checking();
QString failed();
QString versions(const QString& offered, const QString& running);
QString newerAvailable();
QString upToDate();
QString initiating();
QString folderTitle();
QString folderCancelled();
QString badFolder();
QString downloading();
QString progress(qint64 received, qint64 total);
QString downloadFailed();
QString downloadDone();
QString downloaded(const QString& fileName, qint64 size);
QString digestMismatch();
QString noDigest();
QString saveFailed(const QString& reason);
} // namespace texts

} // namespace kalmo::update
