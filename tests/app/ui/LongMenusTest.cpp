// Menus longer than the screen scroll within it instead of opening in several columns.

#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {
using LongMenus = test::MainWindowFixture;
}  // namespace

TEST_F(LongMenus, ScrollInOneColumnWithinTheScreen)
{
    startWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu* colouring = window->commands().menu(QStringLiteral("K&olorowanie"));
    ASSERT_NE(colouring, nullptr);
    int items = 0;
    for (const QAction* a : colouring->actions())
        items += a->isVisible() && !a->isSeparator();
    // Enough items to run past this screen in one column.
    ASSERT_GT(items * colouring->fontMetrics().height(), screen.height());
    for (QMenu* menu : {colouring, window->contextMenu()}) {
        SCOPED_TRACE(menu->title().toStdString());
        menu->popup(screen.topLeft() + QPoint(20, 20));
        QApplication::processEvents();
        // The offscreen platform offsets popups by its frame margin; the height is what matters.
        EXPECT_LE(menu->height(), screen.height());
        EXPECT_LE(menu->geometry().top(), screen.top() + 2);
        QSet<int> columns;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                columns.insert(menu->actionGeometry(a).x());
        EXPECT_EQ(columns.size(), 1);
        menu->hide();
    }
}
