// Where the caret stands after a load and what the status bar says of it on a very long line.

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/MainWindowFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTimerEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace kalmo;

namespace
{

// Fixture that opens the main window at 1400×600 and puts keyboard focus in the editing control.
// It gives the tests raw control messages and the text of status panel 0, which the tests read as
// "Wiersz: <line>  Znak : <column>".
class EditorCaretTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow({ QStringLiteral("kalmo") }, QSize(1400, 600));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Focus is set only after the window is exposed, so later key and mouse events reach the
        // control.
        sci()->setFocus();
    }
    QsciScintilla* sci() { return editor().widget(); }
    // Passes a message straight to the control and returns its raw result. The tests use it to
    // read the caret position, the anchor, the first visible line and the horizontal scroll
    // offset.
    long send(unsigned msg, unsigned long w = 0, long l = 0) { return sci()->SendScintilla(msg, w, l); }
    QString caretPanel() { return window->statusPanel(0)->text(); }
    // Runs two passes of the event loop, so events posted while the first pass runs are also
    // handled before a check reads the state.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(EditorCaretTest, ALoadPutsTheCaretAtTheStartAndTheViewAtTheTopLeft)
{
    // Builds 500 lines of over 300 characters each, so setCaret(400, 250) scrolls the view both
    // down and right. The two ASSERT_GT checks confirm the view really moved before any load is
    // checked.
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("wiersz %1 ").arg(i) + QString(300, QLatin1Char('x'));
    editor().loadText(lines.join(QStringLiteral("\r\n")));
    editor().setCaret(400, 250);
    settle();
    ASSERT_GT(send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0);
    ASSERT_GT(send(QsciScintillaBase::SCI_GETXOFFSET), 0);

    // A file and a text alike.
    QByteArray bytes = QByteArrayLiteral("pierwszy\nzażółć ") + QByteArray(100000, 'y') + QByteArrayLiteral("\n");
    // The buffer is the device that loadFile reads. The second line it holds has Polish letters
    // and 100 000 'y' characters.
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(editor().loadFile(file));
    settle();
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETCURRENTPOS), 0);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETANCHOR), 0);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETXOFFSET), 0);
    EXPECT_EQ(caretPanel(), QStringLiteral("Wiersz: 1  Znak : 1"));

    // The caret is moved away from the start first, so the second half checks that loadText resets
    // it too, not only loadFile.
    editor().setCaret(2, 50);
    settle();
    editor().loadText(lines.join(QStringLiteral("\r\n")));
    settle();
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETCURRENTPOS), 0);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETXOFFSET), 0);
    EXPECT_EQ(caretPanel(), QStringLiteral("Wiersz: 1  Znak : 1"));
}

TEST_F(EditorCaretTest, OnAVeryLongLineTheColumnFollowsEveryMoveAndEachMoveIsToldOnce)
{
    // Polish letters and a character outside the basic plane (two UTF-16 units) on one line of
    // 300 000 characters.
    QString line;
    // Each piece is 16 UTF-16 units: 13 for the Polish words and spaces, 2 for the wide character
    // and 1 for the space. The loop therefore stops at exactly 18 750 pieces, and line.size() is
    // 300 000.
    while (line.size() < 300000)
        line += QStringLiteral("zażółć gęślą ") + QString::fromUtf8("\xF0\x9F\x98\x80") + QLatin1Char(' ');
    editor().loadText(line);
    settle();
    QSignalSpy moved(&editor(), &Editor::caretMoved);

    struct Step {
        const char* what;
        std::function<void()> act;
        int column;
        int moves; // caretMoved signals so far
    };
    // column and moves are the values expected after each step, and they add up along the list,
    // since the spy counts from its creation. Ctrl+End to 300 001 is one move. Repeating it
    // changes nothing and emits nothing. Typing 'a' gives 300 002, 'ż' adds a single unit to reach
    // 300 003, and Backspace takes the column back to 300 002.
    const Step steps[] = {
        { "Ctrl+End", [this] { run("Kocatekstu1"); }, static_cast<int>(line.size()) + 1, 1 },
        { "Ctrl+End again: no move", [this] { run("Kocatekstu1"); }, static_cast<int>(line.size()) + 1, 1 },
        { "a letter typed", [this] { QTest::keyClick(sci(), Qt::Key_A); }, static_cast<int>(line.size()) + 2, 2 },
        { "a Polish letter typed",
            [this] { QTest::sendKeyEvent(QTest::Click, sci(), Qt::Key(0), QStringLiteral("ż"), Qt::NoModifier); },
            static_cast<int>(line.size()) + 3, 3 },
        { "Backspace", [this] { QTest::keyClick(sci(), Qt::Key_Backspace); }, static_cast<int>(line.size()) + 2, 4 },
        { "Left over the wide character",
            [this] {
                editor().setCaretOffset(15); // after "zażółć gęślą " and the two units of the wide one
                settle();
                // setCaretOffset counts as the fifth move and Left as the sixth. Left from unit 15
                // lands at unit 13, before the wide character, which is column 14. Both of its
                // units are crossed in one key press.
                QTest::keyClick(sci(), Qt::Key_Left);
            },
            14, 6 },
        { "Home", [this] { QTest::keyClick(sci(), Qt::Key_Home); }, 1, 7 },
    };
    // settle() runs before the checks so the panel has caught up. The step's name tags any
    // failure.
    for (const Step& s : steps) {
        s.act();
        settle();
        EXPECT_EQ(caretPanel(), QStringLiteral("Wiersz: 1  Znak : %1").arg(s.column)) << s.what;
        EXPECT_EQ(moved.count(), s.moves) << s.what;
    }
}

