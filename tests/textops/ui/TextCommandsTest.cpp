// The text commands in a real main window: the frame on a selection and on the whole text,
// read-only documents, one undo step, caret placement, the input boxes and their errors.

#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "textops/ui/PasteManyWindow.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QClipboard>
#include <QFile>
#include <QSpinBox>
#include <QTimer>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;

namespace {

// Turns a UTF-8 literal into a QString so that Polish letters in expected texts and captions
// compare as characters.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class TextCommands : public test::MainWindowFixture {
protected:
    // Auto-save is switched off before startWindow, and the scripted dialogs are reset afterwards
    // so that nothing recorded during start-up counts in a test.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
        startWindow();
        dialogs().reset();
    }
    void load(const QString& text, int line = 1, int column = 1)
    {
        editor().loadText(text);
        editor().setCaret(line, column);
    }
};

// Command names for the two loops that require every conversion to leave a read-only document
// untouched and to be exactly one undo step.
const char* const kConversions[] = {
    "DuzeLitery",     "MaleLitery",      "oDWROTNIE1",    "PrZeMiEnNiE11", "pRzEmIeNnIe21",
    "PierwszeLiteryDue1", "Jakwzdaniu1", "Wodstpach1",    "SPACJEnaENTER1", "ENTERnaSPACJA1",
    "SPACJAnaTAB1",   "ABnaSPACJA1",     "Znakna1",       "ZnaknakodASCII1", "ZnaknaHEX1",
    "PrzNaKr1",       "Usunspacje1",     "Usuduelitery1", "Usumaelitery1", "Usuliczby1",
    "Usuogonki1",     "Usuznakiinterpunkcji1", "Usuznak1", "Usupustelinie1", "Sortujlinie2",
    "Odwrckierunektekstuwliniach1"};

}  // namespace

// setSelection takes a start and a length, so (1, 2) covers "ab". The change is a single undo
// step, the selection is dropped, and the caret lands after the replaced text at 1 + 2 = 3.
TEST_F(TextCommands, ConversionOfASelectionIsOneUndoStepWithTheCaretAfterIt)
{
    load(QStringLiteral("xaby"));
    editor().setSelection(1, 2);
    ASSERT_TRUE(run("DuzeLitery"));
    EXPECT_EQ(editor().text(), QStringLiteral("xABy"));
    EXPECT_FALSE(editor().hasSelection());
    EXPECT_EQ(editor().caretOffset(), 3);
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("xaby"));
    EXPECT_FALSE(editor().canUndo());
}

// With no selection the whole text is converted. The line count stays 2, so the CR LF break is
// neither lost nor doubled, and no busy suffix is left in the caption.
TEST_F(TextCommands, ConversionWithoutSelectionKeepsTheLineCount)
{
    load(s("ĄĆ\r\nŁ"));
    ASSERT_TRUE(run("MaleLitery"));
    EXPECT_EQ(editor().text(), s("ąć\r\nł"));
    EXPECT_EQ(editor().lineCount(), 2);
    EXPECT_EQ(window->windowTitle(), window->programCaption());
}

TEST_F(TextCommands, ReverseAndTabWidthWorkOnTheSelectionOnly)
{
    load(QStringLiteral("(abc) a b"));
    editor().setSelection(1, 3);
    ASSERT_TRUE(run("Odwrckierunektekstuwliniach1"));
    EXPECT_EQ(editor().text(), QStringLiteral("(cba) a b"));
    // With width 3, each single space in "(cba) a b" comes out as three spaces, so the command
    // uses the tab width set at the time it runs.
    window->setTabWidth(3);
    ASSERT_TRUE(run("SPACJAnaTAB1"));
    EXPECT_EQ(editor().text(), QStringLiteral("(cba)   a   b"));
}

