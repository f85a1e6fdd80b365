// The editor control as a screen reader reads it, through the same query Qt's accessibility bridge
// makes: text and offsets over Polish text with two-, three- and four-byte characters, boundaries,
// caret and selections, editing with undo, the events of typing, and a big document.
#include "app/Editor.h"
#include "app/EditorAccessible.h"
#include "support/AccessibilitySwitch.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Offsets:      0         1         2           3           4        5
//               0123456789012345678901234 5 6789012345678901234 5 6 789012
// "𝒜" and "🐈" are two units each (surrogate pairs).
const QString Line0 = QStringLiteral("Zażółć gęślą jaźń. Źle?");
const QString Line1 = QStringLiteral("𝒜la ma 🐈 kota.");
const QString Line3 = QStringLiteral("koniec");
const QString Polish = Line0 + QStringLiteral("\r\n") + Line1 + QStringLiteral("\r\n\r\n") + Line3;

class EditorAccessibleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(800, 400);
        editor.widget()->resize(800, 400);
        host.show();
        editor.loadText(Polish);
        iface = QAccessible::queryAccessibleInterface(editor.widget());
        ASSERT_NE(iface, nullptr);
        text = iface->textInterface();
        editable = iface->editableTextInterface();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(editable, nullptr);
    }

    // Whether an offset falls between the halves of a surrogate pair.
    static bool insidePair(const QString& s, int offset)
    {
        return offset > 0 && offset < s.size() && s[offset].isLowSurrogate();
    }

    QWidget host;
    Editor editor { &host };
    QAccessibleInterface* iface = nullptr;
    QAccessibleTextInterface* text = nullptr;
    QAccessibleEditableTextInterface* editable = nullptr;
};

TEST_F(EditorAccessibleTest, TheControlAnswersWithItsTextRoleAndState)
{
    EXPECT_NE(dynamic_cast<EditorAccessible*>(iface), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().multiLine);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_FALSE(iface->state().readOnly);
    editor.setReadOnly(true);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_FALSE(iface->state().editable);
    editor.setReadOnly(false);

    // The value is the caret's line, not the whole document.
    editor.setCaret(2, 4);
    EXPECT_EQ(iface->text(QAccessible::Value), Line1);
    editor.setCaret(3, 1);
    EXPECT_EQ(iface->text(QAccessible::Value), QString());
}

TEST_F(EditorAccessibleTest, EveryOffsetMapsToTheTextAndTheCaretBeforeAndAfterEdits)
{
    for (int round = 0; round < 3; ++round) {
        const QString now = editor.text();
        ASSERT_EQ(text->characterCount(), now.size());
        EXPECT_EQ(text->text(0, -1), now);
        for (int a = 0; a <= now.size(); ++a) {
            if (insidePair(now, a))
                continue;
            // The caret goes where the offset says and tells the same offset back; the Editor's
            // own offsets, counted from the document's start, agree.
            text->setCursorPosition(a);
            ASSERT_EQ(text->cursorPosition(), a);
            ASSERT_EQ(editor.caretOffset(), a);
            for (int b = a; b <= std::min<int>(now.size(), a + 4); ++b) {
                if (!insidePair(now, b)) {
                    ASSERT_EQ(text->text(a, b), now.mid(a, b - a)) << a << " " << b;
                }
            }
        }
        // Out of range and reversed ranges give nothing; an offset inside a pair takes it whole.
        EXPECT_EQ(text->text(5, 2), QString());
        EXPECT_EQ(text->text(-3, 2), QString());
        EXPECT_EQ(text->text(now.size() - 2, now.size() + 10), now.right(2));
        if (round == 0) {
            EXPECT_EQ(text->text(25, 26), QStringLiteral("𝒜"));
            EXPECT_EQ(text->text(26, 28), QStringLiteral("l"));
            editable->insertText(27, QStringLiteral("ż😀\r\n"));
        } else if (round == 1) {
            editable->deleteText(20, 33);
        }
    }
}

