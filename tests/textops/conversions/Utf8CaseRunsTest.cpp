// Upper and lower case over UTF-8 bytes, where the table handles long stretches of ASCII and
// two-byte characters as whole runs: every letter must come out as the QString conversion of
// the whole text gives it, wherever it falls against the runs' borders, including letters whose
// other case has another length (ı, ſ, ẞ, ß, ŉ, ΐ), letters whose other case has another lead
// byte (µ, ÿ), characters of three and four bytes, and bytes that are not UTF-8 at all.

#include "documents/TextFile.h"
#include "textops/ByteConversions.h"
#include "textops/ByteDocument.h"
#include "textops/Conversions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kalmo;
using namespace kalmo::textops;

namespace
{

using Convert = std::function<QString(const QString&)>;

QByteArray applyTable(const CharacterTable& table, const QByteArray& bytes, EncodingChoice choice)
{
    const auto doc = byteDocument(bytes, choice);
    EXPECT_TRUE(doc.has_value());
    QByteArray out;
    ByteSink sink([&](const char* data, qsizetype size) { out.append(data, static_cast<int>(size)); });
    table.apply(*doc, sink);
    sink.flush();
    return out;
}

QByteArray qStringRoute(const QByteArray& bytes, const Convert& convert)
{
    const DecodedEditorText decoded = decodeEditorText(bytes, EncodingChoice::Auto);
    return encodeEditorText(convert(decoded.text), decoded.format).bytes;
}

const std::pair<const char*, Convert> kCases[] = {
    { "upper", [](const QString& t) { return toUpper(t); } },
    { "lower", [](const QString& t) { return toLower(t); } },
    { "invert-case", [](const QString& t) { return invertCase(t); } },
};

} // namespace

TEST(Utf8CaseRuns, EveryLetterWhereverItFallsAgainstTheRuns)
{
    const char* letters[] = {
        "ą", "Ą", "ł", "Ł", "ó", "Ó", "ż", "Ź", // common Polish letters
        "ı", "İ", "ſ", "ẞ", "ß", "ŉ", "ΐ", // another length in the other case
        "µ", "ÿ", "Ÿ", // another lead byte in the other case
        "K", "Ω", "€", "ﬀ", "\xEF\xBB\xBF", // three bytes
        "😀", "𐐀", "𐐨", // four bytes
        "\xC2\x80", "\xDF\xBF", // the ends of the two-byte range
    };
    // Polish text and ASCII around the letter, long enough for several runs on each side.
    const QByteArray around = QByteArray("zażółć gęślą jaźń ŁÓDŹ Kraków 123 ala ma kota\n").repeated(4);
    for (const auto& [name, convert] : kCases) {
        SCOPED_TRACE(name);
        const auto table = CharacterTable::build(convert, TextEncoding::Utf8);
        ASSERT_TRUE(table.has_value());
        for (const char* letter : letters) {
            // Every offset across a run's border: the letter first, last and split by it.
            for (int offset = 0; offset < 70; ++offset) {
                const QByteArray text = QByteArray(offset, 'x') + letter + around + letter + letter + "\n" + around;
                SCOPED_TRACE(std::string(letter) + " after " + std::to_string(offset));
                EXPECT_EQ(applyTable(*table, text, EncodingChoice::Auto), qStringRoute(text, convert));
            }
        }
    }
}

TEST(Utf8CaseRuns, BytesThatAreNotUtf8GoCharacterByCharacterInsideRuns)
{
    // A document forced to UTF-8 is never given such bytes by the loader, but the table must
    // still read them the same wherever they stand: inside a long text as in a short one.
    const char* broken[] = {
        "\xC4", // a lead byte without its continuation
        "\x85", // a continuation byte alone
        "\xC4\xC4\x85", // a lead byte before a complete character
        "\xC0\x81", // an overlong form
        "\xE2\x82", // a three-byte character cut short
        "\xFF\xFE",
        "\xC4\x85\x85", // one continuation byte too many
    };
    const auto table = CharacterTable::build([](const QString& t) { return toUpper(t); }, TextEncoding::Utf8);
    ASSERT_TRUE(table.has_value());
    const QByteArray tail("ą ab ż");
    for (const char* bytes : broken) {
        const QByteArray alone = QByteArray(bytes) + tail;
        const QByteArray expected = applyTable(*table, alone, EncodingChoice::Utf8);
        for (int offset = 0; offset < 70; ++offset) {
            SCOPED_TRACE(QByteArray(bytes).toHex().toStdString() + " after " + std::to_string(64 + offset));
            const QByteArray prefix(64 + offset, 'a');
            EXPECT_EQ(applyTable(*table, prefix + alone + prefix, EncodingChoice::Utf8),
                QByteArray(64 + offset, 'A') + expected + QByteArray(64 + offset, 'A'));
        }
    }
}