// Each command still reports success on a read-only document but changes neither the text, the
// selection, the caption nor the undo history. The final check spans the whole loop, so not even
// the commands that normally ask for input may open a dialog.
TEST_F(TextCommands, EveryConversionLeavesAReadOnlyDocumentAlone)
{
    for (const char* name : kConversions) {
        load(QStringLiteral("ab c\r\n\r\nb"));
        editor().setSelection(0, 2);
        editor().setReadOnly(true);
        const QString caption = window->windowTitle();
        EXPECT_TRUE(run(name)) << name;
        EXPECT_EQ(editor().text(), QStringLiteral("ab c\r\n\r\nb")) << name;
        EXPECT_EQ(editor().selectedText(), QStringLiteral("ab")) << name;
        EXPECT_EQ(window->windowTitle(), caption) << name;
        EXPECT_FALSE(editor().canUndo()) << name;
        editor().setReadOnly(false);
    }
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(TextCommands, EveryConversionIsOneUndoStep)
{
    for (const char* name : kConversions) {
        load(QStringLiteral("Ab, c.\r\n\r\nb\\1"));
        // One answer is queued for each command so that those asking for input get one. The text
        // mixes case, punctuation, an empty line and a backslash followed by a digit.
        dialogs().inputs.enqueue(QStringLiteral("b"));
        ASSERT_TRUE(run(name)) << name;
        EXPECT_TRUE(editor().canUndo()) << name;
        editor().undo();
        EXPECT_EQ(editor().text(), QStringLiteral("Ab, c.\r\n\r\nb\\1")) << name;
        EXPECT_FALSE(editor().canUndo()) << name;
        EXPECT_EQ(window->windowTitle(), window->programCaption()) << name;
    }
}

TEST_F(TextCommands, WholeTextReplacementInColumnModeStaysInColumnMode)
{
    load(QStringLiteral("ab\r\ncd"));
    editor().setColumnSelection(true);
    ASSERT_TRUE(run("DuzeLitery"));
    EXPECT_EQ(editor().text(), QStringLiteral("AB\r\nCD"));
    EXPECT_TRUE(editor().columnSelection());
    editor().setColumnSelection(false);
}

TEST_F(TextCommands, RemoveCharacterAsksAndReports)
{
    // A std::nullopt answer stands for a cancelled input box and an empty QString for an empty
    // answer. message is checked only when it is set, and undoable tells whether an undo step must
    // remain.
    struct Row {
        std::optional<QString> answer;
        const char* expectedText;
        const char* title;
        MessageIcon icon;
        const char* message;
        bool undoable;
    };
    // "Ala ma" has two lowercase 'a' characters, at offsets 2 and 5. The search is case-sensitive,
    // so the capital A stays and the text becomes "Al m". A character that is not found gives a
    // warning yet still leaves an undo step. A two-character, cancelled or empty answer gives the
    // error box and no undo step.
    const Row rows[] = {
        {QStringLiteral("ab"), "Ala ma", "UWAGA !!!", MessageIcon::Error,
         "Wystąpił błąd w czasie usuwania znaku.\nUpewnij się że podałeś prawidłowy znak do usunięcia, sprawdź czy "
         "nie jest to ciąg znaków lub czy wprowadziłeś jakikolwiek znak.",
         false},
        {std::nullopt, "Ala ma", "UWAGA !!!", MessageIcon::Error, nullptr, false},
        {QString(), "Ala ma", "UWAGA !!!", MessageIcon::Error, nullptr, false},
        {QStringLiteral("x"), "Ala ma", "INFORMACJA", MessageIcon::Warning,
         "Znak 'x' nie został odnaleziony w tekście.", true},
        {QStringLiteral("a"), "Al m", "INFORMACJA", MessageIcon::Information, "Znak 'a' wystąpił w tekście 2 raz(y).",
         true},
    };
    for (const Row& r : rows) {
        load(QStringLiteral("Ala ma"));
        dialogs().reset();
        dialogs().inputs.enqueue(r.answer);
        QString captionDuringMessage;
        // The hook records the caption at the moment the message box appears. It captures this
        // pass's local by reference, so it is cleared at the end of every pass.
        dialogs().onMessage = [&](const MessageRequest&) { captionDuringMessage = window->windowTitle(); };
        run("Usuznak1");
        EXPECT_EQ(editor().text(), s(r.expectedText));
        EXPECT_EQ(editor().canUndo(), r.undoable);
        ASSERT_EQ(dialogs().shown.size(), 2);
        EXPECT_EQ(dialogs().shown[0].input.title, QStringLiteral("Podaj znak do usunięcia"));
        EXPECT_EQ(dialogs().shown[0].input.label, s("Usuń z tekstu (uwzględniając wielkosć liter):"));
        EXPECT_EQ(dialogs().shown[1].message.title, s(r.title));
        EXPECT_EQ(dialogs().shown[1].message.icon, r.icon);
        if (r.message) {
            EXPECT_EQ(dialogs().shown[1].message.text, s(r.message));
        }
        // The result box is shown while the busy caption is still up; the caption comes back after.
        if (r.undoable) {
            EXPECT_EQ(captionDuringMessage, window->programCaption() + s(" (trwa usuwanie, poszę czekać ...)"));
        }
        EXPECT_EQ(window->windowTitle(), window->programCaption());
        dialogs().onMessage = nullptr;
    }
}

TEST_F(TextCommands, SortAndRemoveEmptyLinesUseTheWholeText)
{
    load(QStringLiteral("b\r\nA\r\na"), 3, 2);
    editor().setSelection(0, 1);
    ASSERT_TRUE(run("Sortujlinie2"));
    const QString sorted = editor().text();
    EXPECT_TRUE(sorted == QStringLiteral("A\r\na\r\nb") || sorted == QStringLiteral("a\r\nA\r\nb"));
    EXPECT_EQ(editor().caretLine(), 1);
    EXPECT_EQ(editor().caretColumn(), 1);

    load(QStringLiteral("a\r\n\r\n \r\nb"));
    editor().setSelection(0, 1);
    ASSERT_TRUE(run("Usupustelinie1"));
    EXPECT_EQ(editor().text(), QStringLiteral("a\r\n \r\nb"));
}

// The file saved after a line command has as many lines as the command left, the final line
// break ending the last one: the same bytes kalmo-text writes.
TEST_F(TextCommands, LineCommandsNeverAddALineToTheSavedFile)
{
    // input and expected use '|' for the break. The bytes lambda swaps in LF, CR LF or CR on each
    // pass, and trace percent-encodes that break so a failure message stays readable.
    struct Row {
        const char* command;
        const char* input; // '|' stands for the line break
        const char* expected;
    };
    // A final break is not counted as an empty line. "b||a|" keeps its closing break and loses
    // only the inner empty line. Sorting moves the empty line first and still ends with one break,
    // so the line count is unchanged.
    const Row rows[] = {
        { "Usupustelinie1", "b||a", "b|a" },
        { "Usupustelinie1", "b||a|", "b|a|" },
        { "Sortujlinie2", "b||a", "|a|b" },
        { "Sortujlinie2", "b||a|", "|a|b|" },
    };
    const QString path = test::makeTempDir() + QStringLiteral("/lines.txt");
    for (const char* lineBreak : { "\n", "\r\n", "\r" }) {
        for (const Row& row : rows) {
            const auto bytes = [&](const char* text) { return QByteArray(text).replace('|', lineBreak); };
            const std::string trace = std::string(row.command) + " " + row.input + " "
                + QByteArray(lineBreak).toPercentEncoding().toStdString();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes(row.input));
            file.close();
            window->documents().open(path, false);
            ASSERT_TRUE(run(row.command)) << trace;
            ASSERT_EQ(window->documents().save(), SaveOutcome::Saved) << trace;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), bytes(row.expected)) << trace;
            file.close();
        }
    }
}

