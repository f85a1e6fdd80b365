// Fold points come from the colouring of the document's type; folding hides lines without
// touching the text, the saved bytes, search, line numbers or the text operations.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/MainWindowFixture.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"
#include "textops/ui/ConfirmReplaceDialog.h"
#include "textops/ui/SearchCommands.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

class Folding : public test::MainWindowFixture
{
protected:
    QsciScintilla* sci() { return editor().widget(); }

    long send(unsigned msg, unsigned long w = 0, long l = 0) { return sci()->SendScintilla(msg, w, l); }

    void start()
    {
        startWindow({ QStringLiteral("kalmo") }, QSize(900, 600));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void load(const QString& fileName, const QString& text)
    {
        window->syntax().pickForFile(fileName);
        editor().loadText(text);
        settle();
    }

    void settle()
    {
        SyntaxController* controller = SyntaxController::of(window.get());
        QElapsedTimer t;
        t.start();
        while (controller->lexer() && !controller->lexer()->backgroundDone() && t.elapsed() < 20000)
            QTest::qWait(5);
        sci()->repaint();
        QCoreApplication::processEvents();
    }

    // Each block as "first line-last line it folds away" (lines from 1).
    QString blocks()
    {
        QStringList out;
        const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
        for (long l = 0; l < lines; ++l)
            if (send(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(l))
                & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
                out << QStringLiteral("%1-%2").arg(l + 1).arg(
                    send(QsciScintillaBase::SCI_GETLASTCHILD, static_cast<unsigned long>(l), -1) + 1);
        return out.join(QLatin1Char(' '));
    }

    bool shown(int line) { return send(QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line - 1)); }

    int foldMarginWidth() { return static_cast<int>(send(QsciScintillaBase::SCI_GETMARGINWIDTHN, 2)); }
};

const QString kCpp = QStringLiteral("#include <x>\r\n"
                                    "int main()\r\n"
                                    "{\r\n"
                                    "    if (a) {\r\n"
                                    "        b();\r\n"
                                    "    } else {\r\n"
                                    "        c();\r\n"
                                    "    }\r\n"
                                    "    /* two\r\n"
                                    "       lines */\r\n"
                                    "}\r\n"
                                    "int last;");

TEST_F(Folding, FoldPointsFollowTheTypesColouring)
{
    start();
    const struct {
        const char* name;
        const char* fileName;
        QString text;
        const char* blocks;
    } cases[] = {
        // A closing brace belongs to its block; "} else {" closes one and opens the next.
        { "C++", "a.cpp", kCpp, "3-11 4-5 6-8 9-10" },
        // By indentation: blank lines inside a block are in it.
        { "Python", "a.py",
            QStringLiteral("def f(x):\r\n"
                           "    if x:\r\n"
                           "        return 1\r\n"
                           "\r\n"
                           "    return 2\r\n"
                           "\r\n"
                           "class A:\r\n"
                           "    pass"),
            "1-6 2-4 7-8" },
        { "HTML", "a.html",
            QStringLiteral("<html>\r\n"
                           "<body>\r\n"
                           "<div>\r\n"
                           "<ul>\r\n"
                           "<li>a</li>\r\n"
                           "</ul>\r\n"
                           "<!-- note\r\n"
                           "-->\r\n"
                           "</div>\r\n"
                           "</body>\r\n"
                           "</html>"),
            "3-9 4-6 7-8" },
        // A file type without colouring has no fold points.
        { "plain text", "a.log", kCpp, "" },
    };
    for (const auto& c : cases) {
        load(QString::fromLatin1(c.fileName), c.text);
        EXPECT_EQ(blocks(), QString::fromLatin1(c.blocks)) << c.name;
        // The fold margin is there only while there is something to fold.
        EXPECT_EQ(foldMarginWidth() > 0, *c.blocks != 0) << c.name;
    }
}

TEST_F(Folding, JsonColouredAsJavaScriptFoldsItsObjectsAndArrays)
{
    start();
    load(QStringLiteral("a.json"),
        QStringLiteral("{\r\n"
                       "  \"a\": [\r\n"
                       "    1,\r\n"
                       "    2\r\n"
                       "  ],\r\n"
                       "  \"b\": {}\r\n"
                       "}"));
    EXPECT_EQ(blocks(), QString());
    ASSERT_TRUE(run("JavaScript1"));
    settle();
    EXPECT_EQ(blocks(), QStringLiteral("1-7 2-5"));
    // Back to no colouring: no fold points, nothing stays hidden.
    send(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
    ASSERT_FALSE(shown(2));
    ASSERT_TRUE(run("Brakkolorowania1"));
    settle();
    EXPECT_EQ(blocks(), QString());
    EXPECT_TRUE(shown(2));
}

TEST_F(Folding, LevelsFollowEditsAboveAndInsideBlocks)
{
    start();
    load(QStringLiteral("a.cpp"), kCpp);
    // A brace typed above the blocks changes the depth of every line below it, not the states.
    editor().setCaret(2, 11);
    editor().replaceSelection(QStringLiteral(" {"));
    settle();
    EXPECT_EQ(blocks(), QStringLiteral("2-12 3-11 4-5 6-8 9-10"));
    editor().undo();
    settle();
    EXPECT_EQ(blocks(), QStringLiteral("3-11 4-5 6-8 9-10"));
    // Lines added inside a block belong to it.
    editor().setCaret(5, 13);
    editor().replaceSelection(QStringLiteral("\r\n        d();\r\n        e();"));
    settle();
    EXPECT_EQ(blocks(), QStringLiteral("3-13 4-7 8-10 11-12"));
}

TEST_F(Folding, ABigProgramFoldsFarBelowThePageAndFollowsADepthChangeAtTheTop)
{
    start();
    // Long enough for the worker threads to take part in the pass.
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << QStringLiteral("int f%1()").arg(i) << QStringLiteral("{") << QStringLiteral("    return %1;").arg(i)
              << QStringLiteral("}");
    load(QStringLiteral("a.cpp"), lines.join(QStringLiteral("\r\n")));
    const auto levelOf
        = [this](int line) { return send(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line - 1)); };
    ASSERT_TRUE(run("Zwiwszystko1"));
    for (const int block : { 2, 20002, 39998 }) {
        EXPECT_TRUE(levelOf(block) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG) << block;
        EXPECT_EQ(send(QsciScintillaBase::SCI_GETLASTCHILD, static_cast<unsigned long>(block - 1), -1) + 1, block + 2)
            << block;
        EXPECT_FALSE(shown(block + 1)) << block;
        EXPECT_TRUE(shown(block + 3)) << block;
    }
    ASSERT_TRUE(run("Rozwiwszystko1"));

    // One brace at the top puts every block below one level deeper.
    editor().setCaret(1, 1);
    editor().replaceSelection(QStringLiteral("namespace n {\r\n"));
    settle();
    ASSERT_TRUE(run("Zwiwszystko1"));
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETLASTCHILD, 0, -1) + 1, 40001);
    EXPECT_EQ(levelOf(39999) & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK, QsciScintillaBase::SC_FOLDLEVELBASE + 1);
    EXPECT_EQ(levelOf(40000) & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK, QsciScintillaBase::SC_FOLDLEVELBASE + 2);
    EXPECT_FALSE(shown(40000));
}

