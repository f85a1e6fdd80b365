/*
 * Drives the main window's text tools through their widgets and checks what they show and write
 * back: the insert-between window, the per-line removal window and the modal CNC numerator. Each
 * test triggers a command by its action name, finds the tool's top-level window by object name,
 * works its child widgets found by object name, and compares the preview editor, the main editor's
 * text and the message boxes recorded by the scripted dialogs. The fixture starts the main window
 * and clears recorded dialogs before every test. CncWindowTest adds a zero-delay timer so its
 * steps run inside the numerator's modal loop. While a tool is open the main window is expected to
 * be disabled, and it is expected to be enabled again once the tool closes.
 */
#include "app/MainWindow.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "textops/ui/CncNumeratorWindow.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace kalmo;

namespace {

class BetweenWindowsTest : public test::MainWindowFixture {
protected:
    // The base setup runs first, then the window starts, and the dialogs are reset last so that
    // each test's checks on recorded messages see only what the test itself caused.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow();
        dialogs().reset();
    }

    // Scans every top-level widget and returns the first visible one with the object name; a
    // hidden or closed tool counts as absent, which is how the read-only test shows that nothing
    // opened.
    QWidget* toolWindow(const char* name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }
    // findChild searches the whole widget tree below the parent by object name; a missing child is
    // a non-fatal failure tagged with the name, and the lookup result is returned as it is.
    template <typename T>
    static T* child(QWidget* parent, const char* name)
    {
        T* c = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Every tool tested here has its preview in a QsciScintilla named se_Podglad.
    static QString previewText(QWidget* tool)
    {
        return child<QsciScintilla>(tool, "se_Podglad")->text();
    }
};

// The sample field mirrors the typed text, and the preview is rebuilt live from the editor's text
// as inputs change.
TEST_F(BetweenWindowsTest, LivePreviewFollowsTypingAndTheSampleField)
{
    editor().loadText(QStringLiteral("abc\r\nde"));
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1")));
    QWidget* tool = toolWindow("Tf_WstawPomiedzy");
    ASSERT_NE(tool, nullptr);
    // The tool window is shown while the main window is disabled for as long as it stays open.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Wstaw (zastąp) tekst ..."));
    auto* sample = child<QLineEdit>(tool, "e_TekstPrzykladowy");
    EXPECT_EQ(sample->text(), QStringLiteral("#WSTAWIANY TEKST#"));
    // Before anything is typed, the preview shows the editor's text unchanged, even though the
    // sample field holds its own text.
    EXPECT_EQ(previewText(tool), QStringLiteral("abc\r\nde"));

    auto* text = child<QLineEdit>(tool, "e_Text");
    // In the default mode, typing "X" puts it after the first character of each line, so "abc"
    // becomes "aXbc" and "de" becomes "dXe".
    QTest::keyClicks(text, QStringLiteral("X"));
    EXPECT_EQ(previewText(tool), QStringLiteral("aXbc\r\ndXe"));
    EXPECT_EQ(sample->text(), QStringLiteral("X"));

    // Another mode and its inputs recompute from the editor's text, not from the last preview.
    child<QRadioButton>(tool, "RadioButton3")->setChecked(true);
    child<QSpinBox>(tool, "se_ZnakNr")->setValue(2);
    EXPECT_EQ(previewText(tool), QStringLiteral("abX\r\ndeX"));
    child<QComboBox>(tool, "cb_ZnakNrLewoPrawo")->setCurrentIndex(1);  // "do początku"
    EXPECT_EQ(previewText(tool), QStringLiteral("Xbc\r\nXe"));

    // "&Podgląd" applies the mode once more to the preview as it stands.
    child<QPushButton>(tool, "bb_Podglad")->click();
    EXPECT_EQ(previewText(tool), QStringLiteral("Xbc\r\nXe"));
    // A new position alone recomputes from the editor; the click that follows works on the preview
    // as it stands ("Xbc", "Xe"), and the expected result is "X" on both lines.
    child<QSpinBox>(tool, "se_ZnakNr")->setValue(3);
    child<QPushButton>(tool, "bb_Podglad")->click();
    EXPECT_EQ(previewText(tool), QStringLiteral("X\r\nX"));
    child<QPushButton>(tool, "BitBtn3")->click();  // "&Odświerz"
    // Refreshing throws away the accumulated preview and brings back the editor's text.
    EXPECT_EQ(previewText(tool), QStringLiteral("abc\r\nde"));

    // Clearing the text puts a placeholder into the sample field that differs from the one shown
    // at opening. The preview returns to the editor's text, and no error box is shown, unlike the
    // Podgląd click with empty text in the next test.
    text->clear();
    EXPECT_EQ(sample->text(), QStringLiteral("#WSTAWIONY TEKST#"));
    EXPECT_EQ(previewText(tool), QStringLiteral("abc\r\nde"));
    EXPECT_TRUE(dialogs().shown.isEmpty());

    child<QPushButton>(tool, "BitBtn2")->click();  // "Anuluj"
    EXPECT_TRUE(window->isEnabled());
    // Cancel writes nothing back and enables the main window again.
    EXPECT_EQ(editor().text(), QStringLiteral("abc\r\nde"));
}

// Two errors are expected in order: Podgląd with an empty text field, then start and end indexes
// made equal. The preview falls back to the editor's text after the error.
TEST_F(BetweenWindowsTest, ErrorBoxesLeaveThePreview)
{
    editor().loadText(QStringLiteral("abcd"));
    window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1"));
    QWidget* tool = toolWindow("Tf_WstawPomiedzy");
    ASSERT_NE(tool, nullptr);
    // The text field is still empty here, and this click produces the first expected message.
    child<QPushButton>(tool, "bb_Podglad")->click();
    child<QLineEdit>(tool, "e_Text")->setText(QStringLiteral("XY"));
    const QString before = previewText(tool);
    // Copying the start index into the end index makes their difference 0, which gives the second
    // message.
    child<QSpinBox>(tool, "se_ZnakKon")->setValue(child<QSpinBox>(tool, "se_ZnakPocz")->value());
    EXPECT_EQ(dialogs().messageTexts(),
              (QStringList{QStringLiteral("NIE PODANO TEKSTU DO WSTAWIANIA !!!!!!!!"),
                           QStringLiteral("Różnica między indeksami początkowym i końcowym wynosi 0 i jest ona "
                                          "niepoprawna, tekst nie może być wstawiony (użyj innej opcji wstawiania) !!!")}));
    EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_EQ(previewText(tool), QStringLiteral("abcd"));
    // The preview taken after setting "XY" and before the error had the text after the first
    // character.
    EXPECT_EQ(before, QStringLiteral("aXYbcd"));
}

TEST_F(BetweenWindowsTest, OkWithASelectionReplacesOnlyTheSelectionInOneUndoStep)
{
    editor().loadText(QStringLiteral("abc\r\ndef\r\nghi"));
    // "abc\r\n" takes 5 characters, so offset 5 with length 3 selects exactly the middle line.
    editor().setSelection(5, 3);  // "def"
    window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1"));
    QWidget* tool = toolWindow("Tf_WstawPomiedzy");
    ASSERT_NE(tool, nullptr);
    child<QRadioButton>(tool, "RadioButton1")->setChecked(true);
    child<QSpinBox>(tool, "se_ZnakPocz")->setValue(1);
    QTest::keyClicks(child<QLineEdit>(tool, "e_Text"), QStringLiteral("XY"));
    // The preview holds only the selected text, with "XY" after its first character.
    EXPECT_EQ(previewText(tool), QStringLiteral("dXYef"));
    child<QPushButton>(tool, "BitBtn4")->click();
    EXPECT_EQ(editor().text(), QStringLiteral("abc\r\ndXYef\r\nghi"));
    // OK replaces just the selection, hides the tool and enables the main window; a single undo
    // then restores the whole original text.
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(window->isEnabled());
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("abc\r\ndef\r\nghi"));

