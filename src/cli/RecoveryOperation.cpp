// kalmo-text recovery: the recovery records of unsaved text without the window, for scripts and for
// when the editor cannot start. "list" shows them, "extract" gives a record's text as "Zapisz" would
// have written it, "discard" removes a record no running program owns.

#include "cli/CliOperation.h"
#include "documents/AtomicSave.h"
#include "documents/RecoveryStore.h"

#include <QFile>
#include <QLocale>
#include <cstdio>

namespace kalmo::cli
{

namespace
{

using namespace recovery;

// Shared by the usage errors and the registration, so both show the same syntax.
const QString kUsage = QStringLiteral("list | extract ID [-o PLIK] | discard ID");

QString requireId(const CliArgs& args)
{
    const QString id = args.positional.value(1);
    // Both extract and discard need exactly two positionals, the action and the id. The id must be
    // well formed and its record file must exist; a missing record throws with the default status,
    // not 2.
    if (id.isEmpty() || args.positional.size() != 2)
        throw CliError(QStringLiteral("Użycie: kalmo-text recovery ") + kUsage, 2);
    if (!isValidRecordId(id) || !QFile::exists(recordPath(recoveryFolder(), id)))
        throw CliError(QStringLiteral("Nie ma zapisu odzyskiwania '") + id + QStringLiteral("'."));
    return id;
}

int list(CliRun& run)
{
    const QLocale locale = QLocale::system();
    // Prints one tab-separated line per record: id, file name or "Bez nazwy", ISO time, text size
    // and state. An unreadable record is reported as such even when it is also damaged.
    for (const RecordInfo& r : listRecords(recoveryFolder())) {
        QString state = r.alive ? QStringLiteral("działa") : QStringLiteral("zakończony");
        if (!r.readable)
            state += QStringLiteral(", uszkodzony");
        else if (r.damaged)
            state += QStringLiteral(", częściowo uszkodzony");
        run.out << r.id << '\t' << (r.fileName.isEmpty() ? QStringLiteral("Bez nazwy") : r.fileName) << '\t'
                << r.time.toString(Qt::ISODate) << '\t' << r.textSize << '\t' << state << '\n';
    }
    return 0;
}

void writeBytes(CliRun& run, const QByteArray& bytes)
{
    // Standard output is written with fwrite so the raw bytes pass through unchanged. run.out is
    // flushed first so that text already queued on it comes out before them.
    if (run.outputPath.isEmpty()) {
        run.out.flush();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
        return;
    }
    // With -o the bytes go through saveFileAtomically, and a failed save throws that function's
    // own message.
    const SaveResult saved = saveFileAtomically(run.outputPath, bytes);
    if (!saved.ok)
        throw CliError(saveErrorMessage(saved));
}

int extract(CliRun& run)
{
    const QString id = requireId(run.args);
    const std::optional<ParsedRecord> parsed = readRecord(recoveryFolder(), id);
    if (!parsed)
        throw CliError(QStringLiteral("Nie mogę odczytać zapisu odzyskiwania '") + id + QStringLiteral("'."));
    const RecoveredText text = recoverText(*parsed);
    switch (text.status) {
    case RecoveredText::Status::Unreadable:
        throw CliError(QStringLiteral("Zapis odzyskiwania '") + id
            + QStringLiteral("' jest uszkodzony i nie da się z niego odzyskać tekstu."));
    case RecoveredText::Status::FileChanged:
    case RecoveredText::Status::FileMissing:
        // The edits cannot be applied: every typed piece with its position instead of a text.
        writeBytes(run, typedPiecesListing(*parsed));
        run.err << QStringLiteral("Plik '") << parsed->header.fileName
                << QStringLiteral("' zmienił się od czasu zapisu odzyskiwania albo go nie ma: podano tylko wpisane "
                                  "fragmenty z ich położeniem (w bajtach tekstu UTF-8).\n");
        // Status 3 tells a script it got a listing of typed pieces, not a text it could use as the
        // file.
        return 3;
    case RecoveredText::Status::Whole:
    case RecoveredText::Status::Applied:
        break;
    }
    // A damaged record still exits 0 when text was recovered; only the warning on stderr tells the
    // difference.
    if (parsed->damaged)
        run.err << QStringLiteral("Zapis odzyskiwania był uszkodzony: podano część, którą potwierdzają sumy "
                                  "kontrolne.\n");
    // The recovered UTF-8 is turned into bytes in the format recorded in the record's header.
    writeBytes(run, savedBytes(text.utf8, parsed->header.format));
    return 0;
}

int discard(CliRun& run)
{
    const QString folder = recoveryFolder();
    const QString id = requireId(run.args);
    // Taking the lock first is what shows no running program owns the record. Without the lock the
    // record is left in place and the command throws.
    std::optional<RecordLock> lock = RecordLock::take(folder, id);
    if (!lock)
        throw CliError(QStringLiteral("Zapis odzyskiwania '") + id
            + QStringLiteral("' należy do działającego programu; nie usunięto go."));
    if (!QFile::remove(recordPath(folder, id)))
        throw CliError(QStringLiteral("Nie mogę usunąć zapisu odzyskiwania '") + id + QStringLiteral("'."));
    // The lock's own file is removed only after the record itself has been deleted.
    lock->removeFile();
    return 0;
}

int recoveryOperation(CliRun& run)
{
    const QString action = run.args.positional.value(0);
    // "list" accepts no further positional. extract and discard leave their argument count to
    // requireId.
    if (action == QLatin1String("list") && run.args.positional.size() == 1)
        return list(run);
    if (action == QLatin1String("extract"))
        return extract(run);
    if (action == QLatin1String("discard"))
        return discard(run);
    throw CliError(QStringLiteral("Użycie: kalmo-text recovery ") + kUsage, 2);
}

const CliRegistrar reg({
    { .name = QStringLiteral("recovery"),
        .caption = QStringLiteral("Odzyskiwanie niezapisanego tekstu"),
        .usage = kUsage,
        .custom = recoveryOperation,
        .maxPositional = 2,
        .writesOutputFile = true },
});

} // namespace

} // namespace kalmo::cli
