// The byte paths against the editor's own route: decode the file, run the QString command on the
// editor's text, encode it back. Both must give the same bytes for every input users can have:
// every byte value, each line-break style with and without a final break, stray CR or LF inside
// lines, Polish letters in Windows-1250 and UTF-8, characters beyond the basic plane, NUL, empty
// files, and lines longer than the sink's chunks.

#include "core/Cp1250.h"
#include "documents/TextFile.h"
#include "textops/ByteConversions.h"
#include "textops/ByteDocument.h"
#include "textops/ByteStream.h"
#include "CollectedBytes.h"
#include "textops/Conversions.h"
#include "textops/LineOperations.h"
#include "textops/SearchEngine.h"
#include "tools/TextStatistics.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <functional>

using namespace kalmo;
using namespace kalmo::textops;

namespace
{

struct Input {
    std::string name;
    QByteArray bytes;
    EncodingChoice choice = EncodingChoice::Auto;
};

void PrintTo(const Input& in, std::ostream* os)
{
    *os << in.name;
}

QByteArray cp(const char* utf8)
{
    return Cp1250::encode(QString::fromUtf8(utf8)).value();
}

QByteArray withBreaks(QByteArray text, const char* separator)
{
    return text.replace('\n', separator);
}

std::vector<Input> inputs()
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    QByteArray everyByteInLines;
    for (int b = 0; b < 256; ++b) {
        everyByteInLines.append(static_cast<char>(b));
        if (b % 16 == 15)
            everyByteInLines.append("\n");
    }
    const QByteArray polish = cp("Zażółć gęślą jaźń\n\nŁÓDŹ\tKraków 1,5 C:\\x\\y\n\n\nźdźbło. ala ma  kota\n");
    const QByteArray polishUtf8("Zażółć gęślą jaźń\n\nŁÓDŹ\tKraków 1,5\nſ K Ω ß ﬀ İ ı 😀 𐐀𐐨 €\n\n");
    const QByteArray nul("a\0b\n\0\n\nA\0", 9);
    const QByteArray longLine = QByteArray(100000, 'a') + "\tĄ\n" + QByteArray(70000, 'B');
    static const char kNulKeys[] = "a\0\0\na\na\0\nA\0b\nabcdefgh\0\nABCDEFGH\nabcdefgh";
    // Lines whose case-folded forms order differently from their bytes: folds that change the
    // length (ß, ﬀ, İ), a fold into ASCII (the Kelvin sign), characters beyond the basic plane
    // beside those above the surrogates (UTF-16 puts 😀 before Ａ, code points do not), NUL
    // against a shorter line, and lines that differ only after their first eight folded bytes.
    const QByteArray keyOrder = QByteArray("Ａ\n😀\nａb\n\xEE\x80\x80\n𐐀\n𐐨a\nﬀ\nFF\nffa\nß\nSS\nssa\nİ\ni\xCC\x87\n"
                                           "\xE2\x84\xAA\nk\nKa\nzażółć gęślą jaźń X\nZAŻÓŁĆ GĘŚLĄ JAŹŃ x\n"
                                           "zażółć gęślą jaźń\nĆma\nćmą\nĆMA\nćma\nŁÓDŹ\nłódź\nlodz\nabcdefghz\nABCDEFGHa\n")
        + QByteArray::fromRawData(kNulKeys, sizeof kNulKeys - 1);

