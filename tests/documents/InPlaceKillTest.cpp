// kalmo-text -i on a hard-linked file must write in place; killed at any moment, it leaves the
// file with its old or its new bytes, or a complete copy of the old ones where it promised.

#include "documents/AtomicSave.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kalmo {
namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(InPlaceKill, KilledRewriteOfAHardLinkedFileLosesNothing)
{
    const QString dir = test::makeTempDir(QStringLiteral("kill"));
    const QString file = dir + QStringLiteral("/big.txt");
    const QString other = dir + QStringLiteral("/other-name.txt");
    QByteArray line = "zwykly tekst malymi literami, ktory zmieni sie w duze litery\r\n";
    QByteArray old;
    old.reserve(96 << 20);
    while (old.size() < (96 << 20))
        old += line;
    const QByteArray converted = old.toUpper();
    const QString copy = inPlaceCopyPlaces(file).at(0);
    ASSERT_EQ(QFileInfo(copy).absolutePath(), dir) << "the copy is promised beside the file";

    int killedWithCopy = 0;
    int killedMidWrite = 0;
    for (int attempt = 0; attempt < 8 && killedMidWrite == 0; ++attempt) {
        QFile::remove(file);
        QFile::remove(other);
        QFile::remove(copy);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);

        QProcess p;
        p.start(test::binaryDir() + QStringLiteral("/kalmo-text"), {QStringLiteral("upper"), QStringLiteral("-i"), file});
        ASSERT_TRUE(p.waitForStarted());
        // The copy appears, whole, just before the file is rewritten; kill at a different moment
        // of the rewrite each time.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(copy) && p.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::usleep(200);
        QThread::usleep(static_cast<unsigned long>(attempt) * 3000);
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(60000);

        const QByteArray now = readFile(file);
        const bool copyLeft = QFileInfo::exists(copy);
        EXPECT_TRUE(now == old || now == converted || (copyLeft && readFile(copy) == old))
            << "attempt " << attempt << ": the file holds neither version and no copy of the old one is left";
        if (copyLeft) {
            EXPECT_EQ(readFile(copy), old) << "a copy is always complete";
            ++killedWithCopy;
        }
        if (now != old && now != converted)
            ++killedMidWrite;
        EXPECT_EQ(readFile(other), now) << "both names still share the file";
    }
    RecordProperty("killedWhileTheCopyExisted", killedWithCopy);
    RecordProperty("killedMidWrite", killedMidWrite);
    EXPECT_GT(killedMidWrite, 0) << "no kill landed in the middle of the rewrite";

    // The next rewrite (of the half-written file) finishes and leaves no temporary file behind;
    // the copy of the old bytes, now the only whole version, is set aside for the user.
    QProcess p;
    p.start(test::binaryDir() + QStringLiteral("/kalmo-text"), {QStringLiteral("upper"), QStringLiteral("-i"), file});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(readFile(other), readFile(file));
    const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(left.size(), 3) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.first().startsWith(QStringLiteral(".big.txt.kalmo-copy-")));
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + left.first()), old);
}

}  // namespace
}  // namespace kalmo
