#include "documents/TextFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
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

// Files the byte-level paths must treat exactly as the character paths do.
QList<QByteArray> byteLevelCases()
{
    const QByteArray body = allBytesExceptBreaks();
    const QByteArray polish = QStringLiteral("Zażółć gęślą jaźń 😀 Łódź").toUtf8();
    QList<QByteArray> files = {
        QByteArray(),
        "\r\n",
        "\n",
        "\r",
        "\r\r",
        "\n\n",
        "\r\n\r\n",
        "a\r",
        "a\nb\r\nc\rd\n",
        "a\r\nb\nc\rd",
        "a\rb\nc\r\nd\r",
        "a\rb\r\n",
        "x\r\ny\r\r\n\nz",
        "x\r\ny\r",
        QByteArray("a\0b\nc\0", 7),
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\xEF\xBB\xBFx",
        "\xEF\xBB\xBF\xC3(",
        "\xED\xA0\x80",
        "\xC0\x80",
        "\xF4\x90\x80\x80",
        "\xE2\x82",
        QByteArray("\xFF\xFE\x05\x01\r\0\n\0", 8),
        QByteArray("\xFE\xFF\x01\x05\0\n", 6),
        QByteArray("za\xC5\xBC\0ab", 7),
    };
    // Long runs: the scan counts breaks and sizes eight bytes at a time, in counters that must not
    // overflow over thousands of bytes.
    QByteArray highBytes;
    for (int round = 0; round < 40; ++round)
        for (int b = 0x80; b < 0x100; ++b)
            highBytes += static_cast<char>(b);
    files << QByteArray(5000, '\n') << QByteArray(5000, '\r') << QByteArray("\r\n").repeated(3000)
          << QByteArray("a\n").repeated(2500) + highBytes << highBytes + QByteArray("\r\nb").repeated(2000)
          << QByteArray("\xF0\x9F\x98\x80").repeated(3000) + QByteArray("\n").repeated(2100);
    for (const char* br : {"\r\n", "\n", "\r"}) {
        files << body + br + body + br << body + br + body;
        files << polish + br + polish + br << QByteArray("\xEF\xBB\xBF") + polish + br + polish;
        files << QByteArray(br) + "a" + br + br;
    }
    return files;
}

// Collects what readEditorText gives, and checks that each piece's units are those of its text.
struct CollectingSink {
    QByteArray text;
    qint64 announced = -1;
    qint64 units = 0;
    bool unitsAgree = true;
    EditorTextSink sink()
    {
        EditorTextSink s;
        s.begin = [this](qint64 size) { announced = size; };
        s.append = [this](const char* data, qsizetype size, qint64 pieceUnits) {
            text.append(data, static_cast<int>(size));
            units += pieceUnits;
            unitsAgree = unitsAgree && pieceUnits == editorTextUnits(data, size);
        };
        return s;
    }
    // The pieces' units add up to the length of the editor's text as a string.
    bool unitsMatchText() const { return unitsAgree && units == editorTextFromUtf8(text.constData(), text.size()).size(); }
};

QByteArray readInPieces(const QByteArray& file, qint64 pieceSize, TextFormat* format, qint64* announced)
{
    QBuffer device;
    device.setData(file);
    device.open(QIODevice::ReadOnly);
    CollectingSink collect;
    const std::optional<TextFormat> f = readEditorText(device, EncodingChoice::Auto, collect.sink(), pieceSize);
    EXPECT_TRUE(f.has_value());
    EXPECT_TRUE(collect.unitsMatchText());
    if (f)
        *format = *f;
    *announced = collect.announced;
    return collect.text;
}

