/*
 * Drives the code-fragment feature through a started main window. Each test first writes a fixed
 * library file into the user data folder, so the menus and the list are built from its three
 * fragments, and the file is removed afterwards. FragmentFixture checks the editor side: the
 * Ctrl+Shift shortcuts and the Insert menus. FragmentListFixture adds a FragmentList built over
 * the same window and checks adding, editing, removing and name checks. It reads the file back as
 * raw bytes or through LibraryIni. Messages and questions go through the fixture's scripted
 * dialogs, and any answer must be queued before the call that asks.
 */
#include "app/Feature.h"
#include "core/DataPaths.h"
#include "core/LibraryIni.h"
#include "support/MainWindowFixture.h"
#include "sidepanel/ClipLibraries.h"
#include "tools/CodeFragments.h"
#include "tools/ui/FragmentList.h"
#include "tools/ui/FragmentWindow.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace kalmo;

namespace
{

QString libraryPath()
{
    // Every helper and the fixture use this one path, so the file written in SetUp is the one the
    // window reads at start and the one TearDown removes.
    return DataPaths::userRoot() + QStringLiteral("/Clip Library/code_temp.txt");
}

QByteArray readLibrary()
{
    QFile f(libraryPath());
    // A missing or unreadable file reads as an empty array, so a byte comparison against kLibrary
    // fails instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeLibrary(const QByteArray& bytes)
{
    // A fresh user root may lack the folder; mkpath creates it and does nothing when it already
    // exists.
    QDir().mkpath(QFileInfo(libraryPath()).absolutePath());
    QFile f(libraryPath());
    // A fatal gtest assertion returns only from this helper, which is why the helper returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Three sections keyed by fragment name: the content, the type shown in the list, and the digit
// for Ctrl+Shift. Each \x98 byte in a value comes out as a CR LF line break of the inserted text,
// as the shortcut test's expected text shows, while CR LF ends each entry. Zero has empty content,
// which drives the empty-fragment warning. Inny has an empty key and Zero has no key entry, so
// neither gets a shortcut.
const QByteArray kLibrary = "[Nazwy]\r\nP\xeatla=for (;;) {\x98    x++;\x98}\x98\r\nZero=\r\nInny=jeden\x98\r\n"
                            "[Typy]\r\nP\xeatla=C, C++\r\nZero=(brak)\r\nInny=Python\r\n"
                            "[Key]\r\nP\xeatla=5\r\nInny=\r\n";

class FragmentFixture : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Must come before startWindow, because the window reads the fragment file when it starts.
        writeLibrary(kLibrary);
        startWindow();
        // Clears whatever the start recorded, so each test's message lists begin empty.
        dialogs().reset();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Removed so that no later test sees a library that this test changed.
        QFile::remove(libraryPath());
    }

    // Looked up by the path of captions, ampersand included; the tests assert the result is not
    // null before using it.
    QMenu* insertMenu() const { return window->commands().menu(QStringLiteral("&Wstaw/Fragment kodu")); }

    // A key press as the window system delivers it: the override first, then the press.
    void pressAsWindowSystem(int key, quint32 scanCode, const QString& text)
    {
        QWidget* target = editor().widget();
        // Both modifiers, matching the Ctrl+Shift+digit shortcuts that fragments carry.
        const Qt::KeyboardModifiers mods = Qt::ControlModifier | Qt::ShiftModifier;
        QKeyEvent override(QEvent::ShortcutOverride, key, mods, scanCode, 0, 0, text);
        // The override starts ignored, and the press is sent only if a handler in the editor
        // accepts it and so claims the key as a shortcut.
        override.ignore();
        QApplication::sendEvent(target, &override);
        if (override.isAccepted()) {
            QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0, text);
            QApplication::sendEvent(target, &press);
        }
    }
};

} // namespace

