// "Statystyki" and "Właściwości" of "&Plik" and of the context menu, and the "Właściwości" insert
// of "&Wstaw" → "Dane o pliku". The two windows are made on first use and kept for the run.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/ToolWindow.h"
#include "tools/ui/StatisticsWindows.h"

#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace kalmo
{

namespace
{

// QPointer turns null once its window is destroyed, so the accessors below make a fresh window on
// the next call instead of using a dangling one.
struct StatisticsWindows {
    QPointer<StatisticsWindow> statistics;
    QPointer<PropertiesWindow> properties;
};

// Declared ahead because each window's button opens the other window, so the two accessors call
// each other.
StatisticsWindow& statisticsWindow(StatisticsWindows& ws, MainWindow& w);

PropertiesWindow& propertiesWindow(StatisticsWindows& ws, MainWindow& w)
{
    if (!ws.properties) {
        ws.properties = new PropertiesWindow(w);
        keepUntilDestroyed(ws.properties, &w);
        // The lambda captures the struct and the main window by reference; the struct is deleted
        // only when the main window is destroyed, so both outlive this window's use of them.
        ws.properties->openStatistics = [&ws, &w] { statisticsWindow(ws, w).open(); };
    }
    return *ws.properties;
}

StatisticsWindow& statisticsWindow(StatisticsWindows& ws, MainWindow& w)
{
    if (!ws.statistics) {
        ws.statistics = new StatisticsWindow(w);
        keepUntilDestroyed(ws.statistics, &w);
        ws.statistics->openProperties = [&ws, &w] {
            // Only this direction checks "W1", so the Properties button does nothing when no file
            // exists on disk, matching the enabled test of the "W1" command.
            if (w.commands().isEnabled(QStringLiteral("W1")))
                propertiesWindow(ws, w).open();
        };
    }
    return *ws.statistics;
}

} // namespace

KALMO_FEATURE(StatisticsTools, 620)
{
    MainWindow& w = ctx.window;
    // Lives as long as the main window: the feature list is run once per main window.
    auto* windows = new StatisticsWindows;
    QObject::connect(&w, &QObject::destroyed, [windows] { delete windows; });
    // False for an empty file name, a path that no longer exists, or a directory. It gates "W1"
    // and "Danezokienka1" but not "Statystyki1", which works on the editor text alone.
    const auto fileExists = [&w] { return !w.fileName().isEmpty() && QFileInfo(w.fileName()).isFile(); };

    ctx.commands.add({ .name = QStringLiteral("Statystyki1"),
        .caption = QStringLiteral("Statystyki"),
        .handler = QStringLiteral("Statystyki1Click"),
        .placements = { { QStringLiteral("&Plik"), 9000, {}, {}, true },
            { kContextMenu, 700, {}, QStringLiteral("Statystyki2"), true } },
        .run = [&w, windows] { statisticsWindow(*windows, w).open(); } });
    ctx.commands.add({ .name = QStringLiteral("W1"),
        .caption = QStringLiteral("Właściwości"),
        .handler = QStringLiteral("W1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+W")),
        .placements = { { QStringLiteral("&Plik"), 9010 },
            { kContextMenu, 710, QStringLiteral("Właściwości pliku"), QStringLiteral("Waciwocipliku1") } },
        .run = [&w, windows] { propertiesWindow(*windows, w).open(); },
        .enabled = fileExists });
    ctx.commands.add({ .name = QStringLiteral("Danezokienka1"),
        .caption = QStringLiteral("Właściwości"),
        .handler = QStringLiteral("Danezokienka1Click"),
        .placements = { { QStringLiteral("&Wstaw/Dane o pliku"), 50, {}, {}, true } },
        .run = [&w] { insertFileProperties(w); },
        .enabled = fileExists });
}

} // namespace kalmo
