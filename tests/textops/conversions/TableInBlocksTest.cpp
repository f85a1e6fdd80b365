// A character table over a big body works in blocks on two threads. Whatever the block size, the
// bytes must be those of the whole body converted at once: the blocks split next to characters of
// two, three and four bytes, letters whose other case has another length, between CR and LF,
// after a byte-order mark, before a body without a final break, and among bytes that are not
// UTF-8 at all; the blocks must reach the sink in order; a failure on either thread must come out
// of the call.

#include "core/Cp1250.h"
#include "documents/TextFile.h"
#include "textops/ByteConversions.h"
#include "textops/ByteDocument.h"
#include "textops/Conversions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

using namespace kalmo;
using namespace kalmo::textops;

namespace
{

using Convert = std::function<QString(const QString&)>;

struct Input {
    const char* name;
    QByteArray bytes;
    EncodingChoice choice = EncodingChoice::Auto;
    // The loader reads bytes that are not UTF-8 as Windows-1250; the UTF-8 table is run over
    // them all the same, as it must read anything it is given the same way.
    bool utf8Table = false;
};

constexpr ApplyInBlocks kOneThread { std::numeric_limits<size_t>::max(), 1 };

QByteArray applyTable(const CharacterTable& table, const ByteDocument& doc, ApplyInBlocks blocks)
{
    QByteArray out;
    ByteSink sink([&](const char* data, qsizetype size) { out.append(data, static_cast<int>(size)); }, 64);
    table.apply(doc, sink, blocks);
    sink.flush();
    return out;
}

QByteArray editorRoute(const Input& in, const Convert& convert)
{
    const DecodedEditorText decoded = decodeEditorText(in.bytes, in.choice);
    return encodeEditorText(convert(decoded.text), decoded.format).bytes;
}

QByteArray withBreaks(QByteArray text, const char* separator)
{
    return text.replace('\n', separator);
}

std::vector<Input> inputs()
{
    // Every kind of character beside every other, and long stretches of ASCII and two-byte
    // letters that go as whole runs.
    const QByteArray utf8 = QByteArray("Zażółć gęślą jaźń ŁÓDŹ ß ſ ŉ ΐ ı İ µ ÿ € ﬀ K 😀𐐨𐐀 ą😀ż\n"
                                       "ala ma kota, a kot ma alę; ZAŻÓŁĆ GĘŚLĄ JAŹŃ 1,5 C:\\x\n\n")
                                .repeated(4);
    const QByteArray cp1250 = Cp1250::encode(
        QString::fromUtf8("Zażółć gęślą jaźń ŁÓDŹ µ ß ä Ö ž Š ť\tx\nala ma kota, 1,5 C:\\x\n\n").repeated(8))
                                  .value();
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    // No ASCII byte anywhere: no place to split.
    const QByteArray noAscii = QByteArray("żółćĄŻ€😀").repeated(40);
    return {
        { "utf8 lf", utf8 },
        { "utf8 crlf", withBreaks(utf8, "\r\n") },
        { "utf8 bom crlf", "\xEF\xBB\xBF" + withBreaks(utf8, "\r\n") },
        { "utf8 bom lf no final break", "\xEF\xBB\xBF" + utf8.chopped(2) },
        { "utf8 crlf no final break", withBreaks(utf8.chopped(2), "\r\n") },
        { "utf8 without ascii", noAscii },
        { "cp1250 crlf", withBreaks(cp1250, "\r\n") },
        { "cp1250 lf no final break", cp1250.chopped(2) },
        { "every byte as cp1250", everyByte.repeated(3), EncodingChoice::Cp1250 },
        // A lead byte takes the bytes after it even where they are not continuation bytes: a
        // split after an ASCII byte it takes would read them differently.
        { "not utf8",
            QByteArray("ab\xF0"
                       "cde\xE2\x82"
                       "f\xC4"
                       "g\x85hi\xF0\x9F"
                       "j ą\xF4"
                       "\xC4\x85\n"
                       "ala ma kota i psa, ZAŻÓŁĆ gęślą jaźń; 0123456789 abcdefghij\n")
                .repeated(6),
            EncodingChoice::Auto, true },
    };
}

const std::pair<const char*, Convert> kConversions[] = {
    { "upper", [](const QString& t) { return toUpper(t); } },
    { "lower", [](const QString& t) { return toLower(t); } },
    { "tabs-to-spaces", [](const QString& t) { return tabsToSpaces(t, 4); } },
};

} // namespace

TEST(CharacterTableInBlocks, GivesTheBytesOfTheWholeBodyAtOnce)
{
    for (const Input& in : inputs()) {
        SCOPED_TRACE(in.name);
        const auto doc = byteDocument(in.bytes, in.choice);
        ASSERT_TRUE(doc.has_value());
        ASSERT_GT(doc->body.size(), 300u);
        for (const auto& [name, convert] : kConversions) {
            SCOPED_TRACE(name);
            const auto table = CharacterTable::build(convert, in.utf8Table ? TextEncoding::Utf8 : doc->format.encoding);
            ASSERT_TRUE(table.has_value());
            const QByteArray whole = applyTable(*table, *doc, kOneThread);
            if (!in.utf8Table) {
                EXPECT_EQ(whole, editorRoute(in, convert));
            }
            // Blocks of every small size put a split next to every byte; the larger ones hold
            // whole runs of 64 bytes.
            for (size_t block = 1; block < 140; block += block < 80 ? 1 : 13) {
                SCOPED_TRACE("blocks of " + std::to_string(block));
                EXPECT_EQ(applyTable(*table, *doc, { 0, block }), whole);
            }
        }
    }
}

