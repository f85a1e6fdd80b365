// The view toggles of "Wi&dok", word wrap and overwrite mode of "&Format" and column selection of
// "&Edycja": each flips its state and writes its setting at once.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/StatusBarFeature.h"
#include "settings/Catalogue.h"

#include <Qsci/qsciscintilla.h>
#include <QStatusBar>
#include <cmath>

namespace kalmo {

namespace {

// Sets the bar's width before showing it. In percentage mode the width is rounded from the
// window's current width: 30 % of a 1150-pixel window gives 345.0, so 345 pixels. Hiding leaves
// the width as it was.
void showHelpBar(MainWindow& w, bool show)
{
    QWidget* bar = w.helpBar();
    if (show) {
        // Pixel mode keeps a fixed width; percentage mode follows the window.
        if (Settings::integer(QStringLiteral("Editor.HelpBar.Width")) == 1)
            bar->setFixedWidth(storedPixels(QStringLiteral("Editor.HelpBar.Width.Pix")));
        else
            bar->setFixedWidth(static_cast<int>(
                std::nearbyint(Settings::integer(QStringLiteral("Editor.HelpBar.Width.Proc")) * w.width() / 100.0)));
    }
    bar->setVisible(show);
    // Focus goes back to the text whether the bar was shown or hidden, so typing continues in the
    // editor.
    w.editor().widget()->setFocus();
}

// Only Scintilla's vertical scroll-bar flag is read, so the toggle's check mark follows the
// vertical bar alone.
bool scrollBarsShown(Editor& e)
{
    return e.widget()->SendScintilla(QsciScintillaBase::SCI_GETVSCROLLBAR) != 0;
}

}  // namespace

KALMO_FEATURE(ViewCommands, 160)
{
    MainWindow& w = ctx.window;
    Editor& e = ctx.editor;
    const QString view = QStringLiteral("Wi&dok");

    // One row per check item. `state` reads the current state from the window or control, and
    // `apply` sets it. A toggle without a shortcut or extra placements takes the empty defaults.
    struct Toggle {
        const char* name;
        const char* caption;
        QString menu;
        int order;
        const char* setting;
        std::function<bool()> state;
        std::function<void(bool)> apply;
        QKeySequence shortcut = {};
        std::vector<Placement> extra = {};
    };
    const Toggle toggles[] = {
        {"Pasekstanu1", "Pasek stanu", view, 10, "Editor.StatusBar", [&w] { return !w.statusBar()->isHidden(); },
         [&w](bool on) {
             w.statusBar()->setVisible(on);
             // A full refresh runs after every show or hide, so a bar that was just shown carries
             // current values.
             refreshStatusBar(w);
         }},
        {"Pasekpomocniczy1", "Pasek pomocniczy", view, 20, "Editor.HelpBar", [&w] { return !w.helpBar()->isHidden(); },
         [&w](bool on) { showHelpBar(w, on); }},
        {"Paskiprzewijania1", "Paski przewijania", view, 30, "Editor.ScrollBars.Visible",
         [&e] { return scrollBarsShown(e); }, [&e](bool on) { e.setScrollBarsVisible(on); }},
        {"Lewymargines1", "Lewy margines", view, 40, "Editor.Gutter.Visible", [&e] { return e.gutter().visible; },
         [&e](bool on) { e.setGutterVisible(on); }},
        {"Pokawszystko1", "Pokaż wszystko", view, 50, "Editor.ShowSpecialChars",
         [&e] { return e.showSpecialChars(); }, [&e](bool on) { e.setShowSpecialChars(on); }},
        {"Numerwiersza1", "Numer wiersza", view, 60, "Editor.Gutter.ShowLineNumbers",
         [&e] { return e.gutter().showLineNumbers; },
         [&e](bool on) {
             // setGutter takes the whole GutterOptions, so the current options are copied and only
             // the line-number flag changes. The other gutter fields are kept.
             GutterOptions g = e.gutter();
             g.showLineNumbers = on;
             e.setGutter(g);
         }},
        {"Zawijajwiersze1", "Zawijaj wiersze", QStringLiteral("&Format"), 900, "Editor.WordWrap",
         [&e] { return e.wordWrap(); }, [&e](bool on) { e.setWordWrap(on); }, QKeySequence(QStringLiteral("F12")),
         {{kContextMenu, 7000, {}, QStringLiteral("Zawijajwiersze2"), true}}},
        {"rybwstawiania1", "Tryb zastępowania", QStringLiteral("&Format"), 910, "Editor.InsertMode",
         [&e] { return e.overwriteMode(); }, [&e](bool on) { e.setOverwriteMode(on); }},
        {"Zaznaczaniekolumnowe1", "Zaznaczanie kolumnowe", QStringLiteral("&Edycja"), 900, "Editor.SelectionMode",
         [&e] { return e.columnSelection(); }, [&e](bool on) { e.setColumnSelection(on); }},
    };
    for (const Toggle& t : toggles) {
        const QString name = QString::fromLatin1(t.name);
        // The toggle's own menu always comes first. Any extra placements, such as word wrap's
        // context-menu entry, are appended after it.
        std::vector<Placement> placements{{t.menu, t.order}};
        placements.insert(placements.end(), t.extra.begin(), t.extra.end());
        const QString setting = QString::fromLatin1(t.setting);
        // The table is a local array that is gone when the feature function returns. The closures
        // therefore capture copies of `state`, `apply` and the setting name, not a reference to
        // the row.
        auto state = t.state;
        auto apply = t.apply;
        ctx.commands.add({.name = name,
                          .caption = QString::fromUtf8(t.caption),
                          .handler = name + QStringLiteral("Click"),
                          .shortcut = t.shortcut,
                          .placements = placements,
                          .run =
                              [state, apply, setting] {
                                  // The new value is the negation of what `state()` reports now,
                                  // not of a remembered flag, so a change made by other code is
                                  // respected. The setting is written only after `apply` has run.
                                  const bool on = !state();
                                  apply(on);
                                  Settings::setBoolean(setting, on);
                              },
                          .checked = state});
    }
}

}  // namespace kalmo
