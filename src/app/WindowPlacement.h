#pragma once
// Where tool windows open. Called before a window is shown, so that the window manager takes the
// position as the frame's; a window larger than the work area keeps its size and its top-left
// corner stays on screen.

class QWidget;

namespace kalmo {

/// Centres `window` on the work area of the screen `reference` is on.
void centreOnScreen(QWidget* window, const QWidget* reference);
/// Centres `window` over `reference` (the main window), kept within that screen's work area.
void centreOver(QWidget* window, const QWidget* reference);

}  // namespace kalmo
