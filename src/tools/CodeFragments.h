#pragma once
// The code-fragment library ("Clip Library/code_temp.txt") without any window: the colouring
// types a fragment may carry, the keys of its Ctrl+Shift shortcut and how a key press is matched
// to one, the checks a fragment passes before it is written, and reading, writing and removing
// fragments in the library's INI document. The side panel, the Insert-menu items, the options
// page and the editing window all work through these.

#include "core/LibraryIni.h"

#include <QChar>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo
{

inline const QString kFragmentNamesSection = QStringLiteral("Nazwy");
inline const QString kFragmentTypesSection = QStringLiteral("Typy");
inline const QString kFragmentKeysSection = QStringLiteral("Key");
/// The byte 152 of Windows-1250 that ends every line of a stored fragment, as decoded.
inline constexpr QChar kFragmentLineEnd = QChar(0x0098);

struct FragmentType {
    QString caption; // as stored in "Typy" and listed in the editing window
    QString component; // the main window's highlighter component; empty for "(brak)"
};
/// The colouring list in its fixed order, "(brak)" first.
const std::vector<FragmentType>& fragmentTypes();
/// The highlighter component of a stored type caption; empty for "(brak)" or an unknown caption.
QString fragmentTypeComponent(const QString& caption);

/// The shortcut keys in list order: "0" to "9" and the letters the main menus leave free.
const QStringList& fragmentKeys();
bool isFragmentKey(QChar key);
/// The key of a stored "Key" value: its first character, upper-cased, when it is on the key list;
/// a null QChar otherwise.
QChar storedFragmentKey(const QString& value);
/// Ctrl+Shift+key.
QKeySequence fragmentShortcut(QChar key);

/// A key press as the window system delivers it.
struct KeyPress {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode = 0; // the X keycode (evdev code + 8) of the physical key
};
/// The fragment key that a Ctrl+Shift press stands for, matched by the key rather than by the
/// character it produces: with Shift held, the digit keys of most layouts produce punctuation
/// ("%" for 5 on a US or Polish keyboard), and non-Latin layouts produce other letters. A press
/// whose own key is on the list counts as that key; otherwise the physical key decides (the digit
/// row, then the Latin letter of its QWERTY position). nullopt without exactly Ctrl+Shift.
std::optional<QChar> fragmentKeyOfPress(const KeyPress& press);

/// A fragment's value in "Nazwy": every line followed by the byte 152.
QString joinFragmentLines(const QStringList& lines);

/// The lines of an edited fragment's text: CR LF, LF or CR end a line, and a final line break
/// ends the last line rather than starting an empty one.
QStringList fragmentLinesOfText(const QString& text);

/// What is wrong with a fragment before it is written; the texts are the user's messages.
enum class FragmentProblem { None, EmptyName, NameWithEquals, NameWithBracket, NameAsComment, Unencodable };
struct FragmentCheck {
    FragmentProblem problem = FragmentProblem::None;
    QString message;
    bool ok() const { return problem == FragmentProblem::None; }
};
/// The name must be non-empty and hold no "=", "[" or "]" nor start with ";" (the library's INI
/// reader would take it for a section header or a comment); name and lines must be Windows-1250
/// characters other than the line separator itself.
FragmentCheck checkFragment(const QString& name, const QStringList& lines);

/// A fragment as stored.
struct StoredFragment {
    QString name;
    QStringList lines;
    QString type;
    QChar key; // null for none
};
std::optional<StoredFragment> readFragment(const LibraryIni& ini, const QString& name);
/// The names of `candidates` that have entries in both "Nazwy" and "Typy", each with its type.
std::vector<std::pair<QString, QString>> listedFragments(const LibraryIni& ini, const QStringList& candidates);
/// Writes the three entries of a fragment ("Key" empty without a key).
void writeFragment(LibraryIni& ini, const StoredFragment& fragment);
/// Removes the fragment's entries from "Nazwy" and "Typy", and from "Key" when `withKey`.
void removeFragment(LibraryIni& ini, const QString& name, bool withKey);

/// A fragment item of the Insert menu: its name and, when it has one, its key.
struct FragmentMenuItem {
    QString name;
    QChar key;
};
/// The items in the side panel's (sorted) order. A key already taken by an earlier fragment or
/// held in `takenShortcuts` (the window's other commands) is dropped from the later item: two
/// actions on one key fire neither.
std::vector<FragmentMenuItem> fragmentMenuItems(const LibraryIni& ini, const QList<QKeySequence>& takenShortcuts);

} // namespace kalmo
