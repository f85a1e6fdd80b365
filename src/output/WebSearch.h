#pragma once
// Search addresses of the web services behind "Znajdź w internecie": one table of services
// (key, menu item, host, path and query around the text) and the preparation of the text.
// The menu opens the address in the browser; kalmo-text prints it.

#include <QString>
#include <vector>

namespace kalmo::websearch
{

struct Service {
    const char* key; // compared in upper case
    const char* itemName; // the menu item's component name
    const char* caption; // the menu item's caption
    const char* host;
    const char* before; // path and query up to the text
    const char* after; // the rest of the query
};

const std::vector<Service>& services();
const Service* findService(const QString& key);

/// How Polish letters go into the address ("Options.SerchInWeb"): 0 or 1 percent-encoded (a
/// capital as its small letter), 2 without diacritics, 3 unchanged; any other mode empties the text.
/// Characters that would change the address itself (% & # + ? = / ; \ and control codes) are
/// percent-encoded in every mode; with `spacesToPlus` spaces become "+".
QString prepareText(const QString& text, int polishLetters, bool spacesToPlus);

/// The whole address of a service for an already prepared text.
QString address(const Service& service, const QString& preparedText);

/// The error shown when the program started without a network connection.
QString notConnectedMessage();

} // namespace kalmo::websearch
