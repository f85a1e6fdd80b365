// Recovery records without a window: the piece table against a plain byte model, records cut or
// spoiled at every byte, the writer on a thread (whole small texts, journals of big files, records
// that end), locks between owners, a full or read-only folder, and kalmo-text recovery.

#include "core/Cp1250.h"
#include "documents/RecoveryRecord.h"
#include "documents/RecoveryStore.h"
#include "documents/RecoveryWriter.h"
#include "documents/SmallFileSystem.h"
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalmo;
using namespace kalmo::recovery;
using kalmo::test::makeTempDir;
using kalmo::test::readFile;
using kalmo::test::writeFile;

namespace
{

// Mirrors an Edit on plain bytes: the removed bytes at position are replaced by inserted. For
// example, "abc" with {1, 1, "xy"} gives "axyc". This is the model the piece table is checked
// against.
QByteArray applied(QByteArray text, const Edit& e)
{
    return text.replace(static_cast<int>(e.position), static_cast<int>(e.removed), e.inserted);
}

// Random edits that fit the text, with typing runs (inserts right after the previous insert).
std::vector<Edit> randomEdits(qint64 startSize, int count, unsigned seed)
{
    // The fixed seed gives each case the same edits on every run.
    std::mt19937 random(seed);
    std::vector<Edit> edits;
    qint64 size = startSize;
    qint64 caret = 0;
    for (int i = 0; i < count; ++i) {
        Edit e;
        // Kind 0 (one in four) types at the caret and kind 1 deletes. Kinds 2 and 3 insert at any
        // position from 0 to size inclusive.
        const int kind = static_cast<int>(random() % 4);
        e.position = kind == 0 ? caret : static_cast<qint64>(random() % (size + 1));
        if (kind == 1 && size > e.position)
            e.removed = static_cast<qint64>(random() % qMin<qint64>(size - e.position + 1, 40));
        // A deletion also inserts only half the time. Every other kind always inserts 1 to 7
        // copies of one lowercase letter.
        if (kind != 1 || random() % 2)
            e.inserted = QByteArray(static_cast<int>(random() % 7 + 1), static_cast<char>('a' + random() % 26));
        // size follows the text's length so that later positions fit. The caret lands after the
        // inserted bytes and never exceeds the new size, because position plus removed is at most
        // the old size.
        size += e.inserted.size() - e.removed;
        caret = e.position + e.inserted.size();
        edits.push_back(e);
    }
    return edits;
}

QByteArray baseText(int size)
{
    QByteArray text;
    // Numbered CRLF lines are repeated until the text is long enough, then cut to exactly size
    // bytes. For example, baseText(12) gives "wiersz 0\r\nwi".
    for (int i = 0; text.size() < size; ++i)
        text += "wiersz " + QByteArray::number(i) + "\r\n";
    return text.left(size);
}

RecordHeader untitledHeader()
{
    // Only pid is set: there is no file name and no base, as for an untitled document.
    RecordHeader h;
    h.pid = 1;
    return h;
}

// Waits for the writer's report of each batch.
struct Reports {
    // The counters are atomic because the callback runs on the writer's thread while the test
    // reads them.
    std::atomic<int> count { 0 };
    std::atomic<int> failures { 0 };
    std::atomic<int> lastError { 0 };
    std::atomic<qint64> size { 0 };
    // Counts reports, keeps the error of the latest failure and the latest record size. count is
    // raised last.
    std::function<void(const WriteReport&)> callback()
    {
        return [this](const WriteReport& r) {
            if (!r.ok) {
                ++failures;
                lastError = r.error;
            }
            size = r.recordSize;
            ++count;
        };
    }
};

int modeOf(const QString& path)
{
    struct stat st {
    };
    // Returns the permission bits only, or -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

WriterBatch keepBatch(std::vector<Edit> edits)
{
    WriterBatch b;
    b.edits = std::move(edits);
    b.keep = true;
    return b;
}

// The first hand-over of an untitled document: its header, an empty base and what was typed.
void startUntitled(RecoveryWriter& writer, const QByteArray& typed)
{
    // The first batch carries the header and rebase. sync returns once the writer has handled it,
    // so callers can check the report counts right away.
    WriterBatch first = keepBatch({ { 0, 0, typed } });
    first.header = untitledHeader();
    first.rebase = true;
    writer.submit(std::move(first));
    writer.sync();
}

} // namespace

// The same seeded edits go both to a PieceTable and to a byte copy. The two must agree in size
// after each edit and produce the same bytes at the end.
TEST(RecoveryPieces, FollowRandomEditsExactlyAsAPlainTextWould)
{
    struct Case {
        const char* name;
        int baseSize;
        int edits;
        unsigned seed;
    };
    const Case cases[] = {
        { "empty base: an untitled document", 0, 400, 1 },
        { "small file", 300, 400, 2 },
        { "edits spread over a bigger file", 20000, 1500, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray base = baseText(c.baseSize);
        PieceTable table;
        // reset describes the base by its length alone, and materialize(base) later supplies the
        // bytes.
        table.reset(base.size());
        QByteArray model = base;
        for (const Edit& e : randomEdits(base.size(), c.edits, c.seed)) {
            ASSERT_TRUE(table.apply(e));
            model = applied(model, e);
            ASSERT_EQ(table.size(), model.size());
        }
        EXPECT_EQ(table.materialize(base), model);
    }
}

TEST(RecoveryPieces, RefuseAnEditOutsideTheTextAndStayAsTheyWere)
{
    PieceTable table;
    table.resetToText("abc");
    // Position 4 lies past the three bytes, removing 5 from position 1 runs past the end, and -1
    // is negative. Each edit is refused and the text stays "abc".
    EXPECT_FALSE(table.apply({ 4, 0, "x" }));
    EXPECT_FALSE(table.apply({ 1, 5, {} }));
    EXPECT_FALSE(table.apply({ -1, 0, "x" }));
    EXPECT_EQ(table.materialize({}), "abc");
}

TEST(RecoveryPieces, TypingInOnePlaceStaysOnePieceBetweenTwoStretchesOfTheFile)
{
    PieceTable table;
    table.reset(1000);
    // 500 inserts, each right after the previous one, at positions 400 to 899. The table stays as
    // base before, one typed run, base after.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(table.apply({ 400 + i, 0, "x" }));
    EXPECT_EQ(table.pieces().size(), 3u);
}

TEST(RecoveryRecordFile, CutOrSpoiledAnywhereGivesBackAnIntactEarlierStateAndSaysSo)
{
    const QByteArray base = baseText(200);
    RecordHeader header = untitledHeader();
    PieceTable table;
    table.resetToText(base);
    // Layout: magic, header entry, pieces entry at time 1000, then one edit entry per edit at time
    // 2000. resetToText holds the base in the table, so materialize({}) needs no base bytes.
    QByteArray bytes = recordMagic() + headerEntry(header) + piecesEntry(table, 1000);
    // The length of everything before the first edit entry. A shorter cut loses part of the header
    // or the pieces.
    const qint64 prefix = bytes.size();
    std::vector<QByteArray> states { base };
    const auto edits = randomEdits(base.size(), 6, 7);
    for (const Edit& e : edits) {
        bytes += editEntry(e, 2000);
        // states holds the text after each prefix of the edits; these are the only acceptable
        // recoveries.
        states.push_back(applied(states.back(), e));
    }
    const ParsedRecord whole = parseRecord(bytes);
    ASSERT_TRUE(whole.readable);
    EXPECT_FALSE(whole.damaged);
    EXPECT_EQ(whole.table.materialize({}), states.back());
    EXPECT_EQ(whole.timeMs, 2000);

    // Every cut length from 0 up to one byte short of the whole record is tried. Cuts below prefix
    // are unreadable. Longer cuts are readable and equal one of the states.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        const ParsedRecord r = parseRecord(bytes.left(cut));
        if (cut < prefix) {
            EXPECT_FALSE(r.readable) << cut;
            continue;
        }
        ASSERT_TRUE(r.readable) << cut;
        EXPECT_NE(std::find(states.begin(), states.end(), r.table.materialize({})), states.end()) << cut;
    }
    for (int at = 0; at < bytes.size(); ++at) {
        QByteArray spoiled = bytes;
        // XOR with 0x20 flips one bit of each byte in turn. Every such change must be flagged as
        // damaged, and any text still read must be an earlier state.
        spoiled[at] = static_cast<char>(spoiled[at] ^ 0x20);
        const ParsedRecord r = parseRecord(spoiled);
        EXPECT_TRUE(r.damaged) << at;
        if (r.readable) {
            EXPECT_NE(std::find(states.begin(), states.end(), r.table.materialize({})), states.end()) << at;
        }
    }
}

TEST(RecoveryRecordFile, AJournalIsAppliedOnlyToTheFileItWasMadeAgainst)
{
    const QString dir = makeTempDir(QStringLiteral("journal"));
    const QString file = dir + QStringLiteral("/a.txt");
    const QByteArray original = "jeden\r\ndwa\r\ntrzy";
    writeFile(file, original);

    RecordHeader h = untitledHeader();
    h.fileName = file;
    h.hasBase = true;
    // The base is tied to the file by identity, checksum and text length.
    h.base.identity = fileIdentity(file);
    h.base.checksum = fileChecksum(file);
    h.base.textLength = original.size();
    PieceTable table;
    table.reset(original.size());
    // Inserts 8 UTF-8 bytes after "jeden": a space, i, a space, p, then two letters of two bytes
    // each.
    ASSERT_TRUE(table.apply({ 5, 0, " i pół" }));
    const QByteArray record = recordMagic() + headerEntry(h) + piecesEntry(table, 5);
    const ParsedRecord parsed = parseRecord(record);
    ASSERT_TRUE(parsed.readable);

    RecoveredText r = recoverText(parsed);
    EXPECT_EQ(r.status, RecoveredText::Status::Applied);
    EXPECT_EQ(r.utf8, "jeden i pół\r\ndwa\r\ntrzy");

    // The length stays the same, yet the journal is no longer applied.
    writeFile(file, "jeden\r\nDWA\r\ntrzy"); // another program, same length
    EXPECT_EQ(recoverText(parsed).status, RecoveredText::Status::FileChanged);
    // Even with the file changed, the typed pieces are still listed with their byte offset and
    // length.
    EXPECT_EQ(QString::fromUtf8(typedPiecesListing(parsed)),
        QStringLiteral("--- tekst wpisany od bajtu 5 (długość 8 bajtów) ---\n i pół\n"));
    QFile::remove(file);
    EXPECT_EQ(recoverText(parsed).status, RecoveredText::Status::FileMissing);
}

TEST(RecoveryWriterThread, SmallTextIsKeptWholeAndComesBackEvenAfterTheFileChanged)
{
    const QString folder = makeTempDir(QStringLiteral("state")) + QStringLiteral("/Kalmo/recovery");
    const QString dir = makeTempDir(QStringLiteral("docs"));
    const QString file = dir + QStringLiteral("/lista.txt");
    // The file is in Cp1250. decodeEditorBytes gives its format and its UTF-8 text, whose length
    // becomes the base length.
    const QByteArray cp1250 = *Cp1250::encode(QStringLiteral("żółw\r\nkot"));
    writeFile(file, cp1250);
    const DecodedEditorBytes decoded = decodeEditorBytes(cp1250);

    Reports reports;
    {
        // The writer lives only in this block. It is destroyed without an end batch, and its
        // record stays on disk.
        RecoveryWriter writer(folder, QStringLiteral("1-a-0"), reports.callback());
        WriterBatch first = keepBatch({ { 0, 0, "Mój " } });
        RecordHeader h = untitledHeader();
        h.fileName = file;
        h.format = decoded.format;
        h.hasBase = true;
        h.base.identity = fileIdentity(file);
        h.base.textLength = decoded.utf8.size();
        first.header = h;
        first.rebase = true;
        writer.submit(std::move(first));
        writer.sync();
        ASSERT_EQ(reports.failures, 0);
    }
    // The folder and the record hold the user's text: private.
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(QFileInfo(folder).absolutePath()), 0700);
    EXPECT_EQ(modeOf(recordPath(folder, QStringLiteral("1-a-0"))), 0600);