TEST_F(TextCommands, MovingALineIsOneUndoStepAndKeepsTheLineCount)
{
    struct Row {
        const char* command;
        const char* expected;
        int caretLine;
    };
    for (const Row& r : {Row{"Przesuwierszwgr1", "b\r\na\r\nc", 1}, Row{"Przesuwierszwd1", "a\r\nc\r\nb", 3}}) {
        load(QStringLiteral("a\r\nb\r\nc"), 2, 1);
        ASSERT_TRUE(run(r.command)) << r.command;
        EXPECT_EQ(editor().text(), s(r.expected)) << r.command;
        EXPECT_EQ(editor().caretLine(), r.caretLine) << r.command;
        EXPECT_EQ(editor().lineCount(), 3) << r.command;
        editor().undo();
        EXPECT_EQ(editor().text(), QStringLiteral("a\r\nb\r\nc")) << r.command;
    }
    load(QStringLiteral("a\r\nb"), 1, 1);
    EXPECT_FALSE(run("Przesuwierszwgr1"));  // the first line cannot go up
    load(QStringLiteral("a\r\nb"), 2, 1);
    EXPECT_FALSE(run("Przesuwierszwd1"));  // nor the last go down
    EXPECT_EQ(editor().text(), QStringLiteral("a\r\nb"));
}

