/*
 * Tests the autotext phrase library: first the case conversions and name checks as free functions,
 * then the editor dialog working on CP1250 files in a temporary directory. The fixture gives the
 * editor a shipped file to read and a separate user file to write. written() therefore shows
 * exactly what a save produced, and an empty result means nothing was saved. The library has a
 * [Nazwy] section listing category names, followed by one section per category whose keys are the
 * phrases. Inputs and answers are queued in the scripted dialogs before each call that asks for
 * them.
 */
#include "core/Cp1250.h"
#include "options/ui/AutotextEditor.h"
#include "sidepanel/ui/SidePanel.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace kalmo
{
namespace
{

using autotext::PhraseCase;

QByteArray cp1250(const QString& text)
{
    // Turns test text into the file's byte form, so written bytes can be compared exactly.
    return *Cp1250::encode(text);
}

TEST(AutotextCase, TheButtonsFollowTheProgramsOwnTablesInAnyLocale)
{
    const QLocale before;
    // The C locale is set so that the expected Polish results depend on the program's own case
    // tables, not on locale rules. The previous default is put back at the end.
    QLocale::setDefault(QLocale::c());
    struct Case {
        const char* phrase;
        PhraseCase style;
        const char* expected;
    };
    // ProperNames lowers the rest of each word and keeps the spacing. As the first case shows, a
    // word that follows two spaces stays lower-case. An empty phrase stays empty.
    const Case cases[] = {
        { "nowy  dom nad morzem", PhraseCase::ProperNames, "Nowy  dom Nad Morzem" },
        { "nowy dom", PhraseCase::ProperNames, "Nowy Dom" },
        { "DOM", PhraseCase::ProperNames, "Dom" },
        { "łódź ŻÓŁW ", PhraseCase::ProperNames, "Łódź Żółw " },
        { "ąBC", PhraseCase::FirstCapital, "Ąbc" },
        { "Zażółć GĘŚLĄ jaźń", PhraseCase::Lower, "zażółć gęślą jaźń" },
        { "zażółć gęślą jaźń", PhraseCase::Upper, "ZAŻÓŁĆ GĘŚLĄ JAŹŃ" },
        { "", PhraseCase::ProperNames, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(autotext::inCase(QString::fromUtf8(c.phrase), c.style), QString::fromUtf8(c.expected)) << c.phrase;
    QLocale::setDefault(before);
}

// phraseProblem refuses "=" anywhere, a leading ";" or "[", and a line break, but accepts ";" and
// brackets elsewhere. categoryProblem refuses "=", "[", "]" and ";" anywhere in the name.
TEST(AutotextNames, NamesThatWouldCorruptTheFileAreRefused)
{
    for (const char* bad : { "a=b", ";komentarz", "[sekcja", "=", "dwie\nlinie" })
        EXPECT_TRUE(autotext::phraseProblem(QString::fromLatin1(bad))) << bad;
    for (const char* good : { "a;b", "x[y]", "Dzień dobry,", " ;" })
        EXPECT_FALSE(autotext::phraseProblem(QString::fromLatin1(good))) << good;
    for (const char* bad : { "a=b", "[x", "x]", "a;b" })
        EXPECT_TRUE(autotext::categoryProblem(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(autotext::categoryProblem(QStringLiteral("Życzenia świąteczne")));
}

class AutotextEditorTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each test gets a fresh temporary directory. The user path contains a space in its folder
        // name.
        const QString dir = test::makeTempDir(QStringLiteral("autotext"));
        files = { dir + QStringLiteral("/shipped/autotekst.txt"),
            dir + QStringLiteral("/user/Clip Library/autotekst.txt") };
    }
    void writeShipped(const QString& text)
    {
        // The shipped folder is created here. The user file's folder is not, so the user file
        // exists only if the editor writes it.
        QDir().mkpath(QFileInfo(files.read).absolutePath());
        QFile f(files.read);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp1250(text));
    }
    QByteArray written() const
    {
        QFile f(files.write);
        // Returns an empty array when the user file was never written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    template <typename T> T* child(AutotextEditor& e, const char* name)
    {
        T* w = e.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList phrases(AutotextEditor& e)
    {
        QStringList out;
        auto* list = child<QListWidget>(e, "lb_Autotekst_ZawartoscKategorii");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    void selectPhrase(AutotextEditor& e, int row)
    {
        auto* list = child<QListWidget>(e, "lb_Autotekst_ZawartoscKategorii");
        list->setCurrentRow(row);
        list->item(row)->setSelected(true);
    }
    bool enabled(AutotextEditor& e, const char* name) { return child<QWidget>(e, name)->isEnabled(); }

    autotext::LibraryFiles files;
    // [Nazwy] lists "Powitania" before "listy", and the category sections hold two phrases and
    // one. Every line ends in CRLF and every name is followed by "=".
    const QString library = QStringLiteral("[Nazwy]\r\nPowitania=\r\nlisty=\r\n\r\n[Powitania]\r\nDzień dobry,=\r\n"
                                           "Witam=\r\n\r\n[listy]\r\nZ poważaniem=\r\n");
};

TEST_F(AutotextEditorTest, LoadingShowsSortedCategoriesAndThePhrasesInFileOrder)
{
    writeShipped(library);
    AutotextEditor e(nullptr, nullptr, files);
    auto* categories = child<QComboBox>(e, "cb_Autotekst_Kategorie");
    ASSERT_EQ(categories->count(), 2);
    // The box sorts without regard to letter case, so "listy" comes before "Powitania" even though
    // 'P' precedes 'l' in code order. The first category is selected, and its phrases keep file
    // order.
    EXPECT_EQ(categories->itemText(0), QStringLiteral("listy"));
    EXPECT_EQ(categories->currentText(), QStringLiteral("listy"));
    EXPECT_EQ(phrases(e), QStringList { QStringLiteral("Z poważaniem") });
    categories->setCurrentIndex(1);
    // Emitting activated by hand is needed because setCurrentIndex alone does not emit it, and the
    // editor reloads the phrase list on activated.
    emit categories->activated(1);
    EXPECT_EQ(phrases(e), (QStringList { QStringLiteral("Dzień dobry,"), QStringLiteral("Witam") }));
    EXPECT_TRUE(enabled(e, "sb_Autotekst_Kategorie_Dodaj"));
    // With no edits, Save is off. With an empty name field, Create is off.
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Zapisz"));
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Utworz"));
    EXPECT_TRUE(enabled(e, "sb_Autotekst_NazwyWlasne"));
}

TEST_F(AutotextEditorTest, PhrasesAreAddedEditedCasedAndSavedInListOrder)
{
    writeShipped(library);
    AutotextEditor e(nullptr, nullptr, files);
    auto* categories = child<QComboBox>(e, "cb_Autotekst_Kategorie");
    categories->setCurrentIndex(1);
    emit categories->activated(1);

    dialogs().inputs.enqueue(QStringLiteral("WITAM")); // the same as "Witam" but for letter case
    // The duplicate check ignores letter case, so "WITAM" is refused with one message and nothing
    // is added. The input's label names the current category.
    e.addPhrase();
    EXPECT_EQ(
        dialogs().messageTexts(), QStringList { QStringLiteral("Podany zwrot znajduje się już w tej kategorii !!!") });
    EXPECT_EQ(dialogs().shown.first().input.title, QStringLiteral("Podaj zwrot ..."));
    EXPECT_EQ(
        dialogs().shown.first().input.label, QStringLiteral("Podaj zwrot jaki ma być dodany do kategorii Powitania"));
    dialogs().inputs.enqueue(QStringLiteral("miłego dnia"));
    e.addPhrase();
    // Adding "miłego dnia" is an unsaved change and enables Save.
    EXPECT_TRUE(enabled(e, "sb_Autotekst_Kategorie_Zapisz"));

    // "Edytuj" cancelled moves the phrase to the end.
    selectPhrase(e, 0);
    e.editPhrase();
    // "Dzień dobry," has moved from row 0 to the end. Edit is disabled afterwards.
    EXPECT_EQ(phrases(e),
        (QStringList { QStringLiteral("Witam"), QStringLiteral("miłego dnia"), QStringLiteral("Dzień dobry,") }));
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Edytuj"));
    // The case change applies to every phrase in the category: "miłego dnia" becomes "Miłego Dnia"
    // and "Dzień dobry," becomes "Dzień Dobry,".
    e.changeCase(PhraseCase::ProperNames);
    e.savePhrases();
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Zapisz"));
    // Saving rewrites the whole file. [Nazwy] is unchanged, the untouched "listy" section comes
    // first, and the saved "Powitania" section is written last in list order. Reading the file
    // back with Library gives the same order.
    EXPECT_EQ(written(),
        cp1250(QStringLiteral("[Nazwy]\r\nPowitania=\r\nlisty=\r\n\r\n[listy]\r\nZ poważaniem=\r\n"
                              "[Powitania]\r\nWitam=\r\nMiłego Dnia=\r\nDzień Dobry,=\r\n")));
    EXPECT_EQ(autotext::Library(files).phrases(QStringLiteral("Powitania")),
        (QStringList { QStringLiteral("Witam"), QStringLiteral("Miłego Dnia"), QStringLiteral("Dzień Dobry,") }));
}

TEST_F(AutotextEditorTest, PhrasesAndCategoryNamesThatWouldCorruptTheFileAreRefused)
{
    writeShipped(library);
    AutotextEditor e(nullptr, nullptr, files);
    // Each bad phrase produces exactly one error message titled "BŁĄD !!!", and nothing is added.
    for (const char* bad : { "a=b", ";x", "[x" }) {
        dialogs().reset();
        dialogs().inputs.enqueue(QString::fromLatin1(bad));
        e.addPhrase();
        ASSERT_EQ(dialogs().messageTexts().size(), 1) << bad;
        EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("BŁĄD !!!"));
    }
    selectPhrase(e, 0);
    dialogs().inputs.enqueue(QStringLiteral("x=y"));
    // Editing a phrase into "x=y" is refused too: the list keeps its text and Save stays off.
    e.editPhrase();
    EXPECT_EQ(phrases(e), QStringList { QStringLiteral("Z poważaniem") });
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Zapisz"));

    auto* name = child<QLineEdit>(e, "e_Autotekst_NazwaKetegorii");
    // Typed ";" and "=" are dropped by the field itself.
    QTest::keyClicks(name, QStringLiteral("a=b;c"));
    EXPECT_EQ(name->text(), QStringLiteral("abc")) << "the keys \";\" and \"=\" enter nothing";
    for (const char* pasted : { "x=y", "[Nazwy]", "a]" }) {
        dialogs().reset();
        // Pasted text with a bracket, ";" or "=" clears the field and shows one error per paste.
        name->setText(QString::fromLatin1(pasted));
        EXPECT_TRUE(name->text().isEmpty()) << pasted;
        ASSERT_EQ(dialogs().messageTexts().size(), 1) << pasted;
        EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("BŁĄD !!!"));
    }
    // Only the last paste's message ("a]") is left, because the dialogs are reset on each pass.
    // "=" gets a message of its own, as the next step shows.
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList { QStringLiteral(
            "Podano niepraidłową nazwę kategorii, nie może ona zawierać znaków \"[\", \"]\" ani \";\" !!!") });
    dialogs().reset();
    name->setText(QStringLiteral("x=y"));
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList {
            QStringLiteral("Podano niepraidłową nazwę kategorii, nie może ona zawierać znaku równości \"=\"") });
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Utworz"));
    EXPECT_FALSE(QFileInfo::exists(files.write)) << "nothing was written";
}

TEST_F(AutotextEditorTest, WithoutALibraryTheFirstCategoryCreatesTheFileInFiveLines)
{
    // With no library file, the category box and Add start disabled, and typing a name enables
    // Create.
    AutotextEditor e(nullptr, nullptr, files);
    EXPECT_FALSE(enabled(e, "cb_Autotekst_Kategorie"));
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Dodaj"));
    child<QLineEdit>(e, "e_Autotekst_NazwaKetegorii")->setText(QStringLiteral("Życzenia"));
    EXPECT_TRUE(enabled(e, "sb_Autotekst_Kategorie_Utworz"));
    e.createCategory();
    // The first category writes five lines: [Nazwy], the name entry, two blank lines, and the
    // empty section header.
    EXPECT_EQ(written(), cp1250(QStringLiteral("[Nazwy]\r\nŻyczenia=\r\n\r\n\r\n[Życzenia]\r\n")));
    EXPECT_EQ(child<QComboBox>(e, "cb_Autotekst_Kategorie")->currentText(), QStringLiteral("Życzenia"));
    EXPECT_TRUE(enabled(e, "sb_Autotekst_Kategorie_Dodaj"));
    EXPECT_FALSE(enabled(e, "sb_Autotekst_Kategorie_Utworz"));
}

TEST_F(AutotextEditorTest, AnExistingNameInAnotherCaseLeadsToThatCategory)
{
    writeShipped(library);
    AutotextEditor e(nullptr, nullptr, files);
    child<QLineEdit>(e, "e_Autotekst_NazwaKetegorii")->setText(QStringLiteral("POWITANIA"));
    // A name that differs from an existing category only by case prompts with OK and Cancel. OK
    // selects the existing category, clears the field and writes nothing.
    dialogs().answers.enqueue(Answer::Ok);
    e.createCategory();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().message.buttons, Answer::Ok | Answer::Cancel);
    EXPECT_EQ(child<QComboBox>(e, "cb_Autotekst_Kategorie")->currentText(), QStringLiteral("Powitania"));
    EXPECT_TRUE(child<QLineEdit>(e, "e_Autotekst_NazwaKetegorii")->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(files.write));
}

TEST_F(AutotextEditorTest, DeletingACategoryLeavesUnshownPhrasesInItsSection)
{
    writeShipped(library);
    AutotextEditor e(nullptr, nullptr, files);
    auto* categories = child<QComboBox>(e, "cb_Autotekst_Kategorie");
    categories->setCurrentIndex(1);
    emit categories->activated(1);
    selectPhrase(e, 0);
    e.removePhrase(); // not saved
    dialogs().answers.enqueue(Answer::Yes);
    // Deleting drops the name from [Nazwy] and removes the phrases still listed ("Witam"). "Dzień
    // dobry," was removed from the list without being saved, so it stays in the section.
    e.deleteCategory();
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList { QStringLiteral("Czy na pewno chcesz usunąć kategorię 'Powitania' ???") });
    EXPECT_EQ(written(),
        cp1250(QStringLiteral("[Nazwy]\r\nlisty=\r\n\r\n[Powitania]\r\nDzień dobry,=\r\n\r\n"
                              "[listy]\r\nZ poważaniem=\r\n")));
    EXPECT_EQ(categories->count(), 1);
    EXPECT_EQ(phrases(e), QStringList { QStringLiteral("Z poważaniem") });
}

TEST_F(AutotextEditorTest, ANewCategoryReachesTheSidePanelAtOnce)
{
    // Uses the real main window and the program's default library files. After a category is
    // created, the side panel's category box must list it without a reload. The default write file
    // is removed at the end.
    MainWindow& w = startWindow();
    SidePanel* panel = SidePanel::of(&w);
    ASSERT_NE(panel, nullptr);
    AutotextEditor e(&w, nullptr);
    e.reload();
    const int before = child<QComboBox>(e, "cb_Autotekst_Kategorie")->count();
    child<QLineEdit>(e, "e_Autotekst_NazwaKetegorii")->setText(QStringLiteral("Ąbecadło"));
    e.createCategory();
    EXPECT_EQ(child<QComboBox>(e, "cb_Autotekst_Kategorie")->count(), before + 1);
    auto* tab = w.findChild<QComboBox*>(QStringLiteral("cb_KategorieAutotekstu"));
    ASSERT_NE(tab, nullptr);
    EXPECT_GE(tab->findText(QStringLiteral("Ąbecadło")), 0);
    QFile::remove(autotext::defaultFiles().write);
}

} // namespace
} // namespace kalmo