    // The small text was kept whole, so after the file changes, recovery still returns it as Whole
    // and flags fileNewer.
    writeFile(file, "zmienione przez inny program");
    const auto parsed = readRecord(folder, QStringLiteral("1-a-0"));
    ASSERT_TRUE(parsed && parsed->readable);
    const RecoveredText r = recoverText(*parsed);
    EXPECT_EQ(r.status, RecoveredText::Status::Whole);
    EXPECT_TRUE(r.fileNewer);
    // savedBytes encodes the recovered UTF-8 back into the record's format, which gives the file's
    // Cp1250 bytes with "Mój " in front.
    EXPECT_EQ(savedBytes(r.utf8, parsed->header.format), *Cp1250::encode(QStringLiteral("Mój żółw\r\nkot")));
}

TEST(RecoveryWriterThread, BigFileWithOneLineChangedKeepsASmallJournalThatEndsWhenAsked)
{
    const QString folder = makeTempDir(QStringLiteral("state")) + QStringLiteral("/Kalmo/recovery");
    const QString file = makeTempDir(QStringLiteral("docs")) + QStringLiteral("/duzy.txt");
    // 12 << 20 is 12,582,912 bytes, far above the record size allowed below (300 << 10 = 307,200
    // bytes).
    const QByteArray bytes = baseText(12 << 20);
    writeFile(file, bytes);

    Reports reports;
    RecoveryWriter writer(folder, QStringLiteral("2-b-0"), reports.callback());
    RecordHeader h = untitledHeader();
    h.fileName = file;
    h.hasBase = true;
    h.base.identity = fileIdentity(file);
    h.base.textLength = bytes.size();
    // Replaces 10 bytes at offset 6,000,000.
    WriterBatch first = keepBatch({ { 6000000, 10, "ZMIENIONY WIERSZ" } });
    first.header = h;
    first.rebase = true;
    writer.submit(std::move(first));
    // Many small batches of typing, as the window hands them over: appended, then compacted.
    QByteArray expected = applied(bytes, { 6000000, 10, "ZMIENIONY WIERSZ" });
    // The batches below add 8000 'x' at offset 100: 400 batches of 20 one-byte inserts, each right
    // after the previous one. Offset 100 lies before the replaced line, so applying it second to
    // expected gives the same text.
    expected.insert(100, QByteArray(8000, 'x'));
    for (int batch = 0; batch < 400; ++batch) {
        std::vector<Edit> edits;
        for (int i = 0; i < 20; ++i)
            edits.push_back({ 100 + batch * 20 + i, 0, "x" });
        writer.submit(keepBatch(std::move(edits)));
    }
    writer.sync();
    ASSERT_EQ(reports.failures, 0);
    const qint64 size = QFileInfo(writer.path()).size();
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 300 << 10) << "appended edits are compacted";

    const auto parsed = readRecord(folder, QStringLiteral("2-b-0"));
    ASSERT_TRUE(parsed && parsed->readable);
    const RecoveredText r = recoverText(*parsed);
    ASSERT_EQ(r.status, RecoveredText::Status::Applied);
    EXPECT_TRUE(r.utf8 == expected);

    WriterBatch end;
    end.end = true;
    // An end batch removes the record file once the writer has handled it.
    writer.submit(std::move(end));
    writer.sync();
    EXPECT_FALSE(QFileInfo::exists(writer.path()));
}

