// The find-file and explorer windows in a real main window: "i"/"lub" searches in a generated
// tree, sub-folders only when ticked, the extension reset, a cancelled scan, opening a result with
// the unsaved-changes question, and the explorer's toggle.

#include "tools/ui/FindFileWindow.h"
#include "documents/FileLists.h"
#include "tools/ui/ToolsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

void touch(const QString& path, const QByteArray& bytes = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FindFileTool : public test::ToolsFixture
{
protected:
    FindFileWindow* openWindow()
    {
        EXPECT_TRUE(run("Znajdplik1"));
        return window->findChild<FindFileWindow*>();
    }
    static QStringList names(const FindFileWindow* w, const QString& root)
    {
        QStringList out;
        for (const QString& p : w->results().paths())
            out << QDir(root).relativeFilePath(p);
        return out;
    }
    static void searchAndWait(FindFileWindow* w)
    {
        w->search();
        ASSERT_TRUE(waitFor([w] { return !w->searching(); }, 20000));
    }
};

} // namespace

TEST_F(FindFileTool, AndOrSearchesSubfoldersAndTheExtension)
{
    const QString dir = test::makeTempDir(QStringLiteral("find-ui"));
    for (const char* f : { "raport.txt", "Grapefruit.doc", "RAPORT.TXT", "ab.txt", "B.a.TXT", "sub/rap2.txt" })
        touch(dir + "/" + f);
    FindFileWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Znajdź plik ..."));
    EXPECT_EQ(w->folder()->text(), QDir::homePath() + "/");
    EXPECT_EQ(w->mode()->currentText(), QString::fromUtf8("jeden lub drugi człon (or)"));
    EXPECT_TRUE(w->subfolders()->isChecked());
    EXPECT_TRUE(window->isEnabled()); // the main window is not blocked

    w->folder()->setText(dir + "/none");
    EXPECT_FALSE(w->searchButton()->isEnabled());
    EXPECT_EQ(w->status(), QStringLiteral("Wskazany folder nie istnieje !!!"));
    w->folder()->setText(dir);
    EXPECT_TRUE(w->searchButton()->isEnabled());
    EXPECT_EQ(w->status(), QStringLiteral("Kliknij 'Szukaj' aby rozpocząć szukanie"));

    w->firstPart()->setText(QStringLiteral("rap"));
    searchAndWait(w);
    EXPECT_EQ(names(w, dir), (QStringList { "Grapefruit.doc", "raport.txt", "sub/rap2.txt" }));
    EXPECT_EQ(w->status(), QString::fromUtf8("Znaleziono 3 plik(i/ów) spełniających powyższe kryteria"));

    // "and" with one part finds nothing; the choice filters the list again without a new scan.
    w->mode()->setCurrentIndex(w->mode()->findText(QString::fromUtf8("dwa człony jednocześnie (and)")));
    EXPECT_TRUE(names(w, dir).isEmpty());
    w->firstPart()->setText(QStringLiteral("a"));
    w->secondPart()->setText(QStringLiteral("b"));
    w->extension()->setEditText(QStringLiteral("txt"));
    EXPECT_EQ(names(w, dir), QStringList { "ab.txt" }); // not "B.a.TXT": "b" is matched with case

    // Without sub-folders only the files lying in the folder.
    w->mode()->setCurrentIndex(w->mode()->findText(QString::fromUtf8("jeden lub drugi człon (or)")));
    w->firstPart()->setText(QStringLiteral("rap"));
    w->secondPart()->clear();
    w->extension()->setEditText(QStringLiteral("*.*"));
    w->subfolders()->setChecked(false);
    searchAndWait(w);
    EXPECT_EQ(names(w, dir), (QStringList { "Grapefruit.doc", "raport.txt" }));

    // A pasted extension with a dot brings the message and "*.*" back.
    w->extension()->setEditText(QStringLiteral("t.x"));
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_EQ(dialogs().shown.first().message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(dialogs().shown.first().message.icon, MessageIcon::Error);
    EXPECT_EQ(w->extension()->currentText(), QStringLiteral("*.*"));
    w->close();
}

TEST_F(FindFileTool, ScanIsCancelledWithinTwoHundredMilliseconds)
{
    const QString dir = test::makeTempDir(QStringLiteral("find-many"));
    for (int d = 0; d < 60; ++d)
        for (int f = 0; f < 300; ++f)
            touch(QStringLiteral("%1/d%2/plik%3.txt").arg(dir).arg(d, 2, 10, QLatin1Char('0')).arg(f));
    FindFileWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->folder()->setText(dir);
    w->search();
    ASSERT_TRUE(w->searching());
    waitFor([w] { return w->results().rowCount() > 0; }, 2000);
    QElapsedTimer clock;
    clock.start();
    w->cancel();
    ASSERT_TRUE(waitFor([w] { return !w->searching(); }, 5000));
    EXPECT_LT(clock.elapsed(), 200);
    // Whatever arrived before the cancel is shown, and the window is ready for another search.
    EXPECT_GT(w->results().rowCount(), 0);
    EXPECT_TRUE(w->searchButton()->isEnabled());
    // The full scan finds them all.
    searchAndWait(w);
    EXPECT_EQ(w->results().rowCount(), 18000);
    w->close();
}

TEST_F(FindFileTool, OpeningAResultAsksAboutUnsavedChangesFirst)
{
    const QString dir = test::makeTempDir(QStringLiteral("find-open"));
    touch(dir + "/found.txt", "found text");
    FindFileWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->folder()->setText(dir);
    searchAndWait(w);
    ASSERT_EQ(w->results().rowCount(), 1);

    editor().loadText(QStringLiteral("mine"));
    editor().setModified(true);
    dialogs().answers << Answer::Cancel;
    w->openResult(0);
    EXPECT_EQ(editor().text(), QStringLiteral("mine"));
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_EQ(dialogs().messageTexts().first(),
        QString::fromUtf8("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego "
                          "doumentu zapisać dokonane zmiany ???"));

    // "Tak" on an untitled document whose Save As is cancelled: nothing saved, nothing opened.
    dialogs().reset();
    dialogs().answers << Answer::Yes;
    w->openResult(0);
    EXPECT_EQ(editor().text(), QStringLiteral("mine"));

    dialogs().reset();
    dialogs().answers << Answer::No;
    w->openResult(0);
    EXPECT_EQ(editor().text(), QStringLiteral("found text"));
    EXPECT_EQ(window->fileName(), dir + "/found.txt");
    EXPECT_FALSE(editor().isReadOnly());
    w->close();
}

TEST_F(FindFileTool, ExplorerTogglesWithItsCheckMarkAndOpensFilesOnly)
{
    QAction* item = window->commands().action(QStringLiteral("Eksplorator1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(run("Eksplorator1"));
    auto* explorer = window->findChild<ExplorerWindow*>();
    ASSERT_NE(explorer, nullptr);
    EXPECT_TRUE(explorer->isVisible());
    EXPECT_EQ(explorer->windowTitle(), QStringLiteral("Eksplorator"));
    window->commands().refresh(QStringLiteral("Wi&dok"));
    EXPECT_TRUE(item->isChecked());
    ASSERT_TRUE(run("Eksplorator1"));
    EXPECT_FALSE(explorer->isVisible());
    window->commands().refresh(QStringLiteral("Wi&dok"));
    EXPECT_FALSE(item->isChecked());

    const QString dir = test::makeTempDir(QStringLiteral("explorer"));
    touch(dir + "/plik.txt", "z eksploratora");
    explorer->openPath(dir); // a folder: nothing
    EXPECT_EQ(window->fileName(), QString());
    explorer->openPath(dir + "/plik.txt");
    EXPECT_EQ(editor().text(), QStringLiteral("z eksploratora"));
}

TEST_F(FindFileTool, BothWindowsStayAboveTheMainWindowAndKeepOpensOffTheRecentList)
{
    const QString dir = test::makeTempDir(QStringLiteral("find-stack"));
    touch(dir + "/znaleziony.txt", "znaleziony");
    touch(dir + "/drzewo.txt", "z drzewa");
    FindFileWindow* find = openWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(run("Eksplorator1"));
    auto* explorer = window->findChild<ExplorerWindow*>();
    ASSERT_NE(explorer, nullptr);
    for (QWidget* w : { static_cast<QWidget*>(find), static_cast<QWidget*>(explorer) }) {
        // A tool window of the main window: the window manager keeps it above its owner.
        EXPECT_EQ(w->windowType(), Qt::Tool) << w->objectName().toStdString();
        EXPECT_EQ(w->parentWidget(), window.get());
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), window->windowHandle());
        EXPECT_FALSE(w->isModal());
    }

    find->folder()->setText(dir);
    searchAndWait(find);
    find->extension()->setEditText(QStringLiteral("txt"));
    ASSERT_EQ(find->results().rowCount(), 2);
    const int row = find->results().paths().indexOf(dir + "/znaleziony.txt");
    // "Anuluj" to the unsaved-changes question: the window is still in front, with the keyboard.
    editor().loadText(QStringLiteral("moje"));
    editor().setModified(true);
    dialogs().answers << Answer::Cancel;
    find->openResult(row);
    EXPECT_TRUE(find->isVisible());
    EXPECT_TRUE(waitFor([find] { return QApplication::activeWindow() == find; }));
    // Opened after "Nie": the document changes, the window keeps the keyboard, the recent list
    // stays as it was.
    const QStringList recent = recentFiles();
    dialogs().answers << Answer::No;
    find->openResult(row);
    EXPECT_EQ(editor().text(), QStringLiteral("znaleziony"));
    EXPECT_TRUE(waitFor([find] { return QApplication::activeWindow() == find; }));
    explorer->openPath(dir + "/drzewo.txt");
    EXPECT_EQ(editor().text(), QStringLiteral("z drzewa"));
    EXPECT_TRUE(waitFor([explorer] { return QApplication::activeWindow() == explorer; }));
    EXPECT_EQ(recentFiles(), recent);
    // The open dialog's way still records the file.
    window->documents().open(dir + "/drzewo.txt", false);
    EXPECT_EQ(recentFiles().value(0), dir + "/drzewo.txt");
    find->close();
    explorer->close();
}

TEST_F(FindFileTool, NameAndExtensionFieldsRefuseFileNameCharactersAsTheyAreTyped)
{
    FindFileWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->extension()->setEditText(QString());
    for (QWidget* field : { static_cast<QWidget*>(w->firstPart()), static_cast<QWidget*>(w->secondPart()),
             static_cast<QWidget*>(w->extension()) }) {
        // Keys go to the focused control: for the editable extension box, the box itself (its line
        // edit has the box as focus proxy).
        QTest::keyClicks(field, QStringLiteral("t.x*y"));
    }
    EXPECT_EQ(w->firstPart()->text(), QStringLiteral("txy"));
    EXPECT_EQ(w->secondPart()->text(), QStringLiteral("txy"));
    EXPECT_EQ(w->extension()->currentText(), QStringLiteral("txy"));
    EXPECT_TRUE(dialogs().shown.isEmpty());
    w->close();
}
