#pragma once
// Pieces for tests that spoil a settings store the way users' stores go bad: raw file access, a
// second program holding the store's lock, and the folder (possibly a small mounted file system)
// the store lives in.

#include "documents/SmallFileSystem.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace kalmo::test {

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Another program holding the store: a second connection with a write transaction open, either
// in WAL's shared mode (readers still read) or in exclusive locking mode (nobody reads).
class LockHolder {
public:
    LockHolder(const QString& path, bool exclusiveMode)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
        if (exclusiveMode) {
            EXPECT_EQ(sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE; UPDATE vals SET seq=seq", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
    }
    ~LockHolder()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    sqlite3* m_db = nullptr;
};

/// Where a spoiled store lives.
struct StoreWorld {
    QString dir;
    QString path;
    std::unique_ptr<SmallFileSystem> mount;
    std::unique_ptr<LockHolder> lock;
};

/// A fresh folder for a store, on a small mounted file system when asked (see SmallFileSystem for
/// when mounting is possible).
inline StoreWorld makeWorld(bool onMount)
{
    StoreWorld w;
    w.dir = makeTempDir(QStringLiteral("store"));
    if (onMount) {
        w.mount = std::make_unique<SmallFileSystem>(w.dir, 512);
        w.dir = w.mount->path();
    }
    w.path = w.dir + QStringLiteral("/settings.sqlite");
    return w;
}

}  // namespace kalmo::test
