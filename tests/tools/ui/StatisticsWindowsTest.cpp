// Statistics and properties in a real main window: the figures of the document, the windows
// calling each other with the main window disabled while one is open, the status bar's panel 2,
// and the "Właściwości" insert counting the text before the block.

#include "app/StatusBarFeature.h"
#include "tools/ui/StatisticsWindows.h"
#include "tools/ui/ToolsFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Converts a UTF-8 literal so that the Polish labels and expected figures compare with their
// diacritics intact.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class StatisticsTools : public test::ToolsFixture
{
protected:
    // Writes the bytes to notatka.txt in a fresh temporary folder and opens that file in the main
    // window, so the statistics have a saved document with a name. Returns the path that was
    // written.
    QString saveFile(const QByteArray& bytes)
    {
        const QString path = test::makeTempDir(QStringLiteral("stats")) + QStringLiteral("/notatka.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        window->documents().open(path, false);
        return path;
    }
    // Goes through the top-level widgets and returns the first visible one of type W, or nullptr
    // when none is shown. A window that hid itself to hand over to the other one is therefore not
    // found.
    template <typename W> W* shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(StatisticsTools, StatisticsThenPropertiesThenStatisticsAgain)
{
    // Worked figures: "Ala ma 2 koty." has 14 characters and the last line is one space, which
    // makes 15 characters without the line breaks. Removing the 4 spaces leaves 11: 9 letters, 1
    // digit and the full stop. There are 3 lines, the empty middle one among them.
    saveFile("Ala ma 2 koty.\r\n\r\n ");
    ASSERT_TRUE(run("Statystyki1"));
    auto* stats = shown<StatisticsWindow>();
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(window->windowTitle().contains(s("trwa")), false); // the caption is back
    const std::pair<const char*, const char*> expected[]
        = { { "Nazwa pliku:", "notatka.txt" }, { "Liczba wszystkich znaków:", "15" },
              { "Liczba znaków (bez spacji):", "11" }, { "Litery:", "9" }, { "Cyfry:", "1" }, { "Pozostałe:", "1" },
              { "Liczba wierszy:", "3" }, { "Najdłuższy wiersz:", "nr 1   -   14 znaki(ów)" },
              { "Najkrótszy wiersz:", "nr 3   -   1 znaki(ów)" }, { "Ilość pustych linii:", "1" } };
    for (const auto& [label, value] : expected)
        EXPECT_EQ(stats->value(s(label)), s(value)) << label;
    // The bars are rounded percentages of all 15 characters: 9/15 is 60, and 1/15 ≈ 6.7 is shown
    // as 7.
    EXPECT_EQ(stats->bar(s("Litery:")), 60);
    EXPECT_EQ(stats->bar(s("Cyfry:")), 7);
    // Enabled here because the document has a file name; an unsaved one leaves it disabled, as the
    // next test shows.
    ASSERT_TRUE(stats->propertiesButton()->isEnabled());

    // Properties takes the place of the statistics window: statistics hides, and the main window
    // stays disabled in between.
    stats->propertiesButton()->click();
    EXPECT_FALSE(stats->isVisible());
    auto* props = shown<PropertiesWindow>();
    ASSERT_NE(props, nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(props->windowTitle(), s("Właściwości"));
    EXPECT_EQ(props->value(s("Nazwa pliku:")), s("notatka.txt"));
    // Checked against the editor's own length rather than a fixed figure; the statistics reported
    // 15 without the line breaks.
    EXPECT_EQ(props->value(s("Znaków:")), QString::number(editor().length()));
    EXPECT_EQ(props->value(s("Wierszy:")), s("3"));
    EXPECT_TRUE(props->value(s("Rozmiar:")).contains(s("KB (")));
    EXPECT_GE(props->width(), 405);

    props->statisticsButton()->click();
    EXPECT_FALSE(props->isVisible());
    // Going back shows the same StatisticsWindow object again, not a new one.
    ASSERT_EQ(shown<StatisticsWindow>(), stats);
    EXPECT_FALSE(window->isEnabled());
    stats->reject(); // Esc
    // Closing the last of the pair enables the main window again.
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(StatisticsTools, UnsavedDocumentHasNoPropertiesAndEmptyLinesCountZero)
{
    // Only line breaks, so every count is zero; the longest line is reported as "nr 0" with 0
    // characters, and a zero total gives a bar of 0.
    editor().loadText(QStringLiteral("\r\n\r\n"));
    ASSERT_TRUE(run("Statystyki1"));
    auto* stats = shown<StatisticsWindow>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->value(s("Nazwa pliku:")), s("(plik nie jest zapisany)"));
    EXPECT_EQ(stats->value(s("Liczba wszystkich znaków:")), s("0"));
    EXPECT_EQ(stats->value(s("Najdłuższy wiersz:")), s("nr 0   -   0 znaki(ów)"));
    EXPECT_EQ(stats->bar(s("Pozostałe:")), 0);
    // Without a file name, both the button and the W1 and Danezokienka1 commands are disabled.
    EXPECT_FALSE(stats->propertiesButton()->isEnabled());
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("W1")));
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Danezokienka1")));
    stats->accept();
}

TEST_F(StatisticsTools, StatusBarPanelTwoAsksThenOpensTheStatistics)
{
    editor().loadText(QStringLiteral("abc"));
    StatusBarController* bar = statusBar(*window);
    ASSERT_NE(bar, nullptr);
    const QRect panel = window->statusPanel(2)->geometry();
    // Each click takes one queued answer: No leaves the statistics closed, Yes opens them, and the
    // same question is recorded both times.
    dialogs().answers.enqueue(Answer::No);
    bar->clickAt(panel.center().x());
    EXPECT_EQ(shown<StatisticsWindow>(), nullptr);
    dialogs().answers.enqueue(Answer::Yes);
    bar->clickAt(panel.center().x());
    EXPECT_EQ(dialogs().messageTexts(),
        (QStringList {
            s("Chcesz zobaczyć statystyki pliku teraz ???"), s("Chcesz zobaczyć statystyki pliku teraz ???") }));
    auto* stats = shown<StatisticsWindow>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->value(s("Litery:")), s("3"));
    stats->accept();
}

TEST_F(StatisticsTools, InsertedPropertiesCountTheTextBeforeTheBlock)
{
    // "jeden\r\ndwa" is 5 + 2 + 3 = 10 characters over 2 lines, the figures the inserted block
    // reports below.
    saveFile("jeden\r\ndwa");
    editor().setCaret(2, 4);
    ASSERT_TRUE(run("Danezokienka1"));
    const QString text = editor().text();
    EXPECT_TRUE(text.startsWith(s("jeden\r\ndwa\r\nNazwa pliku: notatka.txt\r\nLokalizacja: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("\r\nIlość znaków: 10\r\nIlość linii: 2\r\n")));
    EXPECT_TRUE(text.contains(s("\r\nAtrybut(y): Archiwalny\r\nData utworzenia: ")));
    // Each line is a step of its own.
    for (int i = 0; i < 10; ++i)
        editor().undo();
    EXPECT_EQ(editor().text(), s("jeden\r\ndwa"));
    // In a read-only editor the command leaves the text untouched; its result is not asserted.
    editor().setReadOnly(true);
    run("Danezokienka1");
    EXPECT_EQ(editor().text(), s("jeden\r\ndwa"));
}
