// The lexer adapter colours what is shown, follows edits, and corrects a page styled far ahead.

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

// Fixture giving each test its own main window, plus a helper that maps the style number the
// control reports back to the lexer's named elements.
class Lexer : public ::testing::Test
{
protected:
    // Fresh settings and an emptied scripted-dialog queue keep stored colours or queued answers
    // from an earlier test out of this one.
    void SetUp() override
    {
        test::freshSettings();
        test::ScriptedDialogs::instance().reset();
    }

    void start()
    {
        // The window is owned by the fixture and destroyed after each test; controller is a
        // non-owning pointer into it, valid only once start() has run.
        window = std::make_unique<MainWindow>(QStringList { QStringLiteral("kalmo") });
        controller = SyntaxController::of(window.get());
        window->resize(900, 500);
        window->show();
        // A failed wait records a fatal failure and returns from this helper only, so the calling
        // test keeps running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void load(const QString& fileName, const QString& text)
    {
        // The type is picked from the file name before the text goes in, so the loaded text is
        // lexed under that type.
        window->syntax().pickForFile(fileName);
        window->editor().loadText(text);
        settle();
    }

    QsciScintilla* sci() { return window->editor().widget(); }

    // Repainting makes the control ask for styles of the lines on screen, and processing events
    // runs what that queued; this styles the shown page only, not the background pass.
    void settle()
    {
        sci()->repaint();
        QCoreApplication::processEvents();
    }

    // Polls every 5 ms until the lexer reports its background pass done, giving up after 20 s
    // without failing; callers that need the pass check backgroundDone() themselves. A lexer must
    // exist, since it is dereferenced unchecked.
    void waitForBackground()
    {
        QElapsedTimer t;
        t.start();
        while (!controller->lexer()->backgroundDone() && t.elapsed() < 20000)
            QTest::qWait(5);
        settle();
    }

    // The element whose style the control shows at the start of a line (from 1) plus a column.
    QString elementAt(int line, int column = 0)
    {
        // Callers count lines from 1 and the control from 0; the column is added as a raw position
        // offset, which matches the character column on the ASCII lines these tests use.
        const long pos
            = sci()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1))
            + column;
        const int style = static_cast<int>(
            sci()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
        SyntaxLexer* lexer = controller->lexer();
        const auto& elements = lexer->styles().elements();
        // Style 0 is never matched to an element and so reads as "plain"; any element whose name
        // starts with "Comment" collapses to "Comment" and every other styled element to "other",
        // so tests need no exact element names.
        for (size_t i = 0; i < elements.size(); ++i)
            if (lexer->styleOfElement(static_cast<int>(i)) == style && style != 0)
                return elements[i].name.startsWith(QLatin1String("Comment")) ? QStringLiteral("Comment")
                                                                             : QStringLiteral("other");
        return QStringLiteral("plain");
    }

    std::unique_ptr<MainWindow> window;
    SyntaxController* controller = nullptr;
};

// For value 0 the "//" of each line starts at column 16 and for two-digit values at 18, so column
// 19 always lies inside the line comment while column 0 is the int keyword.
QString cppLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("int value%1 = %1; // note").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

TEST_F(Lexer, ColoursTheShownTextAndFollowsEdits)
{
    start();
    load(QStringLiteral("a.cpp"), cppLines(50));
    EXPECT_EQ(elementAt(1), QStringLiteral("other")); // int
    EXPECT_EQ(elementAt(1, 19), QStringLiteral("Comment"));
    EXPECT_EQ(elementAt(5), QStringLiteral("other"));

    // Opening a comment at the top turns the lines below into comment...
    window->editor().setCaret(1, 1);
    window->editor().replaceSelection(QStringLiteral("/*\r\n"));
    settle();
    EXPECT_EQ(elementAt(5), QStringLiteral("Comment"));
    // ...and removing it restores them.
    window->editor().setSelection(0, 4);
    window->editor().replaceSelection(QString());
    settle();
    EXPECT_EQ(elementAt(5), QStringLiteral("other"));
    EXPECT_EQ(elementAt(5, 19), QStringLiteral("Comment"));

    // A line break typed inside a line keeps the colours of the lines that move down.
    window->editor().setCaret(3, 4);
    window->editor().replaceSelection(QStringLiteral("\r\n"));
    settle();
    EXPECT_EQ(elementAt(10), QStringLiteral("other"));
    EXPECT_EQ(elementAt(10, 19), QStringLiteral("Comment"));
}

