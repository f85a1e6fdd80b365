// Word completion in the editor: what the list offers, when it opens by itself, and the keys
// that take a word or close the list.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "output/ui/HelpWindow.h"
#include "settings/Catalogue.h"
#include "support/MainWindowFixture.h"
#include "textops/ui/WordCompletion.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

class Completion : public test::MainWindowFixture
{
protected:
    QsciScintilla* sci() { return editor().widget(); }

    void start()
    {
        startWindow({ QStringLiteral("kalmo") }, QSize(900, 600));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        sci()->setFocus();
    }

    void load(const QString& fileName, const QString& text)
    {
        window->syntax().pickForFile(fileName);
        editor().loadText(text);
        QCoreApplication::processEvents();
    }

    WordCompletion& completion() { return *WordCompletion::of(window.get()); }

    bool listShown() { return sci()->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0; }

    // Characters as the keyboard types them, Polish letters too; "\n" is the Enter key.
    void type(const char* text)
    {
        for (const QChar c : QString::fromUtf8(text)) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(sci(), Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, sci(), Qt::Key(0), QString(c), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }

    void waitForIndex()
    {
        QElapsedTimer t;
        t.start();
        while (!completion().indexDone() && t.elapsed() < 20000)
            QTest::qWait(5);
    }
};

} // namespace

TEST_F(Completion, TheListHoldsTheDocumentsWordsAndTheTypesKeywordsInPolishOrder)
{
    start();
    // A word far from the caret comes from the background index, one near it from the lines read
    // with the list; letter case is kept, the word being typed is not offered.
    QStringList lines { QStringLiteral("int zażółć = zupa(Zając);") };
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("x%1 = 1;").arg(i);
    lines << QStringLiteral("zbiór; // zęby") << QStringLiteral("za");
    load(QStringLiteral("a.cpp"), lines.join(QStringLiteral("\r\n")));
    editor().setCaret(editor().lineCount(), 3);
    completion().startIndex();
    waitForIndex();
    EXPECT_EQ(completion().candidates(), QStringList({ QStringLiteral("Zając"), QStringLiteral("zażółć") }));
    // Keywords of C++ join the document's words.
    editor().replaceSelection(QStringLiteral("\r\nqobj"));
    const QStringList keywords = completion().candidates();
    EXPECT_TRUE(keywords.contains(QStringLiteral("qobject_cast"))) << keywords.join(QLatin1Char(' ')).toStdString();
    // Nothing typed before the caret: nothing to complete.
    editor().replaceSelection(QStringLiteral(" "));
    EXPECT_TRUE(completion().candidates().isEmpty());
}

