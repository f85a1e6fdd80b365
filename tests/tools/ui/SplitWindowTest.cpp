// The splitting window in a real main window: the proposal, the enabling rules, saving into a
// temporary folder with the overwrite question answered both ways, and the open document kept.

#include "tools/ui/SplitWindow.h"
#include "support/TestEnvironment.h"
#include "tools/ui/ToolsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using kalmo::test::writeFile;

using namespace kalmo;

namespace
{

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as <missing>, so it can never match expected content, including an
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SplitTool : public test::ToolsFixture
{
protected:
    QString m_dir;
    QString m_document;
    void SetUp() override
    {
        ToolsFixture::SetUp();
        m_dir = test::makeTempDir(QStringLiteral("split-ui"));
        m_document = m_dir + QStringLiteral("/tekst.txt");
        // Five lines, a, #1, b, #2, c, joined by CR LF with no break after c; every test starts
        // with this document open.
        writeFile(m_document, "a\r\n#1\r\nb\r\n#2\r\nc");
        window->documents().open(m_document, false);
    }
    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // Looks up a child widget by object name.
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    /// Splits every `count` lines and chooses iterative names in `folder`, the document's extension.
    static void chooseIterative(SplitWindow* w, int count, const QString& folder, const QString& prefix)
    {
        child<QRadioButton>(w, "rb_PodzielWgIlosciLinii")->setChecked(true);
        child<QSpinBox>(w, "se_CoIleLini")->setValue(count);
        // Builds the proposal before the saving options are set, following the window's two steps.
        w->splitText();
        child<QRadioButton>(w, "rb_ZapisujWOkrLokalizacji")->setChecked(true);
        child<QLineEdit>(w, "de_ZapisujW")->setText(folder);
        child<QRadioButton>(w, "rb_NazwyIteracyjne")->setChecked(true);
        child<QLineEdit>(w, "e_NazwyPlikowPocz")->setText(prefix);
        child<QRadioButton>(w, "rb_EXT_TakieSamo")->setChecked(true);
    }
};

} // namespace

