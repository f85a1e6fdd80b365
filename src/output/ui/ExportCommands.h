#pragma once
// "Eksportuj wraz z kolorowaniem do ..." (whole text) and "Eksportuj zaznaczenie wraz z
// kolorowaniem" (selection): to the clipboard as plain text plus HTML, or to an HTML, RTF or TeX
// file. The exporters and their fonts belong to the main window for the whole run.

#include <QString>
#include <functional>

namespace kalmo::output
{

/// Opens an exported file after the user said Yes; the desktop's opener unless a test replaces it.
std::function<void(const QString& path)>& exportedFileOpener();

} // namespace kalmo::output
