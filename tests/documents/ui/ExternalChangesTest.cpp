// The open file changed or deleted by another program: the questions on focus and before saving,
// and that our own saves (autosave included, which writes on a worker thread) never ask.

#include "documents/ui/DocumentsFixture.h"

#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <QTest>

namespace kalmo::test {
namespace {

class ExternalChanges : public DocumentsFixture {
protected:
    /// Opens a file with the given contents.
    QString openWith(const QByteArray& bytes)
    {
        start();
        const QString file = path(QStringLiteral("watched.txt"));
        writeFile(file, bytes);
        window->documents().open(file, false);
        dialogs().reset();
        return file;
    }

    /// The user comes back to the window.
    void activate()
    {
        QEvent event(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &event);
        QApplication::processEvents();
    }

    static QString reloadQuestion(const QString& file)
    {
        return QStringLiteral("Plik '") + file +
               QStringLiteral("' został zmieniony na dysku przez inny program.\r\rCzy wczytać go ponownie ???");
    }
    static QString keepOrReloadQuestion(const QString& file)
    {
        return QStringLiteral("Plik '") + file +
               QStringLiteral("' został zmieniony na dysku przez inny program, a dokument zawiera niezapisane "
                              "zmiany.\r\rTak - wczytaj plik z dysku (niezapisane zmiany zostaną utracone).\rNie - "
                              "zachowaj dokument z edytora ???");
    }
    static QString overwriteQuestion(const QString& file)
    {
        return QStringLiteral("Plik '") + file +
               QStringLiteral("' został zmieniony na dysku przez inny program od czasu, gdy go wczytano.\r\rCzy "
                              "zapisać dokument, zastępując zmiany wprowadzone przez tamten program ???");
    }
};

TEST_F(ExternalChanges, UnmodifiedDocumentOffersToReloadOnFocus)
{
    const QString file = openWith("first");
    activate();
    EXPECT_TRUE(dialogs().shown.isEmpty());

    writeFile(file, "second, by another program");
    dialogs().answers.enqueue(Answer::No);
    activate();
    EXPECT_EQ(dialogs().messageTexts(), QStringList{reloadQuestion(file)});
    EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(editor().text(), QStringLiteral("first"));
    // The same change is not asked about again; saving over it is.
    activate();
    EXPECT_EQ(dialogs().shown.size(), 1);
    typeAtEnd(QStringLiteral("!"));
    dialogs().answers.enqueue(Answer::No);
    EXPECT_EQ(window->documents().save(), SaveOutcome::Failed);
    EXPECT_EQ(dialogs().messageTexts().last(), overwriteQuestion(file));
    EXPECT_EQ(readFile(file), "second, by another program");
    EXPECT_TRUE(editor().isModified());

    // A further change, answered Yes: the file is read again.
    editor().setModified(false);
    writeFile(file, "third");
    dialogs().answers.enqueue(Answer::Yes);
    activate();
    EXPECT_EQ(dialogs().messageTexts().last(), reloadQuestion(file));
    EXPECT_EQ(editor().text(), QStringLiteral("third"));
    EXPECT_FALSE(editor().isModified());
    EXPECT_EQ(window->fileName(), file);
    // Read again, the file is ours: saving asks nothing.
    typeAtEnd(QStringLiteral("!"));
    const int shown = static_cast<int>(dialogs().shown.size());
    EXPECT_EQ(window->documents().save(), SaveOutcome::Saved);
    EXPECT_EQ(dialogs().shown.size(), shown);
    EXPECT_EQ(readFile(file), "third!");
}

TEST_F(ExternalChanges, ModifiedDocumentOffersReloadOrKeepMine)
{
    const QString file = openWith("original");
    typeAtEnd(QStringLiteral(" + my edit"));
    writeFile(file, "their version");

    dialogs().answers.enqueue(Answer::No);
    activate();
    EXPECT_EQ(dialogs().messageTexts(), QStringList{keepOrReloadQuestion(file)});
    EXPECT_EQ(editor().text(), QStringLiteral("original + my edit"));
    EXPECT_TRUE(editor().isModified());
    // Keeping mine and then saving replaces theirs only when the user says so.
    dialogs().answers.enqueue(Answer::Yes);
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(dialogs().messageTexts().last(), overwriteQuestion(file));
    EXPECT_EQ(readFile(file), "original + my edit");
    EXPECT_FALSE(editor().isModified());

    typeAtEnd(QStringLiteral(" again"));
    writeFile(file, "theirs once more");
    dialogs().answers.enqueue(Answer::Yes);
    activate();
    EXPECT_EQ(dialogs().messageTexts().last(), keepOrReloadQuestion(file));
    EXPECT_EQ(editor().text(), QStringLiteral("theirs once more"));
    EXPECT_FALSE(editor().isModified());
}

TEST_F(ExternalChanges, DeletedFileIsReportedAndTheTextKept)
{
    const QString file = openWith("only copy");
    QFile::remove(file);
    activate();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(dialogs().messageTexts().last(),
              QStringLiteral("Plik '") + file +
                  QStringLiteral("' został usunięty z dysku przez inny program.\r\rDokument pozostaje w edytorze, a "
                                 "jego zapisanie utworzy plik ponownie !!!"));
    EXPECT_EQ(editor().text(), QStringLiteral("only copy"));
    // Closing now asks about the text that exists nowhere else.
    EXPECT_TRUE(editor().isModified());
    activate();
    EXPECT_EQ(dialogs().shown.size(), 1);
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(readFile(file), "only copy");
    activate();
    EXPECT_EQ(dialogs().shown.size(), 1);
}

// The file swapped under the editor for something that cannot be read: answering "Tak" to the
// reload question must not cost the only copy of the text.
TEST_F(ExternalChanges, AReloadThatCannotReadTheFileKeepsTheDocument)
{
    const struct {
        const char* name;
        void (*replace)(const QString& path);
    } replacements[] = {
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }},
        {"fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"unreadable", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), p)); }},
    };
    for (const auto& r : replacements) {
        SCOPED_TRACE(r.name);
        const QString file = openWith("on disk");
        typeAtEnd(QStringLiteral(" and typed"));
        ASSERT_TRUE(QFile::remove(file));
        r.replace(file);
        dialogs().answers.enqueue(Answer::Yes);
        activate();
        // Asked as a change, then the read fails with the open routine's message.
        EXPECT_EQ(dialogs().messageTexts(),
                  QStringList({keepOrReloadQuestion(file), QStringLiteral("Nie mogę otworzyć pliku '") + file +
                                                               QStringLiteral("' !!!")}));
        EXPECT_EQ(editor().text(), QStringLiteral("on disk and typed"));
        EXPECT_TRUE(editor().isModified());
        EXPECT_EQ(window->fileName(), file);
        // And "Odśwież z dysku" answered Yes (its menu item greys out while no file is there): the same.
        dialogs().reset();
        dialogs().answers.enqueue(Answer::Yes);
        docs().reloadFromDisk();
        EXPECT_EQ(dialogs().messageTexts().last(), QStringLiteral("Nie mogę otworzyć pliku '") + file +
                                                       QStringLiteral("' !!!"));
        EXPECT_EQ(editor().text(), QStringLiteral("on disk and typed"));
        EXPECT_TRUE(editor().isModified());
        EXPECT_EQ(window->fileName(), file);
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), file});
    }
}

