// The banner window in a real main window: typing and pasting through the filter, the drawing
// against the engine, one font read per choice, the spacing kept for the run, "Nowy", "Wstaw".

#include "tools/Figlet.h"
#include "tools/ui/BannerWindow.h"
#include "tools/ui/ToolsFixture.h"

#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Needs no members; ToolsFixture supplies the window, editor, run, whenShown and dialogs used
// below.
class BannerTool : public test::ToolsFixture
{
};

// Loads the named font from figlet::fontFolder(), so expected drawings come from the engine alone
// and not from the window.
figlet::Font font(const QString& name)
{
    return figlet::loadFont(figlet::fontFolder(), name).font;
}

} // namespace

TEST_F(BannerTool, TypedBannerIsInsertedAtTheCaretAsOneUndoStep)
{
    editor().loadText(QStringLiteral("<>"));
    // Column 2 puts the caret between "<" and ">", so the banner must land between them.
    editor().setCaret(1, 2);
    // -1 shows whether the callback ran. whenShown's callback runs while run() has the window
    // open, and it stores what it saw for the checks made afterwards.
    int reads = -1;
    QStringList drawn;
    whenShown<BannerWindow>([&](BannerWindow* w) {
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("ASCII napis (nie obsługuje polskich liter)"));
        EXPECT_EQ(w->fonts()->currentText().toLower(), QStringLiteral("standard"));
        w->input()->selectAll();
        QTest::keyClicks(w->input(), QStringLiteral("Hi "));
        // The non-ASCII letter is refused, so the text is "Hi ", then the Return's newline, then
        // "x".
        QKeyEvent polish(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ą"));
        QApplication::sendEvent(w->input(), &polish); // refused as it is typed
        QTest::keyClick(w->input(), Qt::Key_Return);
        QTest::keyClicks(w->input(), QStringLiteral("x"));
        EXPECT_EQ(w->input()->toPlainText(), QStringLiteral("Hi \nx"));
        reads = w->fontReads();
        drawn = w->drawing();
        w->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
    });
    ASSERT_TRUE(run("ASCIInapis1"));
    EXPECT_EQ(reads, 1); // read when chosen, not again for each of the keystrokes
    const QStringList expected = figlet::draw(font(QStringLiteral("standard")),
        { QStringLiteral("Hi "), QStringLiteral("x") }, BannerWindow::spacing(), BannerWindow::interline());
    EXPECT_EQ(drawn, expected);
    // insertionText turns the drawn lines into the text put at the caret, and one undo restoring
    // "<>" shows that the insertion is a single undo step.
    EXPECT_EQ(editor().text(), QStringLiteral("<") + figlet::insertionText(expected) + QStringLiteral(">"));
    EXPECT_TRUE(window->isEnabled());
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("<>"));
}

TEST_F(BannerTool, PastedTextLosesWhatNoFontCanDraw)
{
    // The letters outside ASCII, the tab, \x01 and € are dropped, and both CRLF and a lone CR
    // become \n, giving "ZaA\nB\nC".
    EXPECT_EQ(BannerInput::filtered(QString::fromUtf8("Zażółć\tA\r\nB\x01\u20ac\rC")), QStringLiteral("ZaA\nB\nC"));
    QStringList drawn;
    QString typed;
    whenShown<BannerWindow>([&](BannerWindow* w) {
        w->input()->clear();
        auto* mime = new QMimeData;
        // Pasting goes through the same filter: ł and the emoji are dropped and CRLF becomes \n,
        // leaving "b\n~".
        mime->setText(QString::fromUtf8("ł\U0001F600b\r\n~"));
        QApplication::clipboard()->setMimeData(mime);
        w->input()->paste();
        typed = w->input()->toPlainText();
        drawn = w->drawing();
        // reject closes without inserting, so the editor stays empty.
        w->reject();
    });
    ASSERT_TRUE(run("ASCIInapis1"));
    EXPECT_EQ(typed, QStringLiteral("b\n~"));
    EXPECT_EQ(drawn,
        figlet::draw(font(QStringLiteral("standard")), { QStringLiteral("b"), QStringLiteral("~") },
            BannerWindow::spacing(), BannerWindow::interline()));
    EXPECT_EQ(editor().text(), QString());
}

