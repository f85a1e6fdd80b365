// The templates in a real main window: a new untitled document from a template (by "Wstaw" and by
// a double-click), the unsaved-changes question before it, cancelling, a missing library,
// "Zapisz jako szablon" with its question, and the organising panel writing conf_temp.ini.

#include "documents/ui/DocumentController.h"
#include "tools/Templates.h"
#include "tools/ui/TemplatesWindow.h"
#include "tools/ui/ToolsFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Returns an empty array when the file cannot be opened, so a missing file differs from any
// non-empty expected content.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first. The ASSERT only returns from this void helper, so the test
// itself goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Two categories are named under [Nazwy]: Dokumenty takes txt, and Strony takes htm and html. No
// category lists pas, so c.pas ends up among "Pozostałe". Since b.HTM is expected in Strony,
// extensions match regardless of case.
const QByteArray kConf = "[Nazwy]\r\nDokumenty=\r\nStrony=\r\n\r\n[Dokumenty]\r\ntxt=\r\n\r\n[Strony]\r\nhtm=\r\n"
                         "html=\r\n\r\n[Ikony]\r\nDokumenty=1\r\nStrony=4\r\n";
// "Szanowni Państwo,", "dnia ........" in Windows-1250.
const QByteArray kLetter = "Szanowni Pa\xf1stwo,\r\ndnia ........";

class Templates : public test::ToolsFixture
{
protected:
    // Points KALMO_DATA at a temporary folder before anything reads it. The templates folder then
    // gets this configuration and three templates, one for each group.
    void SetUp() override
    {
        ToolsFixture::SetUp();
        m_data = test::makeTempDir(QStringLiteral("templates-ui"));
        qputenv("KALMO_DATA", QFile::encodeName(m_data));
        writeBytes(folder() + "/conf_temp.ini", kConf);
        writeBytes(folder() + "/List.txt", kLetter);
        writeBytes(folder() + "/b.HTM", "<html></html>");
        writeBytes(folder() + "/c.pas", "begin end.");
    }
    // Restores KALMO_DATA to the shared test root, so later tests do not read this temporary
    // folder.
    void TearDown() override
    {
        ToolsFixture::TearDown();
        qputenv("KALMO_DATA", QFile::encodeName(test::worldRoot() + "/kalmo-data"));
    }

    QString folder() const { return m_data + "/Templates"; }

    /// Opens a document from a file of our own, so that the tests can see it being replaced.
    QString openOwnDocument(const QByteArray& bytes = "mój tekst")
    {
        // The EXPECT confirms the open took effect, so later checks that the document was or was
        // not replaced are meaningful.
        const QString path = test::makeTempDir(QStringLiteral("doc")) + "/notatka.txt";
        writeBytes(path, bytes);
        window->documents().open(path, false);
        EXPECT_EQ(window->fileName(), path);
        return path;
    }

    /// Runs "Z szablonu"; `inWindow` acts in the templates window and closes it.
    void fromTemplate(std::function<void(TemplatesWindow*)> inWindow)
    {
        // The handler is registered before the command runs, because the window appears during run
        // and the callback has to be in place by then.
        whenShown<TemplatesWindow>(std::move(inWindow));
        ASSERT_TRUE(run("Szablon1"));
    }

    QString m_data;
};

} // namespace

TEST_F(Templates, ChosenTemplateBecomesAnUntitledDocumentOfItsType)
{
    openOwnDocument();
    QStringList groups;
    // Both flags start true, so a callback that never ran fails the checks below.
    bool insertEnabledBefore = true;
    bool mainEnabledMeanwhile = true;
    fromTemplate([&](TemplatesWindow* t) {
        groups = t->groupNames();
        mainEnabledMeanwhile = window->isEnabled();
        for (QPushButton* b : t->findChildren<QPushButton*>())
            if (b->text() == "Wstaw")
                insertEnabledBefore = b->isEnabled();
        t->previewTemplate("List.txt");
        // The preview decodes the Windows-1250 bytes and shows plain \n breaks, while the editor
        // later receives \r\n.
        EXPECT_EQ(t->preview()->toPlainText(), QStringLiteral("Szanowni Państwo,\ndnia ........"));
        for (QPushButton* b : t->findChildren<QPushButton*>())
            if (b->text() == "Wstaw")
                b->click();
    });
    // "Pozostałe" comes first, then the categories in their order under [Nazwy].
    EXPECT_EQ(groups, (QStringList { "Pozostałe", "Dokumenty", "Strony" }));
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_FALSE(insertEnabledBefore);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(editor().text(), QStringLiteral("Szanowni Państwo,\r\ndnia ........"));
    // The template becomes an untitled, unmodified document, so the caption falls back to the
    // program's own.
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_EQ(window->windowTitle(), window->programCaption());
    EXPECT_FALSE(editor().isModified());
    // The template itself is left as it was.
    EXPECT_EQ(readBytes(folder() + "/List.txt"), kLetter);

    // "Zapisz" asks for a name and proposes the template's extension.
    dialogs().reset();
    // Saving the untitled result asks for a file, and the proposed suffix comes from List.txt.
    run("Zapisz1");
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, "file");
    EXPECT_EQ(dialogs().shown[0].file.defaultSuffix, "txt");
}

