// kalmo-text associations: the file associations of the options page, for scripts.
//   associations list                     every recognised extension: type, default program, ours
//   associations register EXT --open|--edit
//   associations unregister EXT           both actions, each only where the program wrote it

#include "cli/CliOperation.h"
#include "documents/DialogFilter.h"
#include "platform/Associations.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterSet.h"

#include <QCoreApplication>

namespace kalmo::cli
{

namespace
{

// The GUI program is expected in the same directory as this command-line tool's executable. That
// path is what gets registered as the handler.
QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kalmo");
}

// The extension is the second positional argument, after the subcommand. An empty value, or one
// containing a dot or slash, ends the run with exit code 2.
QString extensionArgument(const CliArgs& a)
{
    const QString ext = a.positional.value(1);
    if (ext.isEmpty())
        throw CliError(QStringLiteral("Podaj rozszerzenie, np.: kalmo-text associations register txt --open"), 2);
    if (ext.contains(QLatin1Char('.')) || ext.contains(QLatin1Char('/')))
        throw CliError(QStringLiteral("Rozszerzenie podaje się bez kropki: %1").arg(ext), 2);
    return ext;
}

// A failed outcome becomes a CliError carrying the outcome's own message, with CliError's default
// exit code rather than 2.
void check(const AssociationOutcome& outcome)
{
    if (!outcome.ok)
        throw CliError(outcome.message);
}

int associations(CliRun& run)
{
    const CliArgs& a = run.args;
    const QString command = a.positional.value(0);
    if (command == QLatin1String("list")) {
        syntax::HighlighterSet set;
        if (settingsStoreExists())
            set.loadStored(SettingsStore::instance());
        // The extensions come from the second mask of the highlighters' dialog filters. Stored
        // highlighter settings are loaded only when a settings store exists. Each line lists four
        // tab-separated columns, with "-" in place of any empty one.
        for (const QString& ext : recognisedExtensions(DialogFilter(set.dialogFilters()).maskList().value(1))) {
            const QString mime = mimeTypeForExtension(ext);
            // The default-application lookup is skipped when the extension has no MIME type, and
            // that column then shows "-".
            const QString def = mime.isEmpty() ? QString() : defaultApplication(mime);
            QStringList ours;
            if (isRegistered(ext, AssociationAction::Open))
                ours << QStringLiteral("open");
            if (isRegistered(ext, AssociationAction::Edit))
                ours << QStringLiteral("edit");
            run.out << ext << '\t' << (mime.isEmpty() ? QStringLiteral("-") : mime) << '\t'
                    << (def.isEmpty() ? QStringLiteral("-") : def) << '\t'
                    << (ours.isEmpty() ? QStringLiteral("-") : ours.join(QLatin1Char(','))) << '\n';
        }
        return 0;
    }
    if (command == QLatin1String("register")) {
        const QString ext = extensionArgument(a);
        const bool open = a.has(QStringLiteral("open"));
        const bool edit = a.has(QStringLiteral("edit"));
        // At least one action is required; giving both registers both, Open first. A failure on
        // Open throws before Edit is tried.
        if (!open && !edit)
            throw CliError(QStringLiteral("Podaj --open lub --edit."), 2);
        if (open)
            check(registerAssociation(ext, AssociationAction::Open, programPath()));
        if (edit)
            check(registerAssociation(ext, AssociationAction::Edit, programPath()));
        return 0;
    }
    if (command == QLatin1String("unregister")) {
        const QString ext = extensionArgument(a);
        // Unregister with neither option removes both actions. With one or both options, only the
        // named actions are removed.
        const bool both = !a.has(QStringLiteral("open")) && !a.has(QStringLiteral("edit"));
        if (both || a.has(QStringLiteral("open")))
            check(unregisterAssociation(ext, AssociationAction::Open));
        if (both || a.has(QStringLiteral("edit")))
            check(unregisterAssociation(ext, AssociationAction::Edit));
        return 0;
    }
    // An unknown or missing subcommand prints the usage as an error and exits with code 2.
    throw CliError(
        QStringLiteral("Użycie: kalmo-text associations list | register ROZ --open|--edit | unregister ROZ"), 2);
}

// `maxPositional` 2 allows the subcommand plus one extension. `open` and `edit` are declared with
// `false`, the same for both.
const CliRegistrar reg({
    { .name = QStringLiteral("associations"),
        .caption = QStringLiteral("Otwieraj/Edytuj w programie pliki..."),
        .usage = QStringLiteral("list | register ROZ --open|--edit | unregister ROZ [--open] [--edit]"),
        .options = { { QStringLiteral("open"), false }, { QStringLiteral("edit"), false } },
        .custom = associations,
        .maxPositional = 2 },
});

} // namespace

} // namespace kalmo::cli