TEST_F(BannerTool, SpacingOutlivesTheWindowAndNowyAsksFirst)
{
    int linesPerInputLine = 0;
    whenShown<BannerWindow>([&](BannerWindow* w) {
        // The interline is held in BannerWindow's static state, so the second opening below still
        // reads 3.
        w->setInterline(3);
        w->setSpacing(2);
        w->input()->setPlainText(QStringLiteral("a"));
        linesPerInputLine = int(w->drawing().size());
        w->reject();
    });
    ASSERT_TRUE(run("ASCIInapis1"));
    // One input line draws as the font height plus the interline blank lines, here height + 3.
    EXPECT_EQ(linesPerInputLine, font(QStringLiteral("standard")).height + 3);

    bool keptAfterNo = false, emptiedAfterYes = false;
    whenShown<BannerWindow>([&](BannerWindow* w) {
        EXPECT_EQ(BannerWindow::interline(), 3);
        EXPECT_TRUE(w->findChild<QMenu*>(QStringLiteral("pm_Odstep"))->actions().at(2)->isChecked());
        // Each newBanner asks first, so an answer is queued before each call: No keeps the input
        // and drawing, and Yes clears both.
        dialogs().answers.enqueue(Answer::No);
        w->newBanner();
        keptAfterNo = !w->input()->toPlainText().isEmpty() && !w->drawing().isEmpty();
        dialogs().answers.enqueue(Answer::Yes);
        w->newBanner();
        emptiedAfterYes = w->input()->toPlainText().isEmpty() && w->drawing().isEmpty();
        w->reject();
    });
    ASSERT_TRUE(run("ASCIInapis1"));
    EXPECT_TRUE(keptAfterNo);
    EXPECT_TRUE(emptiedAfterYes);
    // Exactly two dialogs are shown, one for each newBanner call.
    ASSERT_EQ(dialogs().messageTexts().size(), 2);
    EXPECT_EQ(dialogs().shown.first().message.text,
        QString::fromUtf8("Czy jesteś pewien że chcesz stworzyć nowy ASCII Napis teraz ???"));
    EXPECT_EQ(dialogs().shown.first().message.icon, MessageIcon::Question);
}

TEST_F(BannerTool, ReadOnlyDocumentOpensNothing)
{
    editor().setReadOnly(true);
    // run still reports success even though no window opens.
    ASSERT_TRUE(run("ASCIInapis1"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<BannerWindow*>(w), nullptr);
}

// The three font errors in a folder of our own: a font gone since the list was made, a font in a
// bad format (the drawing stays as it was), and a folder without fonts.
TEST_F(BannerTool, FontErrorsLeaveTheWindowUsable)
{
    // A private folder holds three fonts: standard, a copy that is deleted later, and one with a
    // header followed by a single line.
    const QString folder = test::makeTempDir(QStringLiteral("fonts"));
    ASSERT_TRUE(
        QFile::copy(figlet::fontFolder() + QStringLiteral("/standard.flf"), folder + QStringLiteral("/standard.flf")));
    ASSERT_TRUE(
        QFile::copy(figlet::fontFolder() + QStringLiteral("/standard.flf"), folder + QStringLiteral("/znika.flf")));
    {
        QFile bad(folder + QStringLiteral("/zepsuta.flf"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("flf2a$ 6 5 16\r\nx\r\n");
    }
    // Built directly on that folder, not through the menu.
    BannerWindow w(*window, folder);
    w.show();
    EXPECT_EQ(w.fonts()->count(), 3);
    EXPECT_EQ(w.fonts()->currentText(), QStringLiteral("standard"));
    const QStringList before = w.drawing();
    ASSERT_FALSE(before.isEmpty());

    w.fonts()->setCurrentText(QStringLiteral("zepsuta"));
    EXPECT_EQ(
        dialogs().messageTexts(), QStringList { QString::fromUtf8("Czcionka 'zepsuta' ma nieprawidłowy format !!!") });
    EXPECT_EQ(dialogs().shown.last().message.title, QString::fromUtf8("BŁĄD !!!"));
    EXPECT_EQ(w.drawing(), before);
    w.input()->setPlainText(QStringLiteral("x"));
    // After the badly formatted font is chosen, new input leaves the earlier drawing in place.
    EXPECT_EQ(w.drawing(), before); // no font to draw with: nothing changes

    dialogs().reset();
    // Deleting the file after the list was built turns choosing it into the deleted-font error,
    // and the list is rebuilt from the folder.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/znika.flf")));
    w.fonts()->setCurrentText(QStringLiteral("znika"));
    EXPECT_EQ(dialogs().messageTexts(), QStringList { QString::fromUtf8("Czcionka 'znika' została usunięta !!!") });
    EXPECT_EQ(w.fonts()->count(), 2); // the list is made again and the default chosen
    EXPECT_EQ(w.fonts()->currentText(), QStringLiteral("standard"));
    // The input "x" is one line, so the drawing is the standard font height plus the current
    // interline.
    EXPECT_EQ(w.drawing().size(),
        figlet::loadFont(folder, QStringLiteral("standard")).font.height + BannerWindow::interline());

    dialogs().reset();
    w.showFontInfo();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().message.title, QStringLiteral("INFORMACJA O CZCIONCE !!!"));
    EXPECT_FALSE(dialogs().shown.first().message.text.isEmpty());
    w.reject();

    // With no fonts in the folder, the combo shows a placeholder, the drawing is empty, and the
    // info text begins with the no-fonts message.
    BannerWindow empty(*window, test::makeTempDir(QStringLiteral("nofonts")));
    empty.show();
    EXPECT_EQ(empty.fonts()->currentText(), QStringLiteral("(brak)"));
    EXPECT_TRUE(empty.drawing().isEmpty());
    EXPECT_TRUE(empty.fontInfo().startsWith(QStringLiteral("Brak czcionek !!!")));
    empty.reject();
}
