#pragma once
// What a screen reader finds in the help bar's tab row, which paints its tabs itself: a page tab
// list whose children are the tabs, each with its caption, place, selected state and a "press"
// action. TabRows installs the factory and reports the current tab as focused.

class QAccessibleInterface;
class QObject;
class QString;

namespace kalmo
{

/// The accessibility factory for TabRows; installed once per process.
void installTabRowsAccessible();

} // namespace kalmo
