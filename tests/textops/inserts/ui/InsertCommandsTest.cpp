/*
 * Drives the insert commands through the main window. Each test loads text into the editor, runs a
 * command by its item name, and checks the editor's text and caret. Scripted dialogs answer from
 * queues, one answer per opening, where an empty answer stands for cancel. The hyperlink dialog is
 * a real modal dialog, filled in by a timer callback.
 */
#include "app/MainWindow.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "textops/DateFormat.h"
#include "textops/ui/SymbolWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;

namespace {

class InsertCommandsTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow();
    }
    /// Fills the hyperlink dialog when it shows, then presses OK (or Cancel when `ok` is false).
    void answerHyperlink(const QString& type, const QString& address, bool ok = true)
    {
        // A zero-delay timer fires only when an event loop runs again, so the callback runs while
        // the modal dialog is waiting, and the dialog is then the active modal widget. A failed
        // ASSERT here leaves only the lambda.
        QTimer::singleShot(0, [=] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->findChild<QComboBox*>(QStringLiteral("cb_TypHiperlacza"))->setCurrentText(type);
            auto* okButton = d->findChild<QPushButton*>(QStringLiteral("sb_OK"));
            // With a type chosen but no address yet, OK must still be disabled.
            EXPECT_FALSE(okButton->isEnabled()) << "OK waits for an address";
            d->findChild<QLineEdit*>(QStringLiteral("cd_Adres"))->setText(address);
            if (ok)
                okButton->click();
            else
                d->reject();
        });
    }
};

TEST_F(InsertCommandsTest, SeparatorLinesFollowTheLineLength)
{
    const struct {
        int width;
        const char* item;
        const char16_t* expected;
    } cases[] = {
        {10, "N10", u"«§»«§»«§»«§»"},
        {10, "N35", u":-) :-) :-) "},
        {0, "N10", u"«§»"},
    };
    for (const auto& c : cases) {
        editor().loadText(QString());
        // The line length sets how far the pattern repeats, and with 0 a single copy goes in.
        window->setLineLength(c.width);
        ASSERT_TRUE(run(QString::fromLatin1(c.item)));
        EXPECT_EQ(editor().text(), QString::fromUtf16(c.expected)) << c.item << " / " << c.width;
    }
    // A typed pattern; a cancelled answer still removes the selection.
    editor().loadText(QStringLiteral("xyz"));
    window->setLineLength(5);
    // These are two answers for the two runs below: ab first, then a cancel.
    dialogs().inputs << QStringLiteral("ab") << std::nullopt;
    editor().setCaretOffset(3);
    run(QStringLiteral("Okreloneliterki1"));
    // Width 5 takes three copies of ab, inserted at the caret after xyz.
    EXPECT_EQ(editor().text(), QStringLiteral("xyzababab"));
    EXPECT_EQ(dialogs().shown[0].input.title, QStringLiteral("Podaj znak"));
    EXPECT_EQ(dialogs().shown[0].input.label, QStringLiteral("Podaj sekwencję znaków do wstawiania"));
    editor().setSelection(0, 3);
    run(QStringLiteral("Okreloneliterki1"));
    // The cancelled run still deletes the selected xyz, so only the earlier insert remains.
    EXPECT_EQ(editor().text(), QStringLiteral("ababab"));
}

TEST_F(InsertCommandsTest, DateAndTimeReplaceTheSelection)
{
    editor().loadText(QStringLiteral("[abc]"));
    editor().setSelection(1, 3);
    const QString before = dateAndTime(QDateTime::currentDateTime());
    ASSERT_TRUE(run(QStringLiteral("Dataigodzina2")));
    const QString inserted = editor().text().mid(1, editor().text().size() - 2);
    // The minute may turn between computing the expected text and running the command, so either
    // value is accepted.
    EXPECT_TRUE(inserted == before || inserted == dateAndTime(QDateTime::currentDateTime())) << inserted.toStdString();
    EXPECT_EQ(editor().caretOffset(), 1 + inserted.size());

    // The items show and insert the values of the menu's last opening.
    window->commands().refresh(QStringLiteral("&Wstaw"));
    QAction* g2 = window->commands().action(QStringLiteral("G2"));
    ASSERT_TRUE(g2);
    const QString shown = g2->text();
    EXPECT_EQ(g2->toolTip(), shown);
    editor().loadText(QString());
    run(QStringLiteral("G2"));
    EXPECT_EQ(editor().text(), shown);

    editor().setReadOnly(true);
    run(QStringLiteral("D3"));
    EXPECT_EQ(editor().text(), shown) << "nothing goes into a read-only document";
}

