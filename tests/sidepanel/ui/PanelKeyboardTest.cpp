// The help bar without a mouse and through a screen reader: Ctrl+F6 between the text and the bar,
// Ctrl+Tab through its tabs, the tab row as a list of page tabs, the colour swatches and the
// symbol grid's cells.

#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "sidepanel/ui/ColourTab.h"
#include "sidepanel/ui/SidePanel.h"
#include "sidepanel/ui/TabRows.h"
#include "support/MainWindowFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

using namespace kalmo;

namespace
{

// Opens the main window with the help bar shown and finds its SidePanel. Keys go through press to
// whichever widget has the focus, as a real keypress would.
class PanelKeyboard : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The setting is made before startWindow so the window starts with the bar visible.
        // Waiting for activation lets focus changes and the key clicks take effect.
        Settings::setBoolean(QStringLiteral("Editor.HelpBar"), true);
        startWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        panel = SidePanel::of(window.get());
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(window->helpBar()->isVisible());
    }

    QWidget* text() { return window->editor().widget(); }
    QTabWidget* pages() { return panel->pages(); }
    // Sends the key to the current focus widget rather than to a fixed one, so shortcuts are
    // resolved as from the keyboard. No focus widget fails the test.
    static void press(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }

    SidePanel* panel = nullptr;
};

} // namespace

TEST_F(PanelKeyboard, CtrlF6GoesBetweenTheTextAndTheBarAndBackToWhereItWas)
{
    text()->setFocus();
    press(Qt::Key_F6, Qt::ControlModifier);
    // First into the bar: its tab row, which says which tab is shown.
    EXPECT_EQ(QApplication::focusWidget(), panel->tabRows());
    press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), text());

    auto* folders = window->findChild<QTreeView*>(QStringLiteral("dfsSystemTreeView1"));
    ASSERT_NE(folders, nullptr);
    // When Ctrl+F6 leaves the bar from the folder tree, the next Ctrl+F6 returns to that tree, not
    // to the tab row.
    folders->setFocus();
    press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), text());
    press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), folders);

    // A hidden bar keeps the focus in the text; the document is never typed into.
    const QString before = window->editor().text();
    // This press takes the focus from the tree back into the text. The command run next hides the
    // bar, as the assertion checks.
    press(Qt::Key_F6, Qt::ControlModifier);
    run("Pasekpomocniczy1");
    ASSERT_FALSE(window->helpBar()->isVisible());
    press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), text());
    EXPECT_EQ(window->editor().text(), before);
}

TEST_F(PanelKeyboard, CtrlTabTurnsTheTabsOnlyWhileTheBarHasTheFocus)
{
    const int last = pages()->count() - 1;
    struct Case {
        const char* what;
        int from;
        Qt::KeyboardModifiers modifiers;
        bool fromInsidePage;
        int to;
    };
    // From tab 0, Ctrl+Shift+Tab wraps to the last tab, and from the last tab Ctrl+Tab wraps to 0.
    // The last two rows start from a control inside the page rather than from the tab row.
    const Case cases[] = {
        { "next from the tab row", 0, Qt::ControlModifier, false, 1 },
        { "previous goes round to the last", 0, Qt::ControlModifier | Qt::ShiftModifier, false, last },
        { "next from the last goes round to the first", last, Qt::ControlModifier, false, 0 },
        { "next from a control inside the page", 2, Qt::ControlModifier, true, 3 },
        { "previous from a control inside the page", 5, Qt::ControlModifier | Qt::ShiftModifier, true, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages()->setCurrentIndex(c.from);
        QApplication::processEvents();
        if (c.fromInsidePage) {
            // Walks the focus chain from the current page to the first visible, tab-focusable
            // widget inside that page. A null result fails the row.
            QWidget* inside = pages()->currentWidget()->nextInFocusChain();
            while (inside
                && !(inside->focusPolicy() & Qt::TabFocus && inside->isVisible()
                    && pages()->currentWidget()->isAncestorOf(inside)))
                inside = inside->nextInFocusChain();
            ASSERT_NE(inside, nullptr);
            inside->setFocus();
        } else {
            panel->tabRows()->setFocus();
        }
        press(Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(pages()->currentIndex(), c.to);
        // The focus stays where the new tab is announced.
        EXPECT_EQ(QApplication::focusWidget(), panel->tabRows());
    }

    // In the text the keys are not the bar's.
    pages()->setCurrentIndex(4);
    text()->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages()->currentIndex(), 4);
}

TEST_F(PanelKeyboard, TheTabRowIsAListOfPageTabsAScreenReaderCanWalkAndPress)
{
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(panel->tabRows());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::PageTabList);
    EXPECT_FALSE(row->text(QAccessible::Name).isEmpty());
    // There is one accessible child per page, whose name is the page's tab text. Only the shown
    // page, index 2, is selected.
    ASSERT_EQ(row->childCount(), pages()->count());
    pages()->setCurrentIndex(2);
    const QRect rowRect = row->rect();
    for (int i = 0; i < row->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* tab = row->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), pages()->tabText(i));
        EXPECT_EQ(tab->state().selected, i == 2);
        EXPECT_EQ(tab->parent(), row);
        EXPECT_EQ(row->indexOfChild(tab), i);
        // Asking for the same index twice must return the same interface pointer.
        EXPECT_EQ(row->child(i), tab) << "one interface per tab, kept";
        EXPECT_TRUE(rowRect.contains(tab->rect())) << "where a magnifier finds it";
        // A hit test at the centre of a tab's rectangle returns that tab.
        EXPECT_EQ(row->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // An index one past the end gives nullptr.
    EXPECT_EQ(row->child(row->childCount()), nullptr);

    // Pressing a tab shows its page; the focused row reports the shown tab as its focused child.
    QAccessibleInterface* seventh = row->child(6);
    ASSERT_NE(seventh->actionInterface(), nullptr);
    seventh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pages()->currentIndex(), 6);
    panel->tabRows()->setFocus();
    EXPECT_EQ(row->focusChild(), seventh);
    EXPECT_TRUE(seventh->state().focused);
}