TEST_F(FragmentFixture, ShortcutInsertsTheFragmentByItsKeyOnAnyLayout)
{
    // The Pętla content with every \x98 turned into CR LF; Pętla is the fragment whose [Key] entry
    // is 5.
    const QString fragment = "for (;;) {\r\n    x++;\r\n}\r\n";
    // Focus on the editor, so the keys below reach the widget whose shortcuts are tested.
    editor().widget()->setFocus();
    // A US or Polish keyboard sends Ctrl+Shift+5 as "%" on the key with scan code 14.
    pressAsWindowSystem(Qt::Key_Percent, 14, "%");
    // Inserted although the key code is Key_Percent and not Key_5, so the fragment is matched by
    // the physical key rather than by the character it sends.
    EXPECT_EQ(editor().text(), fragment);
    // The digit itself (a French keyboard, or the offscreen platform's own path through the
    // shortcut map): once, not twice.
    QTest::keyClick(editor().widget(), Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor().text(), fragment + fragment);
    // A key no fragment has does nothing here.
    pressAsWindowSystem(Qt::Key_Exclam, 10, "!");
    // No fragment owns this key, so the text stays as it was.
    EXPECT_EQ(editor().text(), fragment + fragment);

    // A read-only editor takes no fragment: the shortcut neither inserts text nor shows a message.
    editor().setReadOnly(true);
    pressAsWindowSystem(Qt::Key_Percent, 14, "%");
    EXPECT_EQ(editor().text(), fragment + fragment);
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(FragmentFixture, MenusListTheFragmentsAboveOrganise)
{
    QMenu* menu = insertMenu();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The file lists Pętla, Zero, Inny, but the menu shows Inny, Pętla, Zero, so the menu sorts
    // its entries by name before adding the separator and Organizuj.
    EXPECT_EQ(captions, QStringList({ "Inny", "Pętla", "Zero", "-", "Organizuj" }));
    // Only Pętla, with key 5, gets Ctrl+Shift+5; Inny's empty key entry leaves its action without
    // a shortcut.
    EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence("Ctrl+Shift+5"));
    EXPECT_TRUE(menu->actions().at(0)->shortcut().isEmpty());

    // The context-menu copy holds just the three fragments, with no separator or Organizuj, and
    // its Pętla entry carries no shortcut.
    QMenu* context = window->commands().menu(kContextMenu + QStringLiteral("/Wstaw/Fragment kodu"));
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->actions().size(), 3);
    EXPECT_EQ(context->actions().at(1)->text(), "Pętla");
    EXPECT_TRUE(context->actions().at(1)->shortcut().isEmpty());

    // Clicking inserts; an empty fragment warns instead.
    context->actions().at(0)->trigger();
    EXPECT_EQ(editor().text(), "jeden\r\n");
    menu->actions().at(2)->trigger();
    EXPECT_EQ(editor().text(), "jeden\r\n");
    EXPECT_EQ(
        dialogs().messageTexts(), QStringList({ "Wybrany fragment kodu jest pusty, nie zawiera żadnego znaku !!!" }));
    EXPECT_EQ(dialogs().shown.at(0).message.title, "UWAGA !!!");
}

namespace
{

// Adds a FragmentList built from a context over the started window. The list is deleted before the
// base teardown, while the window it refers to still exists.
class FragmentListFixture : public FragmentFixture
{
protected:
    void SetUp() override
    {
        FragmentFixture::SetUp();
        // The context lives in the fixture for as long as the list, because the list is
        // constructed from it.
        ctx = std::make_unique<AppContext>(AppContext { *window, window->editor(), window->commands() });
        list = new FragmentList(*ctx);
        list->show();
    }
    void TearDown() override
    {
        delete list;
        FragmentFixture::TearDown();
    }

    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < list->list()->topLevelItemCount(); ++i)
            out << list->list()->topLevelItem(i)->text(0) + "|" + list->list()->topLevelItem(i)->text(1);
        return out;
    }
    // indexOf maps a name to a top-level row, and making that row current is what enables the edit
    // and remove buttons.
    void select(const QString& name) { list->list()->setCurrentItem(list->list()->topLevelItem(list->indexOf(name))); }
    // Sets the fields as a user would; the editing window must already be open through add or
    // edit.
    FragmentWindow* fill(const QString& name, const QString& content, const QString& type, const QString& key)
    {
        FragmentWindow* w = list->editingWindow();
        w->nameField()->setText(name);
        w->contentField()->setText(content);
        w->typeBox()->setCurrentText(type);
        w->keyBox()->setCurrentText(key);
        return w;
    }

    std::unique_ptr<AppContext> ctx;
    FragmentList* list = nullptr;
};

} // namespace

