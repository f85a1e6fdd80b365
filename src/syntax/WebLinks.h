#pragma once
// Web links in plain text, as the web-link highlighter colours them.

#include "syntax/ComponentStyles.h"

#include <QString>

namespace kalmo::syntax
{

/// The link that covers `offset` (UTF-16 units) of a line, or "" when no link does.
QString linkAt(const QString& line, int offset, const ComponentStyles& linkStyles);

} // namespace kalmo::syntax
