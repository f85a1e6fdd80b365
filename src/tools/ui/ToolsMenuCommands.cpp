// The tool windows of "N&arzędzia": "Obraz na ASCII" (F6) and "Dzielenie plików" (F7).

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "tools/ui/PictureWindow.h"
#include "tools/ui/SplitWindow.h"

#include <QPointer>
#include <memory>

namespace kalmo
{

KALMO_FEATURE(ToolsMenu, 630)
{
    MainWindow& w = ctx.window;
    const QString tools = QStringLiteral("N&arzędzia");
    auto picture = std::make_shared<QPointer<PictureWindow>>();
    ctx.commands.add({ .name = QStringLiteral("ObraznaASCII1"),
        .caption = QStringLiteral("Obraz na ASCII"),
        .handler = QStringLiteral("ObraznaASCII1Click"),
        .shortcut = QKeySequence(QStringLiteral("F6")),
        .placements = { { tools, 20 } },
        .run = [&w, picture] {
            // Made once and kept, with its picture, scale and result.
            if (!*picture) {
                *picture = new PictureWindow(w);
                keepUntilDestroyed(*picture, &w);
            }
            (*picture)->open();
        } });
    ctx.commands.add({ .name = QStringLiteral("Dzielenieplikw1"),
        .caption = QStringLiteral("Dzielenie plików"),
        .handler = QStringLiteral("Dzielenieplikw1Click"),
        .shortcut = QKeySequence(QStringLiteral("F7")),
        .placements = { { tools, 30 } },
        .run = [&w] { SplitWindow::run(w); } });
}

} // namespace kalmo
