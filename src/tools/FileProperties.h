#pragma once
// The properties of the document's file as the properties window and the "Właściwości" insert
// show them, in their Linux form: the type from the MIME database, read-only and hidden
// (dot-file) as the attributes, and the default application from the MIME associations.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace kalmo::props
{

/// "#,#0.0KB (#, bajtów)": whole kilobytes with one decimal, then the grouped byte count.
QString sizeText(qint64 bytes, const QLocale& locale);

enum Attribute { ReadOnly = 1, Hidden = 2 };
/// The text of an attribute value (1 read-only, 2 hidden, ...); unknown values read "Archiwalny".
QString attributeText(int value);

/// A time in the locale's short date and long time, in local time; "—" for an unknown time.
QString timeText(const QDateTime& time, const QLocale& locale);

struct Application {
    QString desktopFile; // empty when no program is registered
    QString name; // the entry's Name
    QString program; // the program its Exec starts
};
/// The default application of a MIME type (or of the types it derives from), from the
/// mimeapps.list files of the XDG config and data folders.
Application defaultApplication(const QString& mimeType);
/// "Otwierany za pomocą:" value: the program, or "(plik niezarejestrowany)".
QString applicationText(const Application& app);

struct FileProperties {
    QString displayName; // the file name
    QString folder; // with its closing separator
    QString mimeType;
    QString typeName;
    qint64 size = 0;
    int attributes = 0;
    QDateTime created, modified, accessed; // created: invalid without a birth time
    Application application;
};
FileProperties read(const QString& path);

/// The texts the "Właściwości" insert puts in, one per undo step; `characters` is the length of
/// the whole text (line breaks counted twice) and `lines` the line count.
QStringList insertTexts(const FileProperties& p, qint64 characters, int lines, const QLocale& locale);

} // namespace kalmo::props