TEST_F(EditorAccessibleTest, TextAtBeforeAndAfterAnOffsetByBoundary)
{
    const auto C = QAccessible::CharBoundary, W = QAccessible::WordBoundary, S = QAccessible::SentenceBoundary,
               L = QAccessible::LineBoundary;
    enum Where { Before = -1, At = 0, After = 1 };
    const struct {
        int offset;
        QAccessible::TextBoundaryType type;
        Where where;
        QString text;
        int start, end;
    } cases[] = {
        // Characters: a pair is one, so is the line break.
        { 25, C, At, QStringLiteral("𝒜"), 25, 27 },
        { 27, C, Before, QStringLiteral("𝒜"), 25, 27 },
        { 25, C, After, QStringLiteral("l"), 27, 28 },
        { 3, C, At, QStringLiteral("ó"), 3, 4 },
        { 23, C, At, QStringLiteral("\r\n"), 23, 25 },
        { 25, C, Before, QStringLiteral("\r\n"), 23, 25 },
        { 51, C, At, QString(), -1, -1 },
        { 51, C, Before, QStringLiteral("c"), 50, 51 },
        { 0, C, Before, QString(), -1, -1 },
        // Words with Polish letters, and the runs between them.
        { 14, W, At, QStringLiteral("jaźń"), 13, 17 },
        { 13, W, At, QStringLiteral("jaźń"), 13, 17 },
        { 17, W, At, QStringLiteral(". "), 17, 19 },
        { 14, W, Before, QStringLiteral(" "), 12, 13 },
        { 14, W, After, QStringLiteral(". "), 17, 19 },
        { 2, W, At, QStringLiteral("Zażółć"), 0, 6 },
        { 27, W, At, QStringLiteral("𝒜la"), 25, 29 },
        // An offset between the halves of a pair is inside that character.
        { 26, C, At, QStringLiteral("𝒜"), 25, 27 },
        // From the last piece of a line to the first of the next one, and back.
        { 22, W, After, QStringLiteral("𝒜la"), 25, 29 },
        { 27, W, Before, QStringLiteral("?\r\n"), 22, 25 },
        { 51, W, At, QStringLiteral("koniec"), 45, 51 },
        // Sentences end at their end mark or at a line's end.
        { 20, S, At, QStringLiteral("Źle?\r\n"), 19, 25 },
        { 4, S, At, QStringLiteral("Zażółć gęślą jaźń. "), 0, 19 },
        { 20, S, Before, QStringLiteral("Zażółć gęślą jaźń. "), 0, 19 },
        { 20, S, After, Line1 + QStringLiteral("\r\n"), 25, 43 },
        // Lines with their breaks; the empty line is a line.
        { 30, L, At, Line1 + QStringLiteral("\r\n"), 25, 43 },
        { 30, L, Before, Line0 + QStringLiteral("\r\n"), 0, 25 },
        { 30, L, After, QStringLiteral("\r\n"), 43, 45 },
        { 51, L, At, Line3, 45, 51 },
        { 51, L, After, QString(), -1, -1 },
        { 0, L, Before, QString(), -1, -1 },
        // Outside the text.
        { 52, W, At, QString(), -1, -1 },
        { -5, L, At, QString(), -1, -1 },
    };
    for (const auto& c : cases) {
        int start = -7, end = -7;
        const QString got = c.where == At ? text->textAtOffset(c.offset, c.type, &start, &end)
            : c.where == Before           ? text->textBeforeOffset(c.offset, c.type, &start, &end)
                                          : text->textAfterOffset(c.offset, c.type, &start, &end);
        EXPECT_EQ(got, c.text) << c.offset << " type " << c.type << " where " << c.where;
        EXPECT_EQ(start, c.start) << c.offset << " type " << c.type << " where " << c.where;
        EXPECT_EQ(end, c.end) << c.offset << " type " << c.type << " where " << c.where;
    }

    // The caret stands for an offset of -2, the end of the text for -1.
    text->setCursorPosition(14);
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(-2, W, &start, &end), QStringLiteral("jaźń"));
    EXPECT_EQ(text->textAtOffset(-1, L, &start, &end), Line3);
    EXPECT_EQ(text->textAtOffset(0, QAccessible::NoBoundary, &start, &end), Polish);
}

