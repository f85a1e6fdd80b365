// ts_Kolorowanie: element colours and styles stored and shown after a restart, added extensions,
// the refused ones, restoring a type, and the question about unsaved edits on OK.

#include "app/Editor.h"
#include "documents/ui/DocumentController.h"
#include "options/ui/ColouringPage.h"
#include "options/ui/OptionControls.h"
#include "options/ui/OptionsDialog.h"
#include "settings/CommonHelpers.h"
#include "support/MainWindowFixture.h"
#include "syntax/HighlighterSet.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace kalmo;
using namespace kalmo::options;
using namespace kalmo::syntax;
using namespace kalmo::test;

namespace
{

// Opens the options dialog on the colouring page, starting a main window when none is running. The
// helpers choose a file type and an element by their shown texts, open files in the window, and
// read the highlighter settings back from the store.
class ColouringPageTest : public MainWindowFixture
{
protected:
    OptionsDialog& openColouring()
    {
        if (!window)
            startWindow();
        showOptions(*window, OptionsPage::Colouring);
        OptionsDialog* d = OptionsDialog::existing(*window);
        EXPECT_NE(d, nullptr);
        return *d;
    }
    template <class T> T* get(OptionsDialog& d, const char* name)
    {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void chooseType(OptionsDialog& d, const char* type)
    {
        auto* types = get<QComboBox>(d, "cb_TypyPlikow");
        const int index = types->findText(QString::fromUtf8(type));
        // The ASSERT ends only this helper, so the caller continues with the type unchanged.
        ASSERT_GE(index, 0) << type;
        types->setCurrentIndex(index);
    }
    int chooseElement(OptionsDialog& d, const QString& shown)
    {
        auto* list = get<QListWidget>(d, "lb_Atrybuty");
        const auto found = list->findItems(shown, Qt::MatchExactly);
        EXPECT_FALSE(found.isEmpty()) << shown.toStdString();
        // When nothing matches, value(0) gives null, so no row is current and the helper returns
        // -1.
        list->setCurrentItem(found.value(0));
        return list->currentRow();
    }
    QString openFile(const QString& name, const QByteArray& content)
    {
        // The file is written into a new temporary directory and then opened, so the syntax
        // controller picks a highlighter for it by its extension.
        const QString path = makeTempDir() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        window->documents().open(path, false);
        return path;
    }
    QStringList extensions(OptionsDialog& d)
    {
        QStringList out;
        auto* list = get<QListWidget>(d, "lb_TypyDoKolorowanie");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    SettingsStore& store() { return SettingsStore::instance(); }
};

TEST_F(ColouringPageTest, ElementsAreNamedInPolishByTheirKindOfText)
{
    OptionsDialog& d = openColouring();
    chooseType(d, "C, C++");
    auto* list = get<QListWidget>(d, "lb_Atrybuty");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // Every C, C++ element is listed under a Polish name. An element without one of its own shows
    // the Polish name of its kind, then its own name in brackets; for "Qt Macros" that happens
    // exactly once.
    for (const char* polish : { "Zwykły tekst", "Słowo kluczowe", "Typ danych", "Komentarz" })
        EXPECT_TRUE(shown.contains(QString::fromUtf8(polish))) << polish << "\n" << shown.join('\n').toStdString();
    // Without a Polish name of its own an element keeps its name after its kind.
    EXPECT_EQ(shown.filter(QStringLiteral(" (Qt Macros)")).size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
    for (const char* english : { "Normal Text", "Qt Macros", "Keyword", "Data Type" })
        EXPECT_FALSE(shown.contains(QString::fromLatin1(english))) << english;
    chooseElement(d, QStringLiteral("Zwykły tekst"));
    // Choosing an element puts its shown name into the label above the style controls.
    EXPECT_EQ(get<QLabel>(d, "l_kolorowanie_nazwa_kolorowanego")->text(), QStringLiteral("Zwykły tekst"));
}

TEST_F(ColouringPageTest, SavedElementColourAndStyleShowAfterARestart)
{
    OptionsDialog& d = openColouring();
    EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ts_Kolorowanie");
    chooseType(d, "C, C++");
    const int element = chooseElement(d, QStringLiteral("Komentarz"));
    ASSERT_GE(element, 0);
    EXPECT_EQ(get<QLabel>(d, "l_kolorowanie_nazwa_kolorowanego")->text(), "Komentarz");
    auto* save = get<QPushButton>(d, "sb_Kolorowanie_Zapisz");
    // Save starts disabled. The colour, bold and underline edits enable it. Saving disables it
    // again and enables Restore, because the type now has a stored key.
    EXPECT_FALSE(save->isEnabled());
    const QColor colour(200, 30, 40);
    // The queued colour is returned by the picker that the colour button opens.
    dialogs().colours.enqueue(colour);
    get<ColourButton>(d, "colb_KolorowanieKolorTekstu")->click();
    get<QCheckBox>(d, "cb_Pogrubienie")->setChecked(true);
    get<QCheckBox>(d, "cb_Podkreslenie")->setChecked(true);
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(get<QPushButton>(d, "sb_Kolorowanie_Przywroc")->isEnabled());

    // Each element is stored under the highlighter's key, a backslash, and the element's own name,
    // not its shown one. That name comes from the highlighter set at the same index as the list
    // row.
    const QString key = highlighterKey(QStringLiteral("SynCppSyn1"));
    const QString elementName = SyntaxController::of(window.get())
                                    ->highlighters()
                                    .styles(QStringLiteral("SynCppSyn1"))
                                    .elements()[static_cast<size_t>(element)]
                                    .name;
    EXPECT_EQ(store().readInteger(key + QLatin1Char('\\') + elementName, QStringLiteral("Foreground"), 0),
        codeFromColour(colour));
    // With bold and underline ticked, Style holds 1 | 4. Foreground holds the colour's code.
    EXPECT_EQ(store().readInteger(key + QLatin1Char('\\') + elementName, QStringLiteral("Style"), 0), 1 | 4);
    // Saving also stores the type's filter and the font family chosen in the font box.
    EXPECT_FALSE(store().readText(key, QStringLiteral("DefFilter")).isEmpty());
    EXPECT_EQ(store().readText(key, QStringLiteral("Font.Name")),
        get<QFontComboBox>(d, "FontComboBox1")->currentFont().family());

    // After a restart, a new .cpp file gets a lexer whose style for the same element has the saved
    // colour, bold and underline, so the stored values are read back.
    closeWindow();
    startWindow();
    openFile(QStringLiteral("a.cpp"), "// uwaga\nint x;\n");
    SyntaxController* c = SyntaxController::of(window.get());
    ASSERT_EQ(c->attached(), "SynCppSyn1");
    SyntaxLexer* lexer = c->lexer();
    ASSERT_NE(lexer, nullptr);
    const int style = lexer->styleOfElement(element);
    EXPECT_EQ(lexer->defaultColor(style), colour);
    EXPECT_TRUE(lexer->defaultFont(style).bold());
    EXPECT_TRUE(lexer->defaultFont(style).underline());
}

// Applying makes a new lexer (a new pass over the text) only when the document's type changed.
TEST_F(ColouringPageTest, ApplyingRecoloursOnlyWhenTheTypeChanged)
{
    startWindow();
    openFile(QStringLiteral("b.cpp"), "int y; // z\n");
    SyntaxController* c = SyntaxController::of(window.get());
    OptionsDialog& d = openColouring();
    SyntaxLexer* before = c->lexer();
    ASSERT_NE(before, nullptr);
    // Changing the tab width touches no colouring, so applying keeps the same lexer object.
    d.findChild<QSpinBox*>(QStringLiteral("inpTabWidth"))->setValue(6);
    ASSERT_TRUE(d.apply());
    EXPECT_EQ(c->lexer(), before);

    chooseType(d, "Python");
    chooseElement(d, QStringLiteral("Komentarz"));
    // Toggling italic on Python's comment is an unsaved edit for a type that the open C++ document
    // does not use.
    get<QCheckBox>(d, "cb_Kursywa")->toggle();
    d.findChild<QSpinBox*>(QStringLiteral("inpTabWidth"))->setValue(7);
    ASSERT_TRUE(d.apply());
    EXPECT_EQ(c->lexer(), before); // another type's elements

    chooseType(d, "C, C++");
    const int element = chooseElement(d, QStringLiteral("Komentarz"));
    // Editing C++'s comment and applying replaces the lexer, and the new lexer's font follows the
    // checkbox. Applying uses the edit but does not save it.
    get<QCheckBox>(d, "cb_Kursywa")->toggle();
    const bool italic = get<QCheckBox>(d, "cb_Kursywa")->isChecked();
    d.findChild<QSpinBox*>(QStringLiteral("inpTabWidth"))->setValue(8);
    ASSERT_TRUE(d.apply());
    ASSERT_NE(c->lexer(), before);
    EXPECT_EQ(c->lexer()->defaultFont(c->lexer()->styleOfElement(element)).italic(), italic);
    // The unsaved edits keep their type on the page.
    EXPECT_EQ(get<QComboBox>(d, "cb_TypyPlikow")->currentText(), "C, C++");
    EXPECT_TRUE(d.colouringPage()->hasUnsavedChanges());
}

TEST_F(ColouringPageTest, AddingExtensions)
{
    OptionsDialog& d = openColouring();
    chooseType(d, "Perl");
    const QStringList builtIn = extensions(d);
    auto* add = get<QPushButton>(d, "sb_DodajTypDoKolorowania");
    ASSERT_TRUE(add->isEnabled());
    // "PQZ" goes into Perl's filter, in both caption and masks, keeping its capitals. The lookup
    // for "skrypt.pqz" still finds Perl, so matching by file name ignores case.
    dialogs().inputs.enqueue(QStringLiteral("PQZ"));
    add->click();
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());
    EXPECT_TRUE(extensions(d).contains("PQZ"));
    auto& set = SyntaxController::of(window.get())->highlighters();
    EXPECT_TRUE(set.filter(QStringLiteral("SynPerlSyn1")).endsWith(";*.PQZ"));
    EXPECT_TRUE(set.filter(QStringLiteral("SynPerlSyn1")).contains(";*.PQZ)|"));
    EXPECT_EQ(set.forFileName(QStringLiteral("skrypt.pqz")), "SynPerlSyn1");
    // The open and save dialogs' filter is built again with it.
    EXPECT_TRUE(DocumentController::of(window.get())->filter().maskList().value(1).contains("*.PQZ;"));
    // The association page lists it at once, unticked.
    auto* types = d.findChild<QListWidget*>(QStringLiteral("clb_OtwierajRozpoznawane"));
    ASSERT_NE(types, nullptr);
    // MatchFixedString in Qt compares without letter case unless case sensitivity is asked for.
    const auto listed = types->findItems(QStringLiteral("PQZ"), Qt::MatchFixedString);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first()->checkState(), Qt::Unchecked);
    // An added extension is an unsaved change. Saving stores the whole current filter as
    // DefFilter.
    EXPECT_TRUE(get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->isEnabled());
    get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->click();
    EXPECT_EQ(store().readText(highlighterKey(QStringLiteral("SynPerlSyn1")), QStringLiteral("DefFilter")),
        set.filter(QStringLiteral("SynPerlSyn1")));

    // Refused: known already (a substring test on ".ht"), characters, no type chosen.
    const struct {
        const char* answer;
        const char* message;
    } refused[] = {
        { "ht", "Podane rozszerzenie znajduje się już na liście otwieranych plików w programie Kalmo 2.0." },
        { "a(b", "Rozszerzenie nie może zawierać" },
        { "x y", "Rozszerzenie nie może zawierać" },
        { "p.l", "Rozszerzenie nie może zawierać" },
    };
    // Each refused answer shows two dialogs, the input prompt and an error titled "UWAGA !!!". The
    // filter is left exactly as it was before the click.
    for (const auto& r : refused) {
        dialogs().reset();
        const QString filter = set.filter(QStringLiteral("SynPerlSyn1"));
        dialogs().inputs.enqueue(QString::fromUtf8(r.answer));
        add->click();
        ASSERT_EQ(dialogs().shown.size(), 2) << r.answer; // the question and the refusal
        EXPECT_EQ(dialogs().shown[1].message.title, "UWAGA !!!");
        EXPECT_EQ(dialogs().shown[1].message.icon, MessageIcon::Error);
        EXPECT_TRUE(dialogs().shown[1].message.text.startsWith(QString::fromUtf8(r.message))) << r.answer;
        EXPECT_EQ(set.filter(QStringLiteral("SynPerlSyn1")), filter);
    }
    // An empty answer stops silently.
    dialogs().reset();
    // An empty answer shows only the prompt. The list still holds the built-in extensions plus
    // "PQZ".
    dialogs().inputs.enqueue(QString());
    add->click();
    EXPECT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(extensions(d).size(), builtIn.size() + 1);
}

TEST_F(ColouringPageTest, NoTypeChosenDisablesTheElementControls)
{
    OptionsDialog& d = openColouring();
    // With "(brak)", the element list is empty and disabled, both group boxes and the add button
    // are disabled, and ticking bold does not enable Save.
    chooseType(d, "(brak)");
    EXPECT_FALSE(get<QListWidget>(d, "lb_Atrybuty")->isEnabled());
    EXPECT_EQ(get<QListWidget>(d, "lb_Atrybuty")->count(), 0);
    EXPECT_FALSE(get<QWidget>(d, "GroupBox14")->isEnabled());
    EXPECT_FALSE(get<QWidget>(d, "GroupBox15")->isEnabled());
    EXPECT_FALSE(get<QPushButton>(d, "sb_DodajTypDoKolorowania")->isEnabled());
    get<QCheckBox>(d, "cb_Pogrubienie")->setChecked(true);
    EXPECT_FALSE(get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->isEnabled());
    // Switching colouring off shows "(brak)"; on again, the type chosen before.
    chooseType(d, "XML");
    // Switching colouring off shows the placeholder, disables the type box and enables the
    // dialog's Apply button.
    get<QCheckBox>(d, "cb_KolorujSkladnie")->setChecked(false);
    EXPECT_EQ(get<QComboBox>(d, "cb_TypyPlikow")->currentText(), "(brak)");
    EXPECT_FALSE(get<QComboBox>(d, "cb_TypyPlikow")->isEnabled());
    EXPECT_TRUE(get<QPushButton>(d, "sb_Zastosuj")->isEnabled());
}

TEST_F(ColouringPageTest, SizeFieldHoldsOneToTwoHundred)
{
    OptionsDialog& d = openColouring();
    chooseType(d, "Java");
    // Java's size starts at 10. setValue(500) is clamped by QSpinBox to the maximum of 200, and
    // that clamped value is what gets stored as Font.Size.
    auto* size = get<QSpinBox>(d, "SpinEdit1");
    EXPECT_EQ(size->minimum(), 1);
    EXPECT_EQ(size->maximum(), 200);
    EXPECT_EQ(size->value(), 10);
    size->setValue(500);
    EXPECT_EQ(size->value(), 200);
    EXPECT_TRUE(get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->isEnabled());
    get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->click();
    EXPECT_EQ(store().readInteger(highlighterKey(QStringLiteral("SynJavaSyn1")), QStringLiteral("Font.Size"), 0), 200);
}

TEST_F(ColouringPageTest, RestoringAType)
{
    // A key with colours but no "DefFilter" has nothing to restore from this page.
    store().writeInteger(
        highlighterKey(QStringLiteral("SynPHPSyn1")) + QStringLiteral("\\Comment"), QStringLiteral("Style"), 2);
    OptionsDialog& d = openColouring();
    chooseType(d, "PHP");
    auto* restore = get<QPushButton>(d, "sb_Kolorowanie_Przywroc");
    EXPECT_FALSE(restore->isEnabled());
    // No edit was made, so Save is enabled by hand. Saving then writes DefFilter and enables
    // Restore.
    get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->setEnabled(true);
    get<QPushButton>(d, "sb_Kolorowanie_Zapisz")->click();
    ASSERT_TRUE(restore->isEnabled());
    // Answering Yes empties the type's key of subkeys and values, disables Restore, and shows a
    // note that the change appears only after a restart.
    dialogs().answers.enqueue(Answer::Yes);
    restore->click();
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(store().subKeys(highlighterKey(QStringLiteral("SynPHPSyn1"))).isEmpty());
    EXPECT_TRUE(store().valueNames(highlighterKey(QStringLiteral("SynPHPSyn1"))).isEmpty());
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList({ "Czy na pewno chcesz przywrócić domyślny sposób kolorowania plików typu 'PHP' ???",
            "Wszystkie zmiany bedą widoczne dopiero po ponownym uruchomieniu programu Kalmo 2.0 !!!" }));
}

TEST_F(ColouringPageTest, OkAsksAboutUnsavedColouring)
{
    OptionsDialog& d = openColouring();
    chooseType(d, "Ruby");
    get<QCheckBox>(d, "cb_Kursywa")->toggle();
    // Leaving the colouring tab first shows that Cancel brings the dialog back to it.
    d.tabs()->setCurrentIndex(0);
    // Cancel: back to the colouring page, nothing stored.
    dialogs().answers.enqueue(Answer::Cancel);
    get<QPushButton>(d, "sb_OK")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ts_Kolorowanie");
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(dialogs().messageTexts()[0].startsWith(
        "Na zakładce Kolorowanie składni wprowadzono zmiany w sposobie kolorowanie dla 'Ruby' ale ich nie zapisano."));
    EXPECT_FALSE(store().keyExists(highlighterKey(QStringLiteral("SynRubySyn1"))));
    // Yes: stored, the dialog stays; a second OK closes it.
    dialogs().answers.enqueue(Answer::Yes);
    // Yes saves and keeps the dialog open. The second OK finds nothing unsaved and closes it.
    get<QPushButton>(d, "sb_OK")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(
        store().readText(highlighterKey(QStringLiteral("SynRubySyn1")), QStringLiteral("DefFilter")).isEmpty());
    get<QPushButton>(d, "sb_OK")->click();
    EXPECT_FALSE(d.isVisible());
    // No: closes without storing.
    openColouring();
    // The test keeps using d, so reopening the options shows the same dialog object that was
    // closed. No closes it again without storing the Tcl/Tk key.
    chooseType(d, "Tcl/Tk");
    get<QCheckBox>(d, "cb_Kursywa")->toggle();
    dialogs().answers.enqueue(Answer::No);
    get<QPushButton>(d, "sb_OK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(store().keyExists(highlighterKey(QStringLiteral("SynTclTkSyn1"))));
}

} // namespace
