/*
 * Tests saving when the write cannot complete normally: a full small file system, a read-only
 * folder, files reached through hard and symbolic links, and text that CP1250 cannot hold. Each
 * test starts the window through DocumentsFixture. It then compares the save outcome, the exact
 * message texts recorded by dialogs(), the bytes on disk and the editor's modified state. Answers
 * to questions are queued on dialogs() before the call that asks them. Tests that need
 * SmallFileSystem are skipped with its reason when it is not mounted.
 */
#include "documents/AtomicSave.h"
#include "documents/SmallFileSystem.h"
#include "documents/ui/DocumentsFixture.h"
#include "settings/CommonHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo::test {
namespace {

using SaveFailures = DocumentsFixture;

// Builds the full expected message for an errno value, so tests compare whole strings and not just
// prefixes.
QString saveError(int error)
{
    return QStringLiteral("Nie mogę zapisać pliku. Wystąpił błąd nr %1 (%2)").arg(error).arg(systemErrorText(error));
}

TEST_F(SaveFailures, FullFileSystemKeepsTheFileAndTheDocumentModified)
{
    SmallFileSystem fs(makeTempDir(), 64);
    if (!fs.mounted())
        GTEST_SKIP() << fs.reason().toStdString();
    start();
    const QString file = fs.path() + QStringLiteral("/doc.txt");
    const QByteArray old(8000, 'o');
    writeFile(file, old);
    window->documents().open(file, false);
    // Filling happens after the document is open and before typing, so loading succeeds and only
    // the save runs out of space.
    fs.fill();
    typeAtEnd(QString(40000, QLatin1Char('n')));
    // Set just before the save so the assertion on the footer text below covers a save that fails.
    Settings::setInteger(QStringLiteral("Options.Stopka"), 4);
    EXPECT_EQ(window->documents().save(), SaveOutcome::Failed);
    EXPECT_EQ(dialogs().messageTexts(), QStringList{saveError(ENOSPC)});
    EXPECT_EQ(dialogs().shown.last().message.title, applicationTitle());
    EXPECT_EQ(readFile(file), old);
    EXPECT_TRUE(editor().isModified());
    EXPECT_EQ(window->fileName(), file);
    // The footer of a failed save is not left in the document.
    EXPECT_FALSE(editor().text().contains(QStringLiteral("Plik został zapisany")));

    // The close question stops on the failed save: the window stays open.
    dialogs().answers.enqueue(Answer::Yes);
    // The queued Yes chooses to save on close. Because that save fails, close() must return false.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SaveFailures, ReadOnlyFolderShowsTheErrorNumber)
{
    const QString parent = makeTempDir();
    std::unique_ptr<SmallFileSystem> fs;
    QString folder = parent + QStringLiteral("/ro");
    // An ordinary user is refused by the 0555 folder with EACCES. Root bypasses permissions, so it
    // needs a read-only mount and gets EROFS.
    int expected = EACCES;
    if (::geteuid() == 0) {
        // Root writes into any folder; a read-only file system refuses even root.
        fs = std::make_unique<SmallFileSystem>(parent, 64);
        if (!fs->mounted())
            GTEST_SKIP() << fs->reason().toStdString();
        folder = fs->path();
        expected = EROFS;
    } else {
        QDir().mkpath(folder);
    }
    const QString file = folder + QStringLiteral("/doc.txt");
    writeFile(file, "kept");
    if (fs)
        ASSERT_TRUE(fs->remountReadOnly());
    else
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    start();
    typeAtEnd(QStringLiteral("new text"));
    chooseFile(folder + QStringLiteral("/new.txt"));
    EXPECT_EQ(docs().saveAs(), SaveOutcome::Failed);
    EXPECT_EQ(dialogs().messageTexts(), QStringList{saveError(expected)});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/new.txt")));
    // After a failed save-as the window does not adopt the new name and the document stays
    // untitled.
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_TRUE(editor().isModified());
    EXPECT_EQ(readFile(file), "kept");
    // Puts write permission back on the folder; only the chmod branch changed it.
    if (!fs)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(SaveFailures, LinkedFilesAreWrittenThroughTheirLinks)
{
    start();
    const QString real = path(QStringLiteral("real.txt"));
    const QString hard = path(QStringLiteral("hard.txt"));
    const QString soft = path(QStringLiteral("soft.txt"));
    writeFile(real, "original\n");
    ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link(real, soft));

    window->documents().open(hard, false);
    typeAtEnd(QStringLiteral(" via hard link"));
    ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
    // Reading through real.txt shows that saving via hard.txt wrote into the shared file instead
    // of replacing hard.txt with a separate one.
    EXPECT_EQ(readFile(real), "original via hard link\n");

    window->documents().open(soft, false);
    typeAtEnd(QStringLiteral(", then the symlink"));
    ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
    // The symlink must still be a link after the save, and the text must reach the same file.
    EXPECT_TRUE(QFileInfo(soft).isSymLink());
    EXPECT_EQ(readFile(hard), "original via hard link, then the symlink\n");
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());
    // Exactly real, hard and soft remain, so no temporary or backup file is left in the folder.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

TEST_F(SaveFailures, CharacterWindows1250CannotHoldIsNeverDroppedSilently)
{
    start();
    const QString file = path(QStringLiteral("cp.txt"));
    writeFile(file, "Za\xBF\xF3\xB3\xE6\r\n");
    window->documents().open(file, false);
    ASSERT_EQ(docs().encodingName(), QStringLiteral("CP1250"));
    // Chinese characters have no CP1250 form, so the save must ask before changing the encoding.
    typeAtEnd(QStringLiteral("中文"));
    // No: nothing is written, the document stays modified.
    dialogs().answers.enqueue(Answer::No);
    EXPECT_EQ(window->documents().save(), SaveOutcome::Failed);
    EXPECT_TRUE(dialogs().messageTexts().last().startsWith(QStringLiteral("Dokument zawiera znak '中' (wiersz 1, znak 7)")));
    EXPECT_EQ(readFile(file), QByteArray("Za\xBF\xF3\xB3\xE6\r\n"));
    EXPECT_TRUE(editor().isModified());
    // Yes: the file is written in UTF-8 and stays so.
    dialogs().answers.enqueue(Answer::Yes);
    EXPECT_EQ(window->documents().save(), SaveOutcome::Saved);
    EXPECT_EQ(readFile(file), QStringLiteral("Zażółć中文\r\n").toUtf8());
    EXPECT_EQ(docs().encodingName(), QStringLiteral("UTF-8"));

    // Numbered autosave copies never ask: they fall back to UTF-8 themselves.
    const QString cp = path(QStringLiteral("cp2.txt"));
    writeFile(cp, "x");
    window->documents().open(cp, false);
    typeAtEnd(QStringLiteral("中"));
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 1);
    Settings::setInteger(QStringLiteral("Options.AutoSaveFolderType"), 1);
    const int asked = static_cast<int>(dialogs().shown.size());
    docs().autosaveTick();
    // The autosave is not finished when autosaveTick returns, so the test waits before reading the
    // copy.
    docs().waitForAutosave();
    EXPECT_EQ(dialogs().shown.size(), asked);
    // The copy is UTF-8 with a byte order mark in front of the text.
    EXPECT_EQ(readFile(path(QStringLiteral("Kopia (1) cp2.txt"))), QByteArray("\xEF\xBB\xBF") + QStringLiteral("x中").toUtf8());
}

}  // namespace
}  // namespace kalmo::test
