/*
 * Starts the main window under various stored settings and command lines and checks what follows.
 * The checks cover first-run registration and its question; how editor, font, gutter and position
 * settings are applied; the close question under each answer and save outcome; the menu bar and
 * window-mode commands; and the version the executable prints. MainWindowTest deletes the stored
 * Path before each test, and registerProgram writes it again when a test wants no first-run
 * question. Messages go to scripted dialogs that record each text and take answers from a queue.
 * Two tests use the application's own dialogs and put the scripted ones back.
 */
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QAbstractButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;

namespace {

// The texts are compared exactly with the messages shown, so any change to the wording must be
// made here as well.
const QString kFirstRunQuestion = QStringLiteral(
    "Program jest uruchamiany po raz pierwszy na tym komputerze, czy chcesz uruchomić ustawienia programu i "
    "dopasować go do własnych potrzeb teraz ???");
const QString kCloseQuestion =
    QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem doumentu zapisać dokonane w nim zmiany ???");

class MainWindowTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each test decides whether the program counts as registered.
        store().deleteValue(kMainKey, QStringLiteral("Path"));
    }
    SettingsStore& store() { return SettingsStore::instance(); }

    /// Marks the program as registered, so that no first-run question comes.
    void registerProgram()
    {
        // A Path equal to the running executable counts as registered. A stored path that no
        // longer exists counts as a first start.
        store().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    }

    // processEvents lets whatever the window does after showing, such as asking the first-run
    // question, finish before the caller checks.
    MainWindow& start(const QStringList& arguments = {QStringLiteral("kalmo")})
    {
        startWindow(arguments);
        QApplication::processEvents();
        return *window;
    }

    int questionsAsked(const QString& text) const
    {
        // Counts how many messages with exactly this text the scripted dialogs have shown.
        return static_cast<int>(test::ScriptedDialogs::instance().messageTexts().count(text));
    }
};