TEST_F(FragmentListFixture, AddingWritesTheFragmentAndColoursTheContent)
{
    EXPECT_EQ(items(), QStringList({ "Inny|Python", "Pętla|C, C++", "Zero|(brak)" }));
    EXPECT_FALSE(list->findChild<QPushButton*>("btn_FK_Edytuj")->isEnabled());
    list->add();
    FragmentWindow* w = list->editingWindow();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Dodaj fragment kodu");
    // A new fragment starts with type (brak), which applies no colouring component.
    EXPECT_EQ(w->typeBox()->currentText(), "(brak)");
    EXPECT_TRUE(w->appliedComponent().isEmpty());
    fill("Nagłówek", "#include <stdio.h>\r\nint main(void)\r\n", "C, C++", "7");
    // Choosing C, C++ applies SynCppSyn1 and puts a lexer on the content field.
    EXPECT_EQ(w->appliedComponent(), "SynCppSyn1");
    EXPECT_NE(w->contentField()->lexer(), nullptr);

    // Returns true and hides the window once the fragment is written.
    EXPECT_TRUE(w->confirm());
    EXPECT_FALSE(w->isVisible());
    const QByteArray bytes = readLibrary();
    // Compared as bytes because the file uses a single-byte encoding: the name Nagłówek appears as
    // Nag\xb3\xf3wek, and each CR LF of the content as \x98.
    EXPECT_TRUE(bytes.contains("Nag\xb3\xf3wek=#include <stdio.h>\x98int main(void)\x98\r\n"));
    EXPECT_TRUE(bytes.contains("Nag\xb3\xf3wek=C, C++\r\n"));
    EXPECT_TRUE(bytes.contains("Nag\xb3\xf3wek=7\r\n"));
    // The new row is appended after the rows read at start, not sorted in among them.
    EXPECT_EQ(items().last(), "Nagłówek|C, C++");
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList({ "Pomyślnie dodano nową pozycję do listy \"Fragmenty kodu\", jednak  na liście będzie ona "
                      "widoczna dopiero po ponownym uruchomieniu programu." }));
}

