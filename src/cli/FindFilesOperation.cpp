// kalmo-text find-files: the find-file window's search on the command line, the matching paths
// sorted, one a line.

#include "cli/CliOperation.h"
#include "tools/FindFiles.h"

#include <QFileInfo>
#include <algorithm>

namespace kalmo::cli
{

namespace
{

// Checks the folder and criteria, scans it and keeps the paths that match, one batch at a time.
// --dir is required and must be a directory (status 1 otherwise). --and and --or cannot be
// combined, and anything but --and means Or. An empty --extension is a usage error; any other
// value except kAnyExtension goes through extensionProblem.
int findFiles(CliRun& run)
{
    const CliArgs& a = run.args;
    const QString dir = a.required(QStringLiteral("dir"));
    if (!QFileInfo(dir).isDir())
        throw CliError(QStringLiteral("Wskazany folder nie istnieje !!!"));
    findfiles::Criteria criteria;
    criteria.first = a.value(QStringLiteral("first"));
    criteria.second = a.value(QStringLiteral("second"));
    // "or", as in the window; "--or" is still accepted for scripts that spelled it out.
    if (a.has(QStringLiteral("and")) && a.has(QStringLiteral("or")))
        throw CliError(QStringLiteral("Opcje --and i --or wykluczają się."), 2);
    criteria.mode = a.has(QStringLiteral("and")) ? findfiles::Mode::And : findfiles::Mode::Or;
    if (a.has(QStringLiteral("extension"))) {
        criteria.extension = a.value(QStringLiteral("extension"));
        if (criteria.extension.isEmpty())
            throw CliError(QStringLiteral("Opcja --extension wymaga niepustego rozszerzenia."), 2);
        if (criteria.extension != findfiles::kAnyExtension)
            if (const auto problem = findfiles::extensionProblem(criteria.extension))
                throw CliError(*problem, 2);
    }
    QStringList found;
    findfiles::scan(dir, a.has(QStringLiteral("recursive")),
        [&](const QStringList& batch) { found << findfiles::filter(batch, criteria); });
    // Sorting makes the output independent of scan order; QString's operator< compares code units,
    // so the order is case-sensitive.
    std::sort(found.begin(), found.end());
    for (const QString& path : found)
        run.out << path << '\n';
    return 0;
}

// maxPositional is 0 because the folder comes from --dir, not from a FILE argument.
const CliRegistrar reg({
    { .name = QStringLiteral("find-files"),
        .caption = QStringLiteral("Znajdź plik"),
        .usage = QStringLiteral("--dir FOLDER [--recursive] [--first A] [--second B] [--and|--or] [--extension ROZ]"),
        .options = { { QStringLiteral("dir"), true }, { QStringLiteral("recursive"), false },
            { QStringLiteral("first"), true }, { QStringLiteral("second"), true }, { QStringLiteral("and"), false },
            { QStringLiteral("or"), false }, { QStringLiteral("extension"), true } },
        .custom = findFiles,
        .maxPositional = 0 },
});

} // namespace

} // namespace kalmo::cli
