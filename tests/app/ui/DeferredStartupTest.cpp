// What the start-up leaves for later (the printer, the colouring definitions, the side panel's
// icons and folder sorting, the window icon) is there when the user asks for it at once.

#include "app/AfterFirstPaint.h"
#include "output/ui/PageSetupDialog.h"
#include "output/ui/PrintJob.h"
#include "sidepanel/ui/FileManagerTab.h"
#include "sidepanel/ui/SidePanel.h"
#include "support/MainWindowFixture.h"
#include "syntax/ui/SyntaxController.h"

#include <QDir>
#include <QFileSystemModel>
#include <QIcon>
#include <QListView>
#include <QTabWidget>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Pins down the afterFirstPaint contract. Nothing runs before the widget is shown. The work runs
// once after the first paint, and repaints or hide/show cycles do not run it again. A widget
// destroyed before it is ever painted never runs it.
TEST(AfterFirstPaint, RunsOnceAfterThePaintAndNeverForAWidgetGoneBeforeIt)
{
    int runs = 0;
    auto widget = std::make_unique<QWidget>();
    afterFirstPaint(widget.get(), [&runs] { ++runs; });
    // Turning the event loop over before show() proves that the callback does not fire just
    // because events were processed.
    QApplication::processEvents();
    EXPECT_EQ(runs, 0) << "ran before the widget was shown";
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs > 0; }, 5000));
    // Repaint, hide and show again, then 50 ms for any further queued call to arrive: the count
    // must still be 1.
    widget->repaint();
    widget->hide();
    widget->show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);

    // A widget that goes unpainted takes the work with it.
    int gone = 0;
    auto never = std::make_unique<QWidget>();
    afterFirstPaint(never.get(), [&gone] { ++gone; });
    // Destroyed while never shown. The 20 ms wait gives any pending call the chance to run, and it
    // must not.
    never.reset();
    QTest::qWait(20);
    EXPECT_EQ(gone, 0);
}

// Groups these tests under their own name. startWindow, run, window and editor come from
// MainWindowFixture.
class RightAfterStart : public test::MainWindowFixture
{
};

TEST_F(RightAfterStart, PrintingAsksWithAReadyPrinterAndThePageSetupOpens)
{
    startWindow();
    QString offered;
    // printDialog() yields an assignable hook. The stub records the file name the printer was
    // prepared with when the dialog is asked for, and returns false.
    output::PrintJob::printDialog() = [&offered](QPrinter& printer, QWidget*, bool) {
        offered = printer.outputFileName();
        return false;
    };
    EXPECT_TRUE(run("Drukuj1"));
    // Cleared before any check can stop the test, so the stub never outlives it.
    output::PrintJob::printDialog() = nullptr;
    // Expected: a file in the home directory named for an unsaved document.
    EXPECT_EQ(offered, QDir::home().filePath(QStringLiteral("Bez nazwy.pdf")));
    output::PrintJob* job = output::PrintJob::of(window.get());
    ASSERT_NE(job, nullptr);
    // The page-setup dialog belongs to the window like any other made with it.
    EXPECT_EQ(job->pageSetup().parentWidget(), window.get());
    // Two calls return the same object, so the preview is built once and kept.
    EXPECT_EQ(&job->preview(), &job->preview());
}

TEST_F(RightAfterStart, TheFirstOpenedFileGetsItsColouring)
{
    startWindow();
    const QString path = test::makeTempDir() + QStringLiteral("/program.cpp");
    test::writeFile(path, "int main() { return 0; }\n");
    window->documents().open(path, false);
    auto* controller = syntax::SyntaxController::of(window.get());
    ASSERT_NE(controller, nullptr);
    // The first file opened already has its colouring attached, even though the definitions load
    // after start-up.
    EXPECT_EQ(controller->attached(), QStringLiteral("SynCppSyn1"));
    QsciScintilla* sci = editor().widget();
    // Styles the document from 0 to the end (-1) at once, rather than waiting for the editor to
    // style text as it paints.
    sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // "int" and the space after it are drawn in different styles.
    EXPECT_NE(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL),
        sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 3UL));
}

TEST_F(RightAfterStart, TheSidePanelSwitchedOnListsSortedFoldersAndFilesWithIcons)
{
    startWindow();
    // The folders are made out of order and in mixed case. Coming out as "a b C" proves sorting by
    // name that ignores case.
    const QString dir = test::makeTempDir(QStringLiteral("panel"));
    for (const char* folder : { "b", "a", "C" })
        ASSERT_TRUE(QDir(dir).mkdir(QString::fromLatin1(folder)));
    test::writeFile(dir + QStringLiteral("/plik.txt"), "x");

    // Switching the panel on through its command is what builds it.
    ASSERT_TRUE(run("Pasekpomocniczy1"));
    FileManagerTab* files = SidePanel::of(window.get())->fileManager();
    files->selectFolder(dir);
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("dfsSystemTreeView1"));
    ASSERT_NE(tree, nullptr);
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(folders, nullptr);
    const QModelIndex parent = folders->index(dir);
    // As the tree does when the folder is opened.
    folders->fetchMore(parent);
    const auto names = [&] {
        QStringList out;
        for (int row = 0; row < folders->rowCount(parent); ++row)
            out << folders->index(row, 0, parent).data().toString();
        return out;
    };
    const QStringList sorted { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C") };
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == sorted; }, 5000))
        << names().join(QLatin1Char(' ')).toStdString();

    const QStringList listed { dir + QStringLiteral("/plik.txt") };
    // The file list holds only the file, not the three folders, and also fills in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->listedFiles() == listed; }, 5000));
    auto* list = window->findChild<QListView*>(QStringLiteral("dfsSystemListView1"));
    ASSERT_NE(list, nullptr);
    // Row 0 is that file. Its decoration must be a real icon, which the deferred start-up work
    // provides.
    const QVariant icon = list->model()->index(0, 0).data(Qt::DecorationRole);
    EXPECT_FALSE(icon.value<QIcon>().isNull());
}

TEST_F(RightAfterStart, ThePanelNeverShownStillFillsTheMenusAndBuildsWholeWhenAskedFor)
{
    startWindow();
    SidePanel* panel = SidePanel::of(window.get());
    ASSERT_NE(panel, nullptr);
    // A null file manager means the panel's pages have not been built.
    EXPECT_EQ(panel->fileManager(), nullptr) << "the hidden panel was built at start-up";
    // The shipped ASCII pictures fill the sub-menu, which shows, without the panel.
    QMenu* menu = window->commands().menu(QStringLiteral("&Wstaw/ASCII obrazek"));
    ASSERT_NE(menu, nullptr);
    const int pictures = static_cast<int>(menu->actions().size());
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(panel->hasAsciiPictures());
    // Refreshing the menu must keep the sub-menu visible, and must still not build the panel, as
    // the check after it confirms.
    window->commands().refresh(QStringLiteral("&Wstaw"));
    EXPECT_TRUE(menu->menuAction()->isVisible());
    EXPECT_EQ(panel->fileManager(), nullptr);

    // Asking for the tabs builds all eleven, the early ones with their lists as loaded.
    ASSERT_EQ(panel->pages()->count(), 11);
    ASSERT_NE(panel->fileManager(), nullptr);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lb_ASCIIArt"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), pictures);
    // Page 3 holds the very list widget found by name, so the list loaded early is the one placed
    // in the panel.
    EXPECT_EQ(panel->pages()->widget(3)->findChild<QListWidget*>(QStringLiteral("lb_ASCIIArt")), list);
}

} // namespace
