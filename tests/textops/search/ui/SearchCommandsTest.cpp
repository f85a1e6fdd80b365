/*
 * Drives the search and replace commands on a full main window. Each test puts text in the editor,
 * queues steps in a ModalScript that answers the program's modal windows as they appear, filling
 * the find or replace dialog or pressing a button of the confirmation box, then runs named actions
 * and checks selection, caret, text, beeps and the messages recorded by dialogs(). TearDown fails
 * a test in which a modal window appeared with no step left for it.
 */
#include "app/MainWindow.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "textops/ui/ConfirmReplaceDialog.h"
#include "textops/ui/SearchCommands.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace kalmo;

namespace {

// The user in front of the program's own modal windows: each time one is shown, the next step
// of the script looks at it and closes it.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QDialog&)>;
    // A modal window runs its own event loop inside run(), so the script polls every 5 ms from a
    // timer that keeps firing in that loop instead of waiting for run() to return.
    ModalScript()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Steps are taken in order, one for each modal window that appears.
    QQueue<Step> steps;
    QStringList seen;       // object names of the windows shown
    QStringList questions;  // texts of the confirmation boxes
    // Counts windows that appeared with no step left; each is rejected so the test does not hang.
    int unexpected = 0;

private:
    void poll()
    {
        // A step must close or hide its window; one still visible at the next tick is recorded
        // again and takes another step.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        seen << dialog->objectName();
        // The question is read before the step runs, since the step usually closes the box.
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblConfirmation")))
            questions << label->text();
        if (steps.isEmpty()) {
            ++unexpected;
            dialog->reject();
            return;
        }
        steps.dequeue()(*dialog);
    }
    QTimer m_timer;
};

// Defaults leave every option unchecked and search forward.
struct FindInput {
    QString text;
    QString replacement;
    bool matchCase = false;
    bool wholeWords = false;
    bool regex = false;
    bool backwards = false;
};

// Every option is set on each fill, so values remembered from an earlier dialog do not carry into
// the test; the replace field is optional so the same step serves both dialogs, and the step ends
// by clicking btnOK.
ModalScript::Step fill(FindInput in)
{
    return [in](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbSearchText"))->setEditText(in.text);
        if (auto* r = d.findChild<QComboBox*>(QStringLiteral("cbReplaceText")))
            r->setEditText(in.replacement);
        d.findChild<QCheckBox*>(QStringLiteral("cbSearchCaseSensitive"))->setChecked(in.matchCase);
        d.findChild<QCheckBox*>(QStringLiteral("cbSearchWholeWords"))->setChecked(in.wholeWords);
        d.findChild<QCheckBox*>(QStringLiteral("cbRegularExpression"))->setChecked(in.regex);
        d.findChild<QRadioButton*>(in.backwards ? QStringLiteral("rgSearchDirection1") : QStringLiteral("rgSearchDirection0"))
            ->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
}

ModalScript::Step press(const char* button)
{
    return [button](QDialog& d) { d.findChild<QPushButton*>(QString::fromLatin1(button))->click(); };
}

ModalScript::Step cancelDialog()
{
    return [](QDialog& d) { d.reject(); };
}

class SearchCommandsTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The 900 by 600 size fixes where a matched line lands on screen, which the confirmation
        // box test relies on.
        startWindow({QStringLiteral("kalmo")}, QSize(900, 600));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        EXPECT_EQ(script.unexpected, 0) << "a window was shown that the test did not expect";
    }
    QString selected() { return editor().selectedText(); }

    ModalScript script;
};

TEST_F(SearchCommandsTest, FindNextAndPreviousBeforeAnySearchOpenTheFindDialog)
{
    editor().setText(QStringLiteral("abc"));
    // With no earlier search both commands open TTextSearchDialog; cancelling it runs no search,
    // so no message is recorded.
    script.steps << cancelDialog() << cancelDialog();
    run("Znajdnastpny1");
    run("Znajdpoprzedni1");
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("TTextSearchDialog"), QStringLiteral("TTextSearchDialog")}));
    EXPECT_TRUE(dialogs().shown.isEmpty()) << "a cancelled dialog searches nothing";
}