    // The window keeps its values for the next opening.
    window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1"));
    // The same widget pointer is checked after the second trigger, so the tool window object is
    // kept between openings together with its field values.
    EXPECT_EQ(child<QLineEdit>(tool, "e_Text")->text(), QStringLiteral("XY"));
    // With nothing selected, OK writes the whole text.
    child<QPushButton>(tool, "bb_Podglad")->click();
    child<QPushButton>(tool, "BitBtn4")->click();
    EXPECT_EQ(editor().text(), QStringLiteral("aXYbc\r\ndXYef\r\ngXYhi"));
}

TEST_F(BetweenWindowsTest, SelectionEndingInALineBreakKeepsTheNextLine)
{
    editor().loadText(QStringLiteral("ab\r\ncd\r\nef"));
    // The selection is "ab" plus its line break. The expected result changes only "ab" (the "#"
    // replaces from position 1) and keeps the break and "cd" untouched.
    editor().setSelection(0, 4);  // "ab\r\n"
    window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1"));
    QWidget* tool = toolWindow("Tf_WstawPomiedzy");
    ASSERT_NE(tool, nullptr);
    child<QRadioButton>(tool, "RadioButton3")->setChecked(true);
    child<QSpinBox>(tool, "se_ZnakNr")->setValue(1);
    child<QComboBox>(tool, "cb_ZnakNrLewoPrawo")->setCurrentIndex(0);
    child<QLineEdit>(tool, "e_Text")->setText(QStringLiteral("#"));
    child<QPushButton>(tool, "BitBtn4")->click();
    EXPECT_EQ(editor().text(), QStringLiteral("a#\r\ncd\r\nef"));
}

