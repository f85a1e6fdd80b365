// The background pass over a long document gives exactly the colours of a line-by-line colouring
// from the top, for definitions whose state crosses lines, also when the text changes during it.

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "syntax/StyledRuns.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

class BackgroundPass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::freshSettings();
        test::ScriptedDialogs::instance().reset();
        window = std::make_unique<MainWindow>(QStringList { QStringLiteral("kalmo") });
        controller = SyntaxController::of(window.get());
        window->resize(900, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QsciScintilla* sci() { return window->editor().widget(); }

    void load(const QString& fileName, const QString& text)
    {
        window->syntax().pickForFile(fileName);
        ASSERT_NE(controller->lexer(), nullptr);
        window->editor().loadText(text);
        sci()->repaint();
    }

    void waitForPass()
    {
        QElapsedTimer t;
        t.start();
        while (!controller->lexer()->backgroundDone() && t.elapsed() < 60000)
            QTest::qWait(5);
        ASSERT_TRUE(controller->lexer()->backgroundDone());
    }

    // The style of every byte once each line is styled from the states the pass left.
    QByteArray shownStyles()
    {
        SyntaxLexer* lexer = controller->lexer();
        const int lines = window->editor().lineCount();
        for (int first = 0; first < lines; first += 1000) {
            const int last = std::min(lines, first + 1000) - 1;
            const long start
                = sci()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
            const long end
                = sci()->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
            lexer->styleText(static_cast<int>(start), static_cast<int>(end));
        }
        const long length = sci()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        QByteArray styles(static_cast<int>(length), '\0');
        for (long p = 0; p < length; ++p)
            styles[static_cast<int>(p)] = static_cast<char>(
                sci()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
        return styles;
    }

    // Shown styles with the plain-text twin of very long lines counted as plain text.
    QByteArray shownColours()
    {
        QByteArray styles = shownStyles();
        const int twin = controller->lexer()->plainTwin();
        if (twin != 0)
            std::replace(styles.begin(), styles.end(), static_cast<char>(twin), '\0');
        return styles;
    }

    // The same styles from the headless colouring of the whole text (ASCII text: offsets are bytes).
    QByteArray expectedStyles()
    {
        SyntaxLexer* lexer = controller->lexer();
        const QString text = QString::fromUtf8(window->editor().utf8Text());
        QByteArray styles(static_cast<int>(text.size()), '\0');
        for (const StyledRun& r : styleText(text, lexer->styles()))
            std::fill(styles.begin() + r.offset, styles.begin() + r.offset + r.length,
                static_cast<char>(lexer->styleOfElement(r.element)));
        return styles;
    }

    // The first line whose styles differ, for a readable failure.
    int firstDifferentLine(const QByteArray& a, const QByteArray& b)
    {
        for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] != b[i])
                return static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, i)) + 1;
        }
        return a.size() == b.size() ? 0 : -1;
    }

    std::unique_ptr<MainWindow> window;
    SyntaxController* controller = nullptr;
};

struct Sample {
    const char* fileName;
    // One block of lines, repeated with its number for %1; state crosses its line breaks.
    const char* block;
    // A line that opens what never closes: put before most of the text, it puts the second half,
    // where a worker starts guessing the base state, in another state.
    const char* opener;
};

// Long enough that the pass is shared with worker threads.
QString repeated(const Sample& sample, int lines)
{
    QStringList out;
    const QString block = QString::fromLatin1(sample.block);
    const int perBlock = static_cast<int>(block.count(QLatin1Char('\n'))) + 1;
    for (int n = 0; n * perBlock < lines; ++n)
        out << block.arg(n);
    return out.join(QStringLiteral("\r\n"))
        .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
        .replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
}