TEST_F(FragmentListFixture, RefusedFragmentsLeaveTheFileAndTheWindowAsTheyWere)
{
    test::ScriptedDialogs& d = dialogs();
    const CommandDefinition* save = window->commands().definition("Zapiszjako1");
    ASSERT_NE(save, nullptr);
    // A command of the window on a key of the list, as another module may register one.
    ctx->commands.add(
        { .name = "TestCommand", .caption = "Pol&ecenie testowe", .shortcut = QKeySequence("Ctrl+Shift+B") });
    // Each case is refused at confirm with exactly one message, and the window, its name field and
    // the file stay unchanged. In the unencodable case, the arrow in a, CR LF, then "b → c" is
    // counted as row 2, character 3, so both count from 1 and the space before the arrow is
    // character 2.
    const struct {
        const char* what;
        QString name;
        QString content;
        QString key;
        QString message;
    } cases[] = {
        { "empty name", "", "x", "", "Nie podano nazwy dla tworzonego fragmentu kodu !!!" },
        { "bracket", "[Typy]", "x", "",
            "Podano nieprawidłową nazwę, nie może ona zawierać nawiasów kwadratowych \"[\" ani \"]\" !!!" },
        { "comment", ";x", "x", "", "Podano nieprawidłową nazwę, nie może ona zaczynać się od średnika \";\" !!!" },
        { "unencodable", "Strzałki", "a\r\nb → c\r\n", "",
            "Zawartość zawiera znak '→' (wiersz 2, znak 3), którego nie można zapisać w pliku fragmentów kodu "
            "(kodowanie Windows-1250) !!!" },
        { "key of a fragment", "Nowy", "x", "5",
            "Klawisz skrótu Ctrl+Shift+5 jest już przypisany do fragmentu kodu \"Pętla\", proszę wybrać inny klawisz "
            "!!!" },
        { "key of a command", "Nowy", "x", "B",
            "Klawisz skrótu Ctrl+Shift+B jest już używany przez polecenie \"Polecenie testowe\", proszę wybrać inny "
            "klawisz !!!" },
    };
    for (const auto& c : cases) {
        // Reset for each case, so each case sees only its own message.
        d.reset();
        list->add();
        FragmentWindow* w = fill(c.name, c.content, "Python", c.key);
        EXPECT_FALSE(w->confirm()) << c.what;
        EXPECT_EQ(d.messageTexts(), QStringList({ c.message })) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        EXPECT_EQ(w->nameField()->text(), c.name) << c.what;
        // The whole file must still match kLibrary byte for byte.
        EXPECT_EQ(readLibrary(), kLibrary) << c.what;
        w->close();
    }

    // Adding under a name that is listed (letter case aside) and answering No keeps the window.
    d.reset();
    list->add();
    // pętla differs from the listed Pętla only in letter case and still counts as the same name,
    // so confirm asks before replacing.
    FragmentWindow* w = fill("pętla", "nowa", "Python", "");
    // Queued before confirm, because the question takes its answer from the queue as it is asked.
    d.answers.enqueue(Answer::No);
    EXPECT_FALSE(w->confirm());
    EXPECT_EQ(d.shown.at(0).message.text,
        "Na liście znajduje się już pozycja o takiej nazwie, czy mam zamienić znajdującą się na liście pozycję na "
        "aktualnie dodawaną ???");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->contentField()->text(), "nowa");
    EXPECT_EQ(readLibrary(), kLibrary);
    w->close();
}

TEST_F(FragmentListFixture, EditingRenamingOntoAnotherReplacesIt)
{
    select("Inny");
    list->edit();
    FragmentWindow* w = list->editingWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Edytuj fragment kodu");
    EXPECT_EQ(w->contentField()->text(), "jeden\r\n");
    EXPECT_EQ(w->typeBox()->currentText(), "Python");
    // Python applies SynPythonSyn1, just as C, C++ applied SynCppSyn1 when adding.
    EXPECT_EQ(w->appliedComponent(), "SynPythonSyn1");
    // The other fragment's key is free once that fragment is replaced.
    fill("PĘTLA", "dwa\r\ntrzy", "XML", "5");
    dialogs().answers.enqueue(Answer::Yes);
    EXPECT_TRUE(w->confirm());
    EXPECT_EQ(dialogs().shown.at(0).message.text,
        "Edytowanej pozycji wprowadzono nazwę, która znajduje się już na liście, czy mam zamienić znajdującą się już "
        "na liście pozycję na aktualną ???");
    // Inny and Pętla give way to a single row, PĘTLA, placed after Zero.
    EXPECT_EQ(items(), QStringList({ "Zero|(brak)", "PĘTLA|XML" }));
    const LibraryIni ini = LibraryIni::fromBytes(readLibrary());
    EXPECT_EQ(fragmentNames(ini), QStringList({ "PĘTLA", "Zero" }));
    // Found under the lower-case name, so lookup ignores case. The content is split at CR LF into
    // two lines, with no empty last line because the typed text has no final break.
    const auto stored = readFragment(ini, "pętla");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->lines, QStringList({ "dwa", "trzy" }));
    EXPECT_EQ(stored->key, QLatin1Char('5'));
    // The old name's key entry goes too, unlike plain removal, which keeps it.
    EXPECT_FALSE(ini.hasEntry(kFragmentKeysSection, "Inny"));
}

