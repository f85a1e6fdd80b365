#pragma once
// High-density screens: Qt's own scaling with fractional factors as they are, and pixmaps at the
// screen's density; the program's icon drawn from its SVG, sharp at any density.

#include <QIcon>

namespace kalmo
{

/// Called before the application object exists.
void prepareHighDpiScaling();
/// The desktop's icon of the program when installed, else the one built in.
QIcon programIcon();

} // namespace kalmo
