#pragma once
// The Python editing behaviour: a new line after a line that ends with a colon goes one level
// deeper than that line.

#include <QString>

namespace kalmo::syntax
{

/// Whether a line opens a block: it ends with a colon, ignoring trailing blanks and a trailing
/// comment (a '#' inside a string is not one).
bool opensPythonBlock(const QString& line);

} // namespace kalmo::syntax