TEST_F(Folding, CommandsFoldAndUnfoldWithoutChangingTextOrLineNumbers)
{
    start();
    load(QStringLiteral("a.cpp"), kCpp);
    const QString before = editor().text();
    editor().setCaret(5, 3);
    ASSERT_TRUE(run("Zwirozwiblok1"));
    EXPECT_FALSE(shown(5));
    EXPECT_TRUE(shown(6));
    // The caret leaves the hidden line for the line that opens the block.
    EXPECT_EQ(editor().caretLine(), 4);
    ASSERT_TRUE(run("Zwirozwiblok1"));
    EXPECT_TRUE(shown(5));

    ASSERT_TRUE(run("Zwiwszystko1"));
    for (int line = 4; line <= 11; ++line)
        EXPECT_FALSE(shown(line)) << line;
    EXPECT_TRUE(shown(3));
    EXPECT_TRUE(shown(12));
    EXPECT_EQ(editor().text(), before);
    EXPECT_EQ(editor().lineCount(), 12);
    EXPECT_EQ(editor().line(12), QStringLiteral("int last;"));

    // Line numbers in the margin go on with the document's numbers after the folded lines.
    run("Numerwiersza1");
    sci()->repaint();
    QCoreApplication::processEvents();
    QByteArray number(16, '\0');
    send(QsciScintillaBase::SCI_MARGINGETTEXT, 11, reinterpret_cast<long>(number.data()));
    EXPECT_EQ(QString::fromLatin1(number.constData()).trimmed(), QStringLiteral("12"));

    ASSERT_TRUE(run("Rozwiwszystko1"));
    for (int line = 1; line <= 12; ++line)
        EXPECT_TRUE(shown(line)) << line;
}

TEST_F(Folding, SavingAFoldedDocumentWritesItsBytes)
{
    start();
    const QString path = test::makeTempDir(QStringLiteral("fold")) + QStringLiteral("/a.cpp");
    // LF breaks, a line with Polish letters in Windows-1250, no final line break.
    const QByteArray bytes = QByteArray("int main()\n{\n    int \xB9\xE6 = 1;\n    {\n        f();\n    }\n}");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    window->documents().open(path, false);
    settle();
    ASSERT_EQ(blocks(), QStringLiteral("2-7 4-6"));
    ASSERT_TRUE(run("Zwiwszystko1"));
    ASSERT_FALSE(shown(3));
    editor().setModified(true);
    ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

TEST_F(Folding, SearchFindsTextInsideAFoldAndUnfoldsIt)
{
    start();
    load(QStringLiteral("a.cpp"), kCpp);
    ASSERT_TRUE(run("Zwiwszystko1"));
    ASSERT_FALSE(shown(7));
    editor().setCaret(1, 1);
    searchController(*window)->settings().searchText = QStringLiteral("c();");
    ASSERT_TRUE(run("Znajdnastpny1"));
    EXPECT_EQ(editor().selectedText(), QStringLiteral("c();"));
    EXPECT_EQ(editor().caretLine(), 7);
    EXPECT_TRUE(shown(7));
    EXPECT_TRUE(dialogs().shown.isEmpty());
    // Only the blocks holding the match open.
    EXPECT_FALSE(shown(5));
}

TEST_F(Folding, AConversionOfASelectionAroundAFoldChangesTheHiddenLines)
{
    start();
    load(QStringLiteral("a.cpp"), kCpp);
    editor().setCaret(4, 5);
    ASSERT_TRUE(run("Zwirozwiblok1"));
    ASSERT_FALSE(shown(5));
    // From "if" on line 4 to the end of line 8, the folded line 5 between.
    const int from = editor().text().indexOf(QStringLiteral("if (a)"));
    const int to = editor().text().indexOf(QStringLiteral("    /* two"));
    editor().setSelection(from, to - from);
    ASSERT_TRUE(run("DuzeLitery"));
    EXPECT_EQ(editor().line(5), QStringLiteral("        B();"));
    EXPECT_EQ(editor().line(7), QStringLiteral("        C();"));
    EXPECT_EQ(editor().line(9), QStringLiteral("    /* two"));
    editor().undo();
    EXPECT_EQ(editor().line(5), QStringLiteral("        b();"));
}

} // namespace
