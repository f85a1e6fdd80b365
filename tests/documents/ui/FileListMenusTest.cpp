/*
 * Tests the recent-files list, the quick-launch menu, the quick-launch organiser and the program
 * chooser through the fixture's window, its command registry and its scripted dialogs. Each test
 * may seed the quick-launch store before start(), then runs commands by name and checks action
 * captions, shortcuts and enabled state, the stored lists and the message texts shown. Dialogs are
 * found among the top-level widgets by object name, and their widgets are found by child object
 * name, so the tests depend on those names as they stand. Any answer a question needs is queued
 * before the step that asks it.
 */
#include "documents/FileLists.h"
#include "documents/ui/DocumentsFixture.h"
#include "documents/ui/ProgramChooser.h"
#include "documents/ui/QuickLaunchOrganiser.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

namespace kalmo::test {
namespace {

class FileListMenus : public DocumentsFixture {
protected:
    // Creates "plik<i>.txt" with the content "plik <i>" only when it is absent, so repeated calls
    // give the same path. A call made after the file was deleted writes it again.
    QString file(int i)
    {
        const QString p = path(QStringLiteral("plik%1.txt").arg(i));
        if (!QFileInfo::exists(p))
            writeFile(p, QByteArray("plik ") + QByteArray::number(i));
        return p;
    }
    // The action is dereferenced without a check, so the command must be registered.
    QString caption(const char* command) const { return window->commands().action(QString::fromLatin1(command))->text(); }
    template <typename T>
    static T* topLevel(const char* name)
    {
        // Returns the first top-level widget with that object name. qobject_cast gives null if
        // that widget is not a T.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                return qobject_cast<T*>(w);
        return nullptr;
    }
    QuickLaunchOrganiser* organiser() const { return topLevel<QuickLaunchOrganiser>("Tf_SzybkieUruchamianie"); }
    ProgramChooser* chooser() const { return topLevel<ProgramChooser>("Tf_MojeProgramy"); }
    template <typename T>
    T* in(QWidget* w, const char* name) const
    {
        // findChild searches recursively, so nested panels of a dialog are found as well.
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    /// Refreshes "&Plik" as opening it would, and says whether a submenu is shown.
    bool submenuShown(const char* name)
    {
        window->commands().refresh(QStringLiteral("&Plik"));
        QMenu* sub = window->findChild<QMenu*>(QString::fromLatin1(name));
        // A submenu that does not exist counts as not shown.
        return sub && sub->menuAction()->isVisible();
    }
};

TEST_F(FileListMenus, RecentItemsFollowOpensAndReopenMovesToTheTop)
{
    start();
    // Nothing has been opened yet, so the recent submenu is hidden.
    EXPECT_FALSE(submenuShown("Ostatniootwarte1"));
    for (int i = 1; i <= 10; ++i)
        window->documents().open(file(i), false);
    EXPECT_TRUE(submenuShown("Ostatniootwarte1"));
    // The newest open takes entry 1 and its "&1 " accelerator; entry 10 uses "&0 ".
    EXPECT_EQ(caption("F1"), QStringLiteral("&1 ") + file(10));
    EXPECT_EQ(caption("F10"), QStringLiteral("&0 ") + file(1));

    // Entry 5 opens the path it shows and moves it to the top; the list keeps ten entries.
    const QString fifth = file(6);
    ASSERT_EQ(caption("F5"), QStringLiteral("&5 ") + fifth);
    // The edit makes the document modified, so running F5 first asks the unsaved-changes question;
    // No opens the file without saving.
    typeAtEnd(QStringLiteral("edit"));
    dialogs().answers.enqueue(Answer::No);
    ASSERT_TRUE(run("F5"));
    EXPECT_EQ(window->fileName(), fifth);
    EXPECT_EQ(dialogs().messageTexts().size(), 1);  // the unsaved-changes question
    EXPECT_EQ(caption("F1"), QStringLiteral("&1 ") + fifth);
    EXPECT_EQ(recentFiles().size(), 10);
    // A count of one shows that the path was moved to the top, not added a second time.
    EXPECT_EQ(recentFiles().count(fifth), 1);

    // An eleventh file drops the oldest from the menu.
    window->documents().open(file(11), false);
    // After the reopen the list runs 6,10,9,8,7,5,4,3,2,1. File 11 pushes file(1) out, so file(2)
    // becomes entry 10.
    EXPECT_EQ(caption("F10"), QStringLiteral("&0 ") + file(2));
    EXPECT_FALSE(recentFiles().contains(file(1)));

    // A path that no longer exists: error, the document stays, and the path still goes to the top.
    const QString gone = file(3);
    QFile::remove(gone);
    ASSERT_EQ(caption("F9"), QStringLiteral("&9 ") + gone);
    // The result of run is not asserted, because this open fails.
    run("F9");
    EXPECT_EQ(window->fileName(), file(11));
    EXPECT_EQ(caption("F1"), QStringLiteral("&1 ") + gone);

    ASSERT_TRUE(run("Wyczylist1"));
    EXPECT_FALSE(submenuShown("Ostatniootwarte1"));
    EXPECT_TRUE(recentFiles().isEmpty());
    // Clearing the list also disables the numbered entries.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("F1")));
}

TEST_F(FileListMenus, QuickLaunchMenuFromTheStoreWithCtrlDigits)
{
    // The store is written before start(), so the menu is built from it at startup.
    writeQuickLaunchFiles({file(1), file(2)});
    start();
    EXPECT_EQ(caption("P01"), file(1));
    // Entry k of the store is command "P<k-1>1": the first is P01 and the second is P11.
    EXPECT_EQ(caption("P11"), file(2));
    EXPECT_EQ(window->commands().action(QStringLiteral("P01"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    // The tenth entry, P91, takes Ctrl+0.
    EXPECT_EQ(window->commands().action(QStringLiteral("P91"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
    // Only two entries are stored, so the third command is disabled.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("P21")));
    // The shortcut is sent to the editor widget and runs P11 from there.
    QTest::keyClick(editor().widget(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(window->fileName(), file(2));
}

TEST_F(FileListMenus, OrganiserAddsRemovesAndOnlyOkStores)
{
    writeQuickLaunchFiles({file(1)});
    start();
    ASSERT_TRUE(run("Organizuj2"));
    QuickLaunchOrganiser* o = organiser();
    ASSERT_TRUE(o && o->isVisible());
    // The main window is disabled while the organiser is shown.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(o->isEnabled());
    auto* list = in<QTreeWidget>(o, "ListView1");
    auto* pathBox = in<QLineEdit>(o, "e_Sciezka");
    auto* panelOk = in<QPushButton>(o, "OKsb_ADD");
    EXPECT_EQ(o->rows(), QStringList{file(1)});
    // rows() holds full paths, while the tree's first column shows only the file name.
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("plik1.txt"));
    // Removing needs a current row, and none is selected yet.
    EXPECT_FALSE(in<QPushButton>(o, "UsunSB")->isEnabled());

    // Add a row; a missing file and a duplicate are refused with their messages.
    in<QPushButton>(o, "DodajSB")->click();
    // Adding swaps the list for the path panel. Its OK stays disabled while the path box is empty.
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(panelOk->isEnabled());
    pathBox->setText(path(QStringLiteral("nie-ma.txt")));
    panelOk->click();
    pathBox->setText(file(1));
    panelOk->click();
    // The missing path and the duplicate each show one message and leave the rows unchanged.
    EXPECT_EQ(dialogs().messageTexts(), QStringList({QStringLiteral("Wskazany plik nie istnieje !!!"),
                                                     QStringLiteral("Wskazany plik znajduje się już na liście !!!")}));
    pathBox->setText(file(2));
    // Return in the path box confirms the panel the same way OK does.
    QTest::keyClick(pathBox, Qt::Key_Return);
    EXPECT_EQ(o->rows(), QStringList({file(1), file(2)}));
    EXPECT_TRUE(list->isVisible());

    // "Anuluj": the menu shows the rows for this run, the store keeps the old list.
    in<QPushButton>(o, "sb_Anuluj")->click();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(caption("P11"), file(2));
    EXPECT_TRUE(window->commands().isEnabled(QStringLiteral("P11")));
    // Cancelling keeps the rows for this run's menu but leaves the stored list as it was.
    EXPECT_EQ(quickLaunchFiles(), QStringList{file(1)});

    // Shown again, the organiser reads the store; remove a row with Delete and store with "OK".
    run("Organizuj2");
    // The organiser is shown again from the store, so the row added before Anuluj is gone.
    EXPECT_EQ(o->rows(), QStringList{file(1)});
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_TRUE(in<QPushButton>(o, "UsunSB")->isEnabled());
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(o->rows().isEmpty());
    in<QPushButton>(o, "CloseSB")->click();
    EXPECT_TRUE(quickLaunchFiles().isEmpty());
    // After CloseSB the emptied list is stored and the first quick-launch command is disabled.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("P01")));
}

TEST_F(FileListMenus, OrganiserLimitAndClearing)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << file(i);
    writeQuickLaunchFiles(ten);
    start();
    run("Organizuj2");
    QuickLaunchOrganiser* o = organiser();
    in<QPushButton>(o, "DodajSB")->click();
    EXPECT_EQ(dialogs().messageTexts(),
              QStringList{QStringLiteral("Lista może zawierać tylko 10 pozycji. Wykorzystałeś już ten limit, jeżeli chcesz "
                                         "dodać nową pozycję do listy musisz usunąć jedną z istniejących na liście !!!")});
    // The refused add leaves the list view visible instead of opening the path panel.
    EXPECT_TRUE(in<QTreeWidget>(o, "ListView1")->isVisible());

    // "Wyczyść" asks; No keeps everything, Yes empties the store at once.
    in<QPushButton>(o, "sb_Wyczysc")->click();
    // With no answer queued, the first click leaves all ten stored entries.
    EXPECT_EQ(quickLaunchFiles().size(), 10);
    dialogs().answers.enqueue(Answer::Yes);
    in<QPushButton>(o, "sb_Wyczysc")->click();
    EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("UWAGA"));
    // Yes writes the empty list to the store at once, before the organiser is closed.
    EXPECT_TRUE(quickLaunchFiles().isEmpty());
    EXPECT_TRUE(o->rows().isEmpty());
    QTest::keyClick(o, Qt::Key_Escape);
    EXPECT_FALSE(o->isVisible());
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FileListMenus, ProgramChooserStartsTheProgramOnTheFileWithoutAShell)
{
    start();
    // A path with a space, ';', '$' and quotes would be split or expanded by a shell. Receiving it
    // as a single argument shows that no shell was used.
    const QString doc = path(QStringLiteral("a file; with $pecial 'chars'.txt"));
    writeFile(doc, "x");
    // A document that has not been saved yet cannot be passed to another program.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Uruchomwinnymprogramie1")));
    window->documents().open(doc, false);

    // A program registered for files: a script that records its arguments.
    const QString record = path(QStringLiteral("args.txt"));
    const QString program = path(QStringLiteral("record args"));
    // The script writes its argument count and then each argument, each followed by '|'. For
    // example, one argument gives "1|<path>|".
    writeFile(program, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(apps);
    // The desktop entry is put in the user's applications folder, so the chooser lists it by its
    // Name, with the program path in column 1.
    writeFile(apps + QStringLiteral("/kalmo-test-recorder.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Rejestrator\nExec=\"%1\" %f\n").arg(program).toUtf8());

    ASSERT_TRUE(run("Uruchomwinnymprogramie1"));
    ProgramChooser* chooser = this->chooser();
    ASSERT_TRUE(chooser && chooser->isVisible());
    EXPECT_FALSE(window->isEnabled());
    auto* list = in<QTreeWidget>(chooser, "lv_Lista");
    const auto found = list->findItems(QStringLiteral("Rejestrator"), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->text(1), program);

    // "Inny program ...": a file that is not executable, then one already listed.
    const QString plain = path(QStringLiteral("plain.txt"));
    writeFile(plain, "not a program");
    chooseFile(plain);
    in<QPushButton>(chooser, "sb_DodajProgram")->click();
    chooseFile(program);
    // The plain file is rejected as not a program, and the script is rejected because it is
    // already listed.
    in<QPushButton>(chooser, "sb_DodajProgram")->click();
    EXPECT_EQ(dialogs().messageTexts(),
              QStringList({QStringLiteral("Wybrany przez Ciebie plik jest nieprawidłowy !!!\r\rAplikacje mają rozszerzenie "
                                          ".exe, wskaż taki plik"),
                           QStringLiteral("Plik znajduje się już na liście, wskaż inny program !!!")}));

    list->setCurrentItem(found.first());
    in<QPushButton>(chooser, "BitBtn1")->click();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(window->isEnabled());
    // The program runs on its own, so the test polls for at most 100 × 20 ms while readFile still
    // reports "<missing>".
    for (int i = 0; i < 100 && readFile(record) == "<missing>"; ++i)
        QTest::qWait(20);
    // "1|" followed by the whole path shows that exactly one argument arrived, unchanged.
    EXPECT_EQ(QString::fromUtf8(readFile(record)), QStringLiteral("1|") + doc + QLatin1Char('|'));
}

TEST_F(FileListMenus, ProgramChooserRemembersAddedProgramsWhenAsked)
{
    start();
    const QString doc = path(QStringLiteral("doc.txt"));
    writeFile(doc, "x");
    window->documents().open(doc, false);
    const QString program = path(QStringLiteral("inny-edytor"));
    writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);

    run("Uruchomwinnymprogramie1");
    ProgramChooser* chooser = this->chooser();
    auto* remember = in<QCheckBox>(chooser, "CheckBox1");
    EXPECT_FALSE(remember->isChecked());
    remember->click();
    // The checkbox writes the setting as soon as it is clicked, not when the dialog closes.
    EXPECT_TRUE(Settings::boolean(QStringLiteral("Options.SaveProgList")));
    chooseFile(program);
    in<QPushButton>(chooser, "sb_DodajProgram")->click();
    in<QPushButton>(chooser, "BitBtn2")->click();

    // The next showing lists the remembered program.
    run("Uruchomwinnymprogramie1");
    // The same chooser and checkbox pointers are reused on the next showing, so the dialog object
    // outlives being hidden.
    EXPECT_TRUE(remember->isChecked());
    EXPECT_EQ(in<QTreeWidget>(chooser, "lv_Lista")->findItems(program, Qt::MatchExactly, 1).size(), 1);
    QTest::keyClick(chooser, Qt::Key_Escape);
    EXPECT_TRUE(window->isEnabled());
}

}  // namespace
}  // namespace kalmo::test
