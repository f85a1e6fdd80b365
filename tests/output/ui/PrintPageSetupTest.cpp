// The page-setup dialog: field checks on what the user types, unit conversions, the partial
// store of an empty field, header and footer boxes to items and back, and the defaults.

#include "output/PageSetup.h"
#include "output/ui/PageSetupDialog.h"
#include "output/ui/PrintEngine.h"
#include "output/ui/PrintJob.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::output;

namespace
{

class PrintPageSetup : public test::MainWindowFixture
{
protected:
    // The Polish locale makes the decimal separator a comma, which the expected texts such as
    // "2,5" rely on; TearDown puts back the C locale.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        dialog = std::make_unique<PageSetupDialog>(nullptr);
        dialog->load(job, 0);
    }

    void TearDown() override
    {
        dialog.reset();
        QLocale::setDefault(QLocale::c());
        MainWindowFixture::TearDown();
    }

    /// Replaces a field's text as a paste would: the dialog sees a user's edit.
    void type(MarginField f, const QString& text)
    {
        QLineEdit* edit = dialog->field(f);
        edit->selectAll();
        edit->insert(text);
    }

    void chooseUnit(MarginUnit unit)
    {
        dialog->units()->setCurrentIndex(static_cast<int>(unit));
        // Setting the index alone does not emit activated, so the conversion is fired by hand as a
        // user's choice would.
        Q_EMIT dialog->units()->activated(static_cast<int>(unit));
    }

    QString text(MarginField f) const { return dialog->field(f)->text(); }

    PrintSettings job;
    std::unique_ptr<PageSetupDialog> dialog;
};

const QString kZeroLeft = QStringLiteral(
    "Drukowany tekst będzie zaczynał się bezpośrednio od lewego brzegu strony bez żadnego odstępu od krawędzi "
    "kartki, czy na pewno chcesz pozostawić taki margines ???");
const QString kNotANumber = QStringLiteral("Podana tekst nie jest prawidłowy, upewnij się czy wpisałeś liczbę !!!");
const QString kHeaderQuestion = QStringLiteral(
    "Przy takim ustawieniu nagłówek zostanie wydrukowany na zawartości dokumentu ponieważ pozycja nagłówka znajduje "
    "się poniżej górnego marginesu. Czy chcesz dopasować marginesy do nagłówków ???");

} // namespace

TEST_F(PrintPageSetup, FieldChecksOnTypedText)
{
    // Each case gives the typed text, the answers queued, the messages expected, and what the
    // typed field and the top field show afterwards.
    const struct {
        MarginField field;
        QString typed;
        QList<Answer> answers;
        QStringList messages;
        QString fieldAfter;
        QString topAfter;
    } cases[] = {
        { MarginField::Left, "0", {}, { kZeroLeft }, "0", "25" },
        { MarginField::Left, "-3", {}, {}, "-3", "25" },
        { MarginField::Left, "abc", {}, { kNotANumber }, "25", "25" },
        { MarginField::Left, "", {}, {}, "", "25" },
        { MarginField::Header, "25", {}, {}, "25", "25" },
        { MarginField::Header, "25,5", { Answer::Yes }, { kHeaderQuestion }, "25,5", "30,5" },
        { MarginField::Header, "25.5", { Answer::No }, { kHeaderQuestion }, "25.5", "25" },
        { MarginField::HFInternalMargin, "x", {}, { kNotANumber }, "0,5", "25" },
        // Top and bottom run no comparison.
        { MarginField::Top, "5", {}, {}, "5", "5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Reloading the job puts every field back to its default, so each case starts from the
        // same 25 mm margins.
        dialog->load(job, 0);
        dialogs().reset();
        for (Answer a : c.answers)
            dialogs().answers.enqueue(a);
        type(c.field, c.typed);
        EXPECT_EQ(dialogs().messageTexts(), c.messages);
        EXPECT_EQ(text(c.field), c.fieldAfter);
        EXPECT_EQ(text(MarginField::Top), c.topAfter);
    }
    // The reset text is read back whatever the locale's separator: no second message.
    QLocale::setDefault(QLocale::c());
    dialogs().reset();
    // Under the C locale the reset text of this field is read back as a number too, so the bad
    // input gives one message only.
    type(MarginField::HFInternalMargin, "?");
    EXPECT_EQ(dialogs().messageTexts(), QStringList { kNotANumber });
    EXPECT_EQ(dialogs().shown.first().message.title, "UWAGA !!!");
    EXPECT_EQ(dialogs().shown.first().message.icon, MessageIcon::Error);
}

TEST_F(PrintPageSetup, UnitChangesConvertTheShownFields)
{
    chooseUnit(MarginUnit::Centimetres);
    // 25 mm is 2,5 cm and the 0,5 mm internal margin is 0,05 cm.
    EXPECT_EQ(text(MarginField::Left), "2,5");
    EXPECT_EQ(text(MarginField::HFInternalMargin), "0,05");
    chooseUnit(MarginUnit::Millimetres);
    chooseUnit(MarginUnit::Inches);
    // 25 / 25.4 = 0.984251968503937 inches; in thousandths the same value is multiplied by 1000.
    EXPECT_EQ(text(MarginField::Left), "0,984251968503937");
    chooseUnit(MarginUnit::Millimetres);
    chooseUnit(MarginUnit::Thousandths);
    EXPECT_EQ(text(MarginField::Left), "984,251968503937");
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());

    // A store in inches keeps the same distances in millimetres.
    dialog->store(job);
    // The unit chosen in the dialog is stored with the job while the distances stay in
    // millimetres.
    EXPECT_EQ(job.margins.unit(), MarginUnit::Thousandths);
    EXPECT_NEAR(job.margins.millimetres(MarginField::Left), 25.0, 1e-9);
}

