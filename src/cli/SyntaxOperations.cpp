// kalmo-text detect-type: which colouring the editor gives a file of a given name.

#include "cli/CliOperation.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"

using namespace kalmo;
using namespace kalmo::cli;

ColouringSwitches cli::loadStoredColouring(syntax::HighlighterSet& set)
{
    // Starts from the catalogue defaults for colouring and link highlighting.
    ColouringSwitches on{Settings::defaultValue(QStringLiteral("Editor.Highlighters.Enabled")).toBool(),
                         Settings::defaultValue(QStringLiteral("Editor.URL.Enabled")).toBool()};
    // The stored highlighter set and the stored switches are read only when a settings store
    // exists, so `set` stays as constructed otherwise.
    if (settingsStoreExists()) {
        set.loadStored(SettingsStore::instance());
        on.colouring = Settings::boolean(QStringLiteral("Editor.Highlighters.Enabled"));
        on.links = Settings::boolean(QStringLiteral("Editor.URL.Enabled"));
    }
    return on;
}

namespace {

// Prints the attached colouring and the menu entry checked after opening, separated by a tab, with
// "-" for an empty field. Example: colouring off and links on gives the URL component, then a tab,
// then "-".
int detectType(CliRun& run)
{
    if (run.args.positional.isEmpty())
        throw CliError(QStringLiteral("Podaj nazwę pliku: kalmo-text detect-type NAZWA"), 2);
    const QString name = run.args.positional.first();
    syntax::HighlighterSet set;
    const auto [colouring, links] = loadStoredColouring(set);
    // With colouring off, neither lookup runs and both fields start empty.
    QString attached = colouring ? set.forFileName(name) : QString();
    const QString checked = colouring ? set.menuCheckAfterOpening(name) : QString();
    // Plain text gets the web-link highlighter when links are coloured.
    if (attached.isEmpty() && links)
        attached = syntax::kUrlComponent;
    run.out << (attached.isEmpty() ? QStringLiteral("-") : attached) << '\t'
            << (checked.isEmpty() ? QStringLiteral("-") : checked) << '\n';
    return 0;
}

const CliRegistrar reg({
    { .name = QStringLiteral("detect-type"),
        .caption = QStringLiteral("Kolorowanie składni według typu pliku"),
        .usage = QStringLiteral("NAZWA"),
        .custom = detectType },
});

} // namespace