TEST_F(ExternalChanges, OurOwnSavesNeverAsk)
{
    const QString file = openWith("start");
    typeAtEnd(QStringLiteral(" saved"));
    ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
    QTest::qWait(50);
    activate();

    // Autosave writes the document itself on a worker thread; the watch hears the write before
    // the result is back, and still does not take it for another program's.
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 0);
    typeAtEnd(QStringLiteral(", autosaved"));
    docs().autosaveTick();
    activate();
    docs().waitForAutosave();
    QTest::qWait(50);
    activate();
    EXPECT_EQ(readFile(file), "start saved, autosaved");
    EXPECT_FALSE(editor().isModified());

    // Save As over the same name, and Save As to a new name, followed by saves there.
    chooseFile(path(QStringLiteral("renamed.txt")));
    ASSERT_EQ(docs().saveAs(), SaveOutcome::Saved);
    typeAtEnd(QStringLiteral("."));
    ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
    QTest::qWait(50);
    activate();
    EXPECT_TRUE(dialogs().messageTexts().isEmpty()) << dialogs().messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ExternalChanges, AutosaveSkipsATickWhileThePreviousOneWritesAndKeepsLaterTyping)
{
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 1);
    Settings::setInteger(QStringLiteral("Options.AutoSaveFolderType"), 1);
    const QString file = openWith(QByteArray(4 << 20, 'a'));
    typeAtEnd(QStringLiteral("b"));
    // The first tick's result comes back through the event loop, so the second finds it running.
    docs().autosaveTick();
    docs().autosaveTick();
    docs().waitForAutosave();
    EXPECT_EQ(window->autosaveCounter(), 1);
    EXPECT_EQ(readFile(path(QStringLiteral("Kopia (1) watched.txt"))).size(), (4 << 20) + 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Kopia (2) watched.txt"))));

    // Kind 0: what is typed while the file is written stays marked as unsaved.
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 0);
    Settings::setInteger(QStringLiteral("Options.Stopka"), 5);
    Settings::setText(QStringLiteral("Options.StopkaText"), QStringLiteral("-- stopka"));
    editor().setText(QStringLiteral("snapshot"));
    QApplication::processEvents();
    docs().autosaveTick();
    typeAtEnd(QStringLiteral(" typed meanwhile"));
    docs().waitForAutosave();
    EXPECT_EQ(readFile(file), "snapshot\r\n-- stopka");
    EXPECT_EQ(editor().text(), QStringLiteral("snapshot typed meanwhile\r\n-- stopka"));
    EXPECT_TRUE(editor().isModified());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

}  // namespace
}  // namespace kalmo::test
