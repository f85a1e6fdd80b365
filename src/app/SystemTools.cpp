// The system programs of "N&arzędzia": each item is available when one of its desktop equivalents
// is found on PATH (looked up again every time the menu opens) and starts it without a shell.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "platform/SystemTools.h"

#include <QCoreApplication>

namespace kalmo {

KALMO_FEATURE(SystemTools, 170)
{
    MainWindow& w = ctx.window;
    int order = 900;
    bool first = true;
    for (const SystemTool& tool : systemTools()) {
        const SystemTool* t = &tool;
        auto launch = [t, &w] { return systemToolLaunch(*t, w.fileName(), QCoreApplication::applicationDirPath()); };
        ctx.commands.add({.name = tool.name,
                          .caption = tool.caption,
                          .handler = tool.handler,
                          .placements = {{QStringLiteral("N&arzędzia"), order, {}, {}, first}},
                          // A program that fails to start is not reported.
                          .run =
                              [launch] {
                                  if (const auto l = launch())
                                      startSystemTool(*l);
                              },
                          .enabled = [launch] { return launch().has_value(); }});
        order += 10;
        first = false;
    }
}

}  // namespace kalmo
