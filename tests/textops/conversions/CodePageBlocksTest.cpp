// The 8-bit code pages besides Windows-1250 (ISO-8859-2, CP852, Windows-1252, ISO-8859-1) go
// through a file block by block as Windows-1250 does, with their own byte tables. For each
// operation and each code page, the blocks must give the bytes of the whole text run through the
// editor's route: every byte value, each line-break style, blocks so small that they end inside
// CR LF pairs and in the middle of lines, and a result the code page cannot hold refused by both.

#include "core/ByteCodec.h"
#include "documents/TextFile.h"
#include "textops/ByteConversions.h"
#include "textops/ByteDocument.h"
#include "textops/ByteStream.h"
#include "CollectedBytes.h"
#include "textops/Conversions.h"
#include "textops/LineOperations.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <cstring>
#include <functional>

using namespace kalmo;
using namespace kalmo::textops;

namespace
{

using Convert = std::function<QString(const QString&)>;

// Every byte but the line breaks, in lines of sixteen, with tabs, empty lines and a long line.
QByteArray everyByteText()
{
    QByteArray text("Ala\tma kota\n\n");
    for (int b = 0x20; b < 0x100; ++b) {
        text.append(static_cast<char>(b));
        if (b % 16 == 15)
            text.append(b % 32 == 15 ? "\n\n" : "\n");
    }
    text += QByteArray(100, 'w') + "\t\xB9\xE6\n\n";
    text += text.toUpper();
    return text;
}

using test::collect;

// The in-memory route: the whole text decoded, the QString command, the text encoded back.
std::optional<QByteArray> editorRoute(const QByteArray& bytes, EncodingChoice choice, const Convert& command)
{
    const DecodedEditorText decoded = decodeEditorText(bytes, choice);
    const EncodeResult encoded = encodeEditorText(command(decoded.text), decoded.format);
    return encoded.ok() ? std::optional(encoded.bytes) : std::nullopt;
}

struct Operation {
    const char* name;
    Convert whole;
    // The streamed result, or nothing where the byte path declines.
    std::function<std::optional<QByteArray>(FileBlocks& file, const QString& runs)> streamed;
};

// A per-character conversion by its table over the blocks.
Operation byTable(const char* name, Convert convert)
{
    return { name, convert, [convert](FileBlocks& file, const QString&) -> std::optional<QByteArray> {
                const auto table = CharacterTable::build(convert, file.format().encoding);
                if (!table)
                    return std::nullopt;
                return collect([&](ByteSink& sink) {
                    writeBlocks(file, sink, [&](const ByteDocument& block) { table->apply(block, sink); });
                });
            } };
}

std::vector<Operation> operations()
{
    return {
        byTable("upper", [](const QString& t) { return toUpper(t); }),
        byTable("lower", [](const QString& t) { return toLower(t); }),
        byTable("invert-case", [](const QString& t) { return invertCase(t); }),
        byTable("tabs-to-spaces", [](const QString& t) { return tabsToSpaces(t, 4); }),
        byTable("remove-diacritics", [](const QString& t) { return removeDiacritics(t); }),
        { "remove-empty-lines", [](const QString& t) { return textops::removeEmptyLines(t); },
            [](FileBlocks& file, const QString&) -> std::optional<QByteArray> {
                return collect([&](ByteSink& sink) { removeEmptyLines(file, sink); });
            } },
        { "sort-lines", [](const QString& t) { return textops::sortLines(t, QLocale::c()); },
            [](FileBlocks& file, const QString& runs) -> std::optional<QByteArray> {
                // A budget of a few lines: the runs spill and merge.
                return collect([&](ByteSink& sink) {
                    EXPECT_TRUE(sortLines(file, sink, { .bytes = 64, .folder = runs }, QLocale::c()));
                });
            } },
        { "prefix-lines", [](const QString& t) { return prefixLines(t, QStringLiteral("»"), {}); },
            [](FileBlocks& file, const QString&) -> std::optional<QByteArray> {
                ByteDocument doc;
                doc.format = file.format();
                const auto text = commandTextBytes(QStringLiteral("»"), doc);
                if (!text)
                    return std::nullopt;
                return collect([&](ByteSink& sink) {
                    editEveryLine(file, sink, false, [&](std::string_view line, size_t, size_t, ByteSink& out) {
                        out.write(*text);
                        out.write(line);
                    });
                });
            } },
        { "capitalize-words", [](const QString& t) { return capitalizeWords(t); },
            [](FileBlocks& file, const QString&) -> std::optional<QByteArray> {
                // A line-local command over the editor's text of blocks of a few lines.
                bool ok = true;
                QByteArray out = collect([&](ByteSink& sink) {
                    EditorTextWriter writer(file.format(), sink);
                    bool first = true;
                    file.forEach([&](const ByteDocument& part) {
                        forEachLineBlock(part, 5, [&](const QString& block) {
                            ok = ok && (first || writer.write(QStringLiteral("\r\n")))
                                && writer.write(capitalizeWords(block));
                            first = false;
                        });
                    });
                    ok = ok && writer.finish();
                });
                return ok ? std::optional(out) : std::nullopt;
            } },
    };
}

} // namespace

TEST(CodePageBlocks, EveryOperationGivesTheWholeTextsBytesInEveryCodePage)
{
    const QString folder = test::makeTempDir(QStringLiteral("code-pages"));
    const QString path = folder + QStringLiteral("/input.txt");
    const QString runs = test::makeTempDir(QStringLiteral("runs"));
    const std::pair<const char*, EncodingChoice> pages[] = {
        { "ISO-8859-2", EncodingChoice::Iso8859_2 },
        { "CP852", EncodingChoice::Cp852 },
        { "Windows-1252", EncodingChoice::Cp1252 },
        { "ISO-8859-1", EncodingChoice::Iso8859_1 },
        { "Windows-1250", EncodingChoice::Cp1250 },
    };
    const QByteArray text = everyByteText();
    for (const auto& [page, choice] : pages) {
        for (const char* sep : { "\r\n", "\n", "\r" }) {
            for (const bool finalBreak : { true, false }) {
                QByteArray bytes = QByteArray(text).replace("\n", sep);
                if (!finalBreak)
                    bytes.chop(static_cast<int>(std::strlen(sep)));
                test::writeFile(path, bytes);
                for (const Operation& op : operations()) {
                    const std::optional<QByteArray> expected = editorRoute(bytes, choice, op.whole);
                    for (const size_t blockSize : { size_t(16), size_t(17), size_t(4096) }) {
                        SCOPED_TRACE(std::string(page) + " " + QByteArray(sep).toHex().toStdString() + " "
                            + (finalBreak ? "final break " : "") + op.name + " blocks of " + std::to_string(blockSize));
                        std::optional<FileBlocks> file = FileBlocks::open(path, choice, blockSize);
                        ASSERT_TRUE(file.has_value());
                        ASSERT_EQ(file->format().encoding, decodeEditorText(bytes, choice).format.encoding);
                        const std::optional<QByteArray> streamed = op.streamed(*file, runs);
                        if (streamed) {
                            EXPECT_EQ(streamed, expected);
                        } else {
                            // Every byte is in the text: a table the code page cannot hold is
                            // a result it cannot hold.
                            EXPECT_FALSE(expected.has_value());
                        }
                    }
                }
            }
        }
    }
}