TEST_F(PrintPageSetup, AnEmptyFieldStopsTheStoreThere)
{
    type(MarginField::Left, "30");
    type(MarginField::Top, "");
    type(MarginField::Bottom, "40");
    dialog->findChild<QCheckBox*>("CBMirrorMargins")->setChecked(true);
    dialog->findChild<QCheckBox*>("CBWrap")->setChecked(false);
    dialogs().reset();
    // Top is empty, so the store shows one message and stops there: Left, set before it, becomes
    // 30, Top and the later Bottom keep 25, yet the two check boxes are still stored.
    dialog->store(job);
    EXPECT_EQ(dialogs().messageTexts(), QStringList { "Podano nieprawidłowy numer !!!" });
    EXPECT_EQ(job.margins.millimetres(MarginField::Left), 30);
    EXPECT_EQ(job.margins.millimetres(MarginField::Top), 25);
    EXPECT_EQ(job.margins.millimetres(MarginField::Bottom), 25);
    EXPECT_TRUE(job.margins.mirror);
    EXPECT_FALSE(job.wrap);
}

TEST_F(PrintPageSetup, HeaderAndFooterBoxesBecomeItemsLineByLine)
{
    // The stored header starts empty, so everything in the box comes only from the dialog.
    PrintSettings stored;
    stored.header.items.clear();
    dialog->store(stored);
    // The default items come back, with the credit line's small font.
    ASSERT_EQ(stored.footer.items.size(), 3u);
    EXPECT_EQ(stored.footer.items[0].text, creditLine());
    EXPECT_EQ(stored.footer.items[0].font.pointSize(), 6);
    EXPECT_EQ(stored.footer.items[1].text, "Data i czas wydruku:");
    EXPECT_EQ(stored.footer.items[2].text, "$DATE$ $TIME$");
    EXPECT_EQ(stored.footer.items[2].line, 2);
    EXPECT_EQ(stored.footer.items[2].alignment, ItemAlignment::Right);

    // An empty line keeps its place as an empty item.
    QTextEdit* centre = dialog->box(true, ItemAlignment::Center);
    centre->setPlainText("\n$PAGENUM$");
    dialog->store(stored);
    std::vector<std::pair<QString, int>> centreItems;
    for (const auto& item : stored.header.items)
        if (item.alignment == ItemAlignment::Center)
            centreItems.emplace_back(item.text, item.line);
    EXPECT_EQ(centreItems, (std::vector<std::pair<QString, int>> { { "", 1 }, { "$PAGENUM$", 2 } }));
}