TEST_F(EditorAccessibleTest, EditorOffsetsBetweenTheHalvesOfAPairMeanItsEnd)
{
    // Near the start and near the end of the document (the Editor counts from the nearer end);
    // a tool's offset that splits a pair must not send the caret to the other end.
    const struct {
        QString text;
        int offset;
    } cases[] = {
        {QStringLiteral("a😀") + QStringLiteral("x").repeated(20), 2},
        {QStringLiteral("x").repeated(20) + QStringLiteral("😀b"), 21},
        {QStringLiteral("x").repeated(20) + QStringLiteral("😀"), 21},
    };
    for (const auto& c : cases) {
        editor.loadText(c.text);
        editor.setCaretOffset(c.offset);
        EXPECT_EQ(editor.caretOffset(), c.offset + 1) << c.offset;
        editor.setSelection(c.offset, 1);
        EXPECT_EQ(editor.selectionStart(), c.offset + 1) << c.offset;
        EXPECT_EQ(text->cursorPosition(), c.offset + 1) << c.offset;
    }
}

TEST_F(EditorAccessibleTest, SelectionsReadAndSetInCharacters)
{
    const struct {
        int start, end;
    } ranges[] = { { 3, 5 }, { 13, 27 }, { 25, 27 }, { 0, 51 }, { 43, 45 } };
    for (const auto& r : ranges) {
        // Set through the Editor, read through the interface.
        editor.setSelection(r.start, r.end - r.start);
        ASSERT_EQ(text->selectionCount(), 1);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(start, r.start);
        EXPECT_EQ(end, r.end);
        // Set through the interface, read through the Editor.
        editor.clearSelection();
        EXPECT_EQ(text->selectionCount(), 0);
        text->setSelection(0, r.start, r.end);
        EXPECT_EQ(editor.selectedText(), Polish.mid(r.start, r.end - r.start));
        EXPECT_EQ(editor.selectionStart(), r.start);
    }
    // A second range beside the first, then removing each.
    editor.clearSelection();
    text->addSelection(0, 6);
    text->addSelection(13, 17);
    ASSERT_EQ(text->selectionCount(), 2);
    int start = -1, end = -1;
    text->selection(1, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("jaźń"));
    text->removeSelection(0);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("jaźń"));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->removeSelection(3); // no such selection: nothing happens
    EXPECT_EQ(editor.text(), Polish);
}

TEST_F(EditorAccessibleTest, EditingIsUndoableAndSetsTheModifiedFlag)
{
    const struct {
        const char* what;
        int start, end;
        QString text;
        QString expected;
        int caret; // after the change
    } cases[] = {
        { "insert after a pair", 27, 27, QStringLiteral("ż😀"), Polish.left(27) + QStringLiteral("ż😀") + Polish.mid(27),
            30 },
        { "delete across a line break", 22, 28, QString(), Polish.left(22) + Polish.mid(28), 22 },
        { "replace a word", 13, 17, QStringLiteral("źdźbło"),
            Polish.left(13) + QStringLiteral("źdźbło") + Polish.mid(17), 19 },
        // Breaks of any style go in as the document's CR LF.
        { "replace with lines", 45, 51, QStringLiteral("a\nb\rc\r\n"),
            Polish.left(45) + QStringLiteral("a\r\nb\r\nc\r\n"), 54 },
        { "insert at the end", -1, -1, QStringLiteral("!"), Polish + QStringLiteral("!"), 52 },
    };
    for (const auto& c : cases) {
        editor.loadText(Polish);
        ASSERT_FALSE(editor.isModified());
        if (c.start == c.end)
            editable->insertText(c.start, c.text);
        else if (c.text.isEmpty())
            editable->deleteText(c.start, c.end);
        else
            editable->replaceText(c.start, c.end, c.text);
        EXPECT_EQ(editor.text(), c.expected) << c.what;
        EXPECT_EQ(text->characterCount(), c.expected.size()) << c.what;
        EXPECT_EQ(text->cursorPosition(), c.caret) << c.what;
        EXPECT_TRUE(editor.isModified()) << c.what;
        // One step undoes it all and the document is as saved again.
        editor.undo();
        EXPECT_EQ(editor.text(), Polish) << c.what;
        EXPECT_FALSE(editor.isModified()) << c.what;
        EXPECT_FALSE(editor.canUndo()) << c.what;
    }

    // A read-only document refuses every change.
    editor.setReadOnly(true);
    editable->insertText(3, QStringLiteral("x"));
    editable->deleteText(0, 10);
    editable->replaceText(0, 5, QStringLiteral("y"));
    EXPECT_EQ(editor.text(), Polish);
    EXPECT_FALSE(editor.isModified());
}

