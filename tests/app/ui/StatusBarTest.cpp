/*
 * Checks the status bar panels of a started main window: their texts follow the document's size,
 * modified state, caret and insert mode, and each panel's width fits its text without forcing the
 * window wider. Clicks on panels go through the controller's clickAt at a panel's centre and act
 * as toggles, as questions before saving or opening the statistics, or do nothing near an edge.
 * settle() runs pending events so that text and layout changes are in place before anything is
 * read. Further cases cover lock panels on a platform with no lock state and bracket highlighting,
 * which needs a highlighter, a caret outside comments and strings, and no selection.
 */
#include "app/MainWindow.h"
#include "app/StatusBarFeature.h"
#include "platform/ui/KeyboardLocks.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;

namespace {

class StatusBarTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow({QStringLiteral("kalmo")}, QSize(1400, 600));  // room for every panel at its full width
    }
    Editor& editor() { return window->editor(); }
    // Panels are numbered 0 to 6 from the left; the tests use 0 for line and column, 1 for
    // modified, 2 for counts, 3 for mode, 4 and 5 for locks and 6 for autosave.
    QString panel(int i) { return window->statusPanel(i)->text(); }
    void settle()
    {
        QCoreApplication::processEvents();
        // Two passes: work queued while the first pass runs, such as the layout after a panel
        // resize, is handled by the second.
        QCoreApplication::processEvents();
    }
    /// Clicks the middle of a panel, as the user would.
    void clickPanel(int i)
    {
        settle();  // the layout places resized panels on the next turn
        const QRect g = window->statusPanel(i)->geometry();
        // clickAt takes only an x coordinate, since the panels sit in one row.
        statusBar(*window)->clickAt(g.center().x());
    }
};

TEST_F(StatusBarTest, PanelTextsFollowTheDocument)
{
    EXPECT_EQ(panel(2), QStringLiteral("Ilość znaków: 0, wierszy: 0"));
    editor().setText(QStringLiteral("ab\r\nc"));
    settle();
    // "ab\r\nc" counts 5 characters, the CRLF as two, over 2 lines.
    EXPECT_EQ(panel(2), QStringLiteral("Ilość znaków: 5, wierszy: 2"));
    EXPECT_EQ(panel(1), QStringLiteral("Zmodyfikowany"));
    editor().setCaret(2, 2);
    settle();
    EXPECT_EQ(panel(0), QStringLiteral("Wiersz: 2  Znak : 2"));
    editor().setModified(false);
    settle();
    // When unmodified, the panel holds 15 spaces rather than nothing.
    EXPECT_EQ(panel(1), QString(15, QLatin1Char(' ')));
    EXPECT_EQ(panel(3), QStringLiteral("Wstawianie"));
    editor().setOverwriteMode(true);
    // No settle() here: the mode panel changes as soon as the mode does.
    EXPECT_EQ(panel(3), QStringLiteral("Zastępowanie"));
    // Every panel is as wide as its text plus 20 pixels.
    const QFontMetrics fm(window->font());
    settle();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(window->statusPanel(i)->width(), fm.horizontalAdvance(panel(i)) + 20) << i;
    // They never hold a small window wider.
    window->resize(500, 400);
    settle();
    // A 500-pixel width is kept although the panels together need more.
    EXPECT_EQ(window->width(), 500);
}

TEST_F(StatusBarTest, ReadOnlyPanelStillTogglesOverwriteForLater)
{
    editor().setReadOnly(true);
    // The panel is refreshed by hand after the read-only change before its text is read.
    refreshStatusBar(*window);
    EXPECT_EQ(panel(3), QStringLiteral("Tylko do odczytu"));
    clickPanel(3);
    EXPECT_TRUE(editor().overwriteMode());
    EXPECT_EQ(panel(3), QStringLiteral("Tylko do odczytu"));
    // The click also stores the new mode in Editor.InsertMode, even though the text cannot change
    // while read-only.
    EXPECT_TRUE(Settings::boolean(QStringLiteral("Editor.InsertMode")));
    editor().setReadOnly(false);
    refreshStatusBar(*window);
    EXPECT_EQ(panel(3), QStringLiteral("Zastępowanie"));
}

TEST_F(StatusBarTest, AutosavePanelTwice)
{
    Settings::setInteger(QStringLiteral("Options.AutoSaveTime"), 7);
    ASSERT_TRUE(window->autosaveTimer()->isActive());  // on by default
    clickPanel(6);
    EXPECT_FALSE(window->autosaveTimer()->isActive());
    EXPECT_FALSE(Settings::boolean(QStringLiteral("Options.AutoSave")));
    EXPECT_EQ(panel(6), QStringLiteral("Autozapis nieaktywny"));
    clickPanel(6);
    EXPECT_TRUE(window->autosaveTimer()->isActive());
    // The setting is in minutes and the timer in milliseconds: 7 minutes become 420000.
    EXPECT_EQ(window->autosaveTimer()->interval(), 7 * 60000);
    EXPECT_TRUE(Settings::boolean(QStringLiteral("Options.AutoSave")));
    EXPECT_EQ(panel(6), QStringLiteral("Autozapis aktywny"));
}

