// kalmo-text operations of output and exchange: web-search addresses and version comparison.

#include "cli/CliOperation.h"
#include "output/VersionCompare.h"
#include "output/WebSearch.h"
#include "settings/Catalogue.h"


namespace kalmo::cli
{

namespace
{

// Prints one address for the service named by --service, built from the input text. An unknown key
// throws status 2, with every known key listed in the message.
int printSearchAddress(CliRun& run)
{
    const QString key = run.args.required(QStringLiteral("service"));
    const websearch::Service* service = websearch::findService(key);
    if (!service) {
        QStringList keys;
        for (const auto& s : websearch::services())
            keys << QString::fromLatin1(s.key);
        throw CliError(
            QStringLiteral("Nieznany serwis \"%1\"; dostępne: %2.").arg(key, keys.join(QStringLiteral(", "))), 2);
    }
    // These defaults of 1 and true apply only when there is no settings store. With a store, its
    // two options are read instead, and a command-line option overrides either source.
    int letters = 1;
    bool plus = true;
    if (settingsStoreExists()) {
        letters = Settings::integer(QStringLiteral("Options.SerchInWeb"));
        plus = Settings::boolean(QStringLiteral("Options.ConvertToPlus"));
    }
    letters = run.args.integer(QStringLiteral("polish-letters"), letters);
    // The flag travels as an integer: --spaces-to-plus 0 gives false, and when it is absent the
    // stored or default value is passed through as 1 or 0.
    plus = run.args.integer(QStringLiteral("spaces-to-plus"), plus ? 1 : 0) == 1;
    run.out << websearch::address(*service, websearch::prepareText(run.readInputText(), letters, plus)) << '\n';
    return 0;
}

int compareVersions(CliRun& run)
{
    if (run.args.positional.size() != 2)
        throw CliError(QStringLiteral("Podaj dwie wersje: uruchomioną i oferowaną."), 2);
    // Both versions are checked with version::parse first, and one that fails throws status 2; the
    // result of isNewer is then dereferenced directly.
    for (const QString& v : run.args.positional)
        if (!version::parse(v))
            throw CliError(QStringLiteral("Wersja \"%1\" nie jest czterema liczbami oddzielonymi kropkami.").arg(v), 2);
    // The output is a single word for scripts: "newer" or "not newer", the second positional
    // compared against the first.
    run.out << (*version::isNewer(run.args.positional.at(0), run.args.positional.at(1)) ? "newer" : "not newer")
            << '\n';
    return 0;
}

const CliRegistrar reg({
    { .name = QStringLiteral("web-search"),
        .caption = QStringLiteral("Znajdź w internecie"),
        .usage = QStringLiteral("--service KLUCZ [--polish-letters 1|2|3] [--spaces-to-plus 0|1] [PLIK]"),
        .options = { { QStringLiteral("service"), true }, integerOption("polish-letters", 1, 3),
            integerOption("spaces-to-plus", 0, 1) },
        .custom = printSearchAddress },
    { .name = QStringLiteral("version-compare"),
        .caption = QStringLiteral("Sprawdź uaktualnienia"),
        .usage = QStringLiteral("URUCHOMIONA OFEROWANA"),
        .options = {},
        .custom = compareVersions,
        .maxPositional = 2 },
});

} // namespace

} // namespace kalmo::cli
