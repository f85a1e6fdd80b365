#pragma once
// The local temporary folder the options dialog offers for autosave copies.

#include <QString>

namespace kalmo::options
{

/// "Kalmo/autosave" under the user's cache folder ($XDG_CACHE_HOME), created readable by the user
/// only when it does not exist yet, since autosave copies hold the user's documents.
QString localTemporaryFolder();

} // namespace kalmo::options