TEST_F(EditorAccessibleTest, CharacterRectanglesAndPointsMeetOnScreen)
{
    // A magnifier follows the caret by its rectangle and finds the character under a point.
    QCoreApplication::processEvents();
    int previousRight = -1;
    for (int offset : { 0, 1, 2, 3, 4, 5, 6, 7 }) {
        const QRect r = text->characterRect(offset);
        ASSERT_TRUE(r.isValid()) << offset;
        EXPECT_GE(r.left(), previousRight) << offset;
        previousRight = r.right();
        EXPECT_EQ(text->offsetAtPoint(r.center()), offset) << offset;
    }
    // Two lines down is lower on the screen; the pair is one character wide.
    EXPECT_GT(text->characterRect(45).top(), text->characterRect(0).bottom());
    const QRect pair = text->characterRect(25);
    EXPECT_EQ(text->offsetAtPoint(pair.center()), 25);
    EXPECT_FALSE(text->characterRect(99).isValid());
}

// Events as a bridge would receive them.
struct Heard {
    QAccessible::Event type;
    int offset;
    QString text;
};
QVector<Heard>* g_heard = nullptr;

void hear(QAccessibleEvent* event)
{
    if (!g_heard)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        g_heard->append({ e->type(), e->changePosition(), e->textInserted() });
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        g_heard->append({ e->type(), e->changePosition(), e->textRemoved() });
        break;
    }
    case QAccessible::TextCaretMoved:
        g_heard->append({ event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {} });
        break;
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        g_heard->append({ e->type(), e->selectionStart(), QString::number(e->selectionEnd()) });
        break;
    }
    default:
        break;
    }
}

class Listening
{
public:
    Listening()
    {
        g_heard = &heard;
        m_previous = QAccessible::installUpdateHandler(hear);
        test::setAccessibilityActive(true);
    }
    ~Listening()
    {
        test::setAccessibilityActive(false);
        QAccessible::installUpdateHandler(m_previous);
        g_heard = nullptr;
    }
    QVector<Heard> take()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return std::exchange(heard, {});
    }
    QVector<Heard> heard;

private:
    QAccessible::UpdateHandler m_previous;
};

// Keys typed one by one, as a keyboard layout with Polish letters sends them.
void type(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int size = text[i].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, size));
        QCoreApplication::sendEvent(widget, &press);
        i += size - 1;
    }
}

QVector<Heard> only(const QVector<Heard>& all, QAccessible::Event type)
{
    QVector<Heard> some;
    for (const Heard& h : all)
        if (h.type == type)
            some.append(h);
    return some;
}