    std::vector<Input> list;
    for (const auto& [style, sep] : { std::pair { "crlf", "\r\n" }, { "lf", "\n" }, { "cr", "\r" } }) {
        const std::string s = style;
        list.push_back({ "polish-" + s, withBreaks(polish, sep) });
        list.push_back({ "polish-no-final-" + s, withBreaks(polish.chopped(1), sep) });
        list.push_back({ "utf8-" + s, withBreaks(polishUtf8, sep) });
        list.push_back({ "utf8-bom-" + s, "\xEF\xBB\xBF" + withBreaks(polishUtf8.chopped(1), sep) });
        list.push_back({ "every-byte-in-lines-" + s, withBreaks(everyByteInLines, sep) });
        list.push_back({ "nul-" + s, withBreaks(nul, sep) });
        list.push_back({ "long-lines-" + s, withBreaks(longLine, sep) });
        list.push_back({ "only-breaks-" + s, withBreaks("\n\n\n", sep) });
        list.push_back({ "one-break-" + s, withBreaks("\n", sep) });
        list.push_back({ "utf8-key-order-" + s, withBreaks(keyOrder, sep) });
    }
    // Lines equal without regard to case keep their order when sorted; some differ only after
    // their first eight characters.
    const char* ties = "b\nB\nä\nA\na\nÄ\nb\nZażółć gęślą\nZAŻÓŁĆ GĘŚLĄ\nzażółć gęśla\nzażółć gęślą\n";
    list.push_back({ "case-ties", cp(ties) });
    QByteArray manyTies; // more than a sort handles by simple insertion
    QByteArray manyTiesUtf8;
    for (int i = 0; i < 200; ++i) {
        const char* word = i % 3 == 0 ? "łódź i kraków" : i % 3 == 1 ? "ąb" : "ala ma kota i psa";
        QString line = QString::fromUtf8(word);
        for (int k = 0; k < line.size(); ++k)
            if ((i >> (k % 8)) & 1)
                line[k] = line[k].toUpper();
        manyTies += Cp1250::encode(line).value() + "\n";
        manyTiesUtf8 += line.toUtf8() + "\n";
    }
    list.push_back({ "many-case-ties", manyTies });
    list.push_back({ "many-case-ties-utf8", manyTiesUtf8 });
    list.push_back({ "case-ties-utf8", QByteArray(ties) });
    list.push_back({ "every-byte", everyByte });
    list.push_back({ "every-byte-as-cp1250", everyByte, EncodingChoice::Cp1250 });
    list.push_back({ "utf8-as-cp1250", polishUtf8, EncodingChoice::Cp1250 });
    list.push_back({ "ascii-as-utf8", "ab\ncd\n", EncodingChoice::Utf8 });
    // Longer than the pieces UTF-8 is decoded and encoded in: a byte-order mark character
    // starting every line, so one starts a piece; a surrogate pair and a CR LF of the editor's
    // text across the border of the first two pieces.
    for (const auto& [style, sep] : { std::pair { "lf", "\n" }, { "cr", "\r" } })
        list.push_back({ std::string("bom-lines-") + style, QByteArray("\xEF\xBB\xBFąb").append(sep).repeated(250000) });
    list.push_back({ "pair-across-pieces", QByteArray("abc😀\n").repeated(200000) });
    list.push_back({ "crlf-across-pieces", QByteArray("ąbcdefghijklmno\n").repeated(70000) });
    list.push_back({ "empty", "" });
    list.push_back({ "lf-then-crlf-inside", "a\nb\r\nc\r\n\r\n\n" });
    list.push_back({ "crlf-then-stray-lf-and-cr", "a\r\n\nb\rc\r\r\n\r\n" });
    list.push_back({ "cr-then-lf-inside", "a\rb\nc\r\n\r\r" });
    list.push_back({ "invalid-utf8-is-cp1250", "\xC4\x85 ok \xC4\n" });
    list.push_back({ "double-bom", "\xEF\xBB\xBF\xEF\xBB\xBFx\n" });
    list.push_back({ "bom-then-invalid", "\xEF\xBB\xBF\xFF\n" });
    return list;
}

using test::collect;

// The editor's route: what kalmo-text writes through the document's QString functions.
std::optional<QByteArray> editorRoute(const Input& in, const std::function<QString(const QString&)>& command)
{
    const DecodedEditorText decoded = decodeEditorText(in.bytes, in.choice);
    const EncodeResult encoded = encodeEditorText(command(decoded.text), decoded.format);
    return encoded.ok() ? std::optional(encoded.bytes) : std::nullopt;
}

class BytePaths : public ::testing::TestWithParam<Input>
{
protected:
    ByteDocument document() const
    {
        const auto doc = byteDocument(GetParam().bytes, GetParam().choice);
        EXPECT_TRUE(doc.has_value());
        return doc.value_or(ByteDocument {});
    }
};

std::string nameOf(const ::testing::TestParamInfo<Input>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

} // namespace

TEST_P(BytePaths, ReadTheFileAsTheLoaderDoes)
{
    const ByteDocument doc = document();
    const DecodedEditorText decoded = decodeEditorText(GetParam().bytes, GetParam().choice);
    EXPECT_EQ(doc.format.encoding, decoded.format.encoding);
    EXPECT_EQ(doc.format.lineBreak, decoded.format.lineBreak);
    EXPECT_EQ(doc.format.finalLineBreak, decoded.format.finalLineBreak);
    EXPECT_EQ(editorText(doc), decoded.text);
    EXPECT_EQ(editorTextBytes(decoded.text, decoded.format), std::optional(GetParam().bytes));
    EXPECT_EQ(collect([&](ByteSink& sink) { EXPECT_TRUE(writeEditorText(decoded.text, decoded.format, sink)); }),
        GetParam().bytes);
}

