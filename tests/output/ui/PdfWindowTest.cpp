// The PDF window, its properties window and "Zapisz jako PDF", driven as the user drives them.

#include "output/PdfReaders.h"
#include "output/ui/PdfPreview.h"
#include "output/ui/PdfPropertiesWindow.h"
#include "output/ui/PdfWindow.h"
#include "tools/ui/ToolsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

// Looks a widget up by object name among all descendants; a missing one records a non-fatal
// failure naming it, and the pointer is still returned as found.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Builds count lines numbered from 1, each ending in Polish diacritics so the PDF output can be
// checked for them; 100 lines give 3 pages at the default 42 lines per page (100 / 42 rounded up).
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("wiersz %1 zażółć").arg(i);
    return lines;
}

// An accepted file-dialog answer with one chosen path, to be queued on the scripted dialogs.
FileDialogResult chosenFile(const QString& path)
{
    FileDialogResult r;
    r.accepted = true;
    r.files << path;
    return r;
}

class PdfWindowTest : public ::testing::Test
{
protected:
    // Each test starts with empty dialog queues and a shown window holding 100 lines; openFile
    // only records the path, so a finished PDF is never handed to another program.
    void SetUp() override
    {
        ScriptedDialogs::instance().reset();
        window.openFile = [this](const QString& path) { opened << path; };
        window.prepare(numberedLines(100), {});
        window.show();
    }
    // Clears the queues and the shown-dialog records so nothing leaks into the next test.
    void TearDown() override { ScriptedDialogs::instance().reset(); }

    QString label(const char* name) { return child<QLabel>(&window, name)->text(); }

    PdfWindow window;
    QStringList opened;
};

} // namespace

TEST_F(PdfWindowTest, ShowsTheDefaultsAndRecomputesOnEveryChange)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("Tf_CreatePDF"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Utwórz plik PDF ..."));
    EXPECT_EQ(child<QComboBox>(&window, "ComboBox3")->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(child<QComboBox>(&window, "ComboBox2")->currentText(), QStringLiteral("Średnia"));
    EXPECT_EQ(child<QComboBox>(&window, "ComboBox1")->currentText(), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(child<QRadioButton>(&window, "rb_Pionowa")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&window, "cb_ZawijajTekst")->isChecked());
    EXPECT_EQ(label("l_LiniNaStrone"), QStringLiteral("42"));
    EXPECT_TRUE(label("l_Rozmiar").contains(QStringLiteral("210 x 297 mm")));
    EXPECT_EQ(window.layout().pageCount(), 3);

    // Clicking the page outline turns the page.
    QWidget* outline = child<QWidget>(&window, "p_PodgladOrientacji");
    // The outline's size follows the orientation: 41 x 58 upright, swapped to 58 x 41 once it is
    // clicked.
    EXPECT_EQ(outline->size(), QSize(41, 58));
    QTest::mouseClick(outline, Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(&window, "rb_Pozioma")->isChecked());
    EXPECT_EQ(outline->size(), QSize(58, 41));
    EXPECT_EQ(window.layout().options().page, (pdf::PageDimensions { 840, 594 }));
    // Landscape on A4 gives 29 lines instead of 42, so the line count is recomputed on every
    // change.
    EXPECT_EQ(label("l_LiniNaStrone"), QStringLiteral("29"));
    EXPECT_TRUE(label("l_Rozmiar").contains(QStringLiteral("297 x 210 mm")));

    child<QComboBox>(&window, "ComboBox2")->setCurrentText(QStringLiteral("Najmniejsza"));
    // With the smallest text size, (594 - 70) / 9 = 524 / 9 = 58 in integer division.
    EXPECT_EQ(label("l_LiniNaStrone"), QString::number((594 - 70) / 9));
    child<QComboBox>(&window, "ComboBox3")->setCurrentText(QStringLiteral("Letter"));
    EXPECT_EQ(window.layout().options().page, (pdf::PageDimensions { 864, 611 }));
    child<QCheckBox>(&window, "cb_ZawijajTekst")->setChecked(false);
    EXPECT_FALSE(window.layout().options().wrap);
    child<QComboBox>(&window, "ComboBox1")->setCurrentText(QStringLiteral("Courier New"));
    EXPECT_EQ(window.layout().options().font, pdf::Font::CourierNew);

    // Showing it again starts from the defaults, whatever was chosen before.
    window.prepare(numberedLines(10), {});
    // prepare resets the text size, paper and orientation as well as the text, so the 10 lines fit
    // on one page.
    EXPECT_EQ(child<QComboBox>(&window, "ComboBox2")->currentText(), QStringLiteral("Średnia"));
    EXPECT_EQ(pdf::textSizes()[window.layout().options().textSize].size, 14);
    EXPECT_EQ(window.layout().options().page, (pdf::PageDimensions { 595, 842 }));
    EXPECT_EQ(window.layout().pageCount(), 1);
}

TEST_F(PdfWindowTest, PreviewPaintsOnlyThePagesInView)
{
    // 200000 lines make thousands of pages, enough that painting or making a widget for each page
    // would show up in the counts below.
    window.prepare(numberedLines(200000), {});
    window.resize(900, 700);
    PdfPreview* preview = window.preview();
    ASSERT_GT(window.layout().pageCount(), 4000);
    // Lets the resize and layout settle before the forced repaint, so paintedPages counts a real
    // paint of the viewport.
    QApplication::processEvents();
    preview->viewport()->repaint();
    EXPECT_GE(preview->paintedPages(), 1);
    EXPECT_LE(preview->paintedPages(), 2);
    // Jumping to the last page must still paint at most two pages, not every page passed on the
    // way.
    preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum());
    preview->viewport()->repaint();
    EXPECT_LE(preview->paintedPages(), 2);
    EXPECT_LT(preview->viewport()->children().size(), 5) << "no widget per page";
}