// The option panels animate their height. Opening one panel hides the other, and clicking the same
// button again closes the open panel.
TEST_F(BetweenWindowsTest, OptionPanelsSlideOneAtATime)
{
    editor().loadText(QStringLiteral("abc"));
    window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1"));
    QWidget* tool = toolWindow("Tf_WstawPomiedzy");
    ASSERT_NE(tool, nullptr);
    child<QRadioButton>(tool, "RadioButton1")->setChecked(true);
    QWidget* positions = child<QWidget>(tool, "p_PomiedzyNr");
    QWidget* strings = child<QWidget>(tool, "p_PomiedzyZnakiem");
    // Selecting the first mode slides open the positions panel, which is expected to reach 185
    // pixels within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(positions->height(), 185, 5000);
    child<QToolButton>(tool, "sb_OpcjePomiedzyZnak")->click();
    // After a short wait the strings panel must be part-way open, above 0 and below its full 91
    // pixels, which shows the height is animated rather than set at once.
    QTest::qWait(30);
    EXPECT_GT(strings->height(), 0);
    EXPECT_LT(strings->height(), 91);
    QTRY_COMPARE_WITH_TIMEOUT(strings->height(), 91, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!positions->isVisible(), 5000);
    child<QToolButton>(tool, "sb_OpcjePomiedzyZnak")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!strings->isVisible(), 5000);

    // "Zastąp tekst" belongs to the fourth mode going "w prawo".
    auto* overwrite = child<QCheckBox>(tool, "cb_Zastap");
    EXPECT_FALSE(overwrite->isVisible());
    child<QRadioButton>(tool, "RadioButton4")->setChecked(true);
    child<QComboBox>(tool, "cb_ZnakLewoPrawo")->setCurrentIndex(2);
    EXPECT_TRUE(overwrite->isVisible());
    // In that same mode and direction, the skip-empty checkbox is hidden while the overwrite
    // checkbox is shown.
    EXPECT_FALSE(child<QCheckBox>(tool, "cb_PominPuste")->isVisible());
}

TEST_F(BetweenWindowsTest, RemoveWindowPreviewsAndWritesOnlyTheSelection)
{
    editor().loadText(QStringLiteral("a<b>c\r\nx<y>z"));
    // "a<b>c\r\n" is 7 characters, so the 5 selected are "x<y>z".
    editor().setSelection(7, 5);  // the second line
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("Usuzkadejlinii1")));
    QWidget* tool = toolWindow("Tf_UsinZLinii");
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(previewText(tool), QStringLiteral("x<y>z"));
    child<QSpinBox>(tool, "se_PierwszeZnaki")->setValue(2);
    // Setting the first-characters count to 2 removes the first two characters of each line, so
    // "x<y>z" previews as "y>z".
    EXPECT_EQ(previewText(tool), QStringLiteral("y>z"));
    child<QRadioButton>(tool, "rb_ZnakPomiedzy")->setChecked(true);
    // Picking the between-characters mode disables the count input, and the preview then removes
    // what lies between "<" and ">".
    EXPECT_FALSE(child<QSpinBox>(tool, "se_PierwszeZnaki")->isEnabled());
    QTest::keyClicks(child<QLineEdit>(tool, "e_UsunPomiedzyZnakami_PierwszyZnak"), QStringLiteral("<"));
    QTest::keyClicks(child<QLineEdit>(tool, "e_UsunPomiedzyZnakami_DrugiZnak"), QStringLiteral(">"));
    EXPECT_EQ(previewText(tool), QStringLiteral("x<>z"));
    child<QComboBox>(tool, "cb_ZnakiPomiedzy")->setCurrentIndex(1);
    // The second entry of that combo box swaps Panel1 for Panel2, whose index inputs drive the
    // preview.
    EXPECT_TRUE(child<QWidget>(tool, "Panel2")->isVisible());
    EXPECT_FALSE(child<QWidget>(tool, "Panel1")->isVisible());
    child<QSpinBox>(tool, "se_UsunPomiedzyIndexami_Koncowy")->setValue(4);
    EXPECT_EQ(previewText(tool), QStringLiteral(">z"));
    child<QPushButton>(tool, "bb_OK")->click();
    // OK writes back only into the selected second line; one undo restores it.
    EXPECT_EQ(editor().text(), QStringLiteral("a<b>c\r\n>z"));
    EXPECT_TRUE(window->isEnabled());
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("a<b>c\r\nx<y>z"));
}

