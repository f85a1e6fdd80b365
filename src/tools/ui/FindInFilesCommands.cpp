// "Znajdź w plikach ..." in "&Znajdź/Zamień", just before "Znajdź plik"; the window is made on
// first use and kept for the run.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "tools/ui/FindInFilesWindow.h"

#include <QPointer>
#include <memory>

namespace kalmo
{

KALMO_FEATURE(FindInFilesTool, 641)
{
    MainWindow& w = ctx.window;
    auto window = std::make_shared<QPointer<FindInFilesWindow>>();
    ctx.commands.add({ .name = QStringLiteral("Znajdwplikach1"),
        .caption = QStringLiteral("Znajdź w plikach ..."),
        .handler = QStringLiteral("Znajdwplikach1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+F")),
        .placements = { { QStringLiteral("&Znajdź/Zamień"), 9000, {}, {}, true } },
        .run =
            [&w, window] {
                if (!*window)
                    *window = new FindInFilesWindow(w);
                (*window)->open();
            },
        .enabled = [] { return true; } });
}

} // namespace kalmo
