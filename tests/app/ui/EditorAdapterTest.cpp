#include "app/Editor.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

class EditorAdapterTest : public ::testing::Test {
protected:
    QWidget host;
    Editor editor{&host};
};

TEST_F(EditorAdapterTest, WholeTextKeepsNulAndLineBreaksCountTwo)
{
    const QString text = QStringLiteral("zażółć\r\na") + QChar(0) + QStringLiteral("b\r\n\r\nkoniec");
    editor.loadText(text);
    EXPECT_EQ(editor.text(), text);
    EXPECT_EQ(editor.length(), text.size());
    EXPECT_EQ(editor.lineCount(), 4);
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("zażółć"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                                           QString(), QStringLiteral("koniec")}));
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.canUndo());

    editor.setSelection(8, 3);  // "a", NUL, "b": the first line and its break count 6 + 2
    EXPECT_EQ(editor.selectedText(), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(editor.selectionStart(), 8);
    EXPECT_EQ(editor.selectionLength(), 3);
    EXPECT_EQ(editor.caretLine(), 2);
    EXPECT_EQ(editor.caretColumn(), 4);
}

TEST_F(EditorAdapterTest, ReplaceSelectionIsOneUndoStepWithTheCaretAfterIt)
{
    editor.loadText(QStringLiteral("ala ma kota"));
    editor.setSelection(4, 2);
    editor.replaceSelection(QStringLiteral("miała\r\nnie"));
    EXPECT_EQ(editor.text(), QStringLiteral("ala miała\r\nnie kota"));
    EXPECT_EQ(editor.caretLine(), 2);
    EXPECT_EQ(editor.caretColumn(), 4);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_EQ(editor.text(), QStringLiteral("ala ma kota"));
    EXPECT_FALSE(editor.canUndo());

    // Without a selection it inserts at the caret.
    editor.setCaret(1, 4);
    editor.replaceSelection(QStringLiteral("!"));
    EXPECT_EQ(editor.text(), QStringLiteral("ala! ma kota"));
    EXPECT_EQ(editor.caretOffset(), 4);
}

TEST_F(EditorAdapterTest, SetTextReplacesEverythingAsOneStepAndKeepsReadOnly)
{
    editor.loadText(QStringLiteral("a\r\nb"));
    editor.setReadOnly(true);
    editor.setText(QStringLiteral("x\r\ny\r\nz"));
    EXPECT_EQ(editor.text(), QStringLiteral("x\r\ny\r\nz"));
    EXPECT_TRUE(editor.isReadOnly());
    editor.setReadOnly(false);
    editor.undo();
    EXPECT_EQ(editor.text(), QStringLiteral("a\r\nb"));

    // Typing is refused in a read-only document.
    editor.setReadOnly(true);
    editor.widget()->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "q");
    EXPECT_EQ(editor.text(), QStringLiteral("a\r\nb"));
}

TEST_F(EditorAdapterTest, CaretPositionsAreClampedToTheDocument)
{
    editor.loadText(QStringLiteral("abc\r\nde"));
    struct Case {
        int line, column, wantLine, wantColumn;
    };
    const Case cases[] = {{2, 3, 2, 3}, {2, 99, 2, 3}, {9, 1, 2, 1}, {0, 0, 1, 1}, {1, 4, 1, 4}};
    for (const Case& c : cases) {
        editor.setCaret(c.line, c.column);
        EXPECT_EQ(editor.caretLine(), c.wantLine) << c.line << "," << c.column;
        EXPECT_EQ(editor.caretColumn(), c.wantColumn) << c.line << "," << c.column;
    }
    editor.setCaretOffset(5);
    EXPECT_EQ(editor.caretLine(), 2);
    editor.setCaretOffset(1000);
    EXPECT_EQ(editor.caretOffset(), editor.length());
}

TEST_F(EditorAdapterTest, ModifiedFlagAndSignals)
{
    QSignalSpy changed(&editor, &Editor::textChanged);
    QSignalSpy modified(&editor, &Editor::modificationChanged);
    editor.loadText(QStringLiteral("a"));
    editor.replaceSelection(QStringLiteral("b"));
    QApplication::processEvents();
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(editor.isModified());
    editor.setModified(false);
    EXPECT_FALSE(editor.isModified());
    editor.setModified(true);
    EXPECT_TRUE(editor.isModified());
    EXPECT_FALSE(modified.isEmpty());
    EXPECT_TRUE(modified.last().at(0).toBool());
}

TEST_F(EditorAdapterTest, OverwriteModeAndColumnSelection)
{
    editor.loadText(QStringLiteral("abc"));
    editor.setOverwriteMode(true);
    EXPECT_TRUE(editor.overwriteMode());
    editor.setCaret(1, 1);
    editor.widget()->SendScintilla(QsciScintillaBase::SCI_EDITTOGGLEOVERTYPE);
    EXPECT_FALSE(editor.overwriteMode());
    editor.setColumnSelection(true);
    EXPECT_TRUE(editor.columnSelection());
    editor.setColumnSelection(false);
}

TEST_F(EditorAdapterTest, ALargeDocumentLoadsAndAnswersQuickly)
{
    QString line = QStringLiteral("Zażółć gęślą jaźń 0123456789 abcdefghijklmnopqrstuvwxyz\r\n");
    QString text;
    text.reserve(line.size() * 200000);
    for (int i = 0; i < 200000; ++i)
        text += line;
    editor.loadText(text);
    QElapsedTimer t;
    t.start();
    editor.setCaretOffset(text.size() - 3);
    for (int i = 0; i < 50; ++i)
        editor.replaceSelection(QStringLiteral("x"));
    EXPECT_EQ(editor.caretLine(), 200000);
    // Far below what a per-keystroke cost proportional to the document would take.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(editor.lineCount(), 200001);
}

}  // namespace
