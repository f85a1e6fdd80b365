#pragma once
// The Python editing behaviour: a new line after a line that ends with a colon goes one level
// deeper than that line.

#include <QString>

namespace kalmo::syntax {

/// The indentation for the line that follows `previousLine` in a Python file, or the previous
/// line's own indentation when it does not open a block. Trailing blanks and a trailing comment
/// do not hide the colon.
QString pythonIndentAfter(const QString& previousLine, int indentWidth);

}  // namespace kalmo::syntax