TEST_F(FragmentListFixture, RemovingKeepsTheKeyEntry)
{
    select("Pętla");
    EXPECT_TRUE(list->findChild<QPushButton*>("btn_FK_Usun")->isEnabled());
    // Answers the confirmation question that remove asks before deleting.
    dialogs().answers.enqueue(Answer::Yes);
    list->remove();
    EXPECT_EQ(items(), QStringList({ "Inny|Python", "Zero|(brak)" }));
    const LibraryIni ini = LibraryIni::fromBytes(readLibrary());
    EXPECT_FALSE(ini.hasEntry(kFragmentNamesSection, "Pętla"));
    EXPECT_FALSE(ini.hasEntry(kFragmentTypesSection, "Pętla"));
    // Only the names and types entries are deleted; the key entry of the removed fragment stays in
    // the file.
    EXPECT_TRUE(ini.hasEntry(kFragmentKeysSection, "Pętla"));
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList({ "Czy na pewno chcesz usunąć wybraną pozycję z listy ???",
            "Usunięto pozycję z listy \"Fragmenty kodu\", jednak z menu i listy zniknie ona dopiero po ponownym "
            "uruchomieniu programu." }));
}

TEST_F(FragmentListFixture, NameFieldRefusesTheEqualsSign)
{
    list->add();
    QLineEdit* name = list->editingWindow()->nameField();
    // Each typed = is dropped as it is keyed, which leaves ab.
    QTest::keyClicks(name, "a=b");
    EXPECT_EQ(name->text(), "ab");
    // Text set all at once empties the whole field and warns, rather than dropping just the one
    // character.
    name->setText("a=b"); // pasted
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(dialogs().messageTexts(),
        QStringList({ "Podano niepraidłową nazwę, nie może ona zawierać znaku równości \"=\"" }));
    list->editingWindow()->close();
}

TEST_F(FragmentFixture, OrganiseAndThePanelsAddOpenTheOptionsPage)
{
    // A stand-in for the options dialog: the page with the fragment list.
    AppContext ctx { *window, window->editor(), window->commands() };
    QWidget page;
    auto* list = new FragmentList(ctx, &page);
    std::vector<std::pair<OptionsPage, QString>> opened;
    // Records each page and focus request and shows the page that holds the list.
    setOptionsOpener([&](MainWindow&, OptionsPage p, const QString& focus) {
        opened.emplace_back(p, focus);
        page.show();
    });
    // Organizuj1 opens the Insert page with the list's tree widget, named by its object name, as
    // the focus target, and opens no editing window.
    EXPECT_TRUE(run("Organizuj1"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, OptionsPage::Insert);
    EXPECT_EQ(list->list()->objectName(), opened[0].second);
    EXPECT_EQ(list->editingWindow(), nullptr);

    // sb_FK_Dodaj belongs to the window, not the page. Clicking it opens the options a second time
    // and then the add window of the list on that page.
    auto* add = window->findChild<QPushButton*>("sb_FK_Dodaj");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_NE(list->editingWindow(), nullptr);
    EXPECT_TRUE(list->editingWindow()->isVisible());
    EXPECT_EQ(list->editingWindow()->windowTitle(), "Dodaj fragment kodu");
    EXPECT_FALSE(page.isEnabled()); // the options dialog waits while a fragment is edited
    list->editingWindow()->close();
    // Closing the editing window enables the page again.
    EXPECT_TRUE(page.isEnabled());
    // Cleared so the lambda, which captures this test's locals, cannot run after they are gone.
    setOptionsOpener({});
}
