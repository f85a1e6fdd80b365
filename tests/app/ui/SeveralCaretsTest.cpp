// Editing at several carets in a real main window: carets added with Ctrl+click, Alt+drag still
// selecting a column, Esc back to one caret, typing and pasting at each caret as one undo step,
// conversions on several selections, "Zaznacz następne wystąpienie", and the commands that need
// a single selection saying so in the status bar.

#include "app/CommandRegistry.h"
#include "app/SeveralCarets.h"
#include "output/ui/HelpWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <functional>

using namespace kalmo;

namespace
{

// Builds a QString from UTF-8 bytes, so the case tables can hold Polish letters and an emoji as
// plain const char* strings and still compare equal to the editor's text.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Each test gets a started, active main window whose editor widget has the focus, with autosave
// off and the scripted dialogs emptied.
class SeveralCarets : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Set before startWindow, so the window starts without autosave while the tests edit text.
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
        startWindow();
        window->activateWindow();
        // QTest key events go to the focused widget of the active window. Asserting here makes a
        // window that never activated fail at this point rather than as lost keystrokes later.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        editor().widget()->setFocus();
        // Drops whatever dialogs startup recorded, so later checks of dialogs().shown count only
        // what the test itself caused.
        dialogs().reset();
    }

    QsciScintilla* sci() { return editor().widget(); }
    // Scintilla takes mouse input on its viewport, not on the outer widget, so mouse() posts its
    // events there and pointOf's coordinates are viewport coordinates.
    QWidget* view() { return sci()->viewport(); }

    // The middle of the character cell that starts at a character offset.
    QPoint pointOf(int offset)
    {
        // positionOfOffset maps the character offset used throughout these tests to the editor
        // position that the SCI_POINT* messages expect.
        const long position = editor().positionOfOffset(offset);
        const int x = static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
        const int y = static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
        const int height = static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
        // One pixel right of the cell's left edge and half a line down, so the hit lands inside
        // that character and not on the boundary before it. For a cell at x 40, y 16 with a line
        // height of 18 this gives (41, 25).
        return { x + 1, y + height / 2 };
    }

    void mouse(QEvent::Type type, int offset, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        const QPoint at = pointOf(offset);
        // The fourth argument is the button that changed and stays LeftButton; the held-buttons
        // set passed in is LeftButton on press and move and NoButton on release.
        QMouseEvent event(type, at, view()->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        // sendEvent delivers synchronously, so the selection can be read right after the call
        // returns.
        QApplication::sendEvent(view(), &event);
    }

    void click(int offset, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Far enough apart in time that no two clicks make a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        mouse(QEvent::MouseButtonPress, offset, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, offset, Qt::NoButton, modifiers);
    }

    void drag(int from, int to, Qt::KeyboardModifiers modifiers)
    {
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // The move with the left button still held is what extends the selection from the press
        // point to the target.
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }

    // Carets at the offsets through the mouse: a plain click, then Ctrl+click for the others.
    void caretsByMouse(const QString& text, std::initializer_list<int> offsets)
    {
        // loadText replaces the document, so each table case starts from the same text and a
        // single caret.
        editor().loadText(text);
        bool first = true;
        for (int offset : offsets) {
            // The first click is plain and collapses earlier selections to one caret; each later
            // Ctrl+click adds one, so {1, 5, 9} ends with three carets.
            click(offset, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }

    void select(const QString& text, const QVector<SelectionSpan>& spans)
    {
        editor().loadText(text);
        // Sets the spans directly, for tests about a command rather than about the mouse gesture
        // that makes the selections.
        editor().setSelections(spans);
    }

    QString statusMessage() { return window->statusBar()->currentMessage(); }
};

// A caret is an empty selection, so each offset becomes a span of length 0.
QVector<SelectionSpan> carets(std::initializer_list<int> offsets)
{
    QVector<SelectionSpan> out;
    for (int o : offsets)
        out.push_back({ o, 0 });
    return out;
}

} // namespace

TEST_F(SeveralCarets, CtrlClickAddsCaretsAndEachKeyActsAtEveryCaretAsOneUndoStep)
{
    // Lines start at offsets 0, 4 and 8, since each CRLF counts as two characters.
    const QString before = QStringLiteral("ab\r\ncd\r\nef");
    const struct {
        const char* name;
        std::initializer_list<int> carets;
        std::function<void(QWidget*)> key;
        const char* after;
        std::initializer_list<int> caretsAfter;
    } cases[] = {
        { "a letter", { 1, 5, 9 },
            [](QWidget* w) {
                // Key_unknown with text "ż" delivers the letter as typed text with no key code,
                // the way an input method would.
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUtf8("ż"), Qt::NoModifier);
            },
            "ażb\r\ncżd\r\neżf", { 2, 7, 12 } },
        { "Backspace", { 2, 6, 10 }, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "a\r\nc\r\ne",
            { 1, 4, 7 } },
        { "Delete", { 0, 4, 8 }, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Delete); }, "b\r\nd\r\nf", { 0, 3, 6 } },
        { "Enter", { 1, 5, 9 }, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, "a\r\nb\r\nc\r\nd\r\ne\r\nf",
            { 3, 9, 15 } },
    };
    for (const auto& c : cases) {
        caretsByMouse(before, c.carets);
        ASSERT_EQ(editor().selectionCount(), 3) << c.name;
        // Exactly one key event goes to the editor; the expected result below is that every caret
        // received it.
        c.key(sci());
        EXPECT_EQ(editor().text(), s(c.after)) << c.name;
        EXPECT_EQ(editor().length(), s(c.after).size()) << c.name << ": the length follows edits at several places";
        // Each caret moves past its own insert and by all inserts before it. For Enter each line
        // break adds two, so 1 becomes 3, 5+2+2 becomes 9 and 9+4+2 becomes 15.
        EXPECT_EQ(editor().selections(), carets(c.caretsAfter)) << c.name;
        editor().undo();
        EXPECT_EQ(editor().text(), before) << c.name;
        // With nothing left to undo after a single undo, the edit at all three carets was recorded
        // as one undo action.
        EXPECT_FALSE(editor().canUndo()) << c.name << ": one undo step";
    }
}