TEST_F(SearchCommandsTest, FirstSearchCoversTheScopeThenF3ContinuesFromTheCaret)
{
    editor().setText(QStringLiteral("kot Kot kot"));
    // The caret sits at the end, yet the search from the dialog starts at the scope's start and
    // finds the "kot" at 0; "Kot" at 4 matches as case is ignored.
    editor().setCaretOffset(11);
    script.steps << fill({.text = QStringLiteral("kot")});
    run("Znajd1");
    EXPECT_EQ(editor().selectionStart(), 0);
    EXPECT_EQ(selected(), QStringLiteral("kot"));
    run("Znajdnastpny1");
    EXPECT_EQ(editor().selectionStart(), 4);
    run("Znajdnastpny1");
    EXPECT_EQ(editor().selectionStart(), 8);
    run("Znajdpoprzedni1");
    EXPECT_EQ(editor().selectionStart(), 4);
    EXPECT_EQ(editor().caretOffset(), 4) << "a backward find leaves the caret at the match start";

    // Nothing further: sound, warning, and the selection collapses to its end.
    run("Znajdnastpny1");
    // The first run goes from the caret at 4 back to 8; this one finds nothing, so the selection 8
    // to 11 collapses to 11.
    run("Znajdnastpny1");
    EXPECT_EQ(dialogs().beeps, 1);
    ASSERT_EQ(dialogs().messageTexts(), QStringList{QStringLiteral("Nie można odnaleźć 'kot'")});
    EXPECT_EQ(dialogs().shown[0].message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_FALSE(editor().hasSelection());
    EXPECT_EQ(editor().caretOffset(), 11);
}

TEST_F(SearchCommandsTest, BackwardsFromTheDialogOnlyThenF3GoesForward)
{
    editor().setText(QStringLiteral("a1 a2 a3"));
    script.steps << fill({.text = QStringLiteral("a"), .backwards = true});
    run("Znajd1");
    EXPECT_EQ(editor().selectionStart(), 6);  // the whole scope, from its end
    run("Znajdpoprzedni1");
    EXPECT_EQ(editor().selectionStart(), 3);
    run("Znajdnastpny1");
    EXPECT_EQ(editor().selectionStart(), 6) << "F3 searches forward whatever the dialog chose";
    // Nothing follows the match at 6, so this run misses and the selection 6 to 7 collapses to 7.
    run("Znajdnastpny1");
    EXPECT_EQ(dialogs().beeps, 1);
    EXPECT_EQ(editor().caretOffset(), 7) << "a forward miss collapses the selection to its end";
}

TEST_F(SearchCommandsTest, DialogOpensWithTheScopeOfTheSelectionAndTheRememberedOptions)
{
    editor().setText(QStringLiteral("Ala ma kota"));
    QStringList states;
    auto inspect = [&states](QDialog& d) {
        auto checked = [&d](const char* name) {
            auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
            return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        };
        // The seven digits follow the order of these checks, 1 for a checked button.
        states << checked("rb_Zaznaczenie") + checked("rb_CalyTekst") + checked("RadioButton6") +
                      checked("cbRegularExpression") + checked("cbSearchCaseSensitive") +
                      checked("cbSearchWholeWords") + checked("rgSearchDirection1");
    };
    script.steps << [&](QDialog& d) {
        inspect(d);
        // rb_PolCur is clicked here, yet the later dialogs open with RadioButton6 checked again.
        d.findChild<QRadioButton*>(QStringLiteral("rb_PolCur"))->click();
        fill({.text = QStringLiteral("ma"), .matchCase = true, .wholeWords = true, .regex = true, .backwards = true})(d);
    };
    run("Znajd1");
    editor().setSelection(0, 3);
    script.steps << [&](QDialog& d) {
        inspect(d);
        d.reject();
    };
    run("Znajd1");
    editor().clearSelection();
    script.steps << [&](QDialog& d) {
        inspect(d);
        d.reject();
    };
    run("Znajd1");
    // scope sel/whole, full range, regex, case, words, backwards
    EXPECT_EQ(states, (QStringList{QStringLiteral("0110000"), QStringLiteral("1010111"), QStringLiteral("0110111")}));
}

TEST_F(SearchCommandsTest, HistoryKeepsTheTypedCaseAtTheTopAndTenEntries)
{
    editor().setText(QStringLiteral("x"));
    // Eleven searches t0 to t10, then T5, twelve runs in all; T5 replaces t5 regardless of case,
    // leaving eleven distinct entries, one more than the ten kept.
    for (int i = 0; i < 11; ++i)
        script.steps << fill({.text = QStringLiteral("t%1").arg(i)});
    script.steps << fill({.text = QStringLiteral("T5")});
    for (int i = 0; i < 12; ++i)
        run("Znajd1");
    QStringList history;
    script.steps << [&history](QDialog& d) {
        auto* box = d.findChild<QComboBox*>(QStringLiteral("cbSearchText"));
        for (int i = 0; i < box->count(); ++i)
            history << box->itemText(i);
        d.reject();
    };
    run("Znajd1");
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), QStringLiteral("T5"));
    EXPECT_EQ(history.count(QStringLiteral("t5")), 0);
    EXPECT_EQ(history.at(1), QStringLiteral("t10"));
}

