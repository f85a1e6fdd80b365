/*
 * Drives the main window's copy commands against real folders: copying the open file to the
 * desktop, to the documents folder or to a chosen folder, and making a desktop link. Each test
 * writes a file into a temporary docs folder, opens it, then queues folder-dialog results and
 * message answers. Each run of a command takes these from the queue in the order it asks. Results
 * are read back as dialog texts and as the bytes found on disk. The desktop folder is removed in
 * SetUp, so a replace question appears only after the test itself has made a copy.
 */
#include "output/FileCopies.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kalmo::test
{
namespace
{

class FileCopiesCommands : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        dir = makeTempDir(QStringLiteral("docs"));
        desktop = filecopies::desktopFolder();
        // Removed before the window starts so that a copy left from an earlier run cannot raise
        // the replace question on the first copy.
        QDir(desktop).removeRecursively();
        startWindow();
        dialogs().reset();
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // The "<missing>" marker keeps an absent copy from comparing equal to an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    /// Opens a file through the open-file routine.
    void open(const QString& path) { window->documents().open(path, false); }
    // Queues one accepted folder choice. Each run of the chosen-folder command takes one; with
    // none queued, the dialog counts as cancelled.
    static void chooseFolder(const QString& folder)
    {
        FileDialogResult r;
        r.accepted = true;
        r.files = QStringList { folder };
        dialogs().files.enqueue(r);
    }

    QString dir;
    QString desktop;
};

TEST_F(FileCopiesCommands, ACopyToTheDesktopAsksBeforeReplacing)
{
    write(dir + QStringLiteral("/notatki.txt"), "pierwsza");
    open(dir + QStringLiteral("/notatki.txt"));
    ASSERT_TRUE(run("Pliknapulpit1"));
    // No copy exists yet, so the first copy is made silently.
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(read(desktop + QStringLiteral("/notatki.txt")), QByteArray("pierwsza"));

    // New content lets a replaced copy be told apart from the first one.
    write(dir + QStringLiteral("/notatki.txt"), "druga");
    const QString question
        = QStringLiteral("Na pulpicie istnieje już plik a nazwie 'notatki.txt'\n\nCzy mam  go zastapic ???");
    // Cancel on the replace question leaves the earlier copy's bytes untouched.
    dialogs().answers.enqueue(Answer::Cancel);
    run("Pliknapulpit1");
    EXPECT_EQ(dialogs().messageTexts(), QStringList { question });
    EXPECT_EQ(dialogs().shown.last().message.buttons, Answer::Ok | Answer::Cancel);
    EXPECT_EQ(read(desktop + QStringLiteral("/notatki.txt")), QByteArray("pierwsza"));
    dialogs().answers.enqueue(Answer::Ok);
    run("Pliknapulpit1");
    EXPECT_EQ(read(desktop + QStringLiteral("/notatki.txt")), QByteArray("druga"));
    // The documents folder takes its copy the same way.
    ASSERT_TRUE(run("PlikdofolderuMojedokumenty1"));
    EXPECT_EQ(read(filecopies::documentsFolder() + QStringLiteral("/notatki.txt")), QByteArray("druga"));
}

TEST_F(FileCopiesCommands, UnsavedChangesAreSavedFirstOrLeftOutAsTheUserSays)
{
    const QString target = makeTempDir(QStringLiteral("target"));
    write(dir + QStringLiteral("/a.txt"), "na dysku");
    open(dir + QStringLiteral("/a.txt"));
    // Changing the editor text marks the document modified, which makes the command ask about
    // saving before it copies.
    editor().setText(QStringLiteral("w edytorze"));
    const QString question = QStringLiteral(
        "Plik został zmodyfikowany, czy przed zapisaniem kopii obecnego pliku do folderu '%1/' zapisać "
        "dokonane zmiany ???")
                                 .arg(target);
    // Cancel: nothing.
    chooseFolder(target);
    dialogs().answers.enqueue(Answer::Cancel);
    run("Kopiplikudofolderu1");
    // The save question names the target folder with a trailing slash.
    EXPECT_EQ(dialogs().messageTexts(), QStringList { question });
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/a.txt")));
    // No: the file as stored.
    chooseFolder(target);
    dialogs().answers.enqueue(Answer::No);
    run("Kopiplikudofolderu1");
    EXPECT_EQ(read(target + QStringLiteral("/a.txt")), QByteArray("na dysku"));
    // No copies the bytes on disk and leaves the editor's changes unsaved.
    EXPECT_TRUE(editor().isModified());
    // Yes: saved, then copied over the earlier copy after the replace question ("W folderze").
    dialogs().reset();
    chooseFolder(target);
    // Yes answers the save question and Ok answers the replace question that follows, so two texts
    // are expected.
    dialogs().answers.enqueue(Answer::Yes);
    dialogs().answers.enqueue(Answer::Ok);
    run("Kopiplikudofolderu1");
    EXPECT_EQ(read(target + QStringLiteral("/a.txt")), QByteArray("w edytorze"));
    // The save wrote the editor text back to the source file before the copy was taken.
    EXPECT_EQ(read(dir + QStringLiteral("/a.txt")), QByteArray("w edytorze"));
    ASSERT_EQ(dialogs().messageTexts().size(), 2);
    EXPECT_TRUE(dialogs().messageTexts().at(1).startsWith(
        QStringLiteral("W folderze '%1/' istnieje już plik a nazwie 'a.txt'").arg(target)));
    // Without changes the replace question keeps its other spelling.
    dialogs().reset();
    chooseFolder(target);
    dialogs().answers.enqueue(Answer::Cancel);
    run("Kopiplikudofolderu1");
    EXPECT_TRUE(dialogs().messageTexts().value(0).startsWith(QStringLiteral("W wolderze '")));
}

TEST_F(FileCopiesCommands, NoFileOrNoFolderMeansNoCopy)
{
    // A never-saved document: the question, then the save (cancelled here); no copy either way.
    editor().setText(QStringLiteral("nowy"));
    // Yes leads on to the save dialog, which has nothing queued and so is cancelled; no copy is
    // made.
    dialogs().answers.enqueue(Answer::Yes);
    run("Pliknapulpit1");
    ASSERT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(dialogs().shown[0].message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_EQ(dialogs().shown[0].message.text,
        QStringLiteral("Chcesz wysłać plik, który nie istnieje. Plik przed wysłaniem musi zostać zapisany.\n\nCzy "
                       "chcesz zapisać go teraz ???"));
    // The second dialog is the file dialog for saving, not another message.
    EXPECT_EQ(dialogs().shown[1].kind, QStringLiteral("file"));
    // Passes whether the desktop folder is absent or just empty.
    EXPECT_FALSE(QDir(desktop).exists() && !QDir(desktop).isEmpty());

    // The folder dialog cancelled, or a folder that is not there.
    write(dir + QStringLiteral("/b.txt"), "b");
    open(dir + QStringLiteral("/b.txt"));
    dialogs().reset();
    // The first run cancels the folder dialog and the second names a folder that does not exist.
    // The two messages come back in that order.
    run("Kopiplikudofolderu1");
    chooseFolder(dir + QStringLiteral("/nie-ma"));
    run("Kopiplikudofolderu1");
    EXPECT_EQ(dialogs().messageTexts(),
        (QStringList {
            QStringLiteral("Tworzenie kopii pliku zostało PRZERWANE !!!\n\nNie podano folderu, w którym kopia "
                           "pliku miałaby być utworzona lub zapis we wskazanym folderze jest niemożliwy."),
            QStringLiteral("Wskazano folder, który nie istniej lub zapis w nim jest niemożliwy !!!") }));
}

TEST_F(FileCopiesCommands, AFailedCopyIsReportedAndLeavesTheTargetAlone)
{
    write(dir + QStringLiteral("/c.txt"), "c");
    open(dir + QStringLiteral("/c.txt"));
    // A folder that takes no files (even for root).
    chooseFolder(QStringLiteral("/proc"));
    run("Kopiplikudofolderu1");
    // Exactly one message appears: the copy failure, with no replace question before it.
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(dialogs().messageTexts().first().startsWith(
        QStringLiteral("Nie udało się skopiować pliku 'c.txt' do folderu '/proc/' !!!")));
    // A folder of that name stands where the copy would go: the replacement fails, the folder stays.
    const QString target = makeTempDir(QStringLiteral("target"));
    // A non-empty directory named c.txt blocks the replacement. Ok answers the replace question,
    // so the failure becomes the second text.
    QDir(target).mkpath(QStringLiteral("c.txt/inside"));
    dialogs().reset();
    chooseFolder(target);
    dialogs().answers.enqueue(Answer::Ok);
    run("Kopiplikudofolderu1");
    EXPECT_EQ(dialogs().messageTexts().value(1), QStringLiteral("Nie udało się zastapić pliku !!!"));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/c.txt/inside")).isDir());
    // Besides that directory, nothing is left in the target, not even a partial file.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("c.txt") });
}

TEST_F(FileCopiesCommands, TheDesktopLinkPointsAtTheFile)
{
    write(dir + QStringLiteral("/notatki.txt"), "x");
    open(dir + QStringLiteral("/notatki.txt"));
    ASSERT_TRUE(run("Skrtdoplikunapulpit1"));
    EXPECT_TRUE(dialogs().shown.isEmpty());
    // The link is a desktop entry named after the file plus ".desktop", holding the encoded file
    // URL.
    const QByteArray entry = read(desktop + QStringLiteral("/notatki.txt.desktop"));
    EXPECT_TRUE(entry.contains("Type=Link\n"));
    EXPECT_TRUE(entry.contains("URL=" + QUrl::fromLocalFile(dir + QStringLiteral("/notatki.txt")).toEncoded() + "\n"));
    // A document without a file: asked, and without a save nothing is made.
    window->newDocumentReset();
    QFile::remove(desktop + QStringLiteral("/notatki.txt.desktop"));
    // No to the save question means only that one message appears and no link is made.
    dialogs().answers.enqueue(Answer::No);
    run("Skrtdoplikunapulpit1");
    EXPECT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(QDir(desktop).isEmpty());
}

} // namespace
} // namespace kalmo::test
