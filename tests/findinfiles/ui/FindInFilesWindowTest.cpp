// The "Znajdź w plikach ..." window: its menu item and shortcut, results grouped by file, opening a
// match in the editor, and a replace that changes an open modified document in the editor as one
// undo step and the other files on disk.

#include "tools/ui/FindInFilesWindow.h"
#include "tools/ui/ToolsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Helpers shared by the window tests: open the tool through its command, fill the folder and
// pattern boxes by object name, find the results tree, and run a search to completion.
class FindInFilesTool : public test::ToolsFixture
{
protected:
    FindInFilesWindow* openWindow(const QString& folder, const QString& pattern)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(run("Znajdwplikach1"));
        auto* w = window->findChild<FindInFilesWindow*>();
        // A null window is returned as is; callers check it with ASSERT_NE before use.
        if (w) {
            w->findChild<QComboBox*>(QStringLiteral("cb_Folder"))->setEditText(folder);
            w->findChild<QComboBox*>(QStringLiteral("cb_Szukaj"))->setEditText(pattern);
        }
        return w;
    }
    static QTreeWidget* results(FindInFilesWindow* w) { return w->findChild<QTreeWidget*>(); }
    void searchAndWait(FindInFilesWindow* w)
    {
        // The search runs in the background and search() only starts it, so the helper polls
        // searching() until the search ends or waitFor gives up.
        ASSERT_TRUE(w->search());
        ASSERT_TRUE(waitFor([w] { return !w->searching(); }, 20000));
    }
};

} // namespace

TEST_F(FindInFilesTool, ListsMatchesByFileAndOpensOne)
{
    QAction* item = window->commands().action(QStringLiteral("Znajdwplikach1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    EXPECT_EQ(item->text(), QString::fromUtf8("Znajdź w plikach ..."));

    const QString dir = test::makeTempDir(QStringLiteral("fif-ui"));
    test::writeFile(dir + "/a.txt", "jeden\r\ndwa \xBF\xF3\xB3w\r\n");
    test::writeFile(dir + "/b.txt", "\xC5\xBC\xC3\xB3\xC5\x82w i \xC5\xBC\xC3\xB3\xC5\x82w\n");
    test::writeFile(dir + "/c.bin", QByteArray("\0\xC5\xBC\xC3\xB3\xC5\x82w", 8));
    FindInFilesWindow* w = openWindow(dir, QString::fromUtf8("żółw"));
    ASSERT_NE(w, nullptr);
    // The main window stays enabled while the tool is open.
    EXPECT_TRUE(window->isEnabled());
    searchAndWait(w);
    QTreeWidget* list = results(w);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // A file row shows the path followed by its match count in parentheses.
    EXPECT_EQ(list->topLevelItem(0)->text(0), dir + "/a.txt (1)");
    EXPECT_EQ(list->topLevelItem(1)->childCount(), 2);
    // Rows read line:column: then the line text; "dwa " holds four characters, so the match starts
    // at column 5.
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("2:5:  dwa żółw"));
    EXPECT_EQ(w->status(), QString::fromUtf8("Znaleziono 3 wystąpień w 2 plikach, pominięte pliki binarne: 1"));

    w->openItem(list->topLevelItem(1)->child(1));
    EXPECT_EQ(window->fileName(), dir + "/b.txt");
    EXPECT_EQ(editor().selectedText(), QString::fromUtf8("żółw"));
    // "żółw i " is seven characters, so the second match in b.txt starts at offset 7.
    EXPECT_EQ(editor().selectionStart(), 7);
    // The open document: the first match is selected without opening the file again.
    editor().setModified(true);
    // With the document already open and modified, going to its first match must not reopen the
    // file, so no question appears and the selection moves to 0.
    w->openItem(list->topLevelItem(1)->child(0));
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());
    EXPECT_EQ(editor().selectionStart(), 0);
    w->close();
}

TEST_F(FindInFilesTool, ReplaceChangesTheModifiedOpenDocumentInTheEditor)
{
    const QString dir = test::makeTempDir(QStringLiteral("fif-rep"));
    test::writeFile(dir + "/a.txt", "kot i kot\r\n");
    test::writeFile(dir + "/b.txt", "kot\n");
    FindInFilesWindow* w = openWindow(dir, QStringLiteral("kot"));
    ASSERT_NE(w, nullptr);
    searchAndWait(w);
    w->openItem(results(w)->topLevelItem(1));
    ASSERT_EQ(window->fileName(), dir + "/b.txt");
    // Gives the editor two matches that differ from the disk copy, so the replace must use the
    // editor's text.
    editor().setText(QStringLiteral("kot kot w edytorze"));
    ASSERT_TRUE(editor().isModified());

    w->findChild<QComboBox*>(QStringLiteral("cb_ZamienNa"))->setEditText(QStringLiteral("pies"));
    dialogs().reset();
    // Yes confirms the replace and Ok dismisses the summary; reset() clears earlier messages so
    // that exactly these two are counted.
    dialogs().answers << Answer::Yes << Answer::Ok;
    w->replace();
    const QStringList shown = dialogs().messageTexts();
    ASSERT_EQ(shown.size(), 2);
    // Four changes: two in a.txt on disk and two in the open b.txt document.
    EXPECT_EQ(shown.at(1), QStringLiteral("4 zmian w 2 plikach"));
    EXPECT_EQ(test::readFile(dir + "/a.txt"), QByteArray("pies i pies\r\n"));
    EXPECT_EQ(test::readFile(dir + "/b.txt"), QByteArray("kot\n")); // the editor's copy changed instead
    EXPECT_EQ(editor().text(), QStringLiteral("pies pies w edytorze"));
    // One undo reverts the whole replace, so it was applied as a single step.
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("kot kot w edytorze"));
    w->close();
}

// Results stream in: the first file's matches are listed while the rest of the tree is still being
// searched, within 100 ms, and "Przerwij" ends the search.
TEST_F(FindInFilesTool, FirstResultShowsWhileTheSearchRuns)
{
    const QString dir = test::makeTempDir(QStringLiteral("fif-stream"));
    test::writeFile(dir + "/a/first.txt", "igła\n");
    // 400 large files with no match keep the search running long after the one match in
    // a/first.txt is found.
    const QByteArray hay = QByteArray("siano bez niczego\n").repeated(20000);
    for (int i = 0; i < 400; ++i)
        test::writeFile(dir + QStringLiteral("/b/f%1.txt").arg(i), hay);
    FindInFilesWindow* w = openWindow(dir, QString::fromUtf8("igła"));
    ASSERT_NE(w, nullptr);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(w->search());
    ASSERT_TRUE(waitFor([w] { return results(w)->topLevelItemCount() > 0; }, 5000));
    // The first file's row must appear within 100 ms while the search is still running.
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(w->searching());
    w->cancel();
    ASSERT_TRUE(waitFor([w] { return !w->searching(); }, 1000));
    EXPECT_TRUE(w->status().startsWith(QStringLiteral("Przerwano."))) << w->status().toStdString();
    w->close();
}
