#pragma once
// The program's translators: Qt's own dialogs (file, colour, font) speak Polish like the rest of
// the program, while shortcut texts keep the key names the menus are documented with ("Ctrl+Home",
// "Ctrl+Shift+Up", "Tab") instead of Qt's Polish key names ("Katalog domowy", "Góra", "Tabulator").

class QCoreApplication;

namespace kalmo {

/// Installs the translators on the running application; safe to call once per application.
void installTranslators(QCoreApplication& app);

}  // namespace kalmo