TEST_F(SplitTool, ProposalColoursEachPieceAndFollowsTheEnablingRules)
{
    bool ran = false;
    whenShown<SplitWindow>([&](SplitWindow* w) {
        ran = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Podziel plik na ..."));
        // Five lines are counted, so the final line without a break still counts.
        EXPECT_EQ(w->statusText(0), QString::fromUtf8("Liczba linii do podziału: 5"));
        auto* dziel = child<QToolButton>(w, "sb_Dziel");
        EXPECT_FALSE(dziel->isEnabled()); // no mode chosen yet
        child<QRadioButton>(w, "rb_PodzielWgWzorca")->setChecked(true);
        EXPECT_FALSE(dziel->isEnabled()); // an empty string
        child<QLineEdit>(w, "e_Wzorzec")->setText(QStringLiteral("#"));
        EXPECT_TRUE(dziel->isEnabled());
        EXPECT_FALSE(child<QSpinBox>(w, "se_CoIleLini")->isEnabled());
        dziel->click();
        EXPECT_EQ(w->boundaries(), (split::Boundaries { 0, 1, 3, 5 }));
        EXPECT_EQ(w->statusText(1), QString::fromUtf8("Podział: wg. wzorca"));
        EXPECT_EQ(w->statusText(2), QString::fromUtf8("Proponowana ilość plików po podziale: 3"));
        const SplitLinesModel& m = w->proposal();
        EXPECT_EQ(m.rowCount(), 5);
        // Rows 1 and 2, #1 and b, form one piece and share one colour.
        EXPECT_EQ(m.data(m.index(1), Qt::BackgroundRole), m.data(m.index(2), Qt::BackgroundRole));
        for (int row = 0; row < 5; ++row) {
            const QColor c = m.data(m.index(row), Qt::BackgroundRole).value<QColor>();
            // "#" and six hexadecimal digits, each one of B..F: a light colour.
            for (const QChar digit : c.name().mid(1))
                EXPECT_TRUE(QStringLiteral("bcdef").contains(digit)) << row << ' ' << c.name().toStdString();
        }
        auto* save = child<QToolButton>(w, "sbZapiszPliki");
        EXPECT_FALSE(save->isEnabled());
        child<QRadioButton>(w, "rb_ZapisujWTymSamymFold")->setChecked(true);
        child<QRadioButton>(w, "rb_NazwyIteracyjne")->setChecked(true);
        child<QRadioButton>(w, "rb_EXT_Inne")->setChecked(true);
        EXPECT_FALSE(save->isEnabled()); // no prefix, no extension
        child<QLineEdit>(w, "e_NazwyPlikowPocz")->setText(QStringLiteral("cz"));
        child<QComboBox>(w, "cb_EXT")->setEditText(QStringLiteral("md"));
        EXPECT_TRUE(save->isEnabled());
        // A pasted forbidden character empties the field with the message.
        child<QLineEdit>(w, "e_NazwyPlikowPocz")->setText(QStringLiteral("a/b"));
        EXPECT_EQ(child<QLineEdit>(w, "e_NazwyPlikowPocz")->text(), QString());
        EXPECT_FALSE(save->isEnabled());
        child<QToolButton>(w, "sb_Powrot")->click();
        EXPECT_TRUE(dziel->isVisible());
        w->reject();
    });
    ASSERT_TRUE(run("Dzielenieplikw1"));
    ASSERT_TRUE(ran);
    // The only message of the run is the warning caused by the pasted slash.
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_EQ(dialogs().messageTexts().first(),
        QString::fromUtf8("Nazwa pliku nie może zawierać żadnego z następujących znaków: ? ; : \\ / < > | * \" "));
    // Rejecting the split window enables the main window again.
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SplitTool, ExistingFilesAreOverwrittenOnlyWhenTheUserAgrees)
{
    const QString out = test::makeTempDir(QStringLiteral("pieces"));
    writeFile(out + "/cz0.txt", "old 0");
    writeFile(out + "/cz1.txt", "old 1");
    // First run: keep this one, then none of the rest.
    dialogs().answers << Answer::No << Answer::NoToAll;
    whenShown<SplitWindow>([&](SplitWindow* w) {
        // Two lines per piece gives a+#1, b+#2 and c, named cz0, cz1 and cz2.
        chooseIterative(w, 2, out, QStringLiteral("cz"));
        w->save();
        w->reject();
    });
    ASSERT_TRUE(run("Dzielenieplikw1"));
    EXPECT_EQ(readFile(out + "/cz0.txt"), QByteArray("old 0"));
    EXPECT_EQ(readFile(out + "/cz1.txt"), QByteArray("old 1"));
    // The last piece ends with CR LF, although c has none in the document.
    EXPECT_EQ(readFile(out + "/cz2.txt"), QByteArray("c\r\n"));
    QStringList shown = dialogs().messageTexts();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(
        shown.at(0), QString::fromUtf8("Plik \"%1\" już istnieje. Czy chcesz go zastąpić ???").arg(out + "/cz0.txt"));
    EXPECT_EQ(dialogs().shown.at(0).message.buttons,
        Answer::Yes | Answer::No | Answer::YesToAll | Answer::NoToAll | Answer::Cancel);
    // Message 1 is the question for cz1, and the success message comes last.
    EXPECT_EQ(shown.at(2), QString::fromUtf8("Plik został poprawnie podzielony !!!"));

    // Second run: overwrite all; one question only.
    dialogs().reset();
    // cz2 now exists as well, and the first answer, YesToAll, covers every file, so just one
    // question plus the success message are shown.
    dialogs().answers << Answer::YesToAll;
    whenShown<SplitWindow>([&](SplitWindow* w) {
        chooseIterative(w, 2, out, QStringLiteral("cz"));
        w->save();
        // The save button is disabled once the files are saved.
        EXPECT_FALSE(child<QToolButton>(w, "sbZapiszPliki")->isEnabled());
        w->reject();
    });
    ASSERT_TRUE(run("Dzielenieplikw1"));
    EXPECT_EQ(readFile(out + "/cz0.txt"), QByteArray("a\r\n#1\r\n"));
    EXPECT_EQ(readFile(out + "/cz1.txt"), QByteArray("b\r\n#2\r\n"));
    EXPECT_EQ(dialogs().messageTexts().size(), 2);
}