TEST_F(SeveralCarets, AltDragStillSelectsAColumnAndEscLeavesOneCaret)
{
    // Lines start at 0, 6 and 12, so dragging from offset 1 to 15 spans columns 1 to 3 on all
    // three lines.
    editor().loadText(QStringLiteral("abcd\r\nabcd\r\nabcd"));
    // The same letters in each line, so that columns line up in any font.
    drag(1, 15, Qt::AltModifier);
    // Scintilla reports one rectangular selection, while selections() still lists one span per
    // line.
    EXPECT_TRUE(sci()->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    EXPECT_EQ(editor().selectionCount(), 1) << "a column block is one selection";
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 1, 2 }, { 7, 2 }, { 13, 2 } }));

    // In column-selection mode a plain drag does the same.
    click(0);
    editor().setColumnSelection(true);
    drag(2, 16, Qt::NoModifier);
    // Leaving column mode afterwards keeps the block already made; the check below reads it after
    // the mode is off.
    editor().setColumnSelection(false);
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 2, 2 }, { 8, 2 }, { 14, 2 } }));
    drag(1, 15, Qt::NoModifier);
    // Out of column mode the same gesture makes one stream selection from 1 to 15, 14 characters
    // long.
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 1, 14 } })) << "and out of it a plain drag does not";

    // Ctrl+drag adds a selection beside the caret.
    editor().loadText(QStringLiteral("abcd\r\nefgh\r\nijkl"));
    click(0);
    drag(7, 9, Qt::ControlModifier);
    // Offsets 7 to 9 are "fg" on the second line; Ctrl keeps the earlier caret at 0 beside the new
    // span.
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 0 }, { 7, 2 } }));

    caretsByMouse(QStringLiteral("ab\r\ncd\r\nef"), { 1, 5, 9 });
    ASSERT_EQ(editor().selectionCount(), 3);
    QTest::keyClick(sci(), Qt::Key_Escape);
    EXPECT_EQ(editor().selectionCount(), 1);
    // Offset 9 lies between "e" and "f", so typing after Escape inserts there only.
    EXPECT_EQ(editor().caretOffset(), 9) << "the caret added last stays";
    QTest::keyClicks(sci(), QStringLiteral("x"));
    EXPECT_EQ(editor().text(), QStringLiteral("ab\r\ncd\r\nexf"));
}