TEST_F(Templates, DoubleClickOpensATemplateAtOnce)
{
    fromTemplate([&](TemplatesWindow* t) {
        QListWidget* view = t->groupView("Strony");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->count(), 1);
        const QRect rect = view->visualItemRect(view->item(0));
        // A click selects the item and the double-click opens it; if the window is still visible
        // afterwards, it is rejected so that run returns.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        if (t->isVisible())
            t->reject();
    });
    EXPECT_EQ(editor().text(), "<html></html>");
    // The default extension keeps the template's own case, "HTM".
    EXPECT_EQ(DocumentController::of(window.get())->defaultExtension(), "HTM");
}

TEST_F(Templates, CancellingLeavesTheDocumentAsItWas)
{
    const QString path = openOwnDocument();
    fromTemplate([&](TemplatesWindow* t) {
        t->previewTemplate("c.pas");
        // After a preview, the chosen template is the full path. Rejecting discards it, so the
        // open document and its name stay.
        EXPECT_EQ(t->chosenTemplate(), folder() + "/c.pas");
        t->reject();
    });
    EXPECT_EQ(editor().text(), "mój tekst");
    EXPECT_EQ(window->fileName(), path);
}

TEST_F(Templates, UnsavedQuestionGoesOnOnlyAfterASave)
{
    const QString question = "Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem nowego "
                             "doumentu z szablonu zapisać dokonane zmiany ???";
    // Cancel stops; Yes with a Save As cancelled stops too: the window never shows.
    for (const Answer answer : { Answer::Cancel, Answer::Yes }) {
        // Each round starts from an untitled document with unsaved text, so the question is asked
        // before the window can open.
        window->newDocumentReset();
        editor().setText("niezapisany");
        editor().setModified(true);
        dialogs().reset();
        dialogs().answers.enqueue(answer);
        ASSERT_TRUE(run("Szablon1"));
        ASSERT_FALSE(dialogs().shown.isEmpty());
        // Only the first shown dialog is checked; with Yes, later ones belong to the save.
        EXPECT_EQ(dialogs().shown[0].message.text, question);
        EXPECT_EQ(editor().text(), "niezapisany");
        EXPECT_TRUE(editor().isModified());
    }
    // Yes with a successful save goes on to the window.
    const QString path = openOwnDocument();
    editor().setText("zmieniony");
    editor().setModified(true);
    dialogs().reset();
    dialogs().answers.enqueue(Answer::Yes);
    bool shown = false;
    fromTemplate([&](TemplatesWindow* t) {
        shown = true;
        t->reject();
    });
    EXPECT_TRUE(shown);
    // Yes saved the edited text into the own file before the templates window opened.
    EXPECT_EQ(readBytes(path), "zmieniony");
}