TEST(RecoveryWriterThread, FullOrReadOnlyFolderIsReportedAndTheNextWriteTriesAgain)
{
    const QString parent = makeTempDir(QStringLiteral("small"));
    // A small file system is mounted under parent for this test. The test is skipped where it
    // cannot be mounted.
    test::SmallFileSystem fs(parent, 512);
    if (!fs.mounted())
        GTEST_SKIP() << fs.reason().toStdString();
    const QString folder = fs.path() + QStringLiteral("/Kalmo/recovery");
    Reports reports;
    RecoveryWriter writer(folder, QStringLiteral("3-c-0"), reports.callback());
    startUntitled(writer, "tekst");
    ASSERT_EQ(reports.failures, 0);

    // With the file system full, the 102,400-byte insert fails once with ENOSPC.
    fs.fill();
    writer.submit(keepBatch({ { 5, 0, QByteArray(100 << 10, 'y') } }));
    writer.sync();
    EXPECT_EQ(reports.failures, 1);
    EXPECT_EQ(reports.lastError, ENOSPC);
    // Still the record of before: what was synced stays intact.
    const auto parsed = readRecord(folder, QStringLiteral("3-c-0"));
    ASSERT_TRUE(parsed && parsed->readable);

    // Removing the filler frees room, so the next batch succeeds and adds no failure.
    QFile::remove(fs.path() + QStringLiteral("/filler"));
    writer.submit(keepBatch({ { 0, 0, ">" } }));
    writer.sync();
    EXPECT_EQ(reports.failures, 1);
    const auto again = readRecord(folder, QStringLiteral("3-c-0"));
    ASSERT_TRUE(again && again->readable);
    // The size is 5 bytes of "tekst", plus the 102,400 bytes that failed earlier, plus ">". The
    // failed batch was written in the end, not lost.
    EXPECT_EQ(again->table.size(), 6 + (100 << 10));
}

