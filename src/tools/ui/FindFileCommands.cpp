// "Znajdź plik" at the end of "&Znajdź/Zamień" and "Eksplorator" of "Wi&dok" (checked while the
// explorer is shown). Both windows are made on first use and kept for the run.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "tools/ui/FindFileWindow.h"

#include <QPointer>
#include <memory>

namespace kalmo
{

KALMO_FEATURE(FindFileTools, 640)
{
    MainWindow& w = ctx.window;
    auto find = std::make_shared<QPointer<FindFileWindow>>();
    ctx.commands.add({ .name = QStringLiteral("Znajdplik1"),
        .caption = QStringLiteral("Znajdź plik"),
        .handler = QStringLiteral("Znajdplik1Click"),
        .placements = { { QStringLiteral("&Znajdź/Zamień"), 10000, {}, {}, true } },
        .run =
            [&w, find] {
                if (!*find)
                    *find = new FindFileWindow(w);
                (*find)->open();
            },
        .enabled = [] { return true; } });
    auto explorer = std::make_shared<QPointer<ExplorerWindow>>();
    ctx.commands.add({ .name = QStringLiteral("Eksplorator1"),
        .caption = QStringLiteral("Eksplorator"),
        .handler = QStringLiteral("Eksplorator1Click"),
        .placements = { { QStringLiteral("Wi&dok"), 900, {}, {}, true } },
        .run =
            [&w, explorer] {
                if (!*explorer)
                    *explorer = new ExplorerWindow(w);
                (*explorer)->toggle();
            },
        .enabled = [] { return true; },
        .checked = [explorer] { return *explorer && (*explorer)->isVisible(); } });
}

} // namespace kalmo