TEST_F(Templates, MissingLibraryIsCreatedOnRequest)
{
    // Removing only conf_temp.ini is enough for the library to count as missing, even though the
    // templates remain. Cancel creates nothing.
    QFile::remove(folder() + "/conf_temp.ini");
    dialogs().answers.enqueue(Answer::Cancel);
    ASSERT_TRUE(run("Szablon1"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(dialogs().shown[0].message.text.startsWith("Folder z szablonami nie istnieje !!!\r\r"));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/conf_temp.ini"));

    dialogs().reset();
    // With Ok the configuration is created and the window opens.
    dialogs().answers.enqueue(Answer::Ok);
    // Seeded with "x", so a callback that never ran leaves a value the final check rejects.
    QStringList groups { "x" };
    fromTemplate([&](TemplatesWindow* t) {
        groups = t->groupNames();
        t->reject();
    });
    EXPECT_TRUE(QFileInfo(folder() + "/conf_temp.ini").isFile());
    // An empty configuration names no category: every template is among the others.
    EXPECT_EQ(groups, QStringList { "Pozostałe" });
}

TEST_F(Templates, SaveAsTemplateWritesTheDocumentAndAsksBeforeReplacing)
{
    // No template called notatka.txt exists yet, so the document is written into the templates
    // folder without any dialog.
    openOwnDocument("pierwszy\r\ntekst");
    ASSERT_TRUE(run("Zapiszjakoszablon1"));
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(readBytes(folder() + "/notatka.txt"), "pierwszy\r\ntekst");

    editor().setText("drugi");
    // For an existing name: Cancel keeps the old template; No opens a save dialog in the templates
    // folder, with no file chosen, so the template is unchanged too; Yes overwrites it.
    const struct {
        Answer answer;
        QByteArray afterwards;
        bool saveDialog;
    } cases[] = {
        { Answer::Cancel, "pierwszy\r\ntekst", false },
        { Answer::No, "pierwszy\r\ntekst", true },
        { Answer::Yes, "drugi", false },
    };
    for (const auto& c : cases) {
        dialogs().reset();
        dialogs().answers.enqueue(c.answer);
        ASSERT_TRUE(run("Zapiszjakoszablon1"));
        ASSERT_FALSE(dialogs().shown.isEmpty());
        EXPECT_TRUE(dialogs().shown[0].message.text.startsWith("Szablon o podanej nazwie już istnieje !!! "));
        // A second record of kind "file" is expected only in the No case.
        EXPECT_EQ(dialogs().shown.size() == 2 && dialogs().shown[1].kind == "file", c.saveDialog);
        if (c.saveDialog) {
            EXPECT_EQ(dialogs().shown[1].file.directory, folder());
        }
        EXPECT_EQ(readBytes(folder() + "/notatka.txt"), c.afterwards);
    }
}

TEST_F(Templates, SaveAsTemplateOfAnUntitledDocumentStartsInTheTemplatesFolder)
{
    editor().setText("bez nazwy");
    const QString chosen = folder() + "/nowy.txt";
    // The queued file answer chooses nowy.txt in the templates folder. The document is written
    // there and takes that path as its own name.
    dialogs().files.enqueue({ true, { chosen }, {}, false });
    ASSERT_TRUE(run("Zapiszjakoszablon1"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].file.directory, folder());
    EXPECT_EQ(readBytes(chosen), "bez nazwy");
    EXPECT_EQ(window->fileName(), chosen);
}

TEST_F(Templates, OrganiserWritesCategoriesTypesAndFiles)
{
    QStringList groupsAfter;
    QString label;
    QStringList refusals;
    fromTemplate([&](TemplatesWindow* t) {
        t->openOrganiser();
        EXPECT_TRUE(t->organiserOpen());
        auto* categories = t->findChild<QComboBox*>("cb_Kategorie");
        EXPECT_EQ(categories->currentText(), "Pozostałe");
        // Removing a category is disabled while "Pozostałe" is the current choice.
        EXPECT_FALSE(t->findChild<QPushButton*>("sb_UsunKat")->isEnabled());
        // A name the configuration keeps for itself is refused; a new one is added and chosen.
        dialogs().inputs.enqueue(QStringLiteral("Nazwy"));
        t->findChild<QPushButton*>("sb_DodajKat")->click();
        dialogs().inputs.enqueue(QStringLiteral("Pascal"));
        t->findChild<QPushButton*>("sb_DodajKat")->click();
        EXPECT_EQ(categories->currentText(), "Pascal");
        dialogs().inputs.enqueue(QStringLiteral("pas"));
        t->findChild<QPushButton*>("sb_dodatTypDoKat")->click();
        // "TXT" is refused because Dokumenty already lists txt, so the comparison ignores case.
        dialogs().inputs.enqueue(QStringLiteral("TXT"));
        t->findChild<QPushButton*>("sb_dodatTypDoKat")->click();
        for (QLabel* l : t->findChildren<QLabel*>())
            if (l->text().startsWith("Pliki w tej kategorii"))
                label = l->text();
        // Renaming a template to its own name keeps it.
        auto* files = t->findChild<QListWidget*>("lv_PlikiWKategorii");
        // After the type is added, c.pas moves into Pascal as its only file.
        ASSERT_EQ(files->count(), 1);
        files->item(0)->setSelected(true);
        dialogs().inputs.enqueue(QStringLiteral("c.pas"));
        t->findChild<QPushButton*>("sb_ZmienNazwe")->click();
        // OK writes the configuration and closes the organiser. No template is left without a
        // category, so "Pozostałe" no longer appears among the groups.
        t->findChild<QPushButton*>("sb_OK")->click();
        EXPECT_FALSE(t->organiserOpen());
        groupsAfter = t->groupNames();
        refusals = dialogs().messageTexts();
        t->reject();
    });
    EXPECT_EQ(refusals,
        (QStringList {
            "Nazwa 'Nazwy' jest zarezerwowana w pliku konfiguracji szablonów, podaj inną nazwę "
            "kategorii !!!",
            "Rozszerzenie 'TXT' jest już na liście i znajduje się w innej kategorii !!!",
        }));
    EXPECT_EQ(label, "Pliki w tej kategorii: (1 plik(i/ów)");
    EXPECT_EQ(groupsAfter, (QStringList { "Dokumenty", "Pascal", "Strony" }));
    EXPECT_EQ(readBytes(folder() + "/c.pas"), "begin end.");
    // The new category is appended to [Nazwy], and its section goes to the end of the file after
    // [Ikony]. Every other line stays byte for byte as it was.
    EXPECT_EQ(readBytes(folder() + "/conf_temp.ini"),
        "[Nazwy]\r\nDokumenty=\r\nStrony=\r\nPascal=\r\n\r\n[Dokumenty]\r\ntxt=\r\n\r\n[Strony]\r\nhtm=\r\n"
        "html=\r\n\r\n[Ikony]\r\nDokumenty=1\r\nStrony=4\r\n[Pascal]\r\npas=\r\n");
}

TEST_F(Templates, CtrlQInTheEditorOpensTheWindow)
{
    bool shown = false;
    // Registered before the key press, because the window opens from the key and waitFor then
    // polls the flag.
    whenShown<TemplatesWindow>([&](TemplatesWindow* t) {
        shown = true;
        t->reject();
    });
    editor().widget()->setFocus();
    QTest::keyClick(editor().widget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return shown; }));
    // The window was rejected, so nothing was inserted into the empty editor.
    EXPECT_EQ(editor().text(), "");
}