// Blinks of the caret: the timer ticks the control's inner object gets at the blink period.
class BlinkClock : public QObject
{
public:
    // Times are milliseconds since construction. The filter is installed on the whole application,
    // so it sees the timer events of every object while it lives.
    explicit BlinkClock(int period)
        : m_period(period)
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    // A blink is recorded only when a timer event reaches an object of class QsciScintillaQt, and
    // that object has a timer with the same id whose interval equals the caret period. The
    // control's other timers are ignored. Returning false passes every event on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && QByteArray(watched->metaObject()->className()) == "QsciScintillaQt") {
            const int id = static_cast<QTimerEvent*>(event)->timerId();
            for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(watched))
                if (t.timerId == id && t.interval == m_period)
                    m_blinks.push_back(m_clock.elapsed());
        }
        return false;
    }
    qint64 now() const { return m_clock.elapsed(); }
    /// The first blink after `since`, waiting up to three periods for it; -1 for none.
    qint64 blinkAfter(qint64 since)
    {
        const qint64 deadline = now() + 3 * m_period;
        while (now() < deadline) {
            for (qint64 b : m_blinks)
                if (b > since)
                    return b;
            QTest::qWait(2);
        }
        return -1;
    }

private:
    int m_period;
    QElapsedTimer m_clock;
    // Holds the times of every recorded blink in arrival order. The list is never cleared, so
    // blinkAfter scans it from the start on each call.
    std::vector<qint64> m_blinks;
};

TEST_F(EditorCaretTest, AMoveByAKeyOrAClickStartsTheCaretBlinkAfresh)
{
    editor().loadText(QStringLiteral("pierwszy wiersz\r\ndrugi wiersz"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sci()->setFocus();
    settle();
    // The period is read only after the window is active and focused; a zero period would mean no
    // blinking to measure.
    const int period = static_cast<int>(send(QsciScintillaBase::SCI_GETCARETPERIOD));
    ASSERT_GT(period, 0);
    // The clock starts after the load and focus, so only blinks from here on are recorded.
    BlinkClock blinks(period);
    struct {
        const char* what;
        std::function<void()> act;
    } moves[] = {
        { "End", [this] { QTest::keyClick(sci(), Qt::Key_End); } },
        { "Ctrl+End, a menu command's key", [this] { QTest::keyClick(sci(), Qt::Key_End, Qt::ControlModifier); } },
        { "a click", [this] { QTest::mouseClick(sci()->viewport(), Qt::LeftButton, {}, QPoint(60, 5)); } },
    };
    for (const auto& m : moves) {
        // The move comes three quarters of a period after a blink, when the next is near.
        const qint64 blink = blinks.blinkAfter(blinks.now());
        ASSERT_GE(blink, 0) << m.what;
        // Places the move three quarters of a period after the blink just found. Example: period
        // 500, blink at 1000 and now 1010 gives a wait of 365 ms. The move then comes at about
        // 1375, while the next regular blink is due at 1500.
        QTest::qWait(period * 3 / 4 - static_cast<int>(blinks.now() - blink));
        const qint64 moved = blinks.now();
        m.act();
        // Without a restart, the next blink would follow the move by about a quarter period (125
        // ms in the example). That fails the check for more than half a period.
        const qint64 next = blinks.blinkAfter(moved);
        ASSERT_GE(next, 0) << m.what;
        // A whole period from the move (half of it as room for a slow machine).
        EXPECT_GT(next - moved, period / 2) << m.what;
    }
}

} // namespace
