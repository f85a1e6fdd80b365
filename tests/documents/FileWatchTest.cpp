#include "documents/AtomicSave.h"
#include "documents/FileWatch.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

using kalmo::test::writeFile;

namespace kalmo {
namespace {

// Another program replacing the file the way editors do: a new file renamed over the old one.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    writeFile(path + QStringLiteral(".other-tmp"), bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".other-tmp")).constData(),
                          QFile::encodeName(path).constData()),
              0);
}

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = test::makeTempDir() + QStringLiteral("/watched.txt");
        writeFile(file, "as read");
        watch.watch(file, fileIdentity(file));
        QObject::connect(&watch, &FileWatch::changed, [this] { ++changes; });
    }

    /// Lets the watcher's notifications arrive; true when one came.
    bool changeNoticed(int waitMs = 3000)
    {
        const int before = changes;
        QElapsedTimer clock;
        clock.start();
        while (changes == before && clock.elapsed() < waitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return changes > before;
    }

    QString file;
    FileWatch watch;
    int changes = 0;
};

TEST_F(FileWatchTest, OtherProgramsChangesAreNoticedAcrossReplacesDeletionAndRecreation)
{
    EXPECT_EQ(watch.state(), FileWatch::State::Unchanged);

    writeFile(file, "changed in place");
    EXPECT_TRUE(changeNoticed());
    EXPECT_EQ(watch.state(), FileWatch::State::Changed);

    // Our own atomic save: the file is known again, and the watch follows the new inode.
    const SaveResult saved = saveFileAtomically(file, "ours");
    ASSERT_TRUE(saved.ok);
    watch.setKnown(saved.written);
    EXPECT_EQ(watch.state(), FileWatch::State::Unchanged);
    QCoreApplication::processEvents();
    writeFile(file, "theirs, after our replace");
    EXPECT_TRUE(changeNoticed());
    EXPECT_EQ(watch.state(), FileWatch::State::Changed);

    // Another program's replace, then another change after it.
    watch.setKnown(fileIdentity(file));
    replaceFile(file, "replaced by them");
    EXPECT_TRUE(changeNoticed());
    EXPECT_EQ(watch.state(), FileWatch::State::Changed);
    watch.setKnown(fileIdentity(file));
    writeFile(file, "and changed again");
    EXPECT_TRUE(changeNoticed());

    QFile::remove(file);
    EXPECT_TRUE(changeNoticed());
    EXPECT_EQ(watch.state(), FileWatch::State::Deleted);
    writeFile(file, "back again");
    EXPECT_TRUE(changeNoticed());
    EXPECT_EQ(watch.state(), FileWatch::State::Changed);
}

TEST_F(FileWatchTest, OtherFilesInTheFolderAreNotAChange)
{
    writeFile(file + QStringLiteral(".neighbour"), "x");
    EXPECT_FALSE(changeNoticed(500));
    EXPECT_EQ(watch.state(), FileWatch::State::Unchanged);
}

TEST_F(FileWatchTest, SameSizeRewriteIsAChange)
{
    // Same length, same second: the inode's nanoseconds or the new inode tell it apart.
    replaceFile(file, "as REad");
    EXPECT_EQ(watch.state(), FileWatch::State::Changed);
}

}  // namespace
}  // namespace kalmo