TEST_F(SearchCommandsTest, EmptySearchTextIsAnError)
{
    editor().setText(QStringLiteral("x"));
    // fill({}) submits an empty search text, once in the dialog of Znajd1 and once in that of
    // Zmie1.
    script.steps << fill({}) << fill({});
    run("Znajd1");
    run("Zmie1");
    EXPECT_EQ(dialogs().messageTexts(), (QStringList{QStringLiteral("Nie podano tekstu do znalezienia !!!"),
                                                     QStringLiteral("Nie podano tekstu do zamiany !!!")}));
    EXPECT_EQ(dialogs().shown[0].message.title, QStringLiteral("BŁĄD !!!"));
}

TEST_F(SearchCommandsTest, ReplaceAnswers)
{
    const QString text = QStringLiteral("abc abc abc abc");
    const struct {
        const char* name;
        QList<const char*> answers;
        const char16_t* expected;
        int prompts;
    } cases[] = {
        {"yes to all at the second match", {"btnSkip", "btnReplaceAll"}, u"abc X X X", 2},
        {"cancel keeps earlier replacements", {"btnReplace", "btnCancel"}, u"X abc abc abc", 2},
        {"no, yes, no, yes", {"btnSkip", "btnReplace", "btnSkip", "btnReplace"}, u"abc X abc X", 4},
    };
    for (const auto& c : cases) {
        editor().setText(text);
        // Clearing the undo history keeps the single undo below from reaching back into setText,
        // so it can only revert the replace pass.
        editor().clearUndoHistory();
        // Questions are cleared per case, so the check after the loop sees the first question of
        // the last case.
        script.questions.clear();
        script.steps << fill({.text = QStringLiteral("abc"), .replacement = QStringLiteral("X")});
        for (const char* a : c.answers)
            script.steps << press(a);
        run("Zmie1");
        EXPECT_EQ(editor().text(), QString::fromUtf16(c.expected)) << c.name;
        EXPECT_EQ(script.questions.size(), c.prompts) << c.name;
        EXPECT_TRUE(dialogs().shown.isEmpty()) << c.name << ": a pass with matches reports nothing";
        EXPECT_EQ(searchController(*window)->confirmBox(), nullptr) << "the box goes with the pass";
        editor().undo();
        EXPECT_EQ(editor().text(), text) << c.name << ": one undo step per pass";
    }
    EXPECT_EQ(script.questions.first(), QStringLiteral("Zastąpić \"abc\" na \"X\" ?"));
}

