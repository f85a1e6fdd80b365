#pragma once
// What a file on disk looks like from outside (device, inode, size, modification time), to notice
// that another program changed, replaced or deleted it since we read or wrote it.

#include <QString>
#include <cstdint>

namespace kalmo {

struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of the file a path names, following symbolic links; exists is false when there is none.
FileIdentity fileIdentity(const QString& path);
/// The identity of an open file.
FileIdentity fileIdentity(int fd);

}  // namespace kalmo