const Sample kSamples[] = {
    { "a.cpp",
        "/* block %1 opens a comment\n   that ends here */ int a%1 = %1;\n"
        "const char* r%1 = R\"x(raw %1\nstill raw \" )\" here\n)x\";\n"
        "#if 0\nint hidden%1 = \"not a string;\n#endif\n"
        "static int f%1(int v) { return v * 2; } // line comment",
        "#if 0" },
    { "a.sh",
        "cat <<EOF%1\nhere $HOME text %1 # not a comment\nEOF%1\n"
        "echo \"two\n lines %1\" # comment\n"
        "cat <<'END'\nliteral $x\nEND\nx=%1",
        "cat <<NEVER" },
};

} // namespace

TEST_F(BackgroundPass, GivesTheColoursOfALineByLineColouring)
{
    for (const Sample& sample : kSamples)
        for (const bool opened : { false, true }) {
            SCOPED_TRACE(
                QStringLiteral("%1, opened: %2").arg(QLatin1String(sample.fileName)).arg(opened).toStdString());
            QString text = repeated(sample, 60000);
            if (opened)
                text.insert(text.indexOf(QStringLiteral("\r\n"), text.size() / 6) + 2,
                    QString::fromLatin1(sample.opener) + QStringLiteral("\r\n"));
            load(QString::fromLatin1(sample.fileName), text);
            waitForPass();
            const QByteArray expected = expectedStyles();
            EXPECT_EQ(firstDifferentLine(shownStyles(), expected), 0);
            // The samples do colour their text; equal plain text would prove nothing.
            EXPECT_LT(expected.count('\0'), expected.size() / 2);
        }
}

TEST_F(BackgroundPass, ColouringALoadedTextStylesThePageAtOnceAndTheRestInTheBackground)
{
    // Choosing a colouring for a long text already in the editor: the control asks for the whole
    // text at once, which would hold the window for seconds on a big file.
    window->syntax().pickForFile(QStringLiteral("plain"));
    ASSERT_EQ(controller->lexer(), nullptr);
    window->editor().loadText(repeated(kSamples[0], 60000));
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("CC1")));
    ASSERT_NE(controller->lexer(), nullptr);
    const long length = sci()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    EXPECT_LT(sci()->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), length / 10);
    const long keyword = window->editor().utf8Text().indexOf("int a0");
    EXPECT_NE(sci()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(keyword)), 0);
    waitForPass();
    EXPECT_EQ(firstDifferentLine(shownStyles(), expectedStyles()), 0);
}

TEST_F(BackgroundPass, AnEditDuringThePassIsFollowed)
{
    // Each edit lands while the pass from the top is still on its way: an unclosed raw string far
    // below the pass turns the rest of the text into the string; a hidden block opened above it
    // ends at the next "#endif".
    const struct {
        const char* insert;
        int line;
    } edits[] = { { "const char* open = R\"zz(", 40000 }, { "#if 0\r\n", 20 }, { "x\r\n/* ", 30000 } };
    const Sample& sample = kSamples[0];
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.insert);
        load(QString::fromLatin1(sample.fileName), repeated(sample, 60000));
        QElapsedTimer t;
        t.start();
        while (controller->lexer()->exactLines() < 100 && t.elapsed() < 10000)
            QTest::qWait(1);
        ASSERT_FALSE(controller->lexer()->backgroundDone());
        window->editor().setCaret(edit.line, 1);
        window->editor().replaceSelection(QString::fromLatin1(edit.insert));
        sci()->repaint();
        waitForPass();
        EXPECT_EQ(firstDifferentLine(shownStyles(), expectedStyles()), 0);
    }
}