TEST_F(TextCommands, LineCommands)
{
    struct Row {
        const char* command;
        const char* before;
        int line, column;
        const char* after;
        int caretLine, caretColumn;
    };
    const Row rows[] = {
        {"Usuwiersz1", "x", 1, 1, "", 1, 1},
        {"Usuwiersz1", "a\r\nbc\r\nde", 2, 2, "a\r\nde", 2, 2},
        {"Duplikataktywnejlinii1", "xy", 1, 2, "xy\r\nxy", 1, 2},
        {"Zawartodopocztkulinii1", "abcd", 1, 3, "cd", 1, 1},
        {"Zawartodokocalinii1", "abcd\r\nx", 1, 3, "ab\r\nx", 1, 3},
        {"Powyejzaznaczenia1", "a\r\nbc", 2, 2, "a\r\n\r\nbc", 3, 1},
        {"Poniejzaznaczenia1", "a\r\nbc", 2, 2, "a\r\n\r\nbc", 2, 1},
        {"Pozostawtylkozaznaczenie1", "abcd", 1, 1, "bc\r\n", 2, 1},
        {"Wyczywszystko1", "ab\r\ncd", 1, 1, "", 1, 1},
    };
    for (const Row& r : rows) {
        load(s(r.before), r.line, r.column);
        if (QByteArray(r.command) == "Pozostawtylkozaznaczenie1")
            editor().setSelection(1, 2);
        ASSERT_TRUE(run(r.command)) << r.command;
        EXPECT_EQ(editor().text(), s(r.after)) << r.command;
        EXPECT_EQ(editor().caretLine(), r.caretLine) << r.command;
        EXPECT_EQ(editor().caretColumn(), r.caretColumn) << r.command;
        editor().undo();
        EXPECT_EQ(editor().text(), s(r.before)) << r.command << ": one undo restores";
    }
}

TEST_F(TextCommands, TabulatorReplacesTheSelectionWithTabWidthSpaces)
{
    // Width 4 replaces the three selected characters with four spaces. The second run has no
    // selection and width 0, and the text must stay unchanged.
    window->setTabWidth(4);
    load(QStringLiteral("axyzb"));
    editor().setSelection(1, 3);
    ASSERT_TRUE(run("Tabulator1"));
    EXPECT_EQ(editor().text(), QStringLiteral("a    b"));
    window->setTabWidth(0);
    ASSERT_TRUE(run("Tabulator1"));
    EXPECT_EQ(editor().text(), QStringLiteral("a    b"));
}

TEST_F(TextCommands, TheTabKeyInTheEditorRunsTheTabCommand)
{
    window->setTabWidth(4);
    load(QStringLiteral("axyzb"));
    // A real key press reaches the editor only in an active window that has focus. The test
    // therefore shows the window and waits until it is active before clicking Tab.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editor().widget()->setFocus();
    editor().setSelection(1, 3);
    QTest::keyClick(editor().widget(), Qt::Key_Tab);
    EXPECT_EQ(editor().text(), QStringLiteral("a    b"));
}