TEST_P(BytePaths, LineBlocksAndPiecesMakeTheWholeText)
{
    const ByteDocument doc = document();
    const QString whole = editorText(doc);
    for (const size_t size : { size_t(1), size_t(5), size_t(1) << 20 }) {
        SCOPED_TRACE(size);
        QStringList blocks;
        forEachLineBlock(doc, size, [&](const QString& block) { blocks << block; });
        EXPECT_EQ(blocks.join(QStringLiteral("\r\n")), whole);
    }
    // Pieces of three units part CR LF pairs and surrogate pairs; the bytes stay the file's.
    for (const int size : { 1, 3, whole.size() + 1 }) {
        SCOPED_TRACE(size);
        EXPECT_EQ(collect([&](ByteSink& sink) {
            EditorTextWriter writer(doc.format, sink);
            for (qsizetype from = 0; from < whole.size(); from += size)
                EXPECT_TRUE(writer.write(whole.mid(from, size)));
            EXPECT_TRUE(writer.finish());
        }),
            GetParam().bytes);
    }
}

TEST_P(BytePaths, PerCharacterTablesGiveTheConversionsBytes)
{
    using Convert = std::function<QString(const QString&)>;
    const std::pair<const char*, Convert> conversions[] = {
        { "upper", [](const QString& t) { return toUpper(t); } },
        { "lower", [](const QString& t) { return toLower(t); } },
        { "invert-case", [](const QString& t) { return invertCase(t); } },
        { "tabs-to-spaces 3", [](const QString& t) { return tabsToSpaces(t, 3); } },
        { "tabs-to-spaces 0", [](const QString& t) { return tabsToSpaces(t, 0); } },
        { "spaces-to-tab-width 2", [](const QString& t) { return spacesToTabWidth(t, 2); } },
        { "backslashes-to-slashes", [](const QString& t) { return backslashesToSlashes(t); } },
        { "commas-to-dots", [](const QString& t) { return commasToDots(t); } },
        { "remove-spaces", [](const QString& t) { return removeSpaces(t); } },
        { "remove-upper", [](const QString& t) { return removeUpper(t); } },
        { "remove-lower", [](const QString& t) { return removeLower(t); } },
        { "remove-digits", [](const QString& t) { return removeDigits(t); } },
        { "remove-diacritics", [](const QString& t) { return removeDiacritics(t); } },
        { "remove-punctuation", [](const QString& t) { return removePunctuation(t); } },
    };
    const ByteDocument doc = document();
    for (const auto& [name, convert] : conversions) {
        SCOPED_TRACE(name);
        const auto table = CharacterTable::build(convert, doc.format.encoding);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(collect([&](ByteSink& sink) { table->apply(doc, sink); }), editorRoute(GetParam(), convert));
    }
}

// A file read in blocks gives what the whole document gives: blocks of 16 and 17 bytes cut CR LF
// pairs, multi-byte characters and long lines at every place, and the reader must carry them on.
TEST_P(BytePaths, FileInBlocksGivesTheWholeDocumentsBytes)
{
    const ByteDocument doc = document();
    const QString path = test::makeTempDir(QStringLiteral("blocks")) + QStringLiteral("/input.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().bytes);
    }
    const auto upper = CharacterTable::build([](const QString& t) { return toUpper(t); }, doc.format.encoding);
    ASSERT_TRUE(upper.has_value());
    const auto number = [](std::string_view line, size_t k, size_t count, ByteSink& sink) {
        sink.write(std::to_string(k) + "/" + std::to_string(count) + ":");
        sink.write(line);
    };
    for (const size_t size : { size_t(16), size_t(17), size_t(4096) }) {
        SCOPED_TRACE(size);
        std::optional<FileBlocks> file = FileBlocks::open(path, GetParam().choice, size);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->format().encoding, doc.format.encoding);
        EXPECT_EQ(file->format().lineBreak, doc.format.lineBreak);
        EXPECT_EQ(file->format().finalLineBreak, doc.format.finalLineBreak);
        EXPECT_EQ(file->prefix(), doc.prefix);
        EXPECT_EQ(collect([&](ByteSink& sink) {
            writeBlocks(*file, sink, [&](const ByteDocument& b) { sink.write(b.body); });
        }),
            GetParam().bytes);
        EXPECT_EQ(collect([&](ByteSink& sink) {
            writeBlocks(*file, sink, [&](const ByteDocument& b) { upper->apply(b, sink); });
        }),
            collect([&](ByteSink& sink) { upper->apply(doc, sink); }));
        EXPECT_EQ(collect([&](ByteSink& sink) { removeEmptyLines(*file, sink); }),
            collect([&](ByteSink& sink) { removeEmptyLines(doc, sink); }));
        EXPECT_EQ(collect([&](ByteSink& sink) { editEveryLine(*file, sink, true, number); }),
            collect([&](ByteSink& sink) { editEveryLine(doc, sink, number); }));
    }
}

