/*
 * Drives the association page on a test desktop where a foreign program, gedit.desktop, is the
 * user's text/plain default. The tests check which MIME defaults are written when ticked types are
 * applied, what the info labels show for the current type, how added extensions are checked, and
 * how the page's changed callback enables an Apply button. Each page is built from a fixed
 * opened-files filter and the fixture's executable. ScriptedDialogs supplies queued inputs and
 * records every message shown, so a test queues answers before calling the page and reads the
 * recorded list afterwards.
 */
#include "options/ui/AssociationPage.h"
#include "platform/DesktopWorld.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalmo
{
namespace
{

class AssociationPageTest : public test::DesktopWorld
{
protected:
    void SetUp() override
    {
        DesktopWorld::SetUp();
        // Resetting the scripted dialogs keeps one test's queued answers and recorded messages out
        // of the next. The mimeapps file starts with the foreign default so each test can see it
        // replaced and restored.
        test::ScriptedDialogs::instance().reset();
        test::installForeignApplication(QStringLiteral("gedit.desktop"));
        test::writeText(userMimeAppsPath(), "[Default Applications]\ntext/plain=gedit.desktop;\n");
    }
    static test::ScriptedDialogs& dialogs() { return test::ScriptedDialogs::instance(); }
    std::unique_ptr<AssociationPage> makePage()
    {
        // The filter lists txt, c, TXT and pas, yet the page shows three types: "txt" and "TXT"
        // become one entry, and the list is sorted.
        return std::make_unique<AssociationPage>(
            [] { return QStringLiteral("Otwierane pliki (*.txt;*.c;*.TXT;*.pas;)"); }, executable);
    }
    template <typename T> static T* child(QWidget& w, const char* name)
    {
        // A missing name is recorded as a failure naming the object, rather than leaving only a
        // null.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void tick(QWidget& page, const QString& ext)
    {
        // Exact matching finds only the lower-case "txt". The ASSERT inside this void helper ends
        // the helper, not the calling test.
        const auto found = child<QListWidget>(page, "clb_OtwierajRozpoznawane")->findItems(ext, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(ext);
        found.first()->setCheckState(Qt::Checked);
    }
    static QString text(QWidget& page, const char* label) { return child<QLabel>(page, label)->text(); }
};

TEST_F(AssociationPageTest, TickedTypesAreRegisteredAndUnregisteredWhenApplied)
{
    auto page = makePage();
    auto* list = child<QListWidget>(*page, "clb_OtwierajRozpoznawane");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("c"));
    EXPECT_EQ(text(*page, "l_LiczbaPlikowOtw"), QStringLiteral("3"));
    EXPECT_EQ(text(*page, "Label39"), QStringLiteral("Otwieraj/Edytuj w Kalmo 2.0 typy:"));
    EXPECT_TRUE(child<QCheckBox>(*page, "cb_OE_Otwieraj")->isChecked());

    tick(*page, QStringLiteral("txt"));
    // With "open" ticked and "edit" cleared, applying makes kalmo.desktop the text/plain default.
    // Nothing is added under Added Associations, and types that were not ticked are left alone.
    child<QCheckBox>(*page, "cb_OE_Edytuj")->setChecked(false);
    page->apply();
    EXPECT_EQ(test::xdgMimeDefault(QStringLiteral("text/plain")), QStringLiteral("kalmo.desktop"));
    EXPECT_FALSE(mimeApps().contains("[Added Associations]"));
    EXPECT_FALSE(mimeApps().contains("text/x-csrc")) << "unticked types are not touched";

    // The note's recipe: everything ticked, both actions off.
    page->reload();
    // toggleAll ticks every type. With both actions off, applying must give back the mimeapps file
    // byte for byte and return the default to gedit, without showing any dialog.
    page->toggleAll();
    child<QCheckBox>(*page, "cb_OE_Otwieraj")->setChecked(false);
    page->apply();
    EXPECT_EQ(mimeApps(), QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n"));
    EXPECT_EQ(test::xdgMimeDefault(QStringLiteral("text/plain")), QStringLiteral("gedit.desktop"));
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(AssociationPageTest, TheInfoAreaNamesTypeAndProgram)
{
    auto page = makePage();
    auto* list = child<QListWidget>(*page, "clb_OtwierajRozpoznawane");
    EXPECT_TRUE(text(*page, "l_EO_WybranyTyp").isEmpty());
    // In the sorted list, row 2 is txt.
    list->setCurrentRow(2); // txt
    EXPECT_EQ(text(*page, "l_EO_WybranyTyp"), QStringLiteral("txt"));
    EXPECT_TRUE(text(*page, "TypL").contains(QStringLiteral("text/plain")));
    // Before anything is applied, the labels show the foreign entry's executable and display name.
    EXPECT_EQ(text(*page, "FileLabel1"), QStringLiteral("/bin/true"));
    EXPECT_EQ(text(*page, "l_OtwieranyPelnaNazwa"), QStringLiteral("Foreign"));
    tick(*page, QStringLiteral("txt"));
    page->apply();
    // Applying updates the labels of the type that is already current, without reselecting it.
    EXPECT_EQ(text(*page, "FileLabel1"), executable) << "the info follows the registration";
    // The user's mimeapps file is emptied and the page's own desktop record deleted. Moving the
    // selection away and back then makes the page look the association up again.
    test::writeText(userMimeAppsPath(), "");
    QFile::remove(DesktopRecord::defaultPath());
    list->setCurrentRow(0);
    list->setCurrentRow(2);
    // Now only the installed entries' cache may name a program: the page says what xdg-mime says.
    if (test::xdgMimeDefault(QStringLiteral("text/plain")).isEmpty())
        EXPECT_EQ(text(*page, "FileLabel1"), QStringLiteral("(plik niezarejestrowany)"));
    else
        EXPECT_NE(text(*page, "FileLabel1"), QStringLiteral("(plik niezarejestrowany)"));
}

TEST_F(AssociationPageTest, ThePageOpensWithNoTypeChosenEvenWhenTheListTakesTheFocus)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // release() hands the page to the layout, and with it to the dialog, which deletes it.
    auto* page = makePage().release();
    layout->addWidget(page);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* list = child<QListWidget>(*page, "clb_OtwierajRozpoznawane");
    // Tab focus on the list must not make a row current. The row stays -1 and all four info labels
    // stay empty until a row is chosen.
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), -1);
    for (const char* label : { "l_EO_WybranyTyp", "TypL", "FileLabel1", "l_OtwieranyPelnaNazwa" })
        EXPECT_TRUE(text(*page, label).isEmpty()) << label;
    list->setCurrentRow(0);
    EXPECT_EQ(text(*page, "l_EO_WybranyTyp"), QStringLiteral("c"));
}

TEST_F(AssociationPageTest, AddedTypesAreCheckedForForbiddenCharactersAndRepeats)
{
    auto page = makePage();
    auto* list = child<QListWidget>(*page, "clb_OtwierajRozpoznawane");
    // Three answers are queued for three calls. "a.b" breaks the character rule, "TXT" repeats txt
    // in another case, and only "md" is added.
    dialogs().inputs << QStringLiteral("a.b") << QStringLiteral("TXT") << QStringLiteral("md");
    page->addExtension();
    page->addExtension();
    page->addExtension();
    EXPECT_EQ(dialogs().messageTexts(),
        (QStringList {
            QStringLiteral("Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * \" "),
            QStringLiteral("Podane rozszerzenie znajduje się już na liście otwieranych plików w programie !!!") }));
    EXPECT_EQ(dialogs().shown.at(1).message.title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(dialogs().shown.first().input.title, QStringLiteral("Podaj nowe rozszerzenie"));
    // "md" is inserted in sorted place at row 1, after "c". It becomes current, starts unticked,
    // and the count label follows it. reload drops it because adding does not store anything.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("md"));
    EXPECT_EQ(list->currentItem()->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("md")) << "the list stays sorted";
    EXPECT_EQ(text(*page, "l_LiczbaPlikowOtw"), QStringLiteral("4"));
    page->reload();
    EXPECT_EQ(list->count(), 3) << "an added type is not stored";
}

TEST_F(AssociationPageTest, TheDialogsApplyButtonRegistersTheTickedTypes)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* page = makePage().release();
    layout->addWidget(page);
    auto* apply = new QPushButton(QStringLiteral("Zastosuj"), &dialog);
    apply->setObjectName(QStringLiteral("sb_Zastosuj"));
    apply->setEnabled(false);
    layout->addWidget(apply);
    // Wired as the options dialog wires its sections.
    page->changed = [apply] { apply->setEnabled(true); };
    // Applying through the button disables it again, so its enabled state shows whether anything
    // is waiting to be applied.
    QObject::connect(apply, &QPushButton::clicked, apply, [apply, page] {
        page->apply();
        apply->setEnabled(false);
    });
    dialog.show();
    tick(*page, QStringLiteral("txt"));
    // Ticking must call changed, and here that callback is the only thing that enables the button.
    EXPECT_TRUE(apply->isEnabled()) << "a tick is a change to apply";
    apply->click();
    EXPECT_EQ(test::xdgMimeDefault(QStringLiteral("text/plain")), QStringLiteral("kalmo.desktop"));
}

} // namespace
} // namespace kalmo
