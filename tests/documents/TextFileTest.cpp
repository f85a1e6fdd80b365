#include "documents/TextFile.h"

#include <gtest/gtest.h>

namespace kalmo {
namespace {

QByteArray allBytesExceptBreaks()
{
    QByteArray out;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            out.append(static_cast<char>(b));
    return out;
}

// Decoding then encoding with the detected format gives the same bytes, through the editor's
// CR LF form in between.
QByteArray roundTrip(const QByteArray& bytes, TextFormat* format = nullptr)
{
    const DecodedText d = decodeText(bytes);
    if (format)
        *format = d.format;
    const EncodeResult e = encodeText(splitEditorText(d.joined()), d.format);
    EXPECT_TRUE(e.ok());
    return e.bytes;
}

TEST(TextFile, RoundTripsEveryByteInEveryLineBreakStyle)
{
    const QByteArray body = allBytesExceptBreaks();
    for (const char* br : {"\r\n", "\n", "\r"}) {
        for (bool finalBreak : {false, true}) {
            QByteArray file = body.left(100) + br + body.mid(100) + br + "last";
            if (finalBreak)
                file += br;
            TextFormat f;
            EXPECT_EQ(roundTrip(file, &f), file) << br << finalBreak;
            EXPECT_EQ(f.encoding, TextEncoding::Cp1250);
            EXPECT_EQ(f.finalLineBreak, finalBreak);
        }
    }
}

TEST(TextFile, StrayBreakCharactersOfAnotherStyleStayAsTheyWere)
{
    // The first break decides the style; other CR or LF bytes are kept inside lines.
    const QByteArray cases[] = {
        "a\nb\r\nc\rd\n",
        "a\r\nb\nc\rd",
        "a\rb\nc\r\nd\r",
        "x\r\ny\r\r\n\nz",
        QByteArray("a\0b\nc\0", 7),
    };
    for (const QByteArray& file : cases)
        EXPECT_EQ(roundTrip(file), file) << file.toHex().constData();
}

TEST(TextFile, TheWholeTextPathAgreesWithTheLinesPath)
{
    const QByteArray body = allBytesExceptBreaks();
    QList<QByteArray> files = {
        QByteArray(), "\r\n", "\n", "\r", "\n\n", "a\nb\r\nc\rd\n", "a\r\nb\nc\rd", "a\rb\nc\r\nd\r",
        "x\r\ny\r\r\n\nz", QByteArray("a\0b\nc\0", 7), "\xEF\xBB\xBFza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n\n",
        QByteArray("\xFF\xFE\x05\x01\r\0\n\0", 8),
    };
    for (const char* br : {"\r\n", "\n", "\r"})
        files << body + br + body + br << body + br + body;
    for (const QByteArray& file : files) {
        const DecodedText lines = decodeText(file);
        const DecodedEditorText whole = decodeEditorText(file);
        EXPECT_EQ(whole.text, lines.joined()) << file.left(40).toHex().constData();
        EXPECT_EQ(whole.format.encoding, lines.format.encoding);
        EXPECT_EQ(whole.format.lineBreak, lines.format.lineBreak);
        EXPECT_EQ(whole.format.finalLineBreak, lines.format.finalLineBreak);
        const EncodeResult encoded = encodeEditorText(whole.text, whole.format);
        ASSERT_TRUE(encoded.ok());
        EXPECT_EQ(encoded.bytes, file) << file.left(40).toHex().constData();
    }
}

TEST(TextFile, AnUnencodableCharacterIsFoundAtItsPlaceInTheEditorText)
{
    // In an LF file the editor's CR LF breaks are longer than the file's: the index must still
    // point at the character in the editor's text.
    TextFormat lf;
    lf.lineBreak = LineBreak::Lf;
    const QString text = QStringLiteral("ab\r\ncd\r\n\u4E2D");
    const EncodeResult r = encodeEditorText(text, lf);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(text.at(r.unencodableAt), QChar(0x4E2D));
}

TEST(TextFile, DetectsEncodings)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń\r\nŁódź");
    const struct {
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF") + polish.toUtf8(), TextEncoding::Utf8Bom},
        {polish.toUtf8(), TextEncoding::Utf8},
        {QByteArray("\xEF\xBB\xBF") + "plain", TextEncoding::Utf8Bom},
        {"plain ascii\r\n", TextEncoding::Cp1250},
        // Windows-1250 Polish letters are not valid UTF-8.
        {"\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF", TextEncoding::Cp1250},
        // Invalid UTF-8 after a byte-order mark: read byte for byte, never replaced.
        {"\xEF\xBB\xBF\xC3(", TextEncoding::Cp1250},
        // A surrogate encoded in UTF-8 is not valid UTF-8.
        {"\xED\xA0\x80", TextEncoding::Cp1250},
        {QByteArray("\xFF\xFE" "a\0\x05\x01", 6), TextEncoding::Utf16LE},
        {QByteArray("\xFE\xFF" "\0a\x01\x05", 6), TextEncoding::Utf16BE},
        // Odd length or a lone surrogate cannot be UTF-16.
        {"\xFF\xFE" "a", TextEncoding::Cp1250},
        {QByteArray("\xFF\xFE" "\x00\xD8" "a\0", 6), TextEncoding::Cp1250},
    };
    for (const auto& c : cases) {
        TextFormat f;
        EXPECT_EQ(roundTrip(c.bytes, &f), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(f.encoding, c.encoding) << c.bytes.toHex().constData();
    }
    EXPECT_EQ(decodeText(cases[0].bytes).joined(), polish);
    EXPECT_EQ(decodeText(cases[7].bytes).joined(), QStringLiteral("aą"));
}

TEST(TextFile, Utf16PolishTextInEachStyle)
{
    const QString text = QStringLiteral("Źdźbło\nżółw\n");
    for (bool little : {true, false}) {
        QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : text) {
            const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
            bytes.append(little ? lo : hi).append(little ? hi : lo);
        }
        TextFormat f;
        EXPECT_EQ(roundTrip(bytes, &f), bytes);
        EXPECT_EQ(f.lineBreak, LineBreak::Lf);
        EXPECT_TRUE(f.finalLineBreak);
        EXPECT_EQ(decodeText(bytes).lines, QStringList({QStringLiteral("Źdźbło"), QStringLiteral("żółw")}));
    }
}

TEST(TextFile, EmptyAndBreakOnlyFiles)
{
    EXPECT_EQ(decodeText(QByteArray()).lines, QStringList{QString()});
    EXPECT_EQ(roundTrip(QByteArray()), QByteArray());
    EXPECT_EQ(roundTrip("\n"), QByteArray("\n"));
    EXPECT_EQ(roundTrip("\r\n\r\n"), QByteArray("\r\n\r\n"));
}

TEST(TextFile, UnencodableCharacterIsReportedNotDropped)
{
    TextFormat f;
    const EncodeResult r = encodeText({QStringLiteral("ok"), QStringLiteral("中")}, f);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.unencodableAt, 4);
    f.encoding = TextEncoding::Utf8;
    EXPECT_EQ(encodeText({QStringLiteral("中")}, f).bytes, QByteArray("\xE4\xB8\xAD"));
}

}  // namespace
}  // namespace kalmo