TEST_P(BytePaths, LineCommandsGiveTheEditorsBytes)
{
    const ByteDocument doc = document();
    EXPECT_EQ(collect([&](ByteSink& sink) { removeEmptyLines(doc, sink); }),
        editorRoute(GetParam(), [](const QString& t) { return textops::removeEmptyLines(t); }));
    // The C locale by folded keys, a real one by its collator over the file's lines.
    for (const QLocale& locale : { QLocale(QLocale::C), QLocale(QLocale::Polish, QLocale::Poland) }) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(collect([&](ByteSink& sink) { EXPECT_TRUE(sortLines(doc, sink, locale)); }),
            editorRoute(GetParam(), [&](const QString& t) { return textops::sortLines(t, locale); }));
    }
}

TEST_P(BytePaths, PlainReplaceGivesTheSearchEnginesBytes)
{
    struct Replace {
        const char* find;
        const char* with;
        bool matchCase;
    };
    const Replace replaces[] = {
        { "a", "b", true },
        { "a", "b", false },
        { "ą", "ę", true },
        { "Ą", "", false },
        { "ała", "X", false },
        { "k", "kk", false },
        { "s", "§", false },
        { "aa", "a", true },
        { "\xC2\x81", "x", true },
        { "ź", "ż", true },
        { "łódź", "Łódź", false },
        { "𐐨", "x", false },
        { "ω", "o", false },
        { "i", "I", false },
        { "ß", "ss", false },
        { "jaŹŃ", "ą", false },
    };
    const ByteDocument doc = document();
    for (const Replace& r : replaces) {
        SCOPED_TRACE(std::string(r.find) + (r.matchCase ? " match case" : " any case"));
        const QString find = QString::fromUtf8(r.find);
        const QString with = QString::fromUtf8(r.with);
        const auto replace = PlainReplace::build(find, with, r.matchCase, doc.format.encoding);
        if (!replace) {
            // Only where the code page lacks the texts.
            EXPECT_TRUE(!doc.isUtf8() && (!Cp1250::encode(find) || !Cp1250::encode(with)));
            continue;
        }
        const SearchPattern pattern(find, { .matchCase = r.matchCase });
        EXPECT_EQ(collect([&](ByteSink& sink) { replace->apply(doc, sink); }),
            editorRoute(GetParam(), [&](const QString& t) { return pattern.replaceAll(t, 0, t.size(), with).text; }));
    }
}

TEST_P(BytePaths, StatisticsCountAsTheWindowDoes)
{
    const stats::TextStatistics fromBytes = stats::compute(document());
    const stats::TextStatistics fromLines = stats::compute(decodeText(GetParam().bytes, GetParam().choice).lines);
    const QLocale c(QLocale::C);
    const auto a = stats::rows(fromBytes, {}, c);
    const auto b = stats::rows(fromLines, {}, c);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].value, b[i].value) << a[i].label.toStdString();
}

