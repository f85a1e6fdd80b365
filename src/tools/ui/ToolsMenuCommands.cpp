// The tool windows of "N&arzędzia": "Obraz na ASCII" (F6) and "Dzielenie plików" (F7).

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "tools/ui/SplitWindow.h"

namespace kalmo {

KALMO_FEATURE(ToolsMenu, 630)
{
    MainWindow& w = ctx.window;
    const QString tools = QStringLiteral("N&arzędzia");
    ctx.commands.add({.name = QStringLiteral("Dzielenieplikw1"),
                      .caption = QStringLiteral("Dzielenie plików"),
                      .handler = QStringLiteral("Dzielenieplikw1Click"),
                      .shortcut = QKeySequence(QStringLiteral("F7")),
                      .placements = {{tools, 30}},
                      .run = [&w] { SplitWindow::run(w); }});
}

}  // namespace kalmo