TEST_F(EditorAccessibleTest, TypingIsToldOnceATurnWithItsOffsetAndText)
{
    Listening listening;
    ASSERT_TRUE(QAccessible::isActive());
    QsciScintilla* sci = editor.widget();
    sci->setFocus();
    text->setCursorPosition(27);
    listening.take();

    // Several keys in one turn: one insert at the offset they went in at.
    type(sci, QStringLiteral("żółw"));
    auto heard = listening.take();
    auto inserts = only(heard, QAccessible::TextInserted);
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts[0].offset, 27);
    EXPECT_EQ(inserts[0].text, QStringLiteral("żółw"));
    auto carets = only(heard, QAccessible::TextCaretMoved);
    ASSERT_FALSE(carets.isEmpty());
    EXPECT_EQ(carets.last().offset, 31);

    // Backspaces gather backwards, and what they removed is told.
    QTest::keyClick(sci, Qt::Key_Backspace);
    QTest::keyClick(sci, Qt::Key_Backspace);
    QTest::keyClick(sci, Qt::Key_Backspace);
    heard = listening.take();
    auto removals = only(heard, QAccessible::TextRemoved);
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0].offset, 28);
    EXPECT_EQ(removals[0].text, QStringLiteral("ółw"));

    // A removal and an insert elsewhere in one turn keep their order and their own offsets.
    editable->deleteText(0, 6);
    editable->insertText(1, QStringLiteral("😀"));
    heard = listening.take();
    ASSERT_EQ(only(heard, QAccessible::TextRemoved).size(), 1);
    EXPECT_EQ(only(heard, QAccessible::TextRemoved)[0].text, QStringLiteral("Zażółć"));
    ASSERT_EQ(only(heard, QAccessible::TextInserted).size(), 1);
    EXPECT_EQ(only(heard, QAccessible::TextInserted)[0].offset, 1);
    EXPECT_EQ(only(heard, QAccessible::TextCaretMoved).last().offset, 3);

    // A selection appearing and going away.
    editor.setSelection(3, 5);
    heard = listening.take();
    auto selections = only(heard, QAccessible::TextSelectionChanged);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections[0].offset, 3);
    EXPECT_EQ(selections[0].text, QStringLiteral("8"));
    editor.clearSelection();
    EXPECT_EQ(only(listening.take(), QAccessible::TextSelectionChanged).size(), 1);

    // A command changing many places at once is not told place by place, its caret is.
    editor.loadText(QStringLiteral("ala ").repeated(200));
    listening.take();
    for (int i = 0; i < 150; ++i)
        editable->insertText(i * 2, QStringLiteral("x"));
    heard = listening.take();
    EXPECT_TRUE(only(heard, QAccessible::TextInserted).isEmpty());
    ASSERT_FALSE(only(heard, QAccessible::TextCaretMoved).isEmpty());
    EXPECT_EQ(only(heard, QAccessible::TextCaretMoved).last().offset, 299);
    // The next turn is told as usual.
    editable->insertText(0, QStringLiteral("ą"));
    heard = listening.take();
    ASSERT_EQ(only(heard, QAccessible::TextInserted).size(), 1);
    EXPECT_EQ(only(heard, QAccessible::TextInserted)[0].text, QStringLiteral("ą"));

    // Moving nowhere tells nothing; a load tells its caret only.
    EXPECT_TRUE(listening.take().isEmpty());
    editor.loadText(Polish);
    heard = listening.take();
    EXPECT_TRUE(only(heard, QAccessible::TextInserted).isEmpty());
    EXPECT_TRUE(only(heard, QAccessible::TextRemoved).isEmpty());
}

TEST_F(EditorAccessibleTest, NothingIsToldWhileNobodyListens)
{
    QVector<Heard> heard;
    g_heard = &heard;
    const auto previous = QAccessible::installUpdateHandler(hear);
    ASSERT_FALSE(QAccessible::isActive());
    type(editor.widget(), QStringLiteral("abc"));
    editable->deleteText(0, 3);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QAccessible::installUpdateHandler(previous);
    g_heard = nullptr;
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(EditorAccessibleTest, ABigDocumentAnswersAtItsEndWithoutCountingFromItsStart)
{
    const QString line = QStringLiteral("Zażółć gęślą jaźń 😀 0123456789 abcdefghijklmnopqrstuvwxyz\r\n");
    const int lines = 200000;
    editor.loadText(line.repeated(lines) + QStringLiteral("koniec"));
    const int total = line.size() * lines + 6;
    ASSERT_EQ(text->characterCount(), total);
    Listening listening;
    editor.widget()->setFocus();
    text->setCursorPosition(total);
    listening.take();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(editor.widget(), Qt::Key_X);
        QCoreApplication::processEvents();
        ASSERT_EQ(text->cursorPosition(), total + i + 1);
        int start = 0, end = 0;
        ASSERT_EQ(
            text->textAtOffset(total - 2, QAccessible::LineBoundary, &start, &end).left(6), QStringLiteral("koniec"));
        ASSERT_TRUE(text->characterRect(total + i).isValid());
    }
    // Counting the twelve million characters before the caret for each of these would take
    // many seconds.
    EXPECT_LT(t.elapsed(), 3000);
    const auto heard = listening.take();
    EXPECT_FALSE(only(heard, QAccessible::TextCaretMoved).isEmpty());
    EXPECT_EQ(text->text(total - 6, total + 3), QStringLiteral("koniecxxx"));
    EXPECT_EQ(text->text(line.size() * 1000, line.size() * 1001), line);
}

} // namespace
