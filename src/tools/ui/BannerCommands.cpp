// "ASCII napis" in "&Wstaw" and in the context menu's "Wstaw" submenu.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "tools/ui/BannerWindow.h"

namespace kalmo
{

KALMO_FEATURE(BannerTool, 610)
{
    MainWindow& w = ctx.window;
    ctx.commands.add({ .name = QStringLiteral("ASCIInapis1"),
        .caption = QStringLiteral("ASCII napis"),
        .handler = QStringLiteral("ASCIInapis1Click"),
        .placements = { { QStringLiteral("&Wstaw"), 430 },
            { kContextMenu + QStringLiteral("/Wstaw"), 170, {}, QStringLiteral("ASCIInapis2") } },
        .run = [&w] { BannerWindow::run(w); } });
}

} // namespace kalmo