TEST_F(BetweenWindowsTest, ToolsDoNothingOnAReadOnlyDocument)
{
    editor().loadText(QStringLiteral("abc"));
    // On a read-only document both commands open nothing and leave the main window enabled.
    editor().setReadOnly(true);
    window->commands().trigger(QStringLiteral("Wstawtekstpomidzy1"));
    window->commands().trigger(QStringLiteral("Usuzkadejlinii1"));
    EXPECT_EQ(toolWindow("Tf_WstawPomiedzy"), nullptr);
    EXPECT_EQ(toolWindow("Tf_UsinZLinii"), nullptr);
    EXPECT_TRUE(window->isEnabled());
    // Read-only is switched off before the empty text is loaded, so the commands being disabled
    // comes from the empty document alone.
    editor().setReadOnly(false);
    editor().loadText(QString());
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Wstawtekstpomidzy1")));
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Usuzkadejlinii1")));
}

// The CNC numerator is modal: `whileOpen` runs once its loop is going, and closes it afterwards if
// the steps did not.
class CncWindowTest : public BetweenWindowsTest {
protected:
    void runCnc(const std::function<void(CncNumeratorWindow&)>& whileOpen)
    {
        // Set only from inside the timer callback, so it tells whether the numerator window was
        // found while the command was still running.
        bool ran = false;
        // The timer lives on this stack frame: when the command returns without running a modal
        // loop, the timer dies with the locals it refers to instead of firing later.
        QTimer timer;
        timer.setSingleShot(true);
        // The zero-delay timer fires from the event loop that the numerator's modal loop runs, so
        // the steps execute while trigger() below is still blocked. If no numerator window is
        // visible at that moment, the callback returns and leaves ran false.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CncNumeratorWindow*>(toolWindow("Tf_CNCNumerator"));
            if (!dialog)
                return;
            ran = true;
            whileOpen(*dialog);
            // Closing it here with reject, when the steps left it open, ends the modal loop so
            // that trigger() can return.
            if (dialog->isVisible())
                dialog->reject();
        });
        timer.start(0);
        window->commands().trigger(QStringLiteral("CNCNumerator1"));
        // Copied after trigger() returns, so tests read opened only after runCnc.
        opened = ran;
    }
    static QToolButton* button(CncNumeratorWindow& d, const char* name) { return child<QToolButton>(&d, name); }
    // The numerator's list widget shows one item per line of the editor's text.
    static QListWidget* list(CncNumeratorWindow& d) { return child<QListWidget>(&d, "cb_ZawartoscPliku"); }
    bool opened = false;
};

// The exact discard question expected each time the numerator is closed with unsaved changes.
const QString kDiscard = QStringLiteral(
    "Plik został zmodyfikowany, zamknięcie tego okna spowoduje utratę wszystkich dokonanych zmian.\n\nCzy mam "
    "kontynuować ???");