TEST_F(Templates, GroupsFitTheirIconsAndTheViewStartsAtTheTopAfterOrganising)
{
    // Enough templates in "Pozostałe" for the column to scroll.
    for (int i = 0; i < 40; ++i)
        writeBytes(folder() + QStringLiteral("/inny%1.pas").arg(i), "x");
    // Four pages join b.HTM in Strony, a group of a few templates, next to the tall "Pozostałe"
    // column.
    for (int i = 0; i < 4; ++i)
        writeBytes(folder() + QStringLiteral("/strona%1.htm").arg(i), "<p>");
    fromTemplate([&](TemplatesWindow* t) {
        // Lets the layout settle before the view sizes are measured.
        QApplication::processEvents();
        for (const QString& group : t->groupNames()) {
            QListWidget* view = t->groupView(group);
            ASSERT_NE(view, nullptr);
            // Less than one more row of icons under the last one (a category of a few templates
            // used to leave a band wider than that).
            int bottom = 0;
            for (int i = 0; i < view->count(); ++i)
                bottom = std::max(bottom, view->visualItemRect(view->item(i)).bottom());
            // The space below the lowest item must be shorter than one grid row, and the view must
            // still be tall enough to hold that item.
            EXPECT_LT(view->height() - bottom, view->gridSize().height()) << group.toStdString();
            EXPECT_GE(view->height(), bottom) << group.toStdString();
        }
        auto* scroll = t->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // Scrolls to the bottom first, so that the organiser round trip has to bring the view back
        // to the top.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
        t->openOrganiser();
        t->closeOrganiser();
        QApplication::processEvents();
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        t->reject();
    });
}