TEST_F(Completion, OnAVeryLongLineTheWordsAroundTheCaretAreOfferedWholeAndTheWalkWaitsForAPause)
{
    start();
    // One line of about 100 KB: a word at its start, far from the caret, one near the end, and a
    // run of "z" that the stretch read around the caret cuts in two, whose tail is no word.
    const QString near = QStringLiteral(" zębatka ");
    const QString cut = QString(40, QLatin1Char('z'));
    // The caret ends the line: the stretch read is its last 64 KB (bytes); the cut falls 3 bytes
    // into the run.
    constexpr int kStretch = 64 * 1024;
    QString tail = near;
    const int tailBytes = kStretch + 3 - cut.size() - 1;  // 1: the letter typed at the end
    while (tail.toUtf8().size() + 3 <= tailBytes)
        tail += QStringLiteral("ab ");
    tail += QString(tailBytes - tail.toUtf8().size(), QLatin1Char(' '));
    QString head = QStringLiteral("zamek ");
    while (head.size() < 40000)
        head += QStringLiteral("ab ");
    load(QStringLiteral("a.log"), head + cut + tail);
    ASSERT_EQ(editor().lineCount(), 1);
    editor().setCaretOffset(editor().length());
    type("z");
    EXPECT_EQ(completion().candidates(), QStringList({ QStringLiteral("zębatka") }));

    // The walk over the whole text starts once typing pauses, not with the key.
    EXPECT_FALSE(completion().indexDone());
    QElapsedTimer t;
    t.start();
    while (!completion().indexDone() && t.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_TRUE(completion().indexDone());
}

TEST_F(Completion, TypingOpensTheListFromTheSetNumberOfLetters)
{
    start();
    load(QStringLiteral("a.cpp"), QStringLiteral("int selection = 1;\r\nint selected = 2;\r\n"));
    editor().setCaret(3, 1);
    type("se");
    EXPECT_FALSE(listShown());
    type("l");
    ASSERT_TRUE(listShown());
    // Enter takes the highlighted word, the first in order.
    QTest::keyClick(sci(), Qt::Key_Return);
    EXPECT_FALSE(listShown());
    EXPECT_EQ(editor().line(3), QStringLiteral("selected"));
    EXPECT_EQ(editor().lineCount(), 3);

    // Tab takes one too; Esc closes the list and leaves the letters typed.
    type("\nsel");
    ASSERT_TRUE(listShown());
    QTest::keyClick(sci(), Qt::Key_Down);
    ASSERT_TRUE(listShown());
    QTest::keyClick(sci(), Qt::Key_Tab);
    EXPECT_EQ(editor().line(4), QStringLiteral("selection"));
    type("\nsel");
    ASSERT_TRUE(listShown());
    QTest::keyClick(sci(), Qt::Key_Escape);
    EXPECT_FALSE(listShown());
    EXPECT_EQ(editor().line(5), QStringLiteral("sel"));

    // The number of letters is an option.
    Settings::setInteger(QStringLiteral("Editor.Completion.MinLetters"), 5);
    type("\nsele");
    EXPECT_FALSE(listShown());
    type("c");
    EXPECT_TRUE(listShown());
}

TEST_F(Completion, PlainTextCompletesOnlyOnDemandUnlessTheOptionSaysSo)
{
    start();
    load(QStringLiteral("a.log"), QStringLiteral("świeczka świerk\r\n"));
    editor().setCaret(2, 1);
    type("świe");
    EXPECT_FALSE(listShown());
    ASSERT_TRUE(run("Uzupenijsowo1"));
    EXPECT_TRUE(listShown());
    QTest::keyClick(sci(), Qt::Key_Escape);

    // On demand, a single word is taken at once.
    type("r");
    ASSERT_TRUE(run("Uzupenijsowo1"));
    EXPECT_FALSE(listShown());
    EXPECT_EQ(editor().line(2), QStringLiteral("świerk"));

    Settings::setBoolean(QStringLiteral("Editor.Completion.PlainText"), true);
    type(" świ");
    EXPECT_TRUE(listShown());
}

TEST_F(Completion, NewCommandsAreInTheHelpPagesShortcutTable)
{
    start();
    const QString table = shortcutTableHtml(window->commands());
    const struct {
        const char* key;
        const char* caption;
        const char* menu;
    } rows[] = {
        { "Ctrl+Space", "Uzupełnij słowo", "Edycja" },
        { "Ctrl+Alt+[", "Zwiń wszystko", "Widok" },
        { "Ctrl+Alt+]", "Rozwiń wszystko", "Widok" },
        { "Ctrl+Shift+[", "Zwiń/rozwiń blok", "Widok" },
    };
    for (const auto& r : rows) {
        const QString row = QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                                .arg(QKeySequence(QString::fromUtf8(r.key)).toString(QKeySequence::NativeText),
                                    QString::fromUtf8(r.caption), QString::fromUtf8(r.menu));
        EXPECT_TRUE(table.contains(row)) << r.caption;
        // No other command has the key.
        int owners = 0;
        for (const QString& name : window->commands().names())
            if (window->commands().definition(name)->shortcut == QKeySequence(QString::fromUtf8(r.key)))
                ++owners;
        EXPECT_EQ(owners, 1) << r.key;
    }
}