// Runs of ASCII and two-byte characters through the vector unit give the portable loop's bytes:
// on the inputs above, and on random mixes of every kind of character (letters whose other case
// has another length among them) and of bytes that are not UTF-8, at every alignment.
TEST(CharacterTableInBlocks, VectorRunsGiveThePortableLoopsBytes)
{
    const ApplyInBlocks portable { std::numeric_limits<size_t>::max(), 1, false };
    std::vector<Input> all = inputs();
    const char* pieces[] = { "a", "Z", " ", "\n", "\r\n", "ą", "Ó", "ł", "ß", "ı", "ſ", "ÿ", "µ", "ŉ", "€", "ﬀ", "😀", "\t",
        "\xC4", "\x85", "\xF0\x9F", "\xE2\x82" };
    std::mt19937 random(12345);
    for (int n = 0; n < 60; ++n) {
        QByteArray bytes;
        const bool invalid = n % 3 == 0;
        while (bytes.size() < 2000) {
            // Mostly ASCII and two-byte letters, so that whole runs occur.
            const size_t pick = random() % (invalid ? std::size(pieces) : std::size(pieces) - 4);
            bytes += random() % 2 ? QByteArray(pieces[pick % 8]) : QByteArray(pieces[pick]);
        }
        all.push_back({ "random", bytes, EncodingChoice::Auto, invalid });
    }
    // Tables by conversion, for UTF-8 and for Windows-1250.
    std::vector<std::pair<CharacterTable, CharacterTable>> tables;
    for (const auto& conversion : kConversions)
        tables.emplace_back(CharacterTable::build(conversion.second, TextEncoding::Utf8).value(),
            CharacterTable::build(conversion.second, TextEncoding::Cp1250).value());
    for (const Input& in : all) {
        SCOPED_TRACE(std::string(in.name) + " " + in.bytes.left(40).toHex().toStdString());
        const auto doc = byteDocument(in.bytes, in.choice);
        ASSERT_TRUE(doc.has_value());
        for (size_t c = 0; c < std::size(kConversions); ++c) {
            SCOPED_TRACE(kConversions[c].first);
            const CharacterTable* table
                = in.utf8Table || doc->isUtf8() ? &tables[c].first : &tables[c].second;
            const QByteArray expected = applyTable(*table, *doc, portable);
            // The same body shifted by up to a run's length: runs start at every byte.
            for (size_t skip = 0; skip < 64; skip += 7) {
                ByteDocument shifted = *doc;
                shifted.body.remove_prefix(std::min(skip, shifted.body.size()));
                const QByteArray portableShifted = skip == 0 ? expected : applyTable(*table, shifted, portable);
                EXPECT_EQ(applyTable(*table, shifted, kOneThread), portableShifted) << "shifted by " << skip;
            }
        }
    }
}

TEST(CharacterTableInBlocks, SmallBodiesAndBigBlocksStayOnOneThread)
{
    const QByteArray bytes("zażółć\r\nx");
    const auto doc = byteDocument(bytes, EncodingChoice::Auto);
    ASSERT_TRUE(doc.has_value());
    const auto table = CharacterTable::build([](const QString& t) { return toUpper(t); }, TextEncoding::Utf8);
    ASSERT_TRUE(table.has_value());
    for (const ApplyInBlocks blocks : { ApplyInBlocks {}, ApplyInBlocks { 0, 1000 }, ApplyInBlocks { 0, 1 } })
        EXPECT_EQ(applyTable(*table, *doc, blocks), QByteArray("ZAŻÓŁĆ\r\nX"));
    const QByteArray empty;
    const auto emptyDoc = byteDocument(empty, EncodingChoice::Auto);
    ASSERT_TRUE(emptyDoc.has_value());
    EXPECT_EQ(applyTable(*table, *emptyDoc, { 0, 1 }), QByteArray());
}

TEST(CharacterTableInBlocks, AFailureOnEitherThreadComesOutOfTheCall)
{
    // The conversion of a character beyond the basic plane runs while the blocks are converted,
    // on whichever thread meets it; the sink fails on the calling thread.
    const auto table = CharacterTable::build(
        [](const QString& t) {
            if (t == QStringLiteral("😀"))
                throw std::runtime_error("conversion failed");
            return toUpper(t);
        },
        TextEncoding::Utf8);
    ASSERT_TRUE(table.has_value());
    const QByteArray bytes = QByteArray("ala ma kota\n").repeated(400) + "😀\n" + QByteArray("ąę\n").repeated(400);
    const auto doc = byteDocument(bytes, EncodingChoice::Auto);
    ASSERT_TRUE(doc.has_value());
    for (const size_t block : { size_t(7), size_t(100), size_t(4000) }) {
        SCOPED_TRACE(block);
        EXPECT_THROW(applyTable(*table, *doc, { 0, block }), std::runtime_error);
    }

    const QByteArray plain = QByteArray("ala ma kota\n").repeated(1000);
    const auto plainDoc = byteDocument(plain, EncodingChoice::Auto);
    ASSERT_TRUE(plainDoc.has_value());
    qsizetype written = 0;
    ByteSink failing(
        [&](const char*, qsizetype size) {
            written += size;
            if (written > 100)
                throw std::runtime_error("disk full");
        },
        50);
    EXPECT_THROW(table->apply(*plainDoc, failing, { 0, 30 }), std::runtime_error);
}
