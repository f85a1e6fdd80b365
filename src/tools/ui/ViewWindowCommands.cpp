// "Przewijaj tekst" in "Wi&dok", "Podgląd schowka" in "&Edycja" and "HEX Edytor" (F4) in
// "N&arzędzia": three windows that look at the document or the clipboard without changing them.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "tools/ui/AutoScrollWindow.h"
#include "tools/ui/ClipboardPreview.h"
#include "tools/ui/HexView.h"

#include <QPointer>
#include <memory>

namespace kalmo
{

KALMO_FEATURE(ViewWindows, 650)
{
    MainWindow& w = ctx.window;
    Editor& e = ctx.editor;
    // Both live as long as the main window and only show and hide.
    auto* scroll = new AutoScrollWindow(e, &w);
    auto* preview = new ClipboardPreview(&w);
    ctx.commands.add({ .name = QStringLiteral("Przewijajtekst1"),
        .caption = QStringLiteral("Przewijaj tekst"),
        .handler = QStringLiteral("Przewijajtekst1Click"),
        .placements = { { QStringLiteral("Wi&dok"), 890, {}, {}, true } },
        .run =
            [scroll] {
                if (scroll->isVisible()) {
                    scroll->hide();
                } else {
                    scroll->showPlaced();
                }
            },
        .checked = [scroll] { return scroll->isVisible(); } });
    ctx.commands.add({ .name = QStringLiteral("Podgldschowka1"),
        .caption = QStringLiteral("Podgląd schowka"),
        .handler = QStringLiteral("Podgldschowka1Click"),
        .placements = { { QStringLiteral("&Edycja"), 345 } },
        .run = [preview] { preview->showClipboard(); } });
    ctx.commands.add({ .name = QStringLiteral("HEXEdytor1"),
        .caption = QStringLiteral("HEX Edytor"),
        .handler = QStringLiteral("HEXEdytor1Click"),
        .shortcut = QKeySequence(QStringLiteral("F4")),
        .placements = { { QStringLiteral("N&arzędzia"), 15 } },
        .run = [&w] { HexViewWindow::run(w); } });
}

} // namespace kalmo
