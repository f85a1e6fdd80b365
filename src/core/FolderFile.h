#pragma once
// Writing a file into a folder the user chose (pieces of a split, library files) so that nothing
// ever lands outside it: the new contents go to a temporary file created exclusively in that
// folder and are renamed onto the name, which replaces a directory entry and never follows a
// link. An existing symbolic link, dangling or not, or anything else that is not a regular file is
// somebody else's and is left alone.

#include <QByteArray>
#include <QString>

namespace kalmo {

enum class ExistingFile {
    Keep,     // only a new name is written; an existing entry of that name is reported
    Replace,  // an existing regular file is replaced atomically, keeping its mode
};

struct FolderWriteResult {
    enum class Status {
        Written,
        Exists,   // Keep: the name is taken (by a file, a link or anything else)
        NotOurs,  // Replace: the name is a symbolic link or not a regular file
        Failed,   // the system refused; `error` holds errno
    };
    Status status = Status::Written;
    int error = 0;
    bool ok() const { return status == Status::Written; }
};

/// Writes `bytes` as `folder`/`name`, synced to disk before it takes the name. `name` is a single
/// path component.
FolderWriteResult writeFileInFolder(const QString& folder, const QString& name, const QByteArray& bytes,
                                    ExistingFile existing);

/// Owns a file descriptor and closes it when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

/// Writes all of data to the descriptor, resuming after interruptions and short writes.
bool writeAllToDescriptor(int fd, const char* data, qint64 size);

}  // namespace kalmo