TEST(RecoveryWriterThread, ReadOnlyStateFolderIsReported)
{
    const QString parent = makeTempDir(QStringLiteral("small"));
    test::SmallFileSystem fs(parent, 256);
    if (!fs.mounted())
        GTEST_SKIP() << fs.reason().toStdString();
    // The file system is read-only before the writer makes its folder, so the first write reports
    // EROFS.
    ASSERT_TRUE(fs.remountReadOnly());
    Reports reports;
    RecoveryWriter writer(fs.path() + QStringLiteral("/Kalmo/recovery"), QStringLiteral("4-d-0"), reports.callback());
    startUntitled(writer, "tekst");
    EXPECT_EQ(reports.failures, 1);
    EXPECT_EQ(reports.lastError, EROFS);
}

TEST(RecoveryLocks, ARecordBelongsToOneOwnerUntilItLetsGo)
{
    const QString folder = makeTempDir(QStringLiteral("locks"));
    auto first = RecordLock::take(folder, QStringLiteral("10-x-1"));
    ASSERT_TRUE(first);
    // A second take of the same name fails, even within one process.
    EXPECT_FALSE(RecordLock::take(folder, QStringLiteral("10-x-1"))) << "a second owner in the same process";
    EXPECT_TRUE(isRecordAlive(folder, QStringLiteral("10-x-1")));
    // Dropping the lock frees the record: it no longer counts as alive and can be taken again.
    first.reset();
    EXPECT_FALSE(isRecordAlive(folder, QStringLiteral("10-x-1")));
    EXPECT_TRUE(RecordLock::take(folder, QStringLiteral("10-x-1")));
    // Refused names: empty, climbing out with "..", containing a slash, ending in ".rec", and
    // upper case.
    for (const char* bad : { "", "../settings", "a/b", "x.rec", "A-B" })
        EXPECT_FALSE(RecordLock::take(folder, QString::fromLatin1(bad))) << bad;
}