TEST_F(PdfWindowTest, CreateAsksBeforeReplacingWritesOpensAndCloses)
{
    auto& d = ScriptedDialogs::instance();
    const QString folder = makeTempDir(QStringLiteral("pdfui"));
    const QString path = folder + QStringLiteral("/stary.pdf");
    // A file already at the chosen path makes create ask before replacing it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary");
    old.close();

    // No: the save dialog again; then a cancelled dialog stops without writing.
    d.files.enqueue(chosenFile(path));
    d.answers.enqueue(Answer::No);
    EXPECT_FALSE(window.create());
    ASSERT_EQ(d.shown.size(), 3);
    EXPECT_EQ(d.shown[0].file.filter, QStringLiteral("Plik PDF (*.pdf);;Wszystkie pliki (*)"));
    EXPECT_EQ(d.shown[0].file.defaultSuffix, QStringLiteral("pdf"));
    EXPECT_EQ(d.shown[1].message.text, QStringLiteral("Wskazany plik już istnieje. Czy chcesz go zastapić teraz ???"));
    EXPECT_EQ(d.shown[1].message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(d.shown[2].kind, QStringLiteral("file"));
    EXPECT_TRUE(window.isVisible());

    d.reset();
    d.files.enqueue(chosenFile(path));
    d.answers.enqueue(Answer::Yes);
    // On Yes the file is written, handed to openFile, and the window closes as accepted.
    EXPECT_TRUE(window.create());
    EXPECT_EQ(opened, QStringList { path });
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(qpdfAccepts(path));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("3"));
    // The last of the 100 lines lands on page 3, and its diacritics must come through as text.
    EXPECT_TRUE(pdfPageText(path, 3).contains(QStringLiteral("wiersz 100 zażółć")));
}

TEST_F(PdfWindowTest, SaveDialogStartsBesideTheDocumentOnlyWhenItsFileExists)
{
    auto& d = ScriptedDialogs::instance();
    const QString folder = makeTempDir(QStringLiteral("pdfui"));
    const QString document = folder + QStringLiteral("/raport.roczny.txt");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Only a document whose file exists gives the save dialog a start folder and a proposed name,
    // in which only the last suffix is swapped ("raport.roczny.txt" becomes "raport.roczny.pdf");
    // a missing file or no name gives neither.
    const struct {
        QString fileName;
        QString directory;
        QString proposed;
    } cases[] = {
        { document, folder, QStringLiteral("raport.roczny.pdf") },
        { folder + QStringLiteral("/nie-ma.txt"), {}, {} },
        { {}, {}, {} },
    };
    for (const auto& c : cases) {
        d.reset();
        window.prepare(numberedLines(3), c.fileName);
        EXPECT_FALSE(window.create()); // the scripted user cancels the dialog
        ASSERT_EQ(d.shown.size(), 1);
        EXPECT_EQ(d.shown[0].file.directory, c.directory) << c.fileName.toStdString();
        EXPECT_EQ(d.shown[0].file.fileName, c.proposed) << c.fileName.toStdString();
    }
}