TEST(TextFile, ByteLevelDecodingAgreesWithTheCharacterPath)
{
    for (const QByteArray& file : byteLevelCases()) {
        const DecodedText lines = decodeText(file);
        const DecodedEditorBytes bytes = decodeEditorBytes(file);
        const QString name = QString::fromLatin1(file.left(24).toHex());
        EXPECT_EQ(bytes.utf8, lines.joined().toUtf8()) << name.toStdString();
        EXPECT_EQ(bytes.format.encoding, lines.format.encoding) << name.toStdString();
        EXPECT_EQ(bytes.format.lineBreak, lines.format.lineBreak) << name.toStdString();
        EXPECT_EQ(bytes.format.finalLineBreak, lines.format.finalLineBreak) << name.toStdString();
        EXPECT_EQ(decodeEditorText(file).text, lines.joined()) << name.toStdString();

        const EncodeResult encoded = encodeEditorBytes(bytes.utf8.constData(), bytes.utf8.size(), bytes.format);
        ASSERT_TRUE(encoded.ok()) << name.toStdString();
        EXPECT_EQ(encoded.bytes, file) << name.toStdString();
    }
}

TEST(TextFile, ReadingInPiecesGivesTheSameTextWhereverAPieceEnds)
{
    // Small pieces split UTF-8 sequences, CR LF pairs and the byte-order mark.
    for (const QByteArray& file : byteLevelCases()) {
        const DecodedEditorBytes whole = decodeEditorBytes(file);
        for (qint64 piece : {1, 2, 3, 5, 7, 64}) {
            TextFormat format;
            qint64 announced = -1;
            const QByteArray text = readInPieces(file, piece, &format, &announced);
            const std::string name = file.left(24).toHex().toStdString() + " piece " + std::to_string(piece);
            EXPECT_EQ(text, whole.utf8) << name;
            EXPECT_EQ(announced, text.size()) << name;
            EXPECT_EQ(format.encoding, whole.format.encoding) << name;
            EXPECT_EQ(format.lineBreak, whole.format.lineBreak) << name;
            EXPECT_EQ(format.finalLineBreak, whole.format.finalLineBreak) << name;
        }
    }
}

// The first pass over a real file runs in several threads, each over its own range; wherever the
// ranges meet (inside a CR LF pair, a UTF-8 sequence or the byte-order mark), the result is that
// of the single pass. The second pass then reads and converts on a thread ahead of the sink.
TEST(TextFile, ScanningAFileInThreadsGivesTheSameResult)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text"));
    QList<QByteArray> files = byteLevelCases();
    // Each kind of border at every offset a two-range split can land on.
    for (const QByteArray& border : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\xC5\xBC"),
                                     QByteArray("\xF0\x9F\x98\x80"), QByteArray("\xE2\x82"), QByteArray("\x80\x80\x80\x80")})
        for (int before = 12; before < 20; ++before)
            files << QByteArray(before, 'a') + border + QByteArray(16, 'b');
    for (const QByteArray& file : files) {
        const DecodedEditorBytes whole = decodeEditorBytes(file);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(file), file.size());
        }
        for (int threads : {2, 3, 5}) {
            for (qint64 piece : {1, 3, 64}) {
                QFile in(path);
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                CollectingSink collect;
                const std::optional<TextFormat> format =
                    readEditorText(in, EncodingChoice::Auto, collect.sink(), piece, threads);
                const std::string name = file.left(24).toHex().toStdString() + " threads " + std::to_string(threads) +
                                         " piece " + std::to_string(piece);
                ASSERT_TRUE(format.has_value()) << name;
                EXPECT_EQ(collect.text, whole.utf8) << name;
                EXPECT_EQ(collect.announced, collect.text.size()) << name;
                EXPECT_TRUE(collect.unitsMatchText()) << name;
                EXPECT_EQ(format->encoding, whole.format.encoding) << name;
                EXPECT_EQ(format->lineBreak, whole.format.lineBreak) << name;
                EXPECT_EQ(format->finalLineBreak, whole.format.finalLineBreak) << name;
            }
        }
    }
}