TEST_F(PanelKeyboard, ColourSwatchesAreChosenHeardAndInsertedFromTheKeyboard)
{
    ColourTab* colours = panel->colours();
    auto* palettes = colours->findChild<QComboBox*>(QStringLiteral("cb_Palety"));
    ASSERT_NE(palettes, nullptr);
    // Picks the second palette when there is one, and reads its swatches only after the switch.
    palettes->setCurrentIndex(palettes->count() > 1 ? 1 : 0);
    const QStringList swatches = colours->swatches();
    ASSERT_GE(swatches.size(), 3);
    pages()->setCurrentWidget(colours);
    auto* column = colours->findChild<QWidget*>(QStringLiteral("SwatchColumn"));
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->focusPolicy() & Qt::TabFocus);
    column->setFocus();

    struct Step {
        Qt::Key key;
        int chosen;
    };
    const int last = static_cast<int>(swatches.size()) - 1;
    // The first Down lands on swatch 0. Up at 0 and Down at the last change nothing, so movement
    // stops at both ends instead of wrapping.
    const Step steps[] = {
        { Qt::Key_Down, 0 },
        { Qt::Key_Down, 1 },
        { Qt::Key_Up, 0 },
        { Qt::Key_Up, 0 },
        { Qt::Key_End, last },
        { Qt::Key_Down, last },
        { Qt::Key_Home, 0 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        QTest::keyClick(column, s.key);
        EXPECT_EQ(colours->value(), swatches.at(s.chosen));
        // The column's accessible name is "Odcienie: " followed by the chosen swatch value.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(column)->text(QAccessible::Name),
            QStringLiteral("Odcienie: ") + swatches.at(s.chosen));
    }
    // After Home chose swatch 0, Return puts that value into the document, which must then hold
    // exactly that text.
    QTest::keyClick(column, Qt::Key_Return);
    EXPECT_EQ(window->editor().text(), swatches.at(0));
}

TEST_F(PanelKeyboard, SymbolCellsAreHeardAsTheirCharacterAndCode)
{
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("sg_Symbole"));
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), grid->rowCount());
    const int columns = grid->columnCount();
    for (const int code : { 65, 185, 32 }) {
        // A code's cell lies at row code / columns and column code % columns. The cells for codes
        // 65, 185 and 32 must be named ending with ", kod " and the code.
        QAccessibleInterface* cell = table->cellAt(code / columns, code % columns);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->text(QAccessible::Name).endsWith(QStringLiteral(", kod %1").arg(code)))
            << cell->text(QAccessible::Name).toStdString();
    }
    // Code 185 is named in full with its character, the same "ą" that gridSymbol(0xB9) gives.
    EXPECT_EQ(table->cellAt(185 / columns, 185 % columns)->text(QAccessible::Name), QStringLiteral("ą, kod 185"));
}
