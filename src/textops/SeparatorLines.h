#pragma once
// Separator lines: a pattern repeated to the line length ("Editor.LineLength"), and the patterns
// of the "Linia" submenu.

#include <QString>
#include <vector>

namespace kalmo {

/// Copies of `pattern` until the count of characters reaches `width` (an empty pattern counts
/// one per copy); at least one copy is always made.
QString separatorLine(const QString& pattern, int width);

struct SeparatorItem {
    QString name;     // component name
    QString pattern;  // the item's hint
    QString caption;  // a sample of the line
};

/// The 33 items of the "Linia" submenu, in menu order.
const std::vector<SeparatorItem>& separatorItems();

}  // namespace kalmo