TEST_F(MainWindowTest, FirstStartRegistersAsksOnceAndUsesTheDefaultPlacement)
{
    const QString userBin = QDir::homePath() + QStringLiteral("/.local/bin");
    // The home folder must lie inside the test's own folders, so the link created in ~/.local/bin
    // stays there.
    ASSERT_TRUE(userBin.startsWith(test::worldRoot()));
    QDir().mkpath(userBin);
    MainWindow& w = start();
    // With no Path stored, a start links ~/.local/bin/kalmo to the executable and writes Path,
    // Version and Name.
    EXPECT_EQ(QFileInfo(userBin + QStringLiteral("/kalmo")).symLinkTarget(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(store().readText(kMainKey, QStringLiteral("Path")), QCoreApplication::applicationFilePath());
    EXPECT_EQ(store().readText(kMainKey, QStringLiteral("Version")), QStringLiteral("2.0.0.0"));
    EXPECT_EQ(store().readText(kMainKey, QStringLiteral("Name")), QStringLiteral("Kalmo 2.0 - The Best Pad"));
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                          QStringLiteral("/kalmo.desktop");
    ASSERT_TRUE(entry.startsWith(test::worldRoot())) << "the desktop entry must go to the test's own folders";
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString desktop = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(desktop.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath() +
                                 QStringLiteral(" %f")));
    EXPECT_EQ(questionsAsked(kFirstRunQuestion), 1);
    // The first-run question is the first message shown. It is a question with Yes and No.
    const auto& shown = dialogs().shown.front().message;
    EXPECT_EQ(shown.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(shown.icon, MessageIcon::Question);
    EXPECT_EQ(shown.buttons, Answer::Yes | Answer::No);

    // Hiding and showing again must not ask a second time. The window also keeps the default
    // placement: 10,10 at 740×590.
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(questionsAsked(kFirstRunQuestion), 1);
    EXPECT_EQ(w.pos(), QPoint(10, 10));
    EXPECT_EQ(w.size(), QSize(740, 590));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kalmo 2.0"));
}

TEST_F(MainWindowTest, AStoredPathThatNoLongerExistsCountsAsAFirstStart)
{
    store().writeText(kMainKey, QStringLiteral("Path"), test::worldRoot() + QStringLiteral("/moved/kalmo"));
    start();
    EXPECT_EQ(questionsAsked(kFirstRunQuestion), 1);
    EXPECT_EQ(store().readText(kMainKey, QStringLiteral("Path")), QCoreApplication::applicationFilePath());
}

TEST_F(MainWindowTest, ARegisteredProgramAsksNothingAndFirstRunYesOpensTheOptions)
{
    registerProgram();
    start();
    EXPECT_EQ(questionsAsked(kFirstRunQuestion), 0);
    // The first window is destroyed before the settings are cleared, so the next one starts
    // unregistered.
    window.reset();

    test::freshSettings();
    int opened = 0;
    // The queued Yes answers the first-run question. openOptions is set before show, so the hook
    // is in place when the answer arrives.
    dialogs().answers.enqueue(Answer::Yes);
    window = std::make_unique<MainWindow>(QStringList{QStringLiteral("kalmo")});
    window->openOptions = [&] { ++opened; };
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
}

// Keys typed right after the very first start went to a modal question (a space even answered
// it and opened the options), so the text was never typed and no crash record kept it.
TEST_F(MainWindowTest, TypingGoesOnIntoTheTextWhileTheFirstRunQuestionWaits)
{
    setDialogs(nullptr); // the application's own box
    // The destructor puts the scripted dialogs back on every exit from the test, including a
    // failed ASSERT.
    const struct Restore {
        ~Restore() { setDialogs(&test::ScriptedDialogs::instance()); }
    } restore;
    int opened = 0;
    window = std::make_unique<MainWindow>(QStringList{QStringLiteral("kalmo")});
    window->openOptions = [&] { ++opened; };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    // Finds the real message box among the visible top-level widgets by its exact text.
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->text() == kFirstRunQuestion)
            box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    // No modal widget is active, so the box does not block input to the main window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QWidget* text = window->editor().widget();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Ala ma kota "));
    QApplication::processEvents();
    EXPECT_EQ(window->editor().text(), QStringLiteral("Ala ma kota "));
    EXPECT_EQ(opened, 0);
    // With the keyboard on the box, its space and letters ("t" for "Tak") are still typing.
    box->activateWindow();
    // Keys go to the box's focused widget, or to the box itself if it has none. They must still
    // end up in the editor, with no answer given and the box left open.
    QWidget* onBox = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClicks(onBox, QStringLiteral("i psa t n"));
    QApplication::processEvents();
    EXPECT_EQ(window->editor().text(), QStringLiteral("Ala ma kota i psa t n"));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(box->isVisible());

    QAbstractButton* yes = nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("&Tak"))
            yes = b;
    ASSERT_NE(yes, nullptr);
    // The QPointer turns null when the box is deleted. Sending DeferredDelete runs any pending
    // deleteLater, so the box must have been scheduled for deletion once answered.
    QPointer<QMessageBox> gone(box);
    yes->click();
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(MainWindowTest, StoredEditorSettingsAreApplied)
{
    registerProgram();
    // All values are stored before start, so they are read at startup.
    Settings::setBoolean(QStringLiteral("Editor.InsertMode"), true);
    Settings::setInteger(QStringLiteral("Editor.Font"), 7);
    Settings::setText(QStringLiteral("Editor.Font1.Name"), QStringLiteral("DejaVu Sans Mono"));
    Settings::setInteger(QStringLiteral("Editor.Font1.Size"), 13);
    Settings::setBoolean(QStringLiteral("Editor.WordWrap"), true);
    Settings::setInteger(QStringLiteral("Editor.RightEdge"), 72);
    Settings::setInteger(QStringLiteral("Editor.TabLength"), 8);
    Settings::setInteger(QStringLiteral("Editor.LineLength"), 40);
    Settings::setText(QStringLiteral("Editor.HelpText"), QStringLiteral("pomoc"));
    Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
    Settings::setBoolean(QStringLiteral("Editor.SelectionMode"), true);
    Settings::setBoolean(QStringLiteral("Editor.StatusBar"), false);
    MainWindow& w = start();
    EXPECT_TRUE(w.editor().overwriteMode());
    EXPECT_EQ(w.fontMode(), 1);  // out of range acts as the fixed-width font
    EXPECT_EQ(w.editor().editorFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(w.editor().editorFont().pointSize(), 13);
    EXPECT_TRUE(w.editor().wordWrap());
    EXPECT_EQ(w.editor().widget()->edgeColumn(), 72);
    EXPECT_EQ(w.tabWidth(), 8);
    EXPECT_EQ(w.lineLength(), 40);
    EXPECT_EQ(w.helpText(), QStringLiteral("pomoc"));
    // With Options.AutoSave false, the timer is not running and panel 6 says so.
    EXPECT_FALSE(w.autosaveTimer()->isActive());
    EXPECT_EQ(w.statusPanel(6)->text(), QStringLiteral("Autozapis nieaktywny"));
    EXPECT_TRUE(w.editor().columnSelection());
    EXPECT_FALSE(w.statusBar()->isVisible());
}

TEST_F(MainWindowTest, DefaultsStartInInsertModeWithAutosaveEveryTwoMinutes)
{
    registerProgram();
    MainWindow& w = start();
    EXPECT_FALSE(w.editor().overwriteMode());
    EXPECT_FALSE(w.editor().columnSelection());
    EXPECT_TRUE(w.autosaveTimer()->isActive());
    // 2 × 60 000 ms is two minutes.
    EXPECT_EQ(w.autosaveTimer()->interval(), 2 * 60000);
    EXPECT_EQ(w.statusPanel(6)->text(), QStringLiteral("Autozapis aktywny"));
    // "Courier New" is not installed here: the system's fixed-width font stands in at the stored
    // size, and the stored name stays.
    ASSERT_FALSE(QFontDatabase().families().contains(QStringLiteral("Courier New"), Qt::CaseInsensitive));
    EXPECT_EQ(w.editor().editorFont().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(w.editor().editorFont().pointSize(), 10);
    EXPECT_EQ(Settings::text(QStringLiteral("Editor.Font1.Name")), QStringLiteral("Courier New"));
}

TEST_F(MainWindowTest, InstalledFontsAreUsedAndMissingOnesFallBackByKind)
{
    registerProgram();
    const QString installed = QStringLiteral("DejaVu Serif");
    ASSERT_TRUE(QFontDatabase().families().contains(installed));
    Settings::setText(QStringLiteral("Editor.Font1.Name"), installed);
    Settings::setInteger(QStringLiteral("Editor.Font1.Size"), 14);
    Settings::setText(QStringLiteral("Editor.Font2.Name"), QStringLiteral("No Such Font"));
    Settings::setInteger(QStringLiteral("Editor.Font2.Size"), 12);
    Settings::setText(QStringLiteral("Editor.Font3.Name"), QStringLiteral("Times New Roman"));
    MainWindow& w = start();
    EXPECT_EQ(w.configuredFont(1).font.family(), installed);
    EXPECT_EQ(w.configuredFont(1).font.pointSize(), 14);
    // The missing Font2 falls back to the system's general font and keeps its stored size. Font3
    // is expected to resolve to the system's fixed-width family.
    EXPECT_EQ(w.configuredFont(2).font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(w.configuredFont(2).font.pointSize(), 12);
    EXPECT_EQ(w.configuredFont(3).font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(w.editor().editorFont().family(), installed);
    // The stored name is left as written, even though a fallback is in use.
    EXPECT_EQ(Settings::text(QStringLiteral("Editor.Font2.Name")), QStringLiteral("No Such Font"));
}

TEST_F(MainWindowTest, TheMenuBarHasTheElevenMenusInOrder)
{
    registerProgram();
    MainWindow& w = start();
    QStringList captions;
    for (QAction* a : w.menuBar()->actions())
        captions << a->text();
    EXPECT_EQ(captions, mainMenuCaptions());
    for (QAction* a : w.menuBar()->actions())
        EXPECT_EQ(a->isVisible(), !a->menu()->isEmpty()) << a->text().toStdString() << ": no menu opens empty";
    EXPECT_TRUE(w.menuBar()->actions().front()->isVisible());
    EXPECT_EQ(w.objectName(), QStringLiteral("TForm1"));
    EXPECT_EQ(w.editor().widget()->objectName(), QStringLiteral("SynEditor"));
}

TEST_F(MainWindowTest, ClosingAnUnmodifiedDocumentAsksNothingAndWritesThePosition)
{
    registerProgram();
    MainWindow& w = start();
    w.move(33, 44);
    w.resize(500, 400);
    QApplication::processEvents();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(dialogs().shown.isEmpty());
    // Closing a normal window writes its position and size under Editor.X, Y, DX and DY.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.X")), 33);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Y")), 44);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.DX")), 500);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.DY")), 400);
    window.reset();

    // The next start puts the window back there.
    MainWindow& again = start();
    EXPECT_EQ(again.pos(), QPoint(33, 44));
    EXPECT_EQ(again.size(), QSize(500, 400));
}

TEST_F(MainWindowTest, SavedPositionIsIgnoredWhenTheUserSaidSo)
{
    registerProgram();
    Settings::setInteger(QStringLiteral("Editor.X"), 200);
    Settings::setBoolean(QStringLiteral("Editor.SavePositionAndSize"), false);
    MainWindow& w = start();
    // With SavePositionAndSize false, the stored X of 200 is not used.
    EXPECT_NE(w.pos().x(), 200);
}

TEST_F(MainWindowTest, ClosingWhileMaximisedLeavesThePositionValues)
{
    registerProgram();
    Settings::setInteger(QStringLiteral("Editor.X"), 77);
    MainWindow& w = start();
    w.maximiseWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMaximized());
    EXPECT_TRUE(w.close());
    // Closing while maximised leaves X at 77 and writes no DX.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.X")), 77);
    EXPECT_FALSE(store().valueExists(kMainKey, QStringLiteral("Editor.DX")));
    window.reset();

    // The next start brings it back maximised; restored, it takes the stored rectangle.
    MainWindow& again = start();
    QApplication::processEvents();
    EXPECT_TRUE(again.isMaximized());
    EXPECT_TRUE(again.wasMaximised());
    again.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(again.pos().x(), 77);
    // 740×590 is the default size, since DX and DY were never written.
    EXPECT_EQ(again.size(), QSize(740, 590));
    EXPECT_TRUE(again.close());
    // Closing after showNormal stores Maximized as false, so the third start is not maximised.
    EXPECT_FALSE(Settings::boolean(QStringLiteral("Editor.Maximized")));
    window.reset();
    EXPECT_FALSE(start().isMaximized());
}

TEST_F(MainWindowTest, TheCloseQuestionAnswers)
{
    registerProgram();
    struct Case {
        Answer answer;
        SaveOutcome outcome;
        bool closes;
        int saves;
    };
    // Cancel keeps the window and saves nothing. No closes without saving. Yes saves once and
    // closes only when the outcome is Saved; NotWritten and Failed keep the window open.
    const Case cases[] = {
        {Answer::Cancel, SaveOutcome::Saved, false, 0},   {Answer::No, SaveOutcome::Saved, true, 0},
        {Answer::Yes, SaveOutcome::Saved, true, 1},       {Answer::Yes, SaveOutcome::NotWritten, false, 1},
        {Answer::Yes, SaveOutcome::Failed, false, 1},
    };
    for (const Case& c : cases) {
        dialogs().reset();
        MainWindow& w = start();
        int saves = 0;
        // Replaces the save hook so that no file is written and each call is counted.
        w.documents().save = [&] {
            ++saves;
            return c.outcome;
        };
        w.editor().replaceSelection(QStringLiteral("zmiana"));
        ASSERT_TRUE(w.editor().isModified());
        dialogs().answers.enqueue(c.answer);
        EXPECT_EQ(w.close(), c.closes) << static_cast<int>(c.answer) << " " << static_cast<int>(c.outcome);
        EXPECT_EQ(saves, c.saves);
        // Exactly one message per case, because the dialogs are reset at the start of each case.
        ASSERT_EQ(dialogs().messageTexts(), QStringList{kCloseQuestion});
        EXPECT_EQ(dialogs().shown.front().message.icon, MessageIcon::Warning);
        EXPECT_EQ(dialogs().shown.front().message.buttons, Answer::Yes | Answer::No | Answer::Cancel);
        // The flag is cleared before the window is destroyed, because in three cases the window
        // stayed open with the change unsaved.
        window->editor().setModified(false);
        window.reset();
    }
}

TEST_F(MainWindowTest, OnlyTheFirstCommandLineFileOpens)
{
    registerProgram();
    const QString dir = test::makeTempDir();
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList opened;
    window = std::make_unique<MainWindow>(
        QStringList{QStringLiteral("kalmo"), dir + QStringLiteral("/a.txt"), dir + QStringLiteral("/b.txt")});
    // The open hook records each path and requires readOnly to be false.
    window->documents().open = [&](const QString& path, bool readOnly) {
        EXPECT_FALSE(readOnly);
        opened << path;
    };
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(opened, QStringList{dir + QStringLiteral("/a.txt")});
}

TEST_F(MainWindowTest, AMissingCommandLineFileIsIgnored)
{
    registerProgram();
    int opened = 0;
    window = std::make_unique<MainWindow>(QStringList{QStringLiteral("kalmo"), QStringLiteral("/no/such/file.txt")});
    window->documents().open = [&](const QString&, bool) { ++opened; };
    window->show();
    QApplication::processEvents();
    // A file that does not exist neither reaches the open hook nor produces a message.
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(MainWindowTest, WindowMenuFollowsTheWindowModes)
{
    registerProgram();
    MainWindow& w = start();
    CommandRegistry& c = w.commands();
    auto visible = [&](const char* name) {
        // Refreshes the window menu before each read, so the visibility matches the current window
        // state.
        c.refresh(QStringLiteral("Ok&no"));
        return c.action(QString::fromLatin1(name))->isVisible();
    };
    EXPECT_TRUE(visible("Maksymalizuj1"));
    EXPECT_FALSE(visible("Normalny1"));

    // Each trigger of Penyekran1 toggles full-screen mode and its check mark.
    ASSERT_TRUE(c.trigger(QStringLiteral("Penyekran1")));
    QApplication::processEvents();
    EXPECT_TRUE(w.isFullScreenMode());
    EXPECT_TRUE(c.action(QStringLiteral("Penyekran1"))->isChecked());
    ASSERT_TRUE(c.trigger(QStringLiteral("Penyekran1")));
    QApplication::processEvents();
    EXPECT_FALSE(w.isFullScreenMode());
    EXPECT_FALSE(c.action(QStringLiteral("Penyekran1"))->isChecked());

    // Maksymalizuj1 and Normalny1 swap visibility as the window is maximised and restored.
    ASSERT_TRUE(c.trigger(QStringLiteral("Maksymalizuj1")));
    QApplication::processEvents();
    EXPECT_TRUE(w.wasMaximised());
    EXPECT_TRUE(visible("Normalny1"));
    EXPECT_FALSE(visible("Maksymalizuj1"));
    ASSERT_TRUE(c.trigger(QStringLiteral("Normalny1")));
    QApplication::processEvents();
    EXPECT_FALSE(w.wasMaximised());
    EXPECT_FALSE(visible("Normalny1"));
    EXPECT_EQ(c.action(QStringLiteral("Penyekran1"))->shortcut(), QKeySequence(QStringLiteral("F11")));
}

TEST_F(MainWindowTest, ContextMenuCustomisationHidesNamedItems)
{
    registerProgram();
    // Customisation lives under the ContextMenu subkey of the main key. false hides the item with
    // that object name. An unknown name such as NoSuchItem does not stop the start.
    const QString key = kMainKey + QStringLiteral("\\ContextMenu");
    store().writeBool(key, QStringLiteral("Penyekran2"), false);
    store().writeBool(key, QStringLiteral("NoSuchItem"), false);
    MainWindow& w = start();
    w.commands().refresh(kContextMenu);
    bool found = false;
    for (QAction* a : w.contextMenu()->actions())
        if (a->objectName() == QLatin1String("Penyekran2")) {
            found = true;
            EXPECT_FALSE(a->isVisible());
        }
    EXPECT_TRUE(found);
    // The main-menu twin keeps its own visibility.
    w.commands().refresh(QStringLiteral("Ok&no"));
    EXPECT_TRUE(w.commands().action(QStringLiteral("Penyekran1"))->isVisible());
}

TEST_F(MainWindowTest, CtrlBInsertsALineBreak)
{
    registerProgram();
    MainWindow& w = start();
    w.editor().loadText(QStringLiteral("ab"));
    w.editor().setCaret(1, 2);
    w.editor().widget()->setFocus();
    QTest::keyClick(w.editor().widget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.editor().text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(w.editor().caretLine(), 2);
}

TEST(KalmoExecutable, PrintsItsVersion)
{
    QProcess p;
    p.start(test::binaryDir() + QStringLiteral("/kalmo"), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    // Only the trimmed standard output is compared, so surrounding whitespace and newlines do not
    // matter.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("Kalmo 2.0.0.0"));
}

}  // namespace

namespace {

QString marginText(QsciScintilla* sci, int line)
{
    // The first call passes a null buffer and gets the text's length.
    const long size = sci->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), 0L);
    // The buffer is one byte longer and zero-filled, so the copy ends with a terminator that
    // fromUtf8 stops at.
    QByteArray buffer(static_cast<int>(size) + 1, '\0');
    sci->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), buffer.data());
    return QString::fromUtf8(buffer.constData());
}

TEST_F(MainWindowTest, LineNumbersFollowTheGutterSettings)
{
    registerProgram();
    struct Case {
        int digits;
        bool zeros;
        bool zeroStart;
        const char* first;
        const char* third;
    };
    // With leading zeros, the number is padded to the digit count: 4 digits gives "0001".
    // ZeroStart counts lines from 0: 3 digits gives "000" and "002". Without zeros, no padding is
    // added, and one digit pads nothing. Every text ends with a space.
    const Case cases[] = {
        {4, false, false, "1 ", "3 "},
        {4, true, false, "0001 ", "0003 "},
        {3, true, true, "000 ", "002 "},
        {1, true, false, "1 ", "3 "},
    };
    for (const Case& c : cases) {
        Settings::setBoolean(QStringLiteral("Editor.Gutter.ShowLineNumbers"), true);
        Settings::setInteger(QStringLiteral("Editor.Gutter.DigitCount"), c.digits);
        Settings::setBoolean(QStringLiteral("Editor.Gutter.LeadingZeros"), c.zeros);
        Settings::setBoolean(QStringLiteral("Editor.Gutter.ZeroStart"), c.zeroStart);
        MainWindow& w = start();
        w.editor().loadText(QStringLiteral("a\r\nb\r\nc"));
        QApplication::processEvents();
        EXPECT_EQ(marginText(w.editor().widget(), 0), QString::fromLatin1(c.first)) << c.digits << c.zeros << c.zeroStart;
        EXPECT_EQ(marginText(w.editor().widget(), 2), QString::fromLatin1(c.third)) << c.digits << c.zeros << c.zeroStart;
        EXPECT_GT(w.editor().widget()->marginWidth(0), 0);
        // The window is closed between cases, so each start reads the gutter settings afresh.
        closeWindow();
    }
    // A hidden gutter takes no room.
    Settings::setBoolean(QStringLiteral("Editor.Gutter.Visible"), false);
    // With Gutter.Visible false, margin 0 takes no width even though line numbers are still
    // switched on.
    EXPECT_EQ(start().editor().widget()->marginWidth(0), 0);
}

}  // namespace
