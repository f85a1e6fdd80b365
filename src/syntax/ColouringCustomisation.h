#pragma once
// The rules of the colouring customisation page that need no window: the type list and the
// component each type selects, the Polish names of language elements, the extension list of a
// filter, the check of a new extension and the filter that takes it.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo::syntax
{

struct ColouringType {
    QString name; // as the type list shows it
    QString component; // "" for "(brak)"
};

/// The type list in its order, "(brak)" first.
const std::vector<ColouringType>& colouringTypes();
/// The type whose component this is; "(brak)" for none or an unknown one.
QString colouringTypeOf(const QString& component);

/// The name the element list shows for a storage name (Polish where the table has one).
QString shownElementName(const QString& storageName);
/// The same for an element of the colouring library: without a Polish name of its own it is
/// named after its kind of text ("Słowo kluczowe"), followed by its own name when that says more
/// ("Preprocesor (Qt Macros)"). `textStyle` is the library's default style.
QString shownElementName(const QString& storageName, int textStyle);

/// The extensions a filter 'Name (*.a;*.b)|*.a;*.b' colours, in filter order, without "*.".
QStringList extensionsOfFilter(const QString& filter);

/// Why a typed extension cannot be added (the message for the user), or nullopt. Letters, digits,
/// "_", "+" and "-" are accepted.
std::optional<QString> extensionCharacterError(const QString& extension);
/// Whether ".ext" occurs (letter case ignored) in the "Otwierane pliki" entry's masks.
bool extensionKnown(const QString& extension, const QString& openedFilesEntry);
/// The message for an extension that is known already.
QString extensionKnownMessage(const QString& extension, const QString& type);
/// The filter with ";*.ext" added to its caption's list and to its masks.
QString filterWithExtension(const QString& filter, const QString& extension);

/// The size field accepts 1 to 200 points.
constexpr int kTypeFontSizeMin = 1;
constexpr int kTypeFontSizeMax = 200;

} // namespace kalmo::syntax