TEST_F(TextCommands, EveryLineCommands)
{
    struct Row {
        const char* command;
        std::optional<QString> answer;
        const char* before;
        const char* after;
        int caretColumn;  // on the last line
    };
    const Row rows[] = {
        {"Zmieoktatniznakkadejliniina1", QStringLiteral(";"), "a,\r\n\r\nb", "a;\r\n;\r\n;", 2},
        {"Zmiepierwszyznakkadejliniina1", QStringLiteral("//"), "ab\r\n\r\ncd", "//b\r\n//\r\n//d", 3},
        {"Zmiepierwszyznakkadejliniina1", QString(), "ab", "ab", 1},  // an empty answer changes nothing
        {"Napocztkukadejliniiznak1", QStringLiteral("> "), "a\r\nb", "> a\r\n> b", 3},
        {"Nakoncukadejliniiznak1", QStringLiteral("!"), "a\r\nbc", "a!\r\nbc!", 4},
        {"Nakoncukadejliniiznak1", std::nullopt, "a\r\nbc", "a\r\nbc", 3},  // cancel inserts nothing
        {"Wstawnumerylinii1", std::nullopt, "a\r\n\r\nc", "1  a\r\n2  \r\n3  c", 4},
    };
    for (const Row& r : rows) {
        load(s(r.before));
        dialogs().reset();
        // Wstawnumerylinii1 gets no answer when its row has none. A std::nullopt answer for any
        // other command is queued, so that its input box is cancelled.
        if (r.answer || QByteArray(r.command) != "Wstawnumerylinii1")
            dialogs().inputs.enqueue(r.answer);
        ASSERT_TRUE(run(r.command)) << r.command;
        EXPECT_EQ(editor().text(), s(r.after)) << r.command;
        // Caret and undo are checked only when the text changed. The caret must end on the last
        // line just after what the command put there: after "> " in "> b" is column 3, and after
        // "bc!" is column 4.
        if (QString(s(r.after)) != s(r.before)) {
            EXPECT_EQ(editor().caretLine(), editor().lineCount()) << r.command;
            EXPECT_EQ(editor().caretColumn(), r.caretColumn) << r.command;
            editor().undo();
            EXPECT_EQ(editor().text(), s(r.before)) << r.command;
        }
        EXPECT_EQ(window->windowTitle(), window->programCaption());
    }
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("x");
    // With ten lines the numbers are padded to two digits, "01" up to "10", each followed by the
    // same two spaces.
    load(ten.join(QStringLiteral("\r\n")));
    ASSERT_TRUE(run("Wstawnumerylinii1"));
    EXPECT_EQ(editor().line(1), QStringLiteral("01  x"));
    EXPECT_EQ(editor().line(10), QStringLiteral("10  x"));
}

TEST_F(TextCommands, GoToCharacterAndLine)
{
    struct Row {
        const char* command;
        std::optional<QString> answer;
        int expectedOffset;  // -1: the error box
    };
    const Row rows[] = {
        {"Znakunr1", QStringLiteral("6"), 5}, {"Znakunr1", QStringLiteral("4"), 3},
        {"Znakunr1", QStringLiteral("8"), 7}, {"Znakunr1", QStringLiteral("9"), -1},
        {"Znakunr1", QStringLiteral("0"), -1}, {"Znakunr1", QStringLiteral("x"), -1},
        {"Lininr1", QStringLiteral("2"), 7}, {"Lininr1", QStringLiteral("x"), -1},
        {"Lininr1", QStringLiteral("3"), -1}, {"Lininr1", std::nullopt, 2},  // cancel goes to line 1
    };
    for (const Row& r : rows) {
        load(QStringLiteral("abc\r\nde"), 2, 3);
        dialogs().reset();
        dialogs().inputs.enqueue(r.answer);
        ASSERT_TRUE(run(r.command));
        ASSERT_EQ(dialogs().shown.first().kind, QStringLiteral("input"));
        if (QByteArray(r.command) == "Znakunr1") {
            EXPECT_EQ(dialogs().shown.first().input.title, s("Idź do znaku"));
            EXPECT_EQ(dialogs().shown.first().input.label, s("Podaj numer znaku z zakresu od 1 do 8"));
        } else {
            EXPECT_EQ(dialogs().shown.first().input.label, s("Podaj numer linii z zakresu od 1 do 2"));
        }
        if (r.expectedOffset < 0) {
            ASSERT_EQ(dialogs().messageTexts(), QStringList{s("Podano nieprawidłową liczbę !!!")}) << r.command;
            EXPECT_EQ(dialogs().shown.last().message.title, s("BŁĄD !!!"));
            EXPECT_EQ(editor().caretOffset(), 7);
        } else {
            EXPECT_EQ(editor().caretOffset(), r.expectedOffset) << r.command;
        }
    }
}

TEST_F(TextCommands, PasteManyInsertsTheClipboardNTimesAsSeparateSteps)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    load(QStringLiteral("[]"), 1, 2);
    auto* paste = window->findChild<PasteManyWindow*>();
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->countEdit()->value(), 2);
    // The zero-delay timer is queued before the command runs, so it is handled while the command
    // waits on the paste window. It sets the count to 3 and accepts.
    QTimer::singleShot(0, paste, [paste] {
        paste->countEdit()->setValue(3);
        paste->accept();
    });
    ASSERT_TRUE(run("Wklejwielokrotnie1"));
    EXPECT_EQ(editor().text(), QStringLiteral("[ababab]"));
    EXPECT_EQ(window->windowTitle(), window->programCaption());
    // Each paste is its own undo step, so each undo removes one "ab".
    for (const char* expected : {"[abab]", "[ab]", "[]"}) {
        editor().undo();
        EXPECT_EQ(editor().text(), s(expected));
    }
    QTimer::singleShot(0, paste, [paste] { paste->reject(); });
    ASSERT_TRUE(run("Wklejwielokrotnie1"));
    EXPECT_EQ(editor().text(), QStringLiteral("[]"));
    EXPECT_EQ(paste->countEdit()->value(), 3);  // the window keeps its value
}