TEST_F(InsertCommandsTest, HyperlinkDialog)
{
    const struct {
        const char* type;
        const char* address;
        const char* expected;
    } cases[] = {
        {"mailto:", "abc", "mailto:abc"},
        {"http://", "a/b", "http://a/b/"},
    };
    for (const auto& c : cases) {
        editor().loadText(QString());
        answerHyperlink(QString::fromLatin1(c.type), QString::fromLatin1(c.address));
        run(QStringLiteral("Hipercze2"));
        EXPECT_EQ(editor().text(), QString::fromLatin1(c.expected));
    }
    editor().loadText(QString());
    // Cancelling the dialog inserts nothing.
    answerHyperlink(QStringLiteral("http://"), QStringLiteral("x"), false);
    run(QStringLiteral("Hipercze2"));
    EXPECT_EQ(editor().text(), QString());
}

TEST_F(InsertCommandsTest, FileContentsOfTwoLines)
{
    const QString path = test::makeTempDir() + QStringLiteral("/dwa.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\r\nb");
    f.close();
    editor().loadText(QStringLiteral("<>"));
    editor().setCaretOffset(1);
    FileDialogResult chosen;
    chosen.accepted = true;
    chosen.files << path;
    // The first opening returns the file. The second gets a default result, which counts as
    // cancelled.
    dialogs().files << chosen << FileDialogResult{};
    run(QStringLiteral("ekstzpliku1"));
    // The file's lines go in at the caret between < and >, and the last line gets a CR LF.
    EXPECT_EQ(editor().text(), QStringLiteral("<a\r\nb\r\n>"));
    run(QStringLiteral("ekstzpliku1"));  // cancelled
    EXPECT_EQ(editor().text(), QStringLiteral("<a\r\nb\r\n>"));
}

TEST_F(InsertCommandsTest, HtmlColourAndAuxiliaryTextAndFileData)
{
    editor().loadText(QString());
    // The second run gets no colour, so only one code is inserted.
    dialogs().colours << QColor(255, 128, 0) << std::nullopt;
    run(QStringLiteral("KolorHTML1"));
    run(QStringLiteral("KolorHTML1"));
    EXPECT_EQ(editor().text(), QStringLiteral("#FF8000"));

    window->setHelpText(QStringLiteral(" -- Ala"));
    run(QStringLiteral("Wklejtekstpomocniczy1"));
    EXPECT_EQ(editor().text(), QStringLiteral("#FF8000 -- Ala"));

    const QString dir = test::makeTempDir();
    const QString path = dir + QStringLiteral("/list.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The window's file name feeds the four items below, and here the short path equals the full
    // path.
    window->setFileName(path);
    const struct {
        const char* item;
        QString expected;
    } cases[] = {
        {"Nazwapliku1", QStringLiteral("list.txt")},
        {"Lokalizacja1", dir + QLatin1Char('/')},
        {"Penanazwapliku1", path},
        {"KrtkaDOSowanazwapliku1", path},
    };
    for (const auto& c : cases) {
        editor().loadText(QString());
        ASSERT_TRUE(run(QString::fromLatin1(c.item))) << c.item;
        EXPECT_EQ(editor().text(), c.expected) << c.item;
    }
}

TEST_F(InsertCommandsTest, SymbolsAndTheSymbolWindow)
{
    editor().loadText(QString());
    // These two items insert their symbols directly, without the symbol window.
    run(QStringLiteral("N44"));
    run(QStringLiteral("N53"));
    EXPECT_EQ(editor().text(), QStringLiteral("€•"));

    run(QStringLiteral("Inne1"));
    auto* symbols = window->findChild<SymbolWindow*>(QStringLiteral("TSymbole"));
    ASSERT_TRUE(symbols);
    EXPECT_TRUE(symbols->isVisible());
    auto* insert = symbols->findChild<QPushButton*>(QStringLiteral("sb_Wstaw"));
    // Insert stays disabled until a cell with something to insert is chosen, and code 0 does not
    // count.
    EXPECT_FALSE(insert->isEnabled());
    symbols->choose(0, 0);  // code 0: nothing to insert
    EXPECT_FALSE(insert->isEnabled());
    // Cell (5, 6) is code 65, as in the symbol grid.
    symbols->choose(5, 6);
    EXPECT_EQ(symbols->chosen(), QStringLiteral("A"));
    insert->click();
    insert->click();
    EXPECT_EQ(editor().text(), QStringLiteral("€•AA"));
    EXPECT_TRUE(symbols->isVisible()) << "the window stays open after inserting";
    symbols->findChild<QPushButton*>(QStringLiteral("sb_Kopiuj"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A"));
    run(QStringLiteral("Inne1"));
    EXPECT_TRUE(symbols->chosen().isEmpty()) << "showing again empties the field";
}

}  // namespace
