// The help bar without a mouse: Ctrl+F6 moves the focus between the text and the help bar (F6
// belongs to "Obraz na ASCII"), coming back to the control of the bar that had it last;
// Ctrl+Tab and Ctrl+Shift+Tab turn the bar's tabs while the focus is in the bar, and leave the
// focus on the tab row so that the new tab is announced.

#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "sidepanel/ui/SidePanel.h"
#include "sidepanel/ui/TabRows.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTabWidget>

namespace kalmo
{

namespace
{

void turnTab(SidePanel& panel, int step)
{
    QTabWidget* pages = panel.pages();
    const int count = pages->count();
    for (int i = 1; i < count; ++i) {
        const int at = ((pages->currentIndex() + step * i) % count + count) % count;
        if (pages->isTabEnabled(at)) {
            pages->setCurrentIndex(at);
            break;
        }
    }
    panel.tabRows()->setFocus(Qt::TabFocusReason);
}

QAction* keyAction(QWidget* owner, Qt::ShortcutContext context, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(owner);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    owner->addAction(action);
    return action;
}

} // namespace

KALMO_FEATURE(PanelKeys, 331)
{
    MainWindow& w = ctx.window;
    SidePanel* panel = SidePanel::of(&w);
    if (!panel)
        return;
    QWidget* bar = w.helpBar();
    QWidget* text = ctx.editor.widget();

    // Where Ctrl+F6 brings the focus back to in the bar.
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(qApp, &QApplication::focusChanged, panel, [bar, last](QWidget*, QWidget* now) {
        if (now && bar->isAncestorOf(now))
            *last = now;
    });

    QAction* toggle = keyAction(&w, Qt::WindowShortcut, { QKeySequence(QStringLiteral("Ctrl+F6")) });
    QObject::connect(toggle, &QAction::triggered, panel, [bar, text, panel, last] {
        QWidget* focus = QApplication::focusWidget();
        if (focus && bar->isAncestorOf(focus)) {
            text->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        if (!bar->isVisible())
            return;
        QWidget* back = last->data();
        if (back && back->isVisible() && back->isEnabled() && (back->focusPolicy() & Qt::TabFocus))
            back->setFocus(Qt::ShortcutFocusReason);
        else
            panel->tabRows()->setFocus(Qt::ShortcutFocusReason);
    });

    QAction* next = keyAction(bar, Qt::WidgetWithChildrenShortcut, { QKeySequence(QStringLiteral("Ctrl+Tab")) });
    QObject::connect(next, &QAction::triggered, panel, [panel] { turnTab(*panel, 1); });
    // Shift turns Tab into Backtab on the way in; both spellings mean the same keys.
    QAction* previous = keyAction(bar, Qt::WidgetWithChildrenShortcut,
        { QKeySequence(QStringLiteral("Ctrl+Shift+Backtab")), QKeySequence(QStringLiteral("Ctrl+Shift+Tab")) });
    QObject::connect(previous, &QAction::triggered, panel, [panel] { turnTab(*panel, -1); });
}

} // namespace kalmo
