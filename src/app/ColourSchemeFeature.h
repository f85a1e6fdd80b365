#pragma once
// The colour scheme of the running program: the application palette it sets, and the main
// window's colours following it. "Jak w systemie" leaves the desktop's palette in place and follows
// the desktop when its palette changes while the program runs.

namespace kalmo
{

/// Sets the application palette the stored scheme asks for. A fixed scheme replaces the desktop's
/// palette; going back to the system's scheme restores it. Returns whether the palette changed.
bool applyStoredColourScheme();

} // namespace kalmo
