#pragma once
// A tiny tmpfs mounted for one test, to see how saving behaves on a full or read-only file system.
// Mounting needs root; without it the test says why it is skipped.

#include <QDir>
#include <QProcess>
#include <QString>
#include <sys/mount.h>
#include <unistd.h>

namespace kalmo::test {

class SmallFileSystem {
public:
    /// Mounts a tmpfs of `kilobytes` at a new folder inside `parent`.
    SmallFileSystem(const QString& parent, int kilobytes) : m_path(parent + QStringLiteral("/small"))
    {
        QDir().mkpath(m_path);
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("mounting a small file system needs root");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_reason = QStringLiteral("mount failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_path; }

    /// Fills the file system until no byte is left.
    void fill() const
    {
        QFile f(m_path + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
        while (f.write("x", 1) == 1 && f.flush()) {
        }
    }

    /// Makes the file system read-only.
    bool remountReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString m_path;
    QString m_reason;
    bool m_mounted = false;
};

}  // namespace kalmo::test
