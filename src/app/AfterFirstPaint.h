#pragma once
// Start-up work the first picture of the window does not need waits until that picture is on the
// screen: the window shows sooner, and the work still runs before the user can do much.

#include <functional>

class QWidget;

namespace kalmo
{

/// Runs `work` once, when the event loop turns after `painted` has first been painted. Nothing
/// runs if the widget goes before it paints.
void afterFirstPaint(QWidget* painted, std::function<void()> work);

/// Gives the heap's free memory back to the system the first time the event loop goes to sleep:
/// the start-up's temporary buffers would otherwise stay resident for the whole session.
void trimHeapWhenIdle();

} // namespace kalmo
