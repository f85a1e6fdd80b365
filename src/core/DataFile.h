#pragma once
// Reading the program's data files (text libraries, autotext and fragment libraries, templates,
// FIGlet fonts, keyword lists, contacts, files inserted into the text). Such a file is whatever
// stands under its name: a FIFO would block the window for ever, a link to a device would feed it
// without end. So a data file is opened without blocking, must be a regular file on the open
// descriptor itself, and is read only up to a limit set for its kind.
//
// Refused files (not a regular file, over the limit) are reported to one place that the program
// installs, which tells the user once; the reader itself carries on without the file.

#include <QByteArray>
#include <QString>
#include <functional>

namespace kalmo
{

// Limits per kind of file: far above any real file of the kind, far below what would hurt.
inline constexpr qint64 kTextLibraryLimit = qint64(64) << 20; // clip libraries, pictures, templates
inline constexpr qint64 kIniLibraryLimit = qint64(16) << 20; // autotext, fragments, categories
inline constexpr qint64 kFigletFontLimit = qint64(16) << 20;
inline constexpr qint64 kInsertedFileLimit = qint64(256) << 20; // a file the user inserts into the text

struct DataFileRead {
    enum class Status {
        Ok,
        Missing, // nothing of that name
        NotAFile, // a folder, FIFO, device or socket
        TooLarge, // over the kind's limit
        Unreadable, // the system refused (rights, I/O); `error` holds errno
    };
    Status status = Status::Ok;
    QByteArray bytes;
    qint64 size = 0; // of the file on disk when it was refused as too large
    int error = 0;
    bool ok() const { return status == Status::Ok; }
    /// A file that stands there but is not one we read: the user should hear of it.
    bool refused() const { return status == Status::NotAFile || status == Status::TooLarge; }
};

/// Opens `path` for reading when it is a regular file, without ever waiting on a FIFO: the
/// descriptor (close it), or -1 with `outcome` saying why.
int openRegularFile(const QString& path, DataFileRead& outcome);

/// Reads the whole file at `path` when it is a regular file of at most `limit` bytes. With
/// `prefixOnly`, a longer file is not an error: its first `limit` bytes and one more are read.
DataFileRead readDataFile(const QString& path, qint64 limit, bool prefixOnly = false);

/// The user's message for a failed read ("Nie mogę odczytać pliku ..."); empty for Ok.
QString dataFileMessage(const QString& path, const DataFileRead& read, qint64 limit);

/// Where refused files are reported; the program shows them to the user, the command-line tool
/// prints them. Without a reporter nothing is said.
void setDataFileReporter(std::function<void(const QString& message)> reporter);
/// Reports a refused read through the installed reporter; does nothing for any other outcome.
void reportRefusedDataFile(const QString& path, const DataFileRead& read, qint64 limit);

} // namespace kalmo