TEST_F(TextCommands, ShortcutsOfTheEditingCommands)
{
    const std::pair<const char*, const char*> rows[] = {
        {"Cofnij1", "Ctrl+Z"}, {"Powtrz1", "Ctrl+Y"}, {"Wytnij1", "Ctrl+X"}, {"Kopiuj1", "Ctrl+C"},
        {"Wklej1", "Ctrl+V"}, {"Wklejwielokrotnie1", "Ctrl+Shift+V"}, {"Zaznaczwszystko1", "Ctrl+A"},
        {"Zaznaczwszystkoikopiuj1", "Ctrl+Shift+A"}, {"Usun1", "Ctrl+Del"}, {"Pozostawtylkozaznaczenie1", "Alt+Del"},
        {"Wyczywszystko1", "Ctrl+E"}, {"Pocztkutekstu1", "Ctrl+Home"}, {"Kocatekstu1", "Ctrl+End"},
        {"Usuwiersz1", "F8"}, {"Zawartodopocztkulinii1", "Ctrl+F8"}, {"Zawartodokocalinii1", "Shift+F8"},
        {"Przesuwierszwgr1", "Ctrl+Shift+Up"}, {"Przesuwierszwd1", "Ctrl+Shift+Down"}, {"Tabulator1", "Tab"},
        {"Powyejzaznaczenia1", "Ctrl+M"}, {"Poniejzaznaczenia1", "Ctrl+L"}};
    for (const auto& [name, key] : rows) {
        QAction* action = window->commands().action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
    }
}

TEST_F(TextCommands, SelectAllAndCopyLeavesTheCaretOnLineOne)
{
    load(QStringLiteral("ab\r\ncd"), 2, 2);
    ASSERT_TRUE(run("Zaznaczwszystkoikopiuj1"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab\r\ncd"));
    EXPECT_FALSE(editor().hasSelection());
    EXPECT_EQ(editor().caretLine(), 1);
    EXPECT_EQ(editor().caretColumn(), 2);
}

TEST_F(TextCommands, ColumnBlockIsConvertedInPlace)
{
    load(QStringLiteral("abc\r\ndef\r\nghi"));
    auto* sci = editor().widget();
    // A block over columns 2-3 of the first two lines.
    sci->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 1L);
    sci->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, 8L);
    ASSERT_TRUE(editor().hasSelection());
    ASSERT_TRUE(run("DuzeLitery"));
    EXPECT_EQ(editor().text(), QStringLiteral("aBC\r\ndEF\r\nghi"));
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("abc\r\ndef\r\nghi"));
}

TEST_F(TextCommands, CharacterCodesFollowTheOpenDocumentsEncoding)
{
    // "ą" is byte 185 in Windows-1250 and C4 85 in UTF-8.
    struct Case {
        QByteArray bytes;
        const char* command;
        QString expected;
    };
    const Case cases[] = {
        {QByteArray("\xB9"), "ZnaknakodASCII1", QStringLiteral("185")},
        {QByteArray("\xB9"), "ZnaknaHEX1", QStringLiteral("B9")},
        {QByteArray("\xC4\x85"), "ZnaknakodASCII1", QStringLiteral("196133")},
        {QByteArray("\xC4\x85"), "ZnaknaHEX1", QStringLiteral("C485")},
    };
    const QString dir = test::makeTempDir();
    // Each case writes raw bytes and opens them, and both decode to "ą". The codes follow the
    // bytes in the file's encoding: 196133 is 196 and 133, the decimal values of C4 and 85,
    // written one after the other.
    for (const Case& c : cases) {
        const QString path = dir + QStringLiteral("/a.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        window->documents().open(path, false);
        ASSERT_EQ(editor().text(), s("ą"));
        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(editor().text(), c.expected) << c.command << " " << c.bytes.toHex().constData();
        editor().setModified(false);
    }
}