TEST_F(PrintPageSetup, ToolbarWorksOnTheFocusedBoxAndDefaultsRestoreThePage)
{
    startWindow();
    dialog->load(job, 1);
    dialog->show();
    QApplication::processEvents();
    QTextEdit* left = dialog->box(true, ItemAlignment::Left);
    left->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->action("PageNumCmd")->isEnabled());
    // The left box holds "$TITLE$" by default; with the cursor at its end the pages command
    // appends "$PAGECOUNT$".
    left->moveCursor(QTextCursor::End);
    dialog->action("PagesCmd")->trigger();
    EXPECT_EQ(left->toPlainText(), "$TITLE$$PAGECOUNT$");
    dialog->action("BoldCmd")->trigger();
    // Bold with no selection still changes the first character's format, and the cursor is left
    // without a selection.
    EXPECT_EQ(QTextCursor(left->document()->firstBlock()).charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(left->textCursor().hasSelection());
    dialog->action("BoldCmd")->trigger();
    // The second Bold turns it off again, checked on the character after the first position.
    QTextCursor first(left->document()->firstBlock());
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Normal);

    // The focus elsewhere disables the toolbar.
    dialog->field(MarginField::Left)->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->action("PageNumCmd")->isEnabled());

    // Clear empties the header box, so restoreDefaults has something to put back.
    dialog->findChild<QPushButton*>("ClearBtn")->click();
    EXPECT_TRUE(left->toPlainText().isEmpty());
    dialog->restoreDefaults();
    EXPECT_EQ(left->toPlainText(), "$TITLE$");
    EXPECT_EQ(dialog->box(true, ItemAlignment::Right)->toPlainText(), "Strona: $PAGENUM$ z $PAGECOUNT$");
    EXPECT_EQ(dialog->box(false, ItemAlignment::Right)->toPlainText(), "Data i czas wydruku:\n$DATE$ $TIME$");
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("CBHeaderLine")->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("CBHeaderBox")->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("CBHeaderShadow")->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("CBFooterLine")->isChecked());
    // The margins page is left as it was.
    type(MarginField::Left, "7");
    // The dialog was loaded on page 1, and restoreDefaults acts on the current page only, so the
    // margin keeps 7 until page 0 is chosen.
    dialog->restoreDefaults();
    EXPECT_EQ(text(MarginField::Left), "7");
    dialog->pages()->setCurrentIndex(0);
    dialog->restoreDefaults();
    EXPECT_EQ(text(MarginField::Left), "25");
    dialog->hide();
}

TEST_F(PrintPageSetup, CancelStoresNothingAndOkStoresIntoTheJob)
{
    startWindow();
    PrintJob* printJob = PrintJob::of(window.get());
    ASSERT_NE(printJob, nullptr);
    for (const bool ok : { false, true }) {
        // Zero-delay timers fire inside the modal dialog's event loop that run starts, so the edit
        // and the button click happen while it is open; Cancel keeps 25, OK stores 12.
        QTimer::singleShot(0, [&] {
            QLineEdit* left = printJob->pageSetup().field(MarginField::Left);
            left->selectAll();
            left->insert("12");
            ok ? printJob->pageSetup().accept() : printJob->pageSetup().reject();
        });
        ASSERT_TRUE(run("Marginesyistylwydruku1"));
        EXPECT_EQ(printJob->printer().settings().margins.millimetres(MarginField::Left), ok ? 12 : 25);
    }
    QTimer::singleShot(0, [&] {
        // This menu command opens the same dialog on page 1.
        EXPECT_EQ(printJob->pageSetup().pages()->currentIndex(), 1);
        printJob->pageSetup().reject();
    });
    ASSERT_TRUE(run("Nagwekistopka1"));
}

TEST_F(PrintPageSetup, ColourAndFontChoicesReachTheJob)
{
    startWindow();
    dialog->load(job, 1);
    dialog->show();
    QApplication::processEvents();
    // Queued colour answers are used in order: red for the footer shading, then a cancelled choice
    // (nullopt) that leaves the header line black.
    dialogs().colours.enqueue(QColor(Qt::red));
    dialog->findChild<QPushButton*>("FooterShadedColorBtn")->click();
    dialogs().colours.enqueue(std::nullopt);
    dialog->findChild<QPushButton*>("HeaderLineColorBtn")->click();

    QTextEdit* centre = dialog->box(false, ItemAlignment::Center);
    centre->setPlainText("$PAGENUM$");
    centre->setFocus();
    QApplication::processEvents();
    QFont chosen(QStringLiteral("Courier New"), 14);
    // The queued font is applied to the focused footer-centre box and is stored with its item.
    dialogs().fonts.enqueue(chosen);
    dialog->action("FontCmd")->trigger();
    dialog->hide();

    PrintSettings stored;
    dialog->store(stored);
    EXPECT_EQ(stored.footer.shadedColor, QColor(Qt::red));
    EXPECT_EQ(stored.header.lineColor, QColor(Qt::black));
    const auto it = std::find_if(stored.footer.items.begin(), stored.footer.items.end(),
        [](const HeaderFooterItem& item) { return item.alignment == ItemAlignment::Center; });
    ASSERT_NE(it, stored.footer.items.end());
    EXPECT_EQ(it->text, "$PAGENUM$");
    EXPECT_EQ(it->font.pointSize(), 14);
    EXPECT_EQ(it->font.family(), chosen.family());
}