TEST_F(PdfWindowTest, AFailedWriteShowsTheReasonOpensNothingAndKeepsTheWindow)
{
    auto& d = ScriptedDialogs::instance();
    // The "brak" folder is never created, so writing into it fails after the save dialog is
    // accepted.
    const QString path = makeTempDir(QStringLiteral("pdfui")) + QStringLiteral("/brak/plik.pdf");
    d.files.enqueue(chosenFile(path));
    EXPECT_FALSE(window.create());
    // Two dialogs: the save dialog, then the error message; the window stays open so the user can
    // try again.
    ASSERT_EQ(d.shown.size(), 2);
    EXPECT_EQ(d.shown[1].message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_TRUE(d.shown[1].message.text.startsWith(QStringLiteral("Nie mogę zapisać pliku.")))
        << d.shown[1].message.text.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PdfWindowTest, MarginsWithoutRoomAreRefusedBeforeTheSaveDialog)
{
    auto& d = ScriptedDialogs::instance();
    // 130 at top and bottom leave no room for a single line, so create must refuse before any
    // dialog for a file.
    window.settings().margins = { .top = 130, .left = 10, .bottom = 130, .right = 10 };
    window.rebuild();
    // The count may go negative: -68 / 18 truncates to -3, and the label shows it as is.
    EXPECT_EQ(child<QLabel>(&window, "l_LiniNaStrone")->text(), QStringLiteral("-3")); // (842 - 455 - 455) / 18
    EXPECT_FALSE(window.create());
    ASSERT_EQ(d.shown.size(), 1);
    EXPECT_EQ(d.shown[0].message.text, pdf::noRoomMessage());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PdfWindowTest, PropertiesResetLabelsOnOpeningAndApplyOnOk)
{
    // Every label is set to 1 so the test can see the opening replace them.
    window.settings().headerFooter = { 1, 1, 1, 1, 1, 1 };
    bool shown = false;
    // The hook takes the place of running the properties window modally; it checks what the
    // opening set, edits three fields and accepts.
    window.runProperties = [&](PdfPropertiesWindow& p) {
        shown = true;
        EXPECT_EQ(p.objectName(), QStringLiteral("Tf_WlasciwosciPDF"));
        // The labels show 4 here although the settings held 1, so opening the window resets them
        // rather than loading the stored ones.
        EXPECT_EQ(child<QComboBox>(&p, "cb_N_L")->currentIndex(), 4);
        EXPECT_EQ(child<QComboBox>(&p, "cb_N_P")->currentText(), QStringLiteral("(Strona ... z ...)"));
        EXPECT_EQ(child<QComboBox>(&p, "cb_S_P")->currentIndex(), 11);
        EXPECT_EQ(child<QComboBox>(&p, "cb_S_L")->count(), 12);
        EXPECT_EQ(child<QLineEdit>(&p, "e_Kreator")->text(), QStringLiteral("Kalmo NotePad"));
        EXPECT_EQ(child<QSpinBox>(&p, "se_MG")->maximum(), 80); // 842 / 3.5 / 3
        EXPECT_EQ(child<QSpinBox>(&p, "se_ML")->maximum(), 56); // 595 / 3.5 / 3
        EXPECT_EQ(child<QSpinBox>(&p, "se_MD")->minimum(), 1);
        child<QLineEdit>(&p, "e_Autor")->setText(QStringLiteral("Łucja"));
        child<QComboBox>(&p, "cb_N_S")->setCurrentIndex(10);
        child<QSpinBox>(&p, "se_MG")->setValue(30);
        p.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    window.openProperties();
    ASSERT_TRUE(shown);
    EXPECT_EQ(window.settings().author, QStringLiteral("Łucja"));
    // The stored labels are the dialog's own values with index 10 chosen above, not the 1s set at
    // the start.
    EXPECT_EQ(window.settings().headerFooter, (pdf::HeaderFooter { 4, 10, 7, 9, 0, 11 }));
    EXPECT_EQ(window.settings().margins.top, 30);
    // A top margin of 30 gives (842 - 105 - 35) / 18 = 702 / 18 = 39 lines; 105 is 30 times the
    // 3.5 used for the spin-box limits.
    EXPECT_EQ(window.layout().linesPerPage(), (842 - 105 - 35) / 18);
    const auto labels
        = window.layout().labels(0, window.settings().headerFooter, pdf::labelContext(window.settings(), {}));
    // The author entered in the dialog feeds the header-centre label.
    EXPECT_EQ(labels[pdf::HeaderCentre].text, QStringLiteral("Utworzony przez Łucja"));

    // Anuluj changes nothing but the reset the opening made.
    window.runProperties = [](PdfPropertiesWindow& p) {
        child<QLineEdit>(&p, "e_Autor")->setText(QStringLiteral("ktoś"));
        p.reject();
        return static_cast<int>(QDialog::Rejected);
    };
    window.openProperties();
    EXPECT_EQ(window.settings().author, QStringLiteral("Łucja"));
}

// Runs the editor's "Zapisz jako PDF" command through the tools fixture, with its editor, window
// and scripted dialogs.
class SaveAsPdfCommand : public ToolsFixture
{
};

TEST_F(SaveAsPdfCommand, AsksFirstAndOnYesRemovesDiacriticsAndTabs)
{
    editor().setText(QStringLiteral("Zażółć\tgęślą jaźń"));
    const QString caption = window->windowTitle();

    // No answer is queued, so the question ends as Cancel and the editor text stays as it was.
    run("ZapiszjakoPDF1"); // Cancel: nothing happens
    ASSERT_EQ(dialogs().shown.size(), 1);
    const MessageRequest& question = dialogs().shown[0].message;
    EXPECT_EQ(question.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(question.icon, MessageIcon::Warning);
    EXPECT_EQ(question.buttons, Answer::Yes | Answer::No | Answer::Cancel);
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("Właśnie uruchamiasz kreatora plików PDF.")));
    // Lines in the question are split by carriage returns alone, never by line feeds.
    EXPECT_TRUE(question.text.contains(QStringLiteral("wiedzieć że ...\r\rUWAGA !!!\rDokument")));
    EXPECT_TRUE(question.text.contains(QStringLiteral("usunięcie \"ogonków\", zmianę TAB")));
    EXPECT_FALSE(question.text.contains(QLatin1Char('\n')));
    EXPECT_EQ(editor().text(), QStringLiteral("Zażółć\tgęślą jaźń"));

    dialogs().reset();
    dialogs().answers.enqueue(Answer::Yes);
    QString captionWhileOpen;
    QStringList pageLines;
    // The callback runs while the PDF window is open, so it can catch the busy caption and the
    // first page's lines before rejecting.
    whenShown<PdfWindow>([&](PdfWindow* pdfWindow) {
        captionWhileOpen = window->windowTitle();
        pageLines = pdfWindow->layout().pageLines(0);
        pdfWindow->reject();
    });
    run("ZapiszjakoPDF1");
    // Yes strips the diacritics and turns the tab into spaces in the document itself: after the
    // six letters of "Zazolc" the tab becomes three spaces.
    EXPECT_EQ(editor().text(), QStringLiteral("Zazolc   gesla jazn"));
    EXPECT_EQ(pageLines, QStringList { QStringLiteral("Zazolc   gesla jazn") });
    EXPECT_TRUE(
        captionWhileOpen.endsWith(QStringLiteral("   trwa generowanie podglądu pliku PDF, może to potrwać kilka "
                                                 "minut w zależności od ilości linii ...")));
    // After the PDF window closes, the main window gets its caption back and is enabled again.
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SaveAsPdfCommand, OnNoOpensWithTheTextUnchanged)
{
    editor().setText(QStringLiteral("Żółw\tidzie"));
    dialogs().answers.enqueue(Answer::No);
    QStringList pageLines;
    whenShown<PdfWindow>([&](PdfWindow* pdfWindow) {
        pageLines = pdfWindow->layout().pageLines(0);
        pdfWindow->reject();
    });
    run("ZapiszjakoPDF1");
    EXPECT_EQ(editor().text(), QStringLiteral("Żółw\tidzie"));
    // The document keeps its tab; the pages show it as the editor does, to the next stop of 3.
    ASSERT_EQ(window->tabWidth(), 3);
    // "Żółw" is four characters, so with stops every 3 the tab reaches column 6 and is drawn as
    // two spaces.
    EXPECT_EQ(pageLines, QStringList { QStringLiteral("Żółw  idzie") });
}