TEST_F(BackgroundPass, VeryLongLinesStayPlainAndKeepTheStateTheyStartIn)
{
    // A line at the limit is coloured; one past it is left plain, also while typing into it, and
    // the comment open before it goes on after it.
    const QString atLimit = QStringLiteral("int a = 1; // ") + QString(kLongLine - 14, QLatin1Char('c'));
    const QString pastLimit = QStringLiteral("int b = 2; // ") + QString(kLongLine, QLatin1Char('c'));
    load(QStringLiteral("long.cpp"),
        atLimit + QStringLiteral("\r\n/* open\r\n") + pastLimit + QStringLiteral("\r\nstill comment */ int c;"));
    waitForPass();
    QByteArray expected = expectedStyles();
    const QByteArray shown = shownStyles();
    EXPECT_EQ(firstDifferentLine(shownColours(), expected), 0);
    const auto lineStyles = [&](const QByteArray& styles, int line) {
        const long start = sci()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long end = sci()->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        return styles.mid(static_cast<int>(start), static_cast<int>(end - start));
    };
    EXPECT_NE(lineStyles(expected, 0).count('\0'), lineStyles(expected, 0).size());
    EXPECT_EQ(lineStyles(expected, 2).count('\0'), lineStyles(expected, 2).size());
    const QByteArray last = lineStyles(expected, 3);
    EXPECT_NE(last.at(0), '\0');
    EXPECT_EQ(last.at(0), last.at(10));

    // On screen the long line's gaps between words take the twin of plain text, so the control
    // can lay the line out from the widths it remembers for short pieces; it looks the same.
    const int twin = controller->lexer()->plainTwin();
    ASSERT_NE(twin, 0);
    const QByteArray longLine = lineStyles(shown, 2);
    EXPECT_EQ(longLine.left(14), QByteArray("000T0TTT0TTTTT").replace('0', '\0').replace('T', static_cast<char>(twin)));
    EXPECT_EQ(longLine.mid(14).count('\0'), longLine.size() - 14);
    for (unsigned query : {QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::SCI_STYLEGETBACK,
                           QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::SCI_STYLEGETBOLD,
                           QsciScintillaBase::SCI_STYLEGETITALIC, QsciScintillaBase::SCI_STYLEGETUNDERLINE,
                           QsciScintillaBase::SCI_STYLEGETVISIBLE})
        EXPECT_EQ(sci()->SendScintilla(query, static_cast<unsigned long>(twin)), sci()->SendScintilla(query, 0ul))
            << query;
    char twinFont[128] = {}, plainFont[128] = {};
    sci()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(twin), twinFont);
    sci()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0ul, plainFont);
    EXPECT_STREQ(twinFont, plainFont);

    window->editor().setCaret(3, pastLimit.size() + 1);
    window->editor().replaceSelection(QStringLiteral("x"));
    sci()->repaint();
    waitForPass();
    EXPECT_EQ(firstDifferentLine(shownColours(), expectedStyles()), 0);
}

TEST_F(BackgroundPass, AJumpStylesThePageItLandsOnAndLinesComingIntoViewAfterIt)
{
    // A jump to the end of a long text styles the page there; the lines above it wait until they
    // come into view (styling them all at once was most of the jump's time).
    QString text;
    for (int i = 0; i < 60000; ++i)
        text += QStringLiteral("fleet %1 ship ; rozkaz\r\n").arg(i);
    load(QStringLiteral("rozkazy.txt"), text);
    SyntaxLexer* lexer = controller->lexer();
    sci()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    sci()->repaint();
    const int lines = window->editor().lineCount();
    const int top = static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    ASSERT_GT(top, 50000);
    for (int line = top; line < lines - 1; ++line)
        EXPECT_NE(lexer->lineQuality(line), 0) << line;
    EXPECT_EQ(lexer->lineQuality(top - 300), 0);
    // A page up brings unstyled lines into view: they are coloured as they show.
    sci()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(top - 300));
    sci()->repaint();
    QTest::qWait(1);
    sci()->repaint();
    const auto commentStyle = [&](int line) {
        const long at = sci()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))
            + QStringLiteral("fleet %1 ship ").arg(line).size();
        return sci()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at));
    };
    EXPECT_NE(lexer->lineQuality(top - 300), 0);
    EXPECT_NE(commentStyle(lines - 2), 0);
    EXPECT_EQ(commentStyle(top - 300), commentStyle(lines - 2));
}