TEST_F(CncWindowTest, CloseAsksOnlyAfterChanges)
{
    // Uses default options: "%" and the "(X)" comment stay unmarked, while "G90 G54" is marked for
    // numbering.
    editor().loadText(QStringLiteral("%\r\nG90 G54\r\n(X)\r\nM30"));
    runCnc([&](CncNumeratorWindow& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Kalmo 2.0 - CNC Numerator"));
        EXPECT_FALSE(window->isEnabled());
        EXPECT_EQ(child<QLabel>(&d, "l_1")->text(), QStringLiteral("Liczba linii: 4"));
        QListWidget* items = list(d);
        EXPECT_EQ(items->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(items->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(items->item(2)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(button(d, "sb_Odswierz")->isEnabled());
        EXPECT_FALSE(button(d, "sb_Usun")->isEnabled());
        // The window is placed 10 pixels below the top of its screen's available area.
        const QRect area = d.screen()->availableGeometry();
        EXPECT_EQ(d.frameGeometry().top(), area.top() + 10);
        // Nothing has changed yet, so this close asks no question.
        button(d, "SpeedButton2")->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_TRUE(window->isEnabled());

    runCnc([&](CncNumeratorWindow& d) {
        // Renumbering gives "G90 G54" the number N1 followed by two spaces and marks the list as
        // changed, which enables refresh.
        button(d, "sb_NumerujPonownie")->click();
        EXPECT_EQ(list(d)->item(1)->text(), QStringLiteral("N1  G90 G54"));
        EXPECT_TRUE(button(d, "sb_Odswierz")->isEnabled());
        // The first close gets Cancel and the window stays open; the second gets Ok and it closes.
        // Both times the discard question is recorded, and the editor keeps its text.
        dialogs().answers.enqueue(Answer::Cancel);
        button(d, "SpeedButton2")->click();
        EXPECT_TRUE(d.isVisible());
        dialogs().answers.enqueue(Answer::Ok);
        button(d, "SpeedButton2")->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(dialogs().messageTexts(), (QStringList{kDiscard, kDiscard}));
    EXPECT_EQ(dialogs().shown.first().message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(editor().text(), QStringLiteral("%\r\nG90 G54\r\n(X)\r\nM30"));
}

TEST_F(CncWindowTest, EscClosesAtOnceAndOkWritesBackInOneUndoStep)
{
    editor().loadText(QStringLiteral("N10 G90\r\nN20 M30"));
    runCnc([&](CncNumeratorWindow& d) {
        button(d, "sb_NumerujPonownie")->click();
        // Escape closes without asking, even after renumbering, and the renumbered text is not
        // written back.
        QTest::keyClick(list(d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(dialogs().shown.isEmpty());

    runCnc([&](CncNumeratorWindow& d) {
        // The start and step are read from the unchanged editor text, because the previous run's
        // renumbering was discarded: N10 then N20 give 10 and 10.
        EXPECT_EQ(child<QSpinBox>(&d, "se_NrPocz")->value(), 10);
        EXPECT_EQ(child<QSpinBox>(&d, "se_Skok")->value(), 10);
        child<QSpinBox>(&d, "se_NrPocz")->setValue(100);
        child<QSpinBox>(&d, "se_Skok")->setValue(5);
        QTest::keyClick(list(d), Qt::Key_N, Qt::ControlModifier);
        button(d, "sb_OK")->click();
    });
    // With start 100 and step 5 the lines become N100 and N105. Writing back ends every line, the
    // last one too, with "\r\n", and one undo restores the original.
    EXPECT_EQ(editor().text(), QStringLiteral("N100 G90\r\nN105 M30\r\n"));
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("N10 G90\r\nN20 M30"));
}

TEST_F(CncWindowTest, LineToolsAndTheirKeys)
{
    editor().loadText(QStringLiteral("G90\r\nG01 X5\r\nM30"));
    runCnc([&](CncNumeratorWindow& d) {
        QListWidget* items = list(d);
        items->setCurrentRow(0);
        auto* line = child<QLineEdit>(&d, "e_Linia");
        EXPECT_EQ(line->text(), QStringLiteral("G90"));
        // Row 0 is the top, so moving up is disabled while moving down is enabled.
        EXPECT_FALSE(button(d, "sb_Up")->isEnabled());
        EXPECT_TRUE(button(d, "sb_Down")->isEnabled());

        // Ctrl+Shift+Down moves the current line to the bottom, and the selection follows it to
        // row 2.
        QTest::keyClick(items, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(d.list().items().back().text, QStringLiteral("G90"));
        EXPECT_EQ(items->currentRow(), 2);
        // Ctrl+Space comments the line with ";" and clears its mark.
        QTest::keyClick(items, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(d.list().items()[2], (CncItem{QStringLiteral(";G90"), false}));

        items->setCurrentRow(0);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("G91"));
        // Editing the line field enables the replace button; Return replaces row 0 with "G91",
        // after which the field shows ";G91" and the button is disabled again.
        EXPECT_TRUE(button(d, "sb_ZamienLinie")->isEnabled());
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(d.list().items()[0].text, QStringLiteral("G91"));
        EXPECT_EQ(line->text(), QStringLiteral(";G91"));
        EXPECT_FALSE(button(d, "sb_ZamienLinie")->isEnabled());

        items->setCurrentRow(1);
        // Delete removes "M30", leaving two items with the current row still at 1.
        QTest::keyClick(items, Qt::Key_Delete);
        EXPECT_EQ(d.list().size(), 2);
        EXPECT_EQ(items->currentRow(), 1);
        QTest::keyClick(items, Qt::Key_Return);
        button(d, "sb_OK")->click();
    });
    // In the written text only "G91" carries a number, and the commented ";G90" line stays as it
    // is.
    EXPECT_EQ(editor().text(), QStringLiteral("N1  G91\r\n;G90\r\n"));
}

TEST_F(CncWindowTest, ColumnSelectionQuestionAndEmptyText)
{
    editor().loadText(QStringLiteral("G90"));
    editor().setColumnSelection(true);
    // Answering No leaves column selection on, and the numerator never opens.
    dialogs().answers.enqueue(Answer::No);
    runCnc([](CncNumeratorWindow&) {});
    EXPECT_FALSE(opened);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().message.text,
              QStringLiteral("Aby uruchomić to narzędzie musisz wyłączyć zaznaczanie kolumnowe wybierając z menu "
                             "głównego Edycja -> Zaznaczanie kolumnowe.\n\nCzy chcesz wyłączyć zaznaczanie kolumnowe i "
                             "uruchomić CNC Numerator teraz ?"));
    EXPECT_TRUE(editor().columnSelection());

    dialogs().reset();
    // Answering Yes turns column selection off and opens the numerator.
    dialogs().answers.enqueue(Answer::Yes);
    runCnc([](CncNumeratorWindow&) {});
    EXPECT_TRUE(opened);
    EXPECT_FALSE(editor().columnSelection());

    dialogs().reset();
    // Empty text gets an error box instead of the numerator, and the main window stays enabled.
    editor().loadText(QString());
    runCnc([](CncNumeratorWindow&) {});
    EXPECT_EQ(dialogs().messageTexts(),
              QStringList{QStringLiteral(
                  "Nie wskazano tekstu do ponumerowania lub zawartość okna głównego programu jest pusta !!!")});
    EXPECT_TRUE(window->isEnabled());
}

}  // namespace

// For each file name, pickForFile decides whether the editor gets a lexer: "a.cpp" gets one and
// "readme" gets none. The preview follows, with a lexer of its own of the same language or with
// none.
TEST_F(BetweenWindowsTest, ThePreviewTakesTheEditorsColouring)
{
    ASSERT_TRUE(window->syntax().pickForFile);
    for (const char* file : {"a.cpp", "readme"}) {
        window->syntax().pickForFile(QString::fromLatin1(file));
        editor().loadText(QStringLiteral("int x; // note"));
        const QsciLexer* main = editor().widget()->lexer();
        EXPECT_EQ(main != nullptr, QLatin1String(file) == QLatin1String("a.cpp"));
        ASSERT_TRUE(window->commands().trigger(QStringLiteral("Usuzkadejlinii1")));
        QWidget* tool = toolWindow("Tf_UsinZLinii");
        ASSERT_NE(tool, nullptr);
        const QsciLexer* preview = child<QsciScintilla>(tool, "se_Podglad")->lexer();
        if (main) {
            ASSERT_NE(preview, nullptr) << file;
            EXPECT_NE(preview, main) << "the preview colours a copy with a lexer of its own";
            EXPECT_STREQ(preview->language(), main->language());
        } else {
            EXPECT_EQ(preview, nullptr) << file;
        }
        // Events are processed after closing so the tool is gone before the next pass looks it up
        // again.
        tool->close();
        QApplication::processEvents();
    }
}