TEST(RecoveryCommandLine, ListsExtractsAsSavedAndDiscardsOnlyRecordsOfEndedPrograms)
{
    const QString state = makeTempDir(QStringLiteral("cli-state"));
    const QString folder = state + QStringLiteral("/Kalmo/recovery");
    // The command-line tool finds the records through XDG_STATE_HOME, under Kalmo/recovery.
    const QStringList env { QStringLiteral("XDG_STATE_HOME=") + state };
    const QString file = makeTempDir(QStringLiteral("docs")) + QStringLiteral("/lista.txt");
    writeFile(file, "x");
    {
        Reports reports;
        RecoveryWriter untitled(folder, QStringLiteral("20-a-0"), reports.callback());
        WriterBatch b = keepBatch({ { 0, 0, "mleko\r\nchleb" } });
        RecordHeader h = untitledHeader();
        // LF line breaks, and, as the extract check below shows, a final line break.
        h.format = { TextEncoding::Cp1250, LineBreak::Lf, true };
        b.header = h;
        b.rebase = true;
        untitled.submit(std::move(b));
        untitled.sync();
        RecoveryWriter named(folder, QStringLiteral("20-b-0"), reports.callback());
        WriterBatch n = keepBatch({ { 0, 0, "ż" } });
        h.fileName = file;
        h.format = { TextEncoding::Cp1250, LineBreak::CrLf, false };
        h.hasBase = true;
        h.base.identity = fileIdentity(file);
        h.base.textLength = 1;
        n.header = h;
        n.rebase = true;
        named.submit(std::move(n));
        named.sync();
        ASSERT_EQ(reports.failures, 0);
    }
    // Holding this lock makes 20-b-0 look like a running program's record: it is listed as
    // "działa" and discard refuses it.
    auto alive = RecordLock::take(folder, QStringLiteral("20-b-0"));
    ASSERT_TRUE(alive);

    const test::CliResult listed = test::runKalmoText({ QStringLiteral("recovery"), QStringLiteral("list") }, {}, env);
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList lines = listed.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QString untitledLine = lines.filter(QStringLiteral("20-a-0")).value(0);
    EXPECT_TRUE(untitledLine.contains(QStringLiteral("\tBez nazwy\t"))) << untitledLine.toStdString();
    // 12 is the byte length of "mleko\r\nchleb". With no lock held, the record is listed as
    // "zakończony".
    EXPECT_TRUE(untitledLine.endsWith(QStringLiteral("\t12\tzakończony"))) << untitledLine.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("20-b-0")).value(0).endsWith(QStringLiteral("działa")));

    const test::CliResult out = test::runKalmoText(
        { QStringLiteral("recovery"), QStringLiteral("extract"), QStringLiteral("20-a-0") }, {}, env);
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    // The typed CRLF becomes the record's LF, and a final break is added.
    EXPECT_EQ(out.out, "mleko\nchleb\n") << "the record's line breaks, final break and encoding";
    const QString target = makeTempDir(QStringLiteral("out")) + QStringLiteral("/odzyskany.txt");
    EXPECT_EQ(test::runKalmoText({ QStringLiteral("recovery"), QStringLiteral("extract"), QStringLiteral("20-b-0"),
                                     QStringLiteral("-o"), target },
                  {}, env)
                  .status,
        0);
    // The inserted character encoded in Cp1250, followed by the file's original "x".
    EXPECT_EQ(readFile(target), "\xBFx");

    const test::CliResult refused = test::runKalmoText(
        { QStringLiteral("recovery"), QStringLiteral("discard"), QStringLiteral("20-b-0") }, {}, env);
    // discard refuses the locked record and leaves its file in place.
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(QFileInfo::exists(recordPath(folder, QStringLiteral("20-b-0"))));
    EXPECT_EQ(
        test::runKalmoText({ QStringLiteral("recovery"), QStringLiteral("discard"), QStringLiteral("20-a-0") }, {}, env)
            .status,
        0);
    EXPECT_FALSE(QFileInfo::exists(recordPath(folder, QStringLiteral("20-a-0"))));
    // A name shaped like a path is refused by extract as well.
    EXPECT_NE(
        test::runKalmoText({ QStringLiteral("recovery"), QStringLiteral("extract"), QStringLiteral("../x") }, {}, env)
            .status,
        0);
}

TEST(RecoveryWriterThread, ARecordRemovedBehindItsBackIsWrittenAnewAtTheNextChange)
{
    const QString folder = makeTempDir(QStringLiteral("state")) + QStringLiteral("/Kalmo/recovery");
    Reports reports;
    RecoveryWriter writer(folder, QStringLiteral("5-e-0"), reports.callback());
    startUntitled(writer, "ala");
    // Removes the whole state folder, record included, while the writer still runs.
    ASSERT_TRUE(QDir(QFileInfo(folder).absolutePath()).removeRecursively());

    writer.submit(keepBatch({ { 3, 0, " ma kota" } }));
    writer.sync();
    EXPECT_EQ(reports.failures, 0);
    const auto parsed = readRecord(folder, QStringLiteral("5-e-0"));
    ASSERT_TRUE(parsed && parsed->readable);
    // The next change writes back the complete text, not only the new edit.
    EXPECT_EQ(parsed->table.materialize({}), "ala ma kota");
}
