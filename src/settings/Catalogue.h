#pragma once
// The catalogue of every single value under the main key: its kind and its default. Nothing else
// in the program writes a default down; read through the Settings functions below.

#include <QString>
#include <QVariant>
#include <vector>

namespace kalmo {

enum class SettingKind { Text, Integer, Boolean, Colour, StyleCode, Scrambled };

/// Defaults that depend on the machine and are resolved when read.
enum class DefaultRole {
    Fixed,            // the value in `fixed`
    DesktopFolder,    // the user's desktop folder
    TempFolder,       // the user's temporary folder
};

struct CatalogueEntry {
    const char* name;
    SettingKind kind;
    QVariant fixed;  // int (integers, booleans, colour codes) or QString
    DefaultRole role = DefaultRole::Fixed;
};

/// Every catalogued value, in the order the settings table lists them.
const std::vector<CatalogueEntry>& catalogue();
/// The entry of a value name (compared without regard to letter case); nullptr for unknown names.
const CatalogueEntry* catalogueEntry(const QString& name);

// Colour codes in the stored encoding.
constexpr qint32 kColourNone = 0x1FFFFFFF;
constexpr qint32 systemColour(int index) { return static_cast<qint32>(0x80000000u | static_cast<quint32>(index)); }
constexpr qint32 kSysWindow = systemColour(5);
constexpr qint32 kSysWindowText = systemColour(8);
constexpr qint32 kSysHighlight = systemColour(13);
constexpr qint32 kSysHighlightText = systemColour(14);
constexpr qint32 kSysButtonFace = systemColour(15);

/// Reads and writes of main-key values with the catalogue's defaults; unknown names throw
/// std::logic_error so a misspelt name fails the first time it runs.
namespace Settings {
QString text(const QString& name);
qint32 integer(const QString& name);
bool boolean(const QString& name);
qint32 colour(const QString& name);
void setText(const QString& name, const QString& value);
void setInteger(const QString& name, qint32 value);
void setBoolean(const QString& name, bool value);
/// The catalogue default, resolved (folders) for the running machine.
QVariant defaultValue(const QString& name);
}  // namespace Settings

}  // namespace kalmo
