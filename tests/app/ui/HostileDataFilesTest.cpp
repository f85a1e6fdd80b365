// What stands in the user's library folder where a library file should be is somebody else's
// business: a FIFO, a link to a device or a file of gigabytes must neither hang nor end the
// program. The window starts, says which file it could not use, and edits as usual.

#include "core/DataPaths.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

namespace kalmo::test {
namespace {

using HostileDataFiles = MainWindowFixture;

TEST_F(HostileDataFiles, TheWindowStartsTellsAndEditsWithAFifoADeviceAndAHugeFileInItsLibraries)
{
    const QString library = DataPaths::userRoot() + QStringLiteral("/Clip Library");
    ASSERT_TRUE(QDir().mkpath(library));
    const QString lines = library + QStringLiteral("/linie.txt");
    const QString contacts = library + QStringLiteral("/emails.txt");
    const QString autotext = library + QStringLiteral("/autotekst.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(lines).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), contacts));
    {
        QFile huge(autotext);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(4) << 30));  // sparse: no room taken on the disk
    }

    startWindow();
    if (window->helpBar()->isHidden()) {
        ASSERT_TRUE(run("Pasekpomocniczy1"));
    }
    QTest::qWait(50);
    const QString messages = dialogs().messageTexts().join(QLatin1Char('\n'));
    for (const QString& file : {lines, contacts, autotext})
        EXPECT_TRUE(messages.contains(file)) << file.toStdString() << " not in:\n" << messages.toStdString();
    // Each file is told about once, however often the panel reads it again.
    EXPECT_EQ(dialogs().messageTexts().filter(lines).size(), 1);

    editor().replaceSelection(QStringLiteral("dalej działa"));
    EXPECT_EQ(editor().text(), QStringLiteral("dalej działa"));

    for (const QString& file : {lines, contacts, autotext})
        QFile::remove(file);
}

}  // namespace
}  // namespace kalmo::test
