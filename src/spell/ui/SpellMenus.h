#pragma once
// The language choices of spell checking as the menu and the options dialog offer them:
// "Automatycznie", then every installed dictionary.
#include <QString>
#include <vector>

namespace kalmo
{
class MainWindow;
}

namespace kalmo::spell
{

struct LanguageItem {
    QString language; // "auto" or a dictionary's name ("pl_PL")
    QString name; // component name of the menu item
    QString caption; // "Polski (pl_PL)"
};

/// "Automatycznie" and the installed dictionaries, the default language first among them.
std::vector<LanguageItem> languageItems();

/// Applies the stored spelling options to a window's editor (the options dialog calls it).
void applyStoredSpelling(MainWindow& window);

} // namespace kalmo::spell