// A file bigger than the sort's budget is sorted in runs spilled to temporary files and merged:
// the order must be the whole document's, with runs of one line up to runs of many, blocks that
// cut CR LF and characters, equal keys kept in the file's order across runs, and the empty last
// line kept last. No temporary file outlives the sort.
TEST_P(BytePaths, FileSortedInSpilledRunsGivesTheWholeDocumentsOrder)
{
    const ByteDocument doc = document();
    const QString dir = test::makeTempDir(QStringLiteral("sort"));
    const QString runs = dir + QStringLiteral("/runs");
    ASSERT_TRUE(QDir().mkpath(runs));
    const QString path = dir + QStringLiteral("/input.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().bytes);
    }
    const QLocale c(QLocale::C);
    const QByteArray whole = collect([&](ByteSink& sink) { EXPECT_TRUE(sortLines(doc, sink, c)); });
    // Runs of a line or a few on small inputs; on big ones, from a few hundred runs (merged in
    // levels on the way) to three.
    const size_t body = doc.body.size();
    std::vector<size_t> budgets = { body / 300 + 1, body / 17 + 1, body / 3 + 1 };
    if (body < 4096)
        budgets.insert(budgets.end(), { size_t(1), size_t(7), size_t(64), size_t(4096) });
    for (const size_t blockSize : { size_t(16), size_t(17) }) {
        for (const size_t budget : budgets) {
            SCOPED_TRACE(std::to_string(blockSize) + " " + std::to_string(budget));
            std::optional<FileBlocks> file = FileBlocks::open(path, GetParam().choice, blockSize);
            ASSERT_TRUE(file.has_value());
            bool spilled = false;
            const QByteArray sorted = collect([&](ByteSink& sink) {
                spilled = sortLines(*file, sink, { .bytes = budget, .folder = runs }, c);
            });
            EXPECT_EQ(spilled, file->bodySize() > static_cast<qint64>(budget));
            if (spilled) {
                EXPECT_EQ(sorted, whole);
            } else {
                EXPECT_TRUE(sorted.isEmpty());
            }
        }
    }
    EXPECT_EQ(QDir(runs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Other locales need the collator over the whole text.
    std::optional<FileBlocks> file = FileBlocks::open(path, GetParam().choice, 16);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(collect([&](ByteSink& sink) {
        EXPECT_FALSE(sortLines(*file, sink, { .bytes = 1, .folder = runs }, QLocale(QLocale::Polish, QLocale::Poland)));
    }).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, BytePaths, ::testing::ValuesIn(inputs()), nameOf);

TEST(BytePaths, Utf16FilesAndUnfitTablesTakeTheGeneralPath)
{
    EXPECT_FALSE(byteDocument(QByteArray("\xFF\xFE"
                                         "a\0\n\0",
                                  6),
        EncodingChoice::Auto)
                     .has_value());
    EXPECT_FALSE(CharacterTable::build([](const QString& t) { return spacesToNewlines(t); }, TextEncoding::Cp1250));
    EXPECT_FALSE(PlainReplace::build(QStringLiteral("a\nb"), QStringLiteral("c"), true, TextEncoding::Cp1250));
}

TEST(BytePaths, WritingTheEditorsTextRefusesWhatTheCodePageLacks)
{
    bool wrote = false;
    ByteSink sink([&](const char*, qsizetype) { wrote = true; }, 1);
    const TextFormat format { .encoding = TextEncoding::Cp1250, .lineBreak = LineBreak::Lf };
    EXPECT_FALSE(writeEditorText(QStringLiteral("ab\r\nc ж"), format, sink));
    EditorTextWriter writer(format, sink);
    EXPECT_FALSE(writer.write(QStringLiteral("ж")));
    sink.flush();
    EXPECT_FALSE(wrote);
}

TEST(BytePaths, StrictUtf8IsWhatQtGivesBackUnchanged)
{
    const QByteArray samples[] = {
        "",
        "abc",
        "\xC4\x85",
        "\xC0\x80",
        "\xC1\xBF",
        "\xE0\x80\x80",
        "\xE0\xA0\x80",
        "\xED\x9F\xBF",
        "\xED\xA0\x80",
        "\xEF\xBF\xBE",
        "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\x80",
        "\xC4",
        "a\xC4",
        "\xE2\x82",
        "\xEF\xBB\xBF"
        "a",
        "a\xEF\xBB\xBF",
        "\xFF\xFE",
        "12345678\xC4\x85",
        "1234567\xC4\x85",
        "\xF0\x9F\x98\x80 ok",
    };
    for (const QByteArray& s : samples) {
        const bool qtKeepsIt = QString::fromUtf8(s).toUtf8() == s;
        EXPECT_EQ(isStrictUtf8(std::string_view(s.constData(), static_cast<size_t>(s.size()))), qtKeepsIt)
            << s.toHex().toStdString();
    }
}