TEST_F(Lexer, NonAsciiTextKeepsRunsOnTheirCharacters)
{
    start();
    load(QStringLiteral("a.cpp"), QStringLiteral("int żółw = 1; // zażółć gęślą jaźń\r\nint x;"));
    const QString line = window->editor().line(1);
    const int column = static_cast<int>(line.indexOf(QStringLiteral("//")));
    // The "//" column counts characters; positionOfOffset turns it into the control position that
    // the style query needs.
    const long pos = window->editor().positionOfOffset(column);
    const int style
        = static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    const int before = static_cast<int>(
        sci()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos - 1)));
    EXPECT_NE(style, 0);
    // A different style just before the "//" shows the comment run starts on the comment itself
    // and is not shifted by the non-ASCII letters earlier in the line.
    EXPECT_NE(style, before);
    // The second line still starts in code style, so the line comment did not spill past the line
    // break.
    EXPECT_EQ(elementAt(2), QStringLiteral("other"));
}

TEST_F(Lexer, AJumpFarAheadIsColouredAtOnceAndCorrectedLater)
{
    start();
    // An unclosed comment at the top makes the whole file comment; a page styled from a fresh
    // state far below cannot know it until the background pass arrives.
    const int count = 60000;
    load(QStringLiteral("big.cpp"), QStringLiteral("/*\r\n") + cppLines(count));
    window->editor().setCaret(count, 1);
    sci()->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    settle();
    // Before the background pass arrives, the far page has been styled from a fresh state; it only
    // has to be coloured at all here, not yet correctly.
    EXPECT_NE(elementAt(count), QStringLiteral("plain"));
    waitForBackground();
    ASSERT_TRUE(controller->lexer()->backgroundDone());
    EXPECT_EQ(elementAt(count), QStringLiteral("Comment"));
    EXPECT_EQ(elementAt(count, 10), QStringLiteral("Comment"));
}

// The colours are stored before start(), so they are already in the settings when the window and
// its lexer are built.
TEST_F(Lexer, StoredColoursReachTheEditor)
{
    SettingsStore& store = SettingsStore::instance();
    HighlighterSet set;
    ComponentStyles& styles = set.styles(QStringLiteral("SynCppSyn1"));
    const int comment = styles.indexOf(QStringLiteral("Comment"));
    ASSERT_GE(comment, 0);
    styles.elements()[static_cast<size_t>(comment)].foreground = 0x00FF00;
    styles.elements()[static_cast<size_t>(comment)].style = StyleItalic;
    // store() writes the changed element set under the component name together with the font
    // family and size given here.
    set.store(store, QStringLiteral("SynCppSyn1"), QStringLiteral("Courier New"), 10);

    start();
    load(QStringLiteral("a.cpp"), QStringLiteral("int x; // c"));
    SyntaxLexer* lexer = controller->lexer();
    // Element index to style number goes through the lexer, the same mapping elementAt uses.
    const int style = lexer->styleOfElement(comment);
    EXPECT_EQ(lexer->color(style), QColor(0, 0xFF, 0));
    EXPECT_TRUE(lexer->font(style).italic());
    // A new editor font keeps the element's italics.
    window->applyFontMode(2);
    EXPECT_TRUE(lexer->font(style).italic());
    EXPECT_EQ(lexer->font(style).family(), window->configuredFont(2).font.family());
}