// Each case starts with carets at 1, 5 and 9 in "ab\r\ncd\r\nef" and a clipboard text; only the
// number of clipboard lines against three carets decides how it is spread.
TEST_F(SeveralCarets, PasteGivesOneLineToEachCaretWhenTheCountsMatch)
{
    const struct {
        const char* name;
        const char* clipboard;
        const char* after;
    } cases[] = {
        { "one line each", "1\r\n2\r\n3", "a1b\r\nc2d\r\ne3f" },
        { "a final line break closes the last line", "1\n2\n3\n", "a1b\r\nc2d\r\ne3f" },
        { "fewer lines: the whole text at each caret", "1\n2", "a1\r\n2b\r\nc1\r\n2d\r\ne1\r\n2f" },
        { "one line: at each caret", "ż", "ażb\r\ncżd\r\neżf" },
    };
    for (const auto& c : cases) {
        select(QStringLiteral("ab\r\ncd\r\nef"), carets({ 1, 5, 9 }));
        QGuiApplication::clipboard()->setText(s(c.clipboard));
        // run reports whether the command ran; ASSERT stops the case if it did not.
        ASSERT_TRUE(run("Wklej1")) << c.name;
        EXPECT_EQ(editor().text(), s(c.after)) << c.name;
        EXPECT_EQ(editor().selectionCount(), 3) << c.name;
        editor().undo();
        EXPECT_EQ(editor().text(), QStringLiteral("ab\r\ncd\r\nef")) << c.name << ": one undo step";
    }
}

