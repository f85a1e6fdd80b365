/*
 * Fills a FileIdentity from stat or fstat. An empty path or a failed call gives the default
 * identity with exists false, so every missing file compares equal to every other.
 */
#include "documents/FileIdentity.h"

#include <QFile>
#include <sys/stat.h>

namespace kalmo {

namespace {

FileIdentity fromStat(const struct stat& st)
{
    // The nanosecond part of the modification time lets two writes within the same second still
    // differ.
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

FileIdentity fileIdentity(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

FileIdentity fileIdentity(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}

}  // namespace kalmo
