// The "Ok&no" menu (window modes) and "Zamknij".

#include "app/Feature.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>

namespace kalmo {

namespace {
// Which of "Normalny" and "Maksymalizuj" the menu shows; "Normalny" starts hidden.
struct WindowMenuState {
    // `normalShown` and `maximiseShown` drive the two items' `visible` callbacks.
    // `fullScreenChecked` drives the check mark of "Pełny ekran".
    bool normalShown = false;
    bool maximiseShown = true;
    bool fullScreenChecked = false;
};
}  // namespace

KALMO_FEATURE(WindowCommands, 100)
{
    MainWindow& w = ctx.window;
    // One shared state object is held by every closure below. It outlives this function for as
    // long as any command keeps its closure.
    auto state = std::make_shared<WindowMenuState>();
    const QString menu = QStringLiteral("Ok&no");

    ctx.commands.add({.name = QStringLiteral("Minimalizuj1"),
                      .caption = QStringLiteral("Minimalizuj"),
                      .handler = QStringLiteral("Minimalizuj1Click"),
                      .placements = {{menu, 10}},
                      .run = [&w] { w.showMinimized(); }});
    ctx.commands.add({.name = QStringLiteral("Maksymalizuj1"),
                      .caption = QStringLiteral("Maksymalizuj"),
                      .handler = QStringLiteral("Maksymalizuj1Click"),
                      .placements = {{menu, 20}},
                      .run =
                          [&w, state, &ctx] {
                              // After maximising, the menu offers "Normalny" instead of
                              // "Maksymalizuj", and the full-screen item's text is set back to its
                              // caption.
                              w.maximiseWindow();
                              state->normalShown = true;
                              state->maximiseShown = false;
                              ctx.commands.action(QStringLiteral("Penyekran1"))->setText(QStringLiteral("Pełny ekran"));
                          },
                      .visible = [state] { return state->maximiseShown; }});
    ctx.commands.add({.name = QStringLiteral("Normalny1"),
                      .caption = QStringLiteral("Normalny"),
                      .handler = QStringLiteral("Normalny1Click"),
                      .placements = {{menu, 30}},
                      .run = [&w] { w.normalWindow(); },
                      .visible = [state] { return state->normalShown; }});
    // Entering full screen shows both mode items. Leaving it shows only the item for the mode the
    // window returns to: with `wasMaximised()` true that is "Normalny", otherwise "Maksymalizuj".
    // The check flag flips after either branch.
    ctx.commands.add({.name = QStringLiteral("Penyekran1"),
                      .caption = QStringLiteral("Pełny ekran"),
                      .handler = QStringLiteral("Penyekran1Click"),
                      .shortcut = QKeySequence(QStringLiteral("F11")),
                      .placements = {{menu, 40, {}, {}, true}, {kContextMenu, 9000, {}, QStringLiteral("Penyekran2"), true}},
                      .run =
                          [&w, state] {
                              if (!state->fullScreenChecked) {
                                  w.toggleFullScreen();
                                  state->normalShown = true;
                                  state->maximiseShown = true;
                              } else {
                                  w.toggleFullScreen();
                                  state->normalShown = w.wasMaximised();
                                  state->maximiseShown = !w.wasMaximised();
                              }
                              state->fullScreenChecked = !state->fullScreenChecked;
                          },
                      .checked = [state] { return state->fullScreenChecked; }});
    // Each time the menu opens, the items are recomputed from `wasMaximised()`. When the window is
    // not maximised, the full-screen check is also cleared. When it is maximised, the check is
    // left as it was.
    ctx.commands.onMenuShow(menu, [&w, state] {
        if (w.wasMaximised()) {
            state->normalShown = true;
            state->maximiseShown = false;
        } else {
            state->normalShown = false;
            state->maximiseShown = true;
            state->fullScreenChecked = false;
        }
    });

    // Closing goes through the window's own `close()`, so its close handling runs as it does for
    // the title-bar button.
    ctx.commands.add({.name = QStringLiteral("Zamknij1"),
                      .caption = QStringLiteral("Zamknij"),
                      .handler = QStringLiteral("Zamknij1Click"),
                      .shortcut = QKeySequence(QStringLiteral("Alt+F4")),
                      .placements = {{QStringLiteral("&Plik"), 10000, {}, {}, true}},
                      .run = [&w] { w.close(); }});
}

}  // namespace kalmo