// Big texts in memory are scanned in one thread per processor: whatever lies across a border
// (on two processors, right after the middle piece's first byte), the result is that of reading
// them in one piece.
TEST(TextFile, BigTextsInMemoryScanLikeOnePiece)
{
    const qsizetype half = qsizetype(9) << 20;
    const struct {
        const char* name;
        QByteArray middle; // placed across the middle of the text
        QByteArray tail;
    } cases[] = {
        {"CR LF pair, the first break", "\r\n", ""},
        {"lone CR, the first break", "a\rb", "\n"},
        {"two-byte letter", "\xC5\xBC", "\n"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\r\n"},
        {"character cut short", "\xE2\x82" "a", "\n"},
        {"Windows-1250 letters", "\xB9\xE6", "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text(half + c.middle.size() + c.tail.size(), 'x');
        text += c.middle;
        text += QByteArray(half, 'y');
        text += "\xC3\xB3";
        text += c.tail;
        const DecodedEditorBytes whole = decodeEditorBytes(text);
        TextFormat format;
        qint64 announced = -1;
        const QByteArray read = readInPieces(text, qint64(1) << 20, &format, &announced);
        EXPECT_EQ(whole.format.encoding, format.encoding);
        EXPECT_EQ(whole.format.lineBreak, format.lineBreak);
        EXPECT_EQ(whole.format.finalLineBreak, format.finalLineBreak);
        EXPECT_TRUE(whole.utf8 == read);
        const std::optional<ByteFormat> detected = detectByteFormat(text);
        ASSERT_TRUE(detected.has_value());
        EXPECT_EQ(detected->format.encoding, format.encoding);
        EXPECT_EQ(detected->format.lineBreak, format.lineBreak);
    }
}

// The bulk of each piece is validated 32 bytes at a time, and the characters around the piece's
// ends byte by byte: a character of each kind, or a fault of each kind, on either side of a block
// border and cut by pieces of every size, leaves the encoding, line breaks and editor text as the
// character path finds them.
TEST(TextFile, DetectionAgreesWhereverBlocksAndPiecesCutTheText)
{
    const QByteArray middles[] = {
        "\xC5\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",       // valid
        "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\x80", "\xE2\x82" "a", "\x84\xB9\x9E\x96",                 // not UTF-8
    };
    const QByteArray tail = QByteArray("\nza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\r\n").repeated(6);
    QList<QByteArray> files;
    for (const QByteArray& middle : middles)
        for (int offset : {0, 1, 29, 30, 31, 32, 33, 61, 62, 63, 64, 65}) {
            files << QByteArray(offset, 'a') + middle + tail;
            files << tail + QByteArray(offset, 'b') + middle;
        }
    // Cut short at the very end.
    for (const QByteArray& cut : {QByteArray("\xC5"), QByteArray("\xE2\x82"), QByteArray("\xF0\x9F\x98")})
        for (int offset : {29, 30, 31, 32, 33})
            files << tail.left(offset) + tail + cut;
    for (const QByteArray& file : files) {
        const std::string name = file.toHex().toStdString();
        const DecodedText lines = decodeText(file);
        const DecodedEditorBytes whole = decodeEditorBytes(file);
        ASSERT_EQ(whole.format.encoding, lines.format.encoding) << name;
        EXPECT_EQ(whole.format.lineBreak, lines.format.lineBreak) << name;
        EXPECT_EQ(whole.utf8, lines.joined().toUtf8()) << name;
        const std::optional<ByteFormat> detected = detectByteFormat(file);
        ASSERT_TRUE(detected.has_value()) << name;
        EXPECT_EQ(detected->format.encoding, lines.format.encoding) << name;
        EXPECT_EQ(detected->format.finalLineBreak, lines.format.finalLineBreak) << name;
        for (qint64 piece : {1, 3, 31, 32, 33, 4096}) {
            TextFormat format;
            qint64 announced = -1;
            const QByteArray text = readInPieces(file, piece, &format, &announced);
            EXPECT_EQ(format.encoding, lines.format.encoding) << name << " piece " << piece;
            EXPECT_EQ(text, whole.utf8) << name << " piece " << piece;
            EXPECT_EQ(announced, text.size()) << name << " piece " << piece;
        }
    }
}

TEST(TextFile, AUtf8FileWithNulIsStillUtf8)
{
    const QByteArray file("za\xC5\xBC\0x\n", 7);
    const DecodedEditorBytes d = decodeEditorBytes(file);
    EXPECT_EQ(d.format.encoding, TextEncoding::Utf8);
    EXPECT_EQ(d.utf8, QByteArray("za\xC5\xBC\0x", 6));
}

// Well-formed UTF-8 as the Unicode standard tabulates it: per lead byte, the range of the second
// byte; every later byte is 80..BF.
bool wellFormedUtf8(const QByteArray& s)
{
    struct Row {
        int leadLow, leadHigh, secondLow, secondHigh, length;
    };
    static constexpr Row rows[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (int i = 0; i < s.size();) {
        const int lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const Row* row = nullptr;
        for (const Row& r : rows)
            if (lead >= r.leadLow && lead <= r.leadHigh)
                row = &r;
        if (!row || i + row->length > s.size())
            return false;
        const int second = static_cast<unsigned char>(s[i + 1]);
        if (second < row->secondLow || second > row->secondHigh)
            return false;
        for (int k = 2; k < row->length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += row->length;
    }
    return true;
}

// Every two-byte pair, and longer sequences around each boundary of the table, decide the encoding
// the same way in the whole-text reader and the streaming scan.
TEST(TextFile, Utf8DetectionFollowsTheWellFormedTable)
{
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray out;
        for (int v : values)
            out.append(static_cast<char>(v));
        return out;
    };
    std::vector<QByteArray> sequences;
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0; b < 0x100; ++b)
            if (b != '\r' && b != '\n')
                sequences.push_back(bytes({a, b}));
    const int edges[] = {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    for (int a = 0xE0; a <= 0xF5; ++a)
        for (int b : edges)
            for (int c : edges) {
                sequences.push_back(bytes({a, b, c}));
                for (int d : edges)
                    sequences.push_back(bytes({a, b, c, d}));
            }
    for (const QByteArray& seq : sequences) {
        // Polish text first, so a valid file is one with multi-byte characters: UTF-8, not ASCII.
        const QByteArray file = QByteArray("z\xC5\xBC ") + seq + " x";
        // Not UTF-8: one of the 8-bit code pages, the same one on both paths.
        const bool utf8 = wellFormedUtf8(file);
        const TextEncoding streamed = decodeEditorBytes(file).format.encoding;
        EXPECT_EQ(streamed == TextEncoding::Utf8, utf8) << seq.toHex().constData();
        EXPECT_EQ(decodeText(file).format.encoding, streamed) << seq.toHex().constData();
    }
}

TEST(TextFile, ByteLevelEncodingFindsTheSameUnencodableCharacter)
{
    TextFormat cp1250;
    for (LineBreak style : {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr}) {
        cp1250.lineBreak = style;
        for (const QString& text : {QStringLiteral("ab\r\ncd\r\n\u4E2D"), QStringLiteral("😀x"),
                                    QStringLiteral("ąę\r\n\r\nż😀"), QStringLiteral("\r\n\u0100")}) {
            const QByteArray utf8 = text.toUtf8();
            const EncodeResult bytes = encodeEditorBytes(utf8.constData(), utf8.size(), cp1250);
            const EncodeResult chars = encodeEditorText(text, cp1250);
            ASSERT_FALSE(chars.ok());
            EXPECT_EQ(bytes.unencodableAt, chars.unencodableAt) << text.toStdString();
        }
    }
}

TEST(TextFile, ByteLevelEncodingWritesEachFormat)
{
    const QString text = QStringLiteral("Łódź\r\n\r\nżółw 😀\rx\ny");
    const QByteArray utf8 = text.toUtf8();
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE,
                                  TextEncoding::Utf16BE}) {
        for (LineBreak style : {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr}) {
            for (bool finalBreak : {false, true}) {
                const TextFormat f{encoding, style, finalBreak};
                const EncodeResult bytes = encodeEditorBytes(utf8.constData(), utf8.size(), f);
                EXPECT_EQ(bytes.bytes, encodeEditorText(text, f).bytes)
                    << int(encoding) << ' ' << int(style) << ' ' << finalBreak;
            }
        }
    }
}

}  // namespace
}  // namespace kalmo