TEST_F(SeveralCarets, CopyAndCutTakeTheSelectionsAsLinesThatPasteBack)
{
    // The spans are given out of order on purpose: "three", "one", "two".
    select(QStringLiteral("one two three"), { { 8, 5 }, { 0, 3 }, { 4, 3 } });
    ASSERT_TRUE(run("Kopiuj1"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\nthree")) << "in document order";

    ASSERT_TRUE(run("Wytnij1"));
    // Cutting the three words leaves only the two spaces between them.
    EXPECT_EQ(editor().text(), QStringLiteral("  "));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\nthree"));
    // Three clipboard lines and three carets left by the cut, so each word goes back to its own
    // place.
    ASSERT_TRUE(run("Wklej1"));
    EXPECT_EQ(editor().text(), QStringLiteral("one two three"));

    editor().setReadOnly(true);
    editor().setSelections({ { 0, 3 }, { 4, 3 } });
    // cut() is called on the editor directly rather than through run, so the editor's own
    // read-only handling is what is tested.
    editor().cut();
    EXPECT_EQ(editor().text(), QStringLiteral("one two three")) << "a read-only text is not cut";
}

TEST_F(SeveralCarets, AConversionActsOnEverySelectionAsOneUndoStep)
{
    const struct {
        const char* command;
        const char* after;
    } cases[] = {
        { "DuzeLitery", "ALA ma KOTA i ŻÓŁW" },
        { "Odwrckierunektekstuwliniach1", "ala ma atok i włóż" },
        { "Wodstpach1", "a l a  ma k o t a  i ż ó ł w " },
        { "Usuogonki1", "ala ma kota i zolw" },
    };
    // The spans below cover "kota" (7), "ala" (0) and "żółw" (14); "ma" and "i" lie outside every
    // span and must come through unchanged.
    const QString before = s("ala ma kota i żółw");
    for (const auto& c : cases) {
        select(before, { { 7, 4 }, { 0, 3 }, { 14, 4 } });
        ASSERT_TRUE(run(c.command)) << c.command;
        EXPECT_EQ(editor().text(), s(c.after)) << c.command;
        EXPECT_EQ(editor().selectionCount(), 3) << c.command << ": a caret after each piece";
        // Each converted piece ends as a caret after it, not as a selection, so nothing stays
        // selected.
        EXPECT_FALSE(editor().hasSelection()) << c.command;
        EXPECT_EQ(window->windowTitle(), window->programCaption()) << c.command;
        editor().undo();
        EXPECT_EQ(editor().text(), before) << c.command << ": one undo step";
        EXPECT_FALSE(editor().canUndo()) << c.command;
    }
}

TEST_F(SeveralCarets, RemovingACharacterFromSeveralSelectionsCountsAllOfThem)
{
    // The two spans cover the first and last "aXa"; the middle one is outside both.
    select(QStringLiteral("aXa aXa aXa"), { { 0, 3 }, { 8, 3 } });
    // The command asks for the character through a dialog; the scripted answer is "a".
    dialogs().inputs.enqueue(QStringLiteral("a"));
    ASSERT_TRUE(run("Usuznak1"));
    EXPECT_EQ(editor().text(), QStringLiteral("X aXa X"));
    // Two "a" in each of the two spans make 4; the count covers all selections together, not just
    // the main one.
    EXPECT_EQ(dialogs().messageTexts(), QStringList { QStringLiteral("Znak 'a' wystąpił w tekście 4 raz(y).") });
}

TEST_F(SeveralCarets, CommandsForOneSelectionSaySoInTheStatusBarAndChangeNothing)
{
    // Each command here should refuse when more than one selection is present.
    const char* const commands[] = { "Usuwiersz1", "Przesuwierszwd1", "Duplikataktywnejlinii1", "Zawartodokocalinii1",
        "Wstawtekstpomidzy1", "Usuzkadejlinii1", "CNCNumerator1" };
    const QString text = QStringLiteral("ab\r\ncd\r\nef");
    for (const char* command : commands) {
        select(text, { { 0, 1 }, { 4, 1 } });
        // Cleared first, so the message checked below is the one this command set.
        window->statusBar()->clearMessage();
        run(command);
        EXPECT_EQ(editor().text(), text) << command;
        EXPECT_EQ(statusMessage(), kNeedsOneSelection) << command;
        EXPECT_TRUE(dialogs().shown.isEmpty()) << command << ": no message box";
        EXPECT_EQ(editor().selectionCount(), 2) << command << ": the selections stay";
        // Any other visible top-level window would be a dialog or tool window that the command
        // opened despite refusing.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w != window.get() && w->isVisible()) << command << " opened " << qPrintable(w->objectName());
    }

    // With one caret they run as before.
    select(text, carets({ 4 }));
    ASSERT_TRUE(run("Usuwiersz1"));
    EXPECT_EQ(editor().text(), QStringLiteral("ab\r\nef"));
}

TEST_F(SeveralCarets, KeepingOnlyTheSelectionKeepsEachOnALineOfItsOwn)
{
    // "three" is given before "one", yet the result lists them in document order, each followed by
    // a CRLF.
    select(QStringLiteral("one two\r\nthree"), { { 9, 5 }, { 0, 3 } });
    ASSERT_TRUE(run("Pozostawtylkozaznaczenie1"));
    EXPECT_EQ(editor().text(), QStringLiteral("one\r\nthree\r\n"));
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("one two\r\nthree"));
}

TEST_F(SeveralCarets, InsertsGoToEveryCaret)
{
    // A width of 2 makes each inserted run two spaces wide.
    window->setTabWidth(2);
    // The span {0, 1} covers "a" and is replaced; the caret at 5 sits between "c" and "d" and gets
    // the spaces inserted.
    select(QStringLiteral("ab\r\ncd"), { { 0, 1 }, { 5, 0 } });
    ASSERT_TRUE(run("Tabulator1"));
    EXPECT_EQ(editor().text(), QStringLiteral("  b\r\nc  d"));
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("ab\r\ncd"));
}