TEST_F(SplitTool, TheOpenDocumentIsNeverOverwritten)
{
    // A document whose name is one of the pieces' names: "p" + 1 + ".txt".
    const QString numbered = m_dir + QStringLiteral("/p1.txt");
    writeFile(numbered, "x\r\ny\r\nz");
    window->documents().open(numbered, false);
    dialogs().answers << Answer::YesToAll;
    whenShown<SplitWindow>([&](SplitWindow* w) {
        // One line per piece in the document's own folder with prefix p gives p0, p1 and p2, and
        // p1.txt is the open document.
        chooseIterative(w, 1, m_dir, QStringLiteral("p"));
        child<QRadioButton>(w, "rb_ZapisujWTymSamymFold")->setChecked(true);
        w->save();
        w->reject();
    });
    ASSERT_TRUE(run("Dzielenieplikw1"));
    // Neither p1 nor p0 is written, so the refusal comes before any piece is saved. The single
    // message is an error naming the document, with no overwrite question even though YesToAll is
    // queued.
    EXPECT_EQ(readFile(numbered), QByteArray("x\r\ny\r\nz"));
    EXPECT_FALSE(QFileInfo::exists(m_dir + "/p0.txt"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().message.title, QString::fromUtf8("BŁĄD !!!"));
    EXPECT_TRUE(dialogs().shown.first().message.text.contains(numbered));
}

TEST_F(SplitTool, FirstLineNamesNeverOverwrite)
{
    const QString out = test::makeTempDir(QStringLiteral("named"));
    // Two identical rounds, so every name in the second round is already taken.
    for (int round = 0; round < 2; ++round) {
        whenShown<SplitWindow>([&](SplitWindow* w) {
            child<QRadioButton>(w, "rb_PodzielWgWzorca")->setChecked(true);
            child<QLineEdit>(w, "e_Wzorzec")->setText(QStringLiteral("#"));
            w->splitText();
            child<QRadioButton>(w, "rb_ZapisujWOkrLokalizacji")->setChecked(true);
            child<QLineEdit>(w, "de_ZapisujW")->setText(out);
            child<QRadioButton>(w, "rb_NazwyPierwszaLinia")->setChecked(true);
            child<QRadioButton>(w, "rb_EXT_Inne")->setChecked(true);
            child<QComboBox>(w, "cb_EXT")->setEditText(QStringLiteral("log"));
            w->save();
            w->reject();
        });
        ASSERT_TRUE(run("Dzielenieplikw1"));
    }
    QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // The pieces' first lines are a, #1 and #2. The second round finds those names taken and adds
    // _2 to each, giving six files.
    EXPECT_EQ(files, (QStringList { "#1.log", "#1_2.log", "#2.log", "#2_2.log", "a.log", "a_2.log" }));
    // The third piece from the second round, with CR LF added after c.
    EXPECT_EQ(readFile(out + "/#2_2.log"), QByteArray("#2\r\nc\r\n"));
}

TEST_F(SplitTool, DzielKeepsTheWindowsWidthAndAScreenfulOfProposal)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("linia %1").arg(i);
    // 200 lines replace the document on disk, which is then reopened so that the proposal is long.
    writeFile(m_document, lines.join(QStringLiteral("\r\n")).toUtf8());
    window->documents().open(m_document, false);
    bool ran = false;
    whenShown<SplitWindow>([&](SplitWindow* w) {
        ran = true;
        const QSize before = w->size();
        child<QRadioButton>(w, "rb_PodzielWgIlosciLinii")->setChecked(true);
        child<QSpinBox>(w, "se_CoIleLini")->setValue(20);
        child<QToolButton>(w, "sb_Dziel")->click();
        // Waited for rather than checked at once after the click.
        EXPECT_TRUE(waitFor([w] { return !child<QWidget>(w, "m_ZawartoscPliku")->isVisible(); }));
        // Pending events are processed before sizes are read.
        QApplication::processEvents();
        EXPECT_EQ(w->size().width(), before.width());
        auto* proposal = child<QListView>(w, "lb_Podzial");
        ASSERT_TRUE(proposal->isVisible());
        const int rowHeight = proposal->sizeHintForRow(0);
        ASSERT_GT(rowHeight, 0);
        // At least 15 rows fit in the proposal's viewport.
        EXPECT_GE(proposal->viewport()->height() / rowHeight, 15);
        // The extension box refuses a typed dot at the key, as the name fields do.
        child<QRadioButton>(w, "rb_EXT_Inne")->setChecked(true);
        auto* extension = child<QComboBox>(w, "cb_EXT");
        extension->setEditText(QString());
        QTest::keyClicks(extension, QStringLiteral("t.x"));
        EXPECT_EQ(extension->currentText(), QStringLiteral("tx"));
        w->reject();
    });
    ASSERT_TRUE(run("Dzielenieplikw1"));
    ASSERT_TRUE(ran);
    // No message at all is shown in this run.
    EXPECT_TRUE(dialogs().shown.isEmpty());
}
