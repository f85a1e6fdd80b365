/*
 * Drives the main window's side panel through GoogleTest cases built on a window fixture. Each
 * case starts the window with the panel switched on, finds the panel's tabs, lists, buttons and
 * combo boxes by object name, and checks what they show and what they put into the editor.
 * SidePanelTest supplies the start-up, lookup and list-selection helpers. FileManagerTest adds
 * helpers for the file manager tab, whose folder listing is read on a worker thread, so cases wait
 * for it instead of reading it at once. Settings written before startWithPanel shape the started
 * window, so cases that depend on stored widths, folders or view styles set them first.
 */
#include "app/MainWindow.h"
#include "core/DataPaths.h"
#include "settings/Catalogue.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/FolderFavourites.h"
#include "sidepanel/ui/ColourTab.h"
#include "sidepanel/ui/FileManagerTab.h"
#include "sidepanel/ui/FolderOrganiser.h"
#include "sidepanel/ui/PanelList.h"
#include "sidepanel/ui/SidePanel.h"
#include "sidepanel/ui/TabRows.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace kalmo;

namespace
{

// Every helper reaches widgets through the fixture's window, so none of them may be called before
// startWithPanel has created it.
class SidePanelTest : public test::MainWindowFixture
{
protected:
    // The help bar setting is turned on before the window starts, because the panel is looked up
    // on the window that startWindow creates. An empty size leaves the window size to startWindow.
    SidePanel& startWithPanel(const QSize& size = {})
    {
        Settings::setBoolean(QStringLiteral("Editor.HelpBar"), true);
        startWindow({ QStringLiteral("kalmo") }, size);
        SidePanel* panel = SidePanel::of(window.get());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    template <typename T> T* find(const char* name)
    {
        // findChild searches the whole widget tree under the window, so the name alone picks the
        // widget whatever tab or page holds it. A miss is reported together with the name that was
        // looked for.
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Selects the row whose text is `text` (or row 0) and returns the row's text.
    QString select(const char* list, const QString& text = {})
    {
        auto* l = find<QListWidget>(list);
        // An empty text means row 0. On an empty list item(0) is null, and the check below turns
        // that into an empty result.
        const auto found
            = text.isEmpty() ? QList<QListWidgetItem*> { l->item(0) } : l->findItems(text, Qt::MatchExactly);
        // Callers treat the empty string as "nothing could be selected" and assert on it.
        if (found.isEmpty() || !found.first())
            return {};
        l->setCurrentItem(found.first());
        return found.first()->text();
    }
};

// The tab captions must appear in exactly this order, and the first tab must be current at start.
// Each listed library must have loaded at least one entry and be enabled.
TEST_F(SidePanelTest, ElevenTabsInOrderAndTheLibrariesLoaded)
{
    SidePanel& panel = startWithPanel();
    const QStringList captions { "Menedżer plików", "Linia", "Symbol", "ASCII Obrazek", "Kolor HTML", "Autotekst",
        "Emotikony", "Data i godzina", "Elementy języków", "Moje kontakty", "Fragment kodu" };
    ASSERT_EQ(panel.pages()->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(panel.pages()->tabText(i), captions.at(i));
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
    for (const char* list : { "lb_Linie", "lb_ASCIIArt", "lb_Autotekst", "lb_Emoty", "lb_DataDogzina",
             "lb_ElementyJezyka", "lb_FragmentKodu" }) {
        EXPECT_GT(find<QListWidget>(list)->count(), 0) << list;
        EXPECT_TRUE(find<QListWidget>(list)->isEnabled()) << list;
    }
    // The date-and-time list is expected to hold exactly 15 formats.
    EXPECT_EQ(find<QListWidget>("lb_DataDogzina")->count(), 15);
    EXPECT_EQ(find<QComboBox>("cb_TypEmotow")->currentText(), QStringLiteral("Buźki"));
    // The ASCII pictures also fill both "ASCII obrazek" sub-menus, once however often the window shows.
    window->hide();
    window->show();
    QMenu* menu = window->commands().menu(QStringLiteral("&Wstaw/ASCII obrazek"));
    ASSERT_NE(menu, nullptr);
    // One action per ASCII picture shows that showing the window a second time did not add a
    // second set of entries to the menu.
    EXPECT_EQ(menu->actions().size(), find<QListWidget>("lb_ASCIIArt")->count());
}

// The tabs are laid out by TabRows, which wraps captions over several rows. Each case below
// resizes the help bar and changes its font, then checks that the rows fit, the captions show, no
// tabs overlap and a click on any tab selects it.
TEST_F(SidePanelTest, EveryTabIsInSightAndOneClickAwayAtAnyWidthAndFontSize)
{
    SidePanel& panel = startWithPanel(QSize(1000, 700));
    QWidget* bar = window->helpBar();
    const QFont normal = bar->font();
    QFont larger = normal;
    // Gives a 25% larger point size. For example, 9 pt becomes 11.25 pt.
    larger.setPointSizeF(normal.pointSizeF() * 1.25);
    const struct {
        const char* what;
        int width;
        QFont font;
        int minRows;
        bool whole; // every caption whole; the narrowest panel with large fonts may shorten words
    } cases[] = {
        { "default width", 210, normal, 2, true },
        { "fonts at 1.25", 210, larger, 3, true },
        { "narrow panel", 100, normal, 4, true },
        { "narrow panel, fonts at 1.25", 100, larger, 5, false },
    };
    // The same TabRows widget is measured in every case, so each case starts from whatever layout
    // the previous one left.
    TabRows* rows = panel.tabRows();
    ASSERT_NE(rows, nullptr);
    // TabRows replaces the QTabWidget's own bar, so that bar must stay hidden.
    EXPECT_FALSE(panel.pages()->tabBar()->isVisible()); // the single-row bar with its arrows is gone
    for (const auto& c : cases) {
        bar->setFixedWidth(c.width);
        bar->setFont(c.font);
        // Gives the layout time to react to the new width and font before anything is measured.
        QTest::qWait(20);
        ASSERT_TRUE(rows->isVisible()) << c.what;
        EXPECT_GE(rows->rowCount(), c.minRows) << c.what;
        const QRect inBar(rows->mapTo(bar, QPoint()), rows->size());
        EXPECT_TRUE(bar->rect().contains(inBar)) << c.what;
        // The widget must be exactly as tall as its own width requires, so no row is clipped and
        // no empty row is left below the tabs.
        EXPECT_EQ(rows->height(), rows->heightForWidth(rows->width())) << c.what;
        for (int i = 0; i < panel.pages()->count(); ++i) {
            const QRect tab = rows->tabRect(i);
            EXPECT_TRUE(rows->rect().contains(tab))
                << c.what << ": tab " << i << " at " << tab.x() << ',' << tab.y() << ' ' << tab.width() << 'x'
                << tab.height() << " in " << rows->width() << 'x' << rows->height();
            // The whole caption shows, broken at its spaces where the row is too narrow for it.
            const QString shown = rows->shownCaption(i);
            if (c.whole) {
                // Line breaks are turned back into spaces. A caption wrapped as "Data i\ngodzina"
                // therefore compares equal to "Data i godzina".
                EXPECT_EQ(QString(shown).replace('\n', ' '), panel.pages()->tabText(i)) << c.what;
            }
            for (const QString& line : shown.split('\n'))
                EXPECT_LT(rows->fontMetrics().horizontalAdvance(line), tab.width()) << c.what << ": tab " << i;
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(tab.intersects(rows->tabRect(j))) << c.what << ": tabs " << j << " and " << i;
            // Clicking the centre of each tab must make that tab current. This proves every tab is
            // reachable with one click at every width and font.
            QTest::mouseClick(rows, Qt::LeftButton, {}, tab.center());
            EXPECT_EQ(panel.pages()->currentIndex(), i) << c.what;
        }
    }
    // The keyboard moves along the tabs too.
    panel.pages()->setCurrentIndex(10);
    // From the last of the eleven tabs (index 10), Right wraps round to the first tab, and Left
    // goes back from the first tab to the last.
    QTest::keyClick(rows, Qt::Key_Right);
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
    QTest::keyClick(rows, Qt::Key_Left);
    EXPECT_EQ(panel.pages()->currentIndex(), 10);
}

// Each list gets three items, and the second one is the longest. Its text width plus 20 pixels
// must become the list's extent, the full scroll range and the drawn width of that item, with no
// eliding.
TEST_F(SidePanelTest, EveryListScrollsToItsWidestItemPlusTwentyPixels)
{
    SidePanel& panel = startWithPanel(QSize(1000, 700));
    // The 60 extra characters make the item wider than the panel at any size used in these cases.
    const QString longest
        = QStringLiteral("Bardzo długa pozycja listy, która nie mieści się w wąskim panelu ") + QString(60, 'x');
    for (const char* name : { "lb_Linie", "lb_ASCIIArt", "lb_Autotekst", "lb_Emoty", "lb_DataDogzina",
             "lb_ElementyJezyka", "lb_MojeKontakty", "lb_FragmentKodu" }) {
        auto* list = find<PanelList>(name);
        // Making the list's page current lays the list out at a real size before it is measured.
        panel.pages()->setCurrentWidget(list->parentWidget());
        list->fill({ QStringLiteral("krótka"), longest, QStringLiteral("średnia pozycja") });
        // Lets the list handle the new items and its relayout before the scroll bar is read.
        QApplication::processEvents();
        // For example, a longest item 700 pixels wide gives an extent of 720.
        const int extent = list->fontMetrics().horizontalAdvance(longest) + 20;
        EXPECT_EQ(list->extent(), extent) << name;
        EXPECT_EQ(list->textElideMode(), Qt::ElideNone) << name;
        // Scroll maximum plus viewport width equals the content width, so scrolling to the end
        // shows all of the 20 extra pixels.
        EXPECT_EQ(list->horizontalScrollBar()->maximum() + list->viewport()->width(), extent) << name;
        // Item 1 is the longest text filled in above.
        EXPECT_EQ(list->visualItemRect(list->item(1)).width(), extent) << name;
    }
}

TEST_F(SidePanelTest, ColourDigitsShowTheirDigitInsideTheTab)
{
    SidePanel& panel = startWithPanel(QSize(1000, 700));
    panel.pages()->setCurrentWidget(panel.colours());
    // Each check runs at the default width and again at a narrower width.
    for (const int width : { 210, 150 }) {
        window->helpBar()->setFixedWidth(width);
        QApplication::processEvents();
        for (int i = 1; i <= 6; ++i) {
            // The six digit boxes are named cb_Kolory_1 to cb_Kolory_6.
            auto* digit = find<QComboBox>(QStringLiteral("cb_Kolory_%1").arg(i).toLatin1().constData());
            digit->setEditText(QStringLiteral("W"));
            QLineEdit* edit = digit->lineEdit();
            // The edit's text area holds the widest digit-sized letter whole.
            const QRect text = edit->contentsRect().marginsRemoved(edit->textMargins());
            // Requires 4 pixels to spare beyond the width of the letter W.
            EXPECT_GE(text.width() - 4, edit->fontMetrics().horizontalAdvance(QStringLiteral("W")))
                << width << ' ' << i;
            // Each box must lie wholly inside the colour tab and inside the help bar, so the
            // narrower width must not push any box past an edge.
            const QRect inTab(digit->mapTo(panel.colours(), QPoint()), digit->size());
            EXPECT_TRUE(panel.colours()->rect().contains(inTab)) << width << ' ' << i;
            EXPECT_TRUE(
                window->helpBar()->rect().contains(QRect(digit->mapTo(window->helpBar(), QPoint()), digit->size())))
                << width << ' ' << i;
        }
    }
}

// The default locale is set before the window starts, so the emoticon categories are sorted by
// Polish rules when the combo box is filled. The category Buźki must stay selected after sorting.
TEST_F(SidePanelTest, EmoticonTypesSortedUnderPolishLocale)
{
    // Holds the locale in force before the change, so it can be restored at the end and later
    // cases sort as before.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    startWithPanel();
    auto* types = find<QComboBox>("cb_TypEmotow");
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    EXPECT_EQ(shown, (QStringList { "Buźki", "Jak wyglądam", "Symbole", "Znaki zodiaku", "Zwierzęta" }));
    EXPECT_EQ(types->currentText(), QStringLiteral("Buźki"));
    QLocale::setDefault(previous);
}

// The caret is placed between "<" and ">", and each tab then inserts its item. The text must land
// between the two marks, and one undo must bring back exactly "<>".
TEST_F(SidePanelTest, EveryTabInsertsAtTheCaretAsOneUndoStep)
{
    SidePanel& panel = startWithPanel();
    // The expected picture is read with the same reader the panel uses, from the installed data
    // folder. The returned value is dereferenced directly, so the case relies on Kot.art being
    // readable.
    const QString art
        = *asciiPictureText(DataPaths::readPath(QStringLiteral("Clip Library/ASCII Art/Zwierzęta/Kot.art")));
    const struct {
        const char* list;
        const char* button;
        QString item;
        // Receives the text of the selected row, so lists whose contents can vary are compared
        // against whatever row was selected.
        std::function<QString(const QString&)> expected;
    } cases[] = {
        { "lb_Linie", "sb_WstawLinie", QStringLiteral("«§»"),
            [](const QString&) { return QStringLiteral("«§»").repeated(34).left(100) + QStringLiteral("\r\n"); } },
        { "lb_ASCIIArt", "sb_WstawAsciiArt", QStringLiteral("Kot"), [&art](const QString&) { return art; } },
        { "lb_Autotekst", "sb_WstawAutotekst", {}, [](const QString& item) { return item; } },
        { "lb_Emoty", "sb_WstawEmoty", QStringLiteral(":-)  uśmiech"),
            [](const QString&) { return QStringLiteral(":-)"); } },
        { "lb_DataDogzina", "sb_WstawDataGodzina", {}, [](const QString& item) { return item; } },
        { "lb_ElementyJezyka", "sb_WstawElementyJezyka", {}, [](const QString& item) { return item; } },
        { "lb_FragmentKodu", "sb_FK_Wstaw", QStringLiteral("Pascal - program"),
            [](const QString&) {
                return QStringLiteral("program Nazwa;\r\n\r\nbegin\r\n  WriteLn('Witaj!');\r\nend.\r\n");
            } },
    };
    for (const auto& c : cases) {
        // Both lines reset the document for each case. Caret offset 1 lies between the two marks.
        editor().loadText(QStringLiteral("<>"));
        editor().setCaretOffset(1);
        auto* button = find<QPushButton>(c.button);
        const QString item = select(c.list, c.item);
        // An empty item means the list had nothing to select, and that stops the whole case.
        ASSERT_FALSE(item.isEmpty()) << c.list;
        ASSERT_TRUE(button->isEnabled()) << c.button;
        button->click();
        EXPECT_EQ(editor().text(), QStringLiteral("<") + c.expected(item) + QStringLiteral(">")) << c.list;
        editor().undo();
        EXPECT_EQ(editor().text(), QStringLiteral("<>")) << c.list << " undoes in one step";
    }

    // Symbol: code 65 sits in row 21, column 2.
    editor().loadText(QString());
    find<QTableWidget>("sg_Symbole")->setCurrentCell(21, 2);
    // The label follows the current cell and shows both the character and its code.
    EXPECT_EQ(find<QLabel>("l_Znak")->text(), QStringLiteral("Znak: \"A\"\nKod ASCII: 65"));
    // The document was emptied above, so this leaves just "A", with the caret after it.
    find<QPushButton>("sb_WstawSymbol")->click();
    // Moving to cell (0,0) must leave the insert button disabled.
    find<QTableWidget>("sg_Symbole")->setCurrentCell(0, 0);
    EXPECT_FALSE(find<QPushButton>("sb_WstawSymbol")->isEnabled());
    // Colour: a lower-case swatch is inserted as written.
    find<QComboBox>("cb_Palety")->setCurrentText(QStringLiteral("Mieszanka"));
    // The position of the lower-case swatch in the current palette's list, or -1 when the palette
    // has no such entry.
    const int index = static_cast<int>(panel.colours()->swatches().indexOf(QStringLiteral("#ff3366")));
    ASSERT_GE(index, 0);
    panel.colours()->doubleClickSwatch(index);
    // The swatch is appended after the "A" from the symbol step, in the same lower case as the
    // palette entry.
    EXPECT_EQ(editor().text(), QStringLiteral("A#ff3366"));
    // No step of the case may have opened a dialog.
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

// Every way of inserting is tried on a read-only document: Enter in each list, each insert button,
// the symbol, a swatch double-click and a picture path that does not exist. The text must stay
// unchanged, and no dialog may appear, not even for the missing picture file.
TEST_F(SidePanelTest, ReadOnlyDocumentTakesNothingAndNothingIsShown)
{
    SidePanel& panel = startWithPanel();
    editor().loadText(QStringLiteral("stały"));
    editor().setReadOnly(true);
    for (const char* list : { "lb_Linie", "lb_ASCIIArt", "lb_Autotekst", "lb_Emoty", "lb_DataDogzina",
             "lb_ElementyJezyka", "lb_FragmentKodu" }) {
        select(list);
        QTest::keyClick(find<QListWidget>(list), Qt::Key_Return);
    }
    for (const char* button : { "sb_WstawLinie", "sb_WstawAsciiArt", "sb_WstawAutotekst", "sb_WstawEmoty",
             "sb_WstawDataGodzina", "sb_WstawElementyJezyka", "sb_FK_Wstaw", "sb_WstawKolor" })
        find<QPushButton>(button)->click();
    find<QTableWidget>("sg_Symbole")->setCurrentCell(21, 2);
    panel.insertSymbol();
    panel.colours()->doubleClickSwatch(0);
    panel.insertAsciiPicture(QStringLiteral("/nie/ma/takiego.art"));
    EXPECT_EQ(editor().text(), QStringLiteral("stały"));
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

// With no current item, Enter must insert nothing and the line button must stay disabled.
TEST_F(SidePanelTest, EnterWithoutASelectedItemDoesNothing)
{
    startWithPanel();
    editor().loadText(QString());
    auto* lines = find<QListWidget>("lb_Linie");
    lines->clearSelection();
    lines->setCurrentItem(nullptr);
    QTest::keyClick(lines, Qt::Key_Return);
    EXPECT_TRUE(editor().text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("sb_WstawLinie")->isEnabled());
}

// Typing a character the address rule rejects shows an error, clears the field and disables the
// add button. On adding, an address without "@" and a duplicate are refused. The list and the file
// on disk are both kept sorted.
TEST_F(SidePanelTest, ContactsTypingRuleAddingAndSortedFile)
{
    startWithPanel();
    auto* field = find<QLineEdit>("e_AddEmail");
    auto* add = find<QToolButton>("sb_AddEmail");
    // Lower-case letters pass the typing rule and enable the add button.
    QTest::keyClicks(field, QStringLiteral("ola"));
    EXPECT_TRUE(add->isEnabled());
    // The upper-case X breaks the rule, so exactly one error message must follow.
    QTest::keyClicks(field, QStringLiteral("X"));
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(
        dialogs().messageTexts().first().startsWith(QStringLiteral("Podany adres e-mail zawiera nieprawidłowy")));
    EXPECT_EQ(dialogs().shown.first().message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(add->isEnabled());

    // Clears the recorded dialogs so that only the messages from the adding loop are compared
    // below.
    dialogs().reset();
    for (const char* address : { "zenon@x.pl", "adam", "adam@x.pl", "adam@x.pl" }) {
        field->setText(QString::fromLatin1(address));
        add->click();
    }
    EXPECT_EQ(dialogs().messageTexts(),
        (QStringList { "Podano niepoprawny adres e-mail !!!", "Podany e-mail jest już dodany listy !!!" }));
    auto* list = find<QListWidget>("lb_MojeKontakty");
    ASSERT_EQ(list->count(), 2);
    // adam sorts before zenon even though it was added later.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("adam@x.pl"));
    QFile file(DataPaths::userRoot() + QStringLiteral("/Clip Library/emails.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One address per line with CRLF endings, in sorted order.
    EXPECT_EQ(file.readAll(), QByteArray("adam@x.pl\r\nzenon@x.pl\r\n"));
    // The file is deleted so that later cases start with no contacts.
    file.remove();
}

// Width mode 1 uses the stored pixel width of 260, and the splitter shows instead of the spacer
// panel P_Odstep.
TEST_F(SidePanelTest, StoredPixelWidthAtStartGivesTheSplitter)
{
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), 1);
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Pix"), 260);
    startWithPanel(QSize(1000, 600));
    EXPECT_EQ(window->helpBar()->width(), 260);
    EXPECT_FALSE(find<QWidget>("Splitter1")->isHidden());
    EXPECT_TRUE(find<QWidget>("P_Odstep")->isHidden());
}

// Width mode 0 uses a percentage: 30% of a 1000-pixel window gives 300 pixels. The spacer shows
// instead of the splitter until the Pasekpomocniczy1 command runs, which hides it.
TEST_F(SidePanelTest, PercentWidthGivesNoSplitter)
{
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), 0);
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Proc"), 30);
    startWithPanel(QSize(1000, 600));
    EXPECT_EQ(window->helpBar()->width(), 300);
    EXPECT_TRUE(find<QWidget>("Splitter1")->isHidden());
    EXPECT_FALSE(find<QWidget>("P_Odstep")->isHidden());
    run("Pasekpomocniczy1");
    EXPECT_TRUE(find<QWidget>("P_Odstep")->isHidden());
}

// ---- File manager tab ----------------------------------------------------------------------------

class FileManagerTest : public SidePanelTest
{
protected:
    // The tab is looked up through the panel on each call, so a window must already be started.
    FileManagerTab& tab() { return *SidePanel::of(window.get())->fileManager(); }
    // Creates a new temporary folder with the named files. Each file holds a fixed prefix followed
    // by its own name, so an opened file can be recognised by its text.
    QString folderWith(const QStringList& files)
    {
        const QString dir = test::makeTempDir(QStringLiteral("pliki"));
        for (const QString& f : files) {
            QFile file(dir + QLatin1Char('/') + f);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("zawartość " + f.toUtf8());
        }
        return dir;
    }
    bool showFolder(const QString& dir)
    {
        // The spy is set up before the folder is selected, so a listing that finishes at once is
        // not missed.
        QSignalSpy listed(&tab(), &FileManagerTab::filesListed);
        tab().selectFolder(dir);
        // Succeeds at once if files are already listed; otherwise it waits up to 5 s for
        // filesListed. An empty folder can therefore pass only through the signal.
        return !tab().listedFiles().isEmpty() || listed.wait(5000);
    }
    // The list is read on a worker thread: waits until it shows `expected` (Qt's QTRY macros
    // report to Qt's test log only, which a failing GoogleTest case would not see).
    QStringList listedOnceRead(const QStringList& expected)
    {
        // On timeout the last listing is returned, so the caller's EXPECT prints what was actually
        // shown.
        if (QTest::qWaitFor([&] { return tab().listedFiles() == expected; }, 5000))
            return expected;
        return tab().listedFiles();
    }
};

TEST_F(FileManagerTest, ListsTheFolderSortedAndOpensAFileWithTheUnsavedQuestion)
{
    startWithPanel();
    // The names are created out of order, with one upper-case name, to show that the listing sorts
    // without regard to case, putting C.txt after b.txt.
    const QString dir = folderWith({ "b.txt", "a.txt", "C.txt" });
    ASSERT_TRUE(showFolder(dir));
    const QStringList sorted { dir + "/a.txt", dir + "/b.txt", dir + "/C.txt" };
    EXPECT_EQ(listedOnceRead(sorted), sorted);

    // The document is untitled and marked modified, so opening a file asks about unsaved changes.
    // Each answer is queued in the dialog stub before the call that uses it.
    editor().loadText(QStringLiteral("niezapisany"));
    editor().setModified(true);
    ASSERT_TRUE(tab().selectFile(dir + "/b.txt"));
    // Cancel stops; "Tak" with the save cancelled (untitled: Save As dialog closed) keeps the text.
    for (Answer a : { Answer::Cancel, Answer::Yes }) {
        dialogs().answers.enqueue(a);
        tab().openSelected();
        EXPECT_EQ(editor().text(), QStringLiteral("niezapisany"));
        EXPECT_TRUE(window->fileName().isEmpty());
    }
    // "No" discards the unsaved text, so b.txt opens and its contents replace the text.
    dialogs().answers.enqueue(Answer::No);
    tab().openSelected();
    EXPECT_EQ(window->fileName(), dir + "/b.txt");
    EXPECT_EQ(editor().text(), QStringLiteral("zawartość b.txt"));

    // The file is deleted on disk after it was listed. The watcher may already have removed it
    // from the list, so the error message is checked only when it can still be selected.
    QFile::remove(dir + "/a.txt");
    dialogs().reset();
    if (tab().selectFile(dir + "/a.txt")) {
        tab().openSelected();
        // value(0) gives an empty string when no message was shown, so the comparison fails
        // instead of crashing.
        EXPECT_EQ(dialogs().messageTexts().value(0),
            QStringLiteral("Wskazany plik nie istnieje lub jest nieprawidłowym plikiem otwieranym za pomocą ")
                + window->programCaption() + QStringLiteral(" !!!"));
    }
}

TEST_F(FileManagerTest, MaskAndRememberedSettings)
{
    // Settings are written before the window starts, so the tab opens on this folder with the
    // stored view type.
    const QString dir = folderWith({ "a.txt", "b.cpp", "c.CPP", "Makefile" });
    Settings::setText(QStringLiteral("Editor.Directory"), dir);
    Settings::setInteger(QStringLiteral("Editor.ShowFileTyp"), 7);
    startWithPanel();
    EXPECT_EQ(tab().selectedFolder(), dir);
    // The stored file-type value 7 is expected to appear as view style 1.
    EXPECT_EQ(tab().viewStyle(), 1);
    auto* masks = find<QComboBox>("cbMaskaWyswietlanychPlikow");
    int cpp = -1;
    // The search starts at index 2 and takes the first mask that mentions *.cpp. Index 0 is the
    // all-files mask used further down.
    for (int i = 2; i < masks->count() && cpp < 0; ++i)
        if (masks->itemText(i).contains(QStringLiteral("*.cpp")))
            cpp = i;
    ASSERT_GT(cpp, 1);
    tab().applyMask(cpp);
    // Masks match without regard to case, so c.CPP is listed together with b.cpp.
    const QStringList cppFiles { dir + "/b.cpp", dir + "/c.CPP" };
    EXPECT_EQ(listedOnceRead(cppFiles), cppFiles);
    // "Editor.RimMask" is off: the choice is not stored.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Mask")), 1);
    // "Wszystkie pliki (*.*)" shows every file, also one without an extension.
    tab().applyMask(0);
    const QStringList all { dir + "/a.txt", dir + "/b.cpp", dir + "/c.CPP", dir + "/Makefile" };
    EXPECT_EQ(listedOnceRead(all), all);
    // A file with no extension can be selected and opened. The queued "No" answers the
    // unsaved-changes question if it is asked.
    ASSERT_TRUE(tab().selectFile(dir + "/Makefile"));
    dialogs().answers.enqueue(Answer::No);
    tab().openSelected();
    EXPECT_EQ(window->fileName(), dir + "/Makefile");
}

// The folder is watched: a file created after the first listing appears in its sorted place
// without any further call, and the current row stays on d.txt. The subfolder must never appear
// among the listed files.
TEST_F(FileManagerTest, ReadsTheFolderAgainWhenItChangesAndKeepsTheChosenFile)
{
    startWithPanel();
    const QString dir = folderWith({ "b.txt", "d.txt" });
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("podfolder")));
    ASSERT_TRUE(showFolder(dir));
    const QStringList before { dir + "/b.txt", dir + "/d.txt" };
    EXPECT_EQ(listedOnceRead(before), before);
    ASSERT_TRUE(tab().selectFile(dir + "/d.txt"));

    QFile added(dir + "/a.txt");
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.close();
    const QStringList after { dir + "/a.txt", dir + "/b.txt", dir + "/d.txt" };
    EXPECT_EQ(listedOnceRead(after), after);
    auto* list = find<QListView>("dfsSystemListView1");
    // The current row is still d.txt after the listing was read again.
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("d.txt"));

    // The details view shows the same rows, one column per property.
    tab().setViewStyle(4);
    // The details view is a separate tree view. Its row 0 must be the newly added a.txt, and
    // column 0 must have the header Nazwa.
    auto* details = find<QTreeView>("dfsSystemListView1Szczegoly");
    ASSERT_EQ(details->model()->rowCount(), 3);
    EXPECT_EQ(details->model()->index(0, 0).data().toString(), QStringLiteral("a.txt"));
    EXPECT_EQ(details->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    ASSERT_TRUE(tab().selectFile(dir + "/b.txt"));
    dialogs().answers.enqueue(Answer::No);
    tab().openSelected();
    EXPECT_EQ(window->fileName(), dir + "/b.txt");
}

TEST_F(FileManagerTest, FavouritesAddOrganiseAndCancel)
{
    startWithPanel();
    const QString web = test::makeTempDir(QStringLiteral("Web"));
    tab().selectFolder(web);
    // The first action of the menu offers to add the selected folder by its last name component.
    QMenu* menu = tab().addFavouriteMenu();
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Dodaj '") + QFileInfo(web).fileName() + "' do listy");
    menu->actions().at(0)->trigger();
    // The second trigger is refused with an information message, so the favourites still hold one
    // entry.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(dialogs().messageTexts(), QStringList { "Wskazany folder znajduje się już na liscie." });
    EXPECT_EQ(dialogs().shown.first().message.title, QStringLiteral("INFORMACJA !!!"));
    EXPECT_EQ(folderFavourites(), QStringList { web });
    // The favourites menu shows the folder's name, not its full path.
    EXPECT_EQ(tab().favouritesMenu()->actions().at(0)->text(), QFileInfo(web).fileName());

    // Cancel after adding and deleting writes nothing.
    dialogs().reset();
    const QString other = test::makeTempDir(QStringLiteral("Inny"));
    // The organiser works on its own rows. The favourites are written only when OK is pressed, and
    // Edit is disabled while no row is current.
    FolderOrganiser* organiser = tab().showOrganiser();
    EXPECT_FALSE(organiser->findChild<QPushButton*>(QStringLiteral("sb_Edytuj"))->isEnabled());
    // Each queued file-dialog result is used by one add or edit call, in queue order.
    dialogs().files.enqueue({ true, { other }, {}, false });
    dialogs().files.enqueue({ true, { web }, {}, false });
    organiser->add();
    organiser->add();
    EXPECT_EQ(dialogs().messageTexts(), QStringList { "Wskazany folder jest już na liście." });
    // The organiser started with web. other was added, and the second add of web was refused.
    EXPECT_EQ(organiser->rows(), (QStringList { web, other }));
    // SpeedButton2 closes the organiser, and the favourites must be unchanged.
    organiser->findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
    EXPECT_EQ(folderFavourites(), QStringList { web });

    // Edit moves the entry to the end; delete asks first; OK replaces the whole list.
    organiser = tab().showOrganiser();
    auto* list = organiser->findChild<QTreeWidget*>(QStringLiteral("lv_ListaFolderow"));
    dialogs().files.enqueue({ true, { other }, {}, false });
    organiser->add();
    // Editing row 0 (web) replaces it with third and moves it to the end, giving other, third.
    list->setCurrentItem(list->topLevelItem(0));
    const QString third = test::makeTempDir(QStringLiteral("Trzeci"));
    dialogs().files.enqueue({ true, { third }, {}, false });
    organiser->edit();
    EXPECT_EQ(organiser->rows(), (QStringList { other, third }));
    list->setCurrentItem(list->topLevelItem(0));
    // The queued "Yes" confirms deleting row 0, which is now other, so OK stores only third.
    dialogs().answers.enqueue(Answer::Yes);
    organiser->remove();
    organiser->findChild<QPushButton*>(QStringLiteral("sb_OK"))->click();
    EXPECT_EQ(folderFavourites(), QStringList { third });
}

// Szablony1 selects a fixed location shown with the caption Szablony. Dowolnalokalizacja1 takes a
// folder from the dialog. A folder that does not exist is refused with a message and leaves the
// previous root in place. After a location chosen this way, no action in the location menu is
// checked.
TEST_F(FileManagerTest, LocationsSetTheRootAndArbitraryOneChecksNothing)
{
    startWithPanel();
    tab().chooseLocation(QStringLiteral("Szablony1"));
    EXPECT_EQ(tab().rootCaption(), QStringLiteral("Szablony"));
    const QString dir = test::makeTempDir(QStringLiteral("Dowolny"));
    dialogs().files.enqueue({ true, { dir }, {}, false });
    tab().chooseLocation(QStringLiteral("Dowolnalokalizacja1"));
    EXPECT_EQ(tab().rootPath(), dir);
    dialogs().files.enqueue({ true, { dir + "/brak" }, {}, false });
    tab().chooseLocation(QStringLiteral("Dowolnalokalizacja1"));
    EXPECT_EQ(dialogs().messageTexts(), QStringList { "Wskazany folder nie istnieje !!!" });
    EXPECT_EQ(tab().rootPath(), dir);
    for (QAction* a : tab().locationMenu()->actions())
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
}

} // namespace
