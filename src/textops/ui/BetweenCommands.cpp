// Menu items of the every-line tools: "Zamień/wstaw tekst pomiędzy ..." and "Usuń z każdej linii
// ..." in "&Znajdź/Zamień", "CNC Numerator" (F2) in "N&arzędzia". The first two windows are made on
// first use and kept for the run; the CNC numerator is made for each use.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "textops/ui/BetweenWindow.h"
#include "textops/ui/CncNumeratorWindow.h"
#include "textops/ui/RemoveFromLinesWindow.h"

#include <QPointer>

namespace kalmo {

namespace {

// A window without a parent (so disabling the main window leaves it usable), made on first use.
template <typename W>
W& lazyWindow(QPointer<W>& slot, MainWindow& window)
{
    if (!slot) {
        slot = new W(window);
        keepUntilDestroyed(slot, &window);
    }
    return *slot;
}

}  // namespace

KALMO_FEATURE(BetweenTools, 560)
{
    MainWindow& w = ctx.window;
    Editor& editor = ctx.editor;
    auto textNotEmpty = [&editor] { return !editor.isEmpty(); };
    const QString findMenu = QStringLiteral("&Znajdź/Zamień");

    auto between = std::make_shared<QPointer<BetweenWindow>>();
    ctx.commands.add({.name = QStringLiteral("Wstawtekstpomidzy1"),
                      .caption = QStringLiteral("Zamień/wstaw tekst pomiędzy ..."),
                      .handler = QStringLiteral("Wstawtekstpomidzy1Click"),
                      .placements = {{findMenu, 70}},
                      .run = [&w, between] { lazyWindow(*between, w).open(); },
                      .enabled = textNotEmpty});

    auto remove = std::make_shared<QPointer<RemoveFromLinesWindow>>();
    ctx.commands.add({.name = QStringLiteral("Usuzkadejlinii1"),
                      .caption = QStringLiteral("Usuń z każdej linii ..."),
                      .handler = QStringLiteral("Usuzkadejlinii1Click"),
                      .placements = {{findMenu, 80}},
                      .run = [&w, remove] { lazyWindow(*remove, w).open(); },
                      .enabled = textNotEmpty});

    ctx.commands.add({.name = QStringLiteral("CNCNumerator1"),
                      .caption = QStringLiteral("CNC Numerator"),
                      .handler = QStringLiteral("CNCNumerator1Click"),
                      .shortcut = QKeySequence(QStringLiteral("F2")),
                      .placements = {{QStringLiteral("N&arzędzia"), 10}},
                      .run = [&w] { CncNumeratorWindow::run(w); },
                      .enabled = [] { return true; }});
}

}  // namespace kalmo
