// kalmo-text grep and replace-in-files: the find-in-files engine on the command line. grep prints
// PATH:LINE:COLUMN:TEXT per match in UTF-8 and exits like grep: 0 when something matched, 1 when
// nothing did, 2 on an error (a bad pattern or folder, an unreadable file or folder).

#include "cli/CliOperation.h"
#include "tools/FindInFiles.h"

#include <QFileInfo>

namespace kalmo::cli
{

namespace
{

// Builds the query from the arguments and checks it before any file is read. The pattern is the
// first positional and must not be empty. It must compile under the chosen case, whole-word and
// regex options. The folder, "." when --dir is absent, must be a directory. Each of these failures
// throws with status 2, the same status grep gives for an error.
findinfiles::Query queryOf(const CliArgs& a)
{
    if (a.positional.isEmpty() || a.positional.first().isEmpty())
        throw CliError(QStringLiteral("Nie podano tekstu do znalezienia !!!"), 2);
    findinfiles::Query q;
    q.pattern = a.positional.first();
    q.options = { .matchCase = a.has(QStringLiteral("case")),
        .wholeWords = a.has(QStringLiteral("word")),
        .regularExpression = a.has(QStringLiteral("regex")) };
    // The pattern is compiled here only to validate it, so a bad regular expression is reported as
    // a usage error before the search starts; the query keeps the raw text and options.
    const SearchPattern pattern(q.pattern, q.options);
    if (!pattern.isValid())
        throw CliError(pattern.errorString(), 2);
    q.folder = a.value(QStringLiteral("dir"), QStringLiteral("."));
    if (!QFileInfo(q.folder).isDir())
        throw CliError(QStringLiteral("Wskazany folder nie istnieje !!!"), 2);
    q.recursive = a.has(QStringLiteral("recursive"));
    // The mask string goes into the query as typed, in the usage's form "*.txt;*.cpp".
    q.masks = a.value(QStringLiteral("mask"));
    // Hidden folders are skipped unless --hidden is given, so the flag turns the skipping off
    // rather than on.
    q.skipHiddenFolders = !a.has(QStringLiteral("hidden"));
    return q;
}

// Writes one stderr line per unreadable file or folder, as "kalmo-text: PATH: REASON"; callers
// decide the exit status from the same list themselves.
void reportUnreadable(CliRun& run, const QVector<findinfiles::Unreadable>& list)
{
    for (const auto& u : list)
        run.err << "kalmo-text: " << u.path << ": " << u.reason << '\n';
}

int grep(CliRun& run)
{
    const findinfiles::Query q = queryOf(run.args);
    // Each file result turns into one PATH:LINE:COLUMN:TEXT line per match. The flush after each
    // file sends matches out file by file rather than holding them until the search ends.
    const findinfiles::Summary summary = findinfiles::search(q, [&](const findinfiles::FileResult& file) {
        for (const findinfiles::LineMatch& m : file.matches)
            run.out << file.path << ':' << m.line << ':' << m.column << ':' << m.lineText << '\n';
        run.out.flush();
    });
    reportUnreadable(run, summary.unreadable);
    // Unreadable entries outrank matches: a search that found lines but also hit an unreadable
    // file still exits 2.
    if (!summary.unreadable.isEmpty())
        return 2;
    return summary.matches > 0 ? 0 : 1;
}

int replaceInFiles(CliRun& run)
{
    // queryOf runs first, so a missing pattern is reported before a missing replacement. An empty
    // second positional still counts, which lets the matches be replaced with nothing.
    const findinfiles::Query q = queryOf(run.args);
    if (run.args.positional.size() < 2)
        throw CliError(QStringLiteral("Nie podano tekstu, na który zamienić."), 2);
    const QString replacement = run.args.positional.at(1);
    QStringList paths;
    QList<int> counts;
    int planned = 0;
    // paths and counts stay parallel, so counts[i] is the number of matches in paths[i]. planned
    // is their sum; files with 3 and 2 matches give planned 5.
    const findinfiles::Summary summary = findinfiles::search(q, [&](const findinfiles::FileResult& file) {
        paths << file.path;
        counts << int(file.matches.size());
        planned += counts.back();
    });
    reportUnreadable(run, summary.unreadable);
    int status = summary.unreadable.isEmpty() ? 0 : 2;
    if (run.args.has(QStringLiteral("dry-run"))) {
        // What would change, file by file, as the window's preview lists it.
        for (int i = 0; i < paths.size(); ++i)
            run.out << paths.at(i) << ':' << counts.at(i) << '\n';
        run.out << findinfiles::changesText(planned, int(paths.size())) << '\n';
        // Status 1 means nothing to change and no error, as in grep. Otherwise the status is 0, or
        // 2 when some file or folder was unreadable.
        return paths.isEmpty() && status == 0 ? 1 : status;
    }
    // Only the paths collected by the search are handed over, with the same pattern and options,
    // so the files listed by --dry-run are the ones given to the replacement.
    const findinfiles::ReplaceOutcome done = findinfiles::replaceInFiles(paths, q.pattern, q.options, replacement);
    for (const QString& path : done.unencodable)
        run.err << "kalmo-text: " << path << ": "
                << QStringLiteral("kodowanie pliku nie obejmuje nowego tekstu, plik pominięto") << '\n';
    reportUnreadable(run, done.failed);
    // The summary printed here comes from the replacement's own totals, not from planned.
    run.out << findinfiles::changesText(done.changes, done.files) << '\n';
    if (!done.unencodable.isEmpty() || !done.failed.isEmpty())
        status = 2;
    // "Nothing to replace" is judged by the search's paths, not by how many files the replacement
    // changed.
    return paths.isEmpty() && status == 0 ? 1 : status;
}

std::vector<OptionDefinition> commonOptions(bool replace)
{
    // The second field is true exactly for the options that take a value in the usage text (dir
    // and mask).
    std::vector<OptionDefinition> o = { { QStringLiteral("dir"), true }, { QStringLiteral("recursive"), false },
        { QStringLiteral("mask"), true }, { QStringLiteral("regex"), false }, { QStringLiteral("case"), false },
        { QStringLiteral("word"), false }, { QStringLiteral("hidden"), false } };
    if (replace)
        o.push_back({ QStringLiteral("dry-run"), false });
    return o;
}

// maxPositional matches each usage: grep takes only the pattern, and replace-in-files takes the
// pattern and its replacement.
const CliRegistrar reg({
    { .name = QStringLiteral("grep"),
        .caption = QStringLiteral("Znajdź w plikach ..."),
        .usage = QStringLiteral(
            "WZORZEC [--dir FOLDER] [--recursive] [--mask \"*.txt;*.cpp\"] [--regex] [--case] [--word] [--hidden]"),
        .options = commonOptions(false),
        .custom = grep,
        .maxPositional = 1 },
    { .name = QStringLiteral("replace-in-files"),
        .caption = QStringLiteral("Zamień w plikach"),
        .usage = QStringLiteral("WZORZEC ZAMIANA [--dir FOLDER] [--recursive] [--mask \"*.txt;*.cpp\"] [--regex] "
                                "[--case] [--word] [--hidden] [--dry-run]"),
        .options = commonOptions(true),
        .custom = replaceInFiles,
        .maxPositional = 2 },
});

} // namespace

} // namespace kalmo::cli