TEST_F(SeveralCarets, SelectNextOccurrenceAddsTheNextMatchUntilNoneIsLeft)
{
    // Offset 2 lies inside the first "żaba"; words start at 0, 6 (Żaba), 13 and 19 (żabakot).
    select(s("żaba, Żaba i żaba. żabakot"), carets({ 2 }));
    ASSERT_TRUE(run("Zaznacznastpnewystpienie1"));
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 4 } })) << "an empty selection takes the word";

    QTest::keyClick(sci(), Qt::Key_D, Qt::ControlModifier);
    // "Żaba" at 6 differs only in case and is skipped, so the next match taken is at 13.
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 4 }, { 13, 4 } })) << "letter case counts";
    QTest::keyClick(sci(), Qt::Key_D, Qt::ControlModifier);
    // The match at 19 sits inside "żabakot": matches need not be whole words.
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 4 }, { 13, 4 }, { 19, 4 } }));
    window->statusBar()->clearMessage();
    QTest::keyClick(sci(), Qt::Key_D, Qt::ControlModifier);
    // With no match left the selections stay as they were and only the status bar reports it.
    EXPECT_EQ(editor().selectionCount(), 3);
    EXPECT_EQ(statusMessage(), kNoNextOccurrence);

    QTest::keyClicks(sci(), QStringLiteral("X"));
    // Typing replaces all three selections at once; the skipped "Żaba" stays.
    EXPECT_EQ(editor().text(), s("X, Żaba i X. Xkot"));
    editor().undo();
    EXPECT_EQ(editor().text(), s("żaba, Żaba i żaba. żabakot"));
}

TEST_F(SeveralCarets, SelectNextOccurrenceWrapsToTheStart)
{
    // Starts from the middle "ab"; the first run takes the one at 6, the second wraps round to 0.
    select(QStringLiteral("ab ab ab"), { { 3, 2 } });
    ASSERT_TRUE(run("Zaznacznastpnewystpienie1"));
    ASSERT_TRUE(run("Zaznacznastpnewystpienie1"));
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 2 }, { 3, 2 }, { 6, 2 } }));
    EXPECT_EQ(editor().selectedText(), QStringLiteral("ab"));
    // The main selection is {0, 2}, so its caret sits at its end, offset 2.
    EXPECT_EQ(editor().caretOffset(), 2) << "the one added last is the main selection";
}

TEST_F(SeveralCarets, SelectNextOccurrenceIsInTheEditAndContextMenusWithAFreeShortcut)
{
    CommandRegistry& commands = window->commands();
    const QString name = QStringLiteral("Zaznacznastpnewystpienie1");
    ASSERT_NE(commands.definition(name), nullptr);
    EXPECT_EQ(commands.definition(name)->caption, s("Zaznacz następne wystąpienie"));
    EXPECT_EQ(commands.action(name)->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    // Walks every registered command, so a second Ctrl+D binding anywhere would fail under its own
    // name.
    for (const QString& other : commands.names()) {
        if (other == name)
            continue;
        EXPECT_NE(commands.definition(other)->shortcut, QKeySequence(QStringLiteral("Ctrl+D"))) << qPrintable(other);
    }

    bool inEdit = false, inContext = false;
    for (const MenuItemState& item : commands.menuItems()) {
        if (item.name == name && item.menuPath == QStringLiteral("&Edycja"))
            inEdit = item.shortcut == QStringLiteral("Ctrl+D");
        // The context-menu entry is registered under its own name with a "2" suffix.
        if (item.name == QStringLiteral("Zaznacznastpnewystpienie2") && item.menuPath == kContextMenu)
            inContext = true;
    }
    EXPECT_TRUE(inEdit);
    EXPECT_TRUE(inContext);

    // The help page's shortcut table is generated from the registry, so a registered caption must
    // show up in it.
    const QString table = shortcutTableHtml(commands);
    EXPECT_TRUE(table.contains(s("Zaznacz następne wystąpienie"))) << "the help page lists it";
}

TEST_F(SeveralCarets, SelectionsAreReadAndSetAsCharacterOffsets)
{
    // Line breaks count two, a character beyond the BMP two.
    select(s("😀ab\r\nżcd"), { { 7, 2 }, { 2, 0 }, { 0, 2 } });
    // selections() returns spans in document order, whatever order they were set in.
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 2 }, { 2, 0 }, { 7, 2 } }));
    EXPECT_EQ(editor().selectedText(), QStringLiteral("cd")) << "the first given is the main selection";

    editor().setSelections({ { -5, 2 }, { 100, 3 } });
    // A negative start is moved to 0; a start past the end becomes the end of the text, 9, with
    // nothing left to select.
    EXPECT_EQ(editor().selections(), (QVector<SelectionSpan> { { 0, 2 }, { 9, 0 } })) << "clamped to the text";
}
