// "Powiększ", "Pomniejsz" and "Przywróć rozmiar" of "Wi&dok": the editor's zoom for the session.
// The control's own zoom does the drawing (Ctrl+wheel included); the stored fonts never change. The
// status bar shows the zoom after the document's format while it is not 100 %.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "core/EditorZoom.h"

#include <QLabel>
#include <QShortcut>
#include <QStatusBar>

namespace kalmo
{

namespace
{

void showZoom(QLabel* label, const Editor& editor)
{
    const int percent = editor.zoomPercentage();
    label->setText(QStringLiteral("Powiększenie: %1%").arg(percent));
    label->setVisible(editor.zoom() != 0 && percent != 100);
}

} // namespace

KALMO_FEATURE(EditorZoom, 175)
{
    MainWindow& w = ctx.window;
    Editor& e = ctx.editor;
    const QString view = QStringLiteral("Wi&dok");

    auto* label = new QLabel(w.statusBar());
    label->setObjectName(QStringLiteral("StatusZoom"));
    label->hide();
    // The panels' features come first: the zoom is added after the format's labels.
    w.addStartupHook(MainWindow::StepFinished, [&w, label] { w.statusBar()->addWidget(label); });
    QObject::connect(&e, &Editor::zoomChanged, label, [label, &e] { showZoom(label, e); });

    const auto font = [&e] { return e.editorFont().pointSizeF(); };
    ctx.commands.add({ .name = QStringLiteral("Powiksz1"),
        .caption = QStringLiteral("Powiększ"),
        .handler = QStringLiteral("Powiksz1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl++")),
        .placements = { { view, 70, {}, {}, true } },
        .run = [&e, font] { e.setZoom(zoomedIn(e.zoom(), font())); },
        .enabled = [&e, font] { return zoomedIn(e.zoom(), font()) != e.zoom(); } });
    ctx.commands.add({ .name = QStringLiteral("Pomniejsz1"),
        .caption = QStringLiteral("Pomniejsz"),
        .handler = QStringLiteral("Pomniejsz1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+-")),
        .placements = { { view, 80 } },
        .run = [&e, font] { e.setZoom(zoomedOut(e.zoom(), font())); },
        .enabled = [&e, font] { return zoomedOut(e.zoom(), font()) != e.zoom(); } });
    // Ctrl+0 opens the tenth quick-launch file: this item has no key of its own.
    ctx.commands.add({ .name = QStringLiteral("Przywrrozmiar1"),
        .caption = QStringLiteral("Przywróć rozmiar"),
        .handler = QStringLiteral("Przywrrozmiar1Click"),
        .placements = { { view, 90 } },
        .run = [&e] { e.setZoom(0); },
        .enabled = [&e] { return e.zoom() != 0; } });
    // Ctrl+= is where "+" lies without Shift on most keyboards.
    const QKeySequence ctrlEqual(QStringLiteral("Ctrl+="));
    e.freeKey(ctrlEqual[0]);
    auto* equal = new QShortcut(ctrlEqual, &w);
    QObject::connect(equal, &QShortcut::activated, &w, [&w] { w.commands().trigger(QStringLiteral("Powiksz1")); });
}

} // namespace kalmo