TEST_F(StatusBarTest, ClicksNearAnEdgeOrOnAGapDoNothing)
{
    const QRect g = window->statusPanel(6)->geometry();
    // One pixel inside either edge of the autosave panel is not treated as a click on it, so the
    // timer stays on.
    statusBar(*window)->clickAt(g.left() + 1);
    statusBar(*window)->clickAt(g.right() - 1);
    EXPECT_TRUE(window->autosaveTimer()->isActive());
    // Yet panelAt already names the panel two pixels in; -5 lies outside every panel and gives -1.
    EXPECT_EQ(statusBar(*window)->panelAt(g.left() + 2), 6);
    EXPECT_EQ(statusBar(*window)->panelAt(-5), -1);
}

TEST_F(StatusBarTest, ModifiedPanelAsksToSave)
{
    int saves = 0;
    // Replaces the save action with a counter, so no real file is written and the number of saves
    // can be checked.
    window->documents().save = [&saves] {
        ++saves;
        return SaveOutcome::Saved;
    };
    clickPanel(1);  // not modified: no question
    EXPECT_TRUE(dialogs().shown.isEmpty());
    editor().setText(QStringLiteral("x"));
    settle();
    // Answers for the two clicks below in order: No for the first, Yes for the second, which saves
    // once.
    dialogs().answers << Answer::No << Answer::Yes;
    clickPanel(1);
    clickPanel(1);
    ASSERT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(dialogs().shown[0].message.text, QStringLiteral("Plik został zmodyfikowany czy chcesz zapisać go teraz ???"));
    EXPECT_EQ(dialogs().shown[0].message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(dialogs().shown[0].message.icon, MessageIcon::Information);
    EXPECT_EQ(saves, 1);
}

TEST_F(StatusBarTest, StatisticsPanelAsksBeforeOpeningTheStatistics)
{
    ASSERT_NE(window->commands().action(QStringLiteral("Statystyki1")), nullptr);
    // Answering No means the statistics are never opened; only the question is checked.
    dialogs().answers << Answer::No;
    clickPanel(2);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].message.text, QString::fromUtf8("Chcesz zobaczyć statystyki pliku teraz ???"));
}

TEST_F(StatusBarTest, LockPanelsStayEmptyWithoutAnXDisplay)
{
    // The tests run on the offscreen platform: no lock state can be read.
    EXPECT_EQ(panel(4), QString());
    EXPECT_EQ(panel(5), QString());
    clickPanel(4);
    EXPECT_EQ(panel(4), QString());
    // A display name with no X server behind it, so no lock state can be read or set.
    KeyboardLocks locks(":987654");
    EXPECT_FALSE(locks.available());
    EXPECT_FALSE(locks.toggle(LockKey::CapsLock).has_value());
}

TEST_F(StatusBarTest, BracketsInCommentsAndStringsAreNotSymbols)
{
    Settings::setBoolean(QStringLiteral("Editor.Transient.Enabled"), true);
    ASSERT_TRUE(window->syntax().pickForFile);
    window->syntax().pickForFile(QStringLiteral("a.cpp"));
    // Offsets: "(" 1, string quote 2, "(" 3, "x" 4, ")" 5, ")" 7, comment "(" 13, "y" 14, ")" 15,
    // CRLF 16 and 17, "[" 19.
    editor().setText(QStringLiteral("f(\"(x)\"); // (y)\r\ng[0];"));
    StatusBarController& bar = *statusBar(*window);
    struct Case {
        int caret;
        bool highlighted;
    };
    // Carets 3 and 5 touch brackets inside the string, 13 and 14 the "(" inside the comment; 20
    // counts through "[" just before it.
    const Case cases[] = {{1, true}, {3, false}, {5, false}, {13, false}, {14, false}, {19, true}, {20, true}};
    for (const Case& c : cases) {
        editor().setCaretOffset(c.caret);
        bar.updateBracketHighlight();
        EXPECT_EQ(bar.highlightedBrackets().has_value(), c.highlighted) << "caret at " << c.caret;
    }
}

TEST_F(StatusBarTest, BracketHighlightNeedsAHighlighterAndNoSelection)
{
    Settings::setBoolean(QStringLiteral("Editor.Transient.Enabled"), true);
    editor().setText(QStringLiteral("f(a[1]);"));
    editor().setCaretOffset(1);
    StatusBarController& bar = *statusBar(*window);
    bar.updateBracketHighlight();
    EXPECT_FALSE(bar.highlightedBrackets()) << "no highlighter attached";

    QsciLexerCPP lexer;
    // Attaches a C++ highlighter by hand, since none was picked for a file.
    editor().widget()->setLexer(&lexer);
    editor().setCaretOffset(1);
    bar.updateBracketHighlight();
    ASSERT_TRUE(bar.highlightedBrackets());
    // In "f(a[1]);" the "(" at 1 matches the ")" at 6; the pair lists the bracket at the caret
    // first and its match second.
    EXPECT_EQ(*bar.highlightedBrackets(), std::make_pair(1, 6));
    editor().setCaretOffset(7);  // just after ")": the character before the caret counts
    bar.updateBracketHighlight();
    EXPECT_EQ(*bar.highlightedBrackets(), std::make_pair(6, 1));

    editor().setSelection(0, 2);
    bar.updateBracketHighlight();
    EXPECT_FALSE(bar.highlightedBrackets()) << "a selection suppresses the highlight";

    editor().clearSelection();
    Settings::setBoolean(QStringLiteral("Editor.Transient.Enabled"), false);
    editor().setCaretOffset(1);
    bar.updateBracketHighlight();
    EXPECT_FALSE(bar.highlightedBrackets());
    // The lexer is a local, so it is detached before it goes out of scope.
    editor().widget()->setLexer(nullptr);
}

}  // namespace