TEST_F(SearchCommandsTest, IdenticalTextsAreSkippedSilentlyButCaseChangesAsk)
{
    editor().setText(QStringLiteral("abc ABC"));
    // The replacement equals the search text as typed, so no question is asked, not even for
    // "ABC", whose letters differ from it.
    script.steps << fill({.text = QStringLiteral("abc"), .replacement = QStringLiteral("abc")});
    run("Zmie1");
    EXPECT_TRUE(script.questions.isEmpty());
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(editor().text(), QStringLiteral("abc ABC"));

    // When the two typed texts differ only in case, each match is asked about, "ABC" included
    // although it already equals the replacement.
    script.steps << fill({.text = QStringLiteral("abc"), .replacement = QStringLiteral("ABC")}) << press("btnReplace")
                 << press("btnReplace");
    run("Zmie1");
    EXPECT_EQ(script.questions.size(), 2);
    EXPECT_EQ(editor().text(), QStringLiteral("ABC ABC"));
}

TEST_F(SearchCommandsTest, RegularExpressionReplaceShowsThePatternAsTyped)
{
    editor().setText(QStringLiteral("Jan Kowalski\r\nAnna Nowak"));
    // ^ and $ match at each line around the CR LF, so one btnReplaceAll answer swaps both names;
    // the question shows the pattern as typed, not the matched text.
    script.steps << fill({.text = QStringLiteral("^(\\w+) (\\w+)$"), .replacement = QStringLiteral("$2 $1"), .regex = true})
                 << press("btnReplaceAll");
    run("Zmie1");
    EXPECT_EQ(script.questions, QStringList{QStringLiteral("Zastąpić \"^(\\w+) (\\w+)$\" na \"$2 $1\" ?")});
    EXPECT_EQ(editor().text(), QStringLiteral("Kowalski Jan\r\nNowak Anna"));
}

TEST_F(SearchCommandsTest, MalformedPatternShowsItsErrorAndChangesNothing)
{
    editor().loadText(QStringLiteral("a(b"));
    script.steps << fill({.text = QStringLiteral("a(b"), .replacement = QStringLiteral("x"), .regex = true});
    run("Zmie1");
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].message.icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs().shown[0].message.text.contains(QStringLiteral("wyrażenie regularne")));
    EXPECT_EQ(editor().text(), QStringLiteral("a(b"));
    // isModified stays false, so the failed pass left no edit behind.
    EXPECT_FALSE(editor().isModified());
}

TEST_F(SearchCommandsTest, ReplaceInsideTheSelectionOnly)
{
    editor().setText(QStringLiteral("aaa|aaa|aaa"));
    // The selection covers the middle "aaa", offsets 4 to 7, and only those characters are
    // replaced.
    editor().setSelection(4, 3);
    script.steps << fill({.text = QStringLiteral("a"), .replacement = QStringLiteral("b")}) << press("btnReplaceAll");
    run("Zmie1");
    EXPECT_EQ(editor().text(), QStringLiteral("aaa|bbb|aaa"));
}

TEST_F(SearchCommandsTest, ReadOnlyDocumentIgnoresReplace)
{
    editor().setText(QStringLiteral("abc"));
    editor().setReadOnly(true);
    // No dialog appears at all, so the script records nothing and needs no step.
    run("Zmie1");
    EXPECT_TRUE(script.seen.isEmpty());
}

TEST_F(SearchCommandsTest, ConfirmationBoxSitsBelowOrAboveTheMatchedLine)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("wiersz %1").arg(i);
    // Two hundred lines before "CEL" force a scroll, leaving the match in the lower part of the
    // 600-pixel window.
    editor().setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nCEL"));
    QPoint boxAt;
    int lineTop = 0;
    script.steps << fill({.text = QStringLiteral("CEL"), .replacement = QStringLiteral("x")}) << [&](QDialog& d) {
        boxAt = d.pos();
        QsciScintilla* sci = editor().widget();
        // The line top comes from Scintilla in viewport pixels and is mapped to screen
        // coordinates, the same coordinates as the top-level dialog's pos().
        const long pos = editor().positionOfOffset(editor().selectionStart());
        lineTop = sci->viewport()
                      ->mapToGlobal(QPoint(0, static_cast<int>(sci->SendScintilla(
                                                  QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos))))
                      .y();
        d.reject();
    };
    run("Zmie1");
    // The match was scrolled into view at the bottom: the box goes above its line.
    EXPECT_EQ(boxAt.y(), lineTop - 98 - 4);
}

}  // namespace
