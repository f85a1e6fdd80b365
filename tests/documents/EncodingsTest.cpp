// The 8-bit code pages: the guess among the Polish ones measured on our own Polish text, exact
// round trips of every byte, and the tables checked against the C library's iconv.
#include "core/ByteCodec.h"
#include "documents/TextFile.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Our own writing, a few kilobytes each once repeated, in the registers users keep in files.
const char* const kParagraphs[] = {
    "Wczoraj wieczorem poszliśmy nad jezioro. Woda była zimna, ale źródło przy ścieżce dawało "
    "czystą, lodowatą wodę, którą piliśmy z dłoni. Żaby rechotały w trzcinach, a nad łąką unosiła "
    "się mgła. Gdy słońce zaszło, rozpaliliśmy ognisko i piekliśmy kiełbaski, śpiewając piosenki "
    "z dawnych lat. Źle spałem tej nocy, bo komary nie dawały spokoju, lecz poranek wynagrodził "
    "wszystko: cisza, rosa na trawie i zapach sosnowego lasu. ",
    "Umowa zostaje zawarta na czas nieokreślony. Każda ze stron może ją wypowiedzieć z zachowaniem "
    "trzymiesięcznego okresu wypowiedzenia, ze skutkiem na koniec miesiąca kalendarzowego. "
    "Zleceniobiorca zobowiązuje się wykonywać powierzone mu czynności z należytą starannością, "
    "a Zleceniodawca – wypłacać wynagrodzenie „do dziesiątego dnia” każdego miesiąca. Wszelkie "
    "zmiany umowy wymagają formy pisemnej pod rygorem nieważności. Śląsk, Łódź, Gdańsk, Kraków. ",
    "Program przyjmuje plik wejściowy i zapisuje wynik w nowym pliku. Jeśli plik już istnieje, "
    "użytkownik zostanie zapytany, czy go zastąpić. Błędy są zgłaszane w oknie komunikatów; "
    "ostrzeżenia można wyłączyć w ustawieniach. Zażółć gęślą jaźń – to zdanie zawiera wszystkie "
    "polskie litery i służy do sprawdzania czcionek. Pamiętaj, że wielkość liter ma znaczenie! ",
};

// The text as written in the code page: typographic quotes and dashes that it lacks become the
// plain ones, as they are in real files of those code pages.
QByteArray encoded(QString text, TextEncoding encoding)
{
    const ByteCodec& codec = *byteCodecOf(encoding);
    for (auto [typographic, plain] : { std::pair { u'„', u'"' }, { u'”', u'"' }, { u'–', u'-' } })
        if (!codec.canEncode(QChar(typographic)))
            text.replace(QChar(typographic), QChar(plain));
    return codec.encode(text).value();
}

TextEncoding detected(const QByteArray& bytes)
{
    return decodeText(bytes).format.encoding;
}

TEST(CodePageDetectionTest, PolishCorpusShortFilesAndFilesWithoutPolishLetters)
{
    struct Sample {
        const char* name;
        QString text;
    };
    std::vector<Sample> samples;
    for (const char* p : kParagraphs)
        samples.push_back({ "akapit", QString::fromUtf8(p).repeated(6) });
    for (const char* word : { "źle", "ąę", "Łódź", "się", "żółw", "ścieżka", "Śląsk", "mąka", "źdźbło", "ćma" })
        samples.push_back({ "słowo", QString::fromUtf8(word) });
    samples.push_back({ "wiersz", QString::fromUtf8("Zażółć gęślą jaźń.\r\n") });
    samples.push_back({ "wiersz", QString::fromUtf8("Prośba o zwrot pieniędzy za bilet\n") });

    // Right means the text reads as written. A short file whose bytes mean the same in two code
    // pages (ę, ó, ł, ż, ć are shared by Windows-1250 and ISO-8859-2) is right either way.
    constexpr TextEncoding kPolish[] = { TextEncoding::Cp1250, TextEncoding::Iso8859_2, TextEncoding::Cp852 };
    int right = 0, exact = 0, total = 0;
    for (const Sample& s : samples)
        for (TextEncoding e : kPolish) {
            ++total;
            const QByteArray bytes = encoded(s.text, e);
            const DecodedText d = decodeText(bytes);
            const QString expected = byteCodecOf(e)->decode(bytes.constData(), bytes.size());
            const QString read = byteCodecOf(d.format.encoding)->decode(bytes.constData(), bytes.size());
            right += read == expected;
            exact += d.format.encoding == e;
            EXPECT_EQ(read, expected) << s.name << " in " << encodingName(e).toStdString() << ", read as "
                                      << encodingName(d.format.encoding).toStdString();
        }
    std::printf("code page guess: %d of %d read right, %d of %d in the very code page\n", right, total, exact, total);
    EXPECT_EQ(right, total);

    // Nothing Polish to go by: the files stay Windows-1250, which reads them the same as the others.
    for (const char* ascii : { "", "plain ASCII text\r\n", "1234 + 5678 = 6912" })
        EXPECT_EQ(detected(QByteArray(ascii)), TextEncoding::Cp1250) << ascii;
    // Bytes every candidate reads alike (ł, ó, ę are shared by Windows-1250 and ISO-8859-2).
    EXPECT_EQ(detected(encoded(QString::fromUtf8("łó"), TextEncoding::Cp1250)), TextEncoding::Cp1250);
}

TEST(CodePageDetectionTest, NeverOverridesMarksOrValidUtf8)
{
    const QString text = QString::fromUtf8("źle ąść");
    EXPECT_EQ(detected(text.toUtf8()), TextEncoding::Utf8);
    EXPECT_EQ(detected("\xEF\xBB\xBF" + text.toUtf8()), TextEncoding::Utf8Bom);
    EXPECT_EQ(
        detected(encodeText({ text }, { TextEncoding::Utf16LE, LineBreak::CrLf, false }).bytes), TextEncoding::Utf16LE);
    // The guess looks at the start of a big file and the streamed read agrees with the whole one.
    QByteArray big = encoded(QString::fromUtf8(kParagraphs[0]).repeated(400), TextEncoding::Iso8859_2);
    QBuffer buffer(&big);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QByteArray streamed;
    const auto format = readEditorText(buffer, EncodingChoice::Auto,
        { [&](qint64 size) { streamed.reserve(static_cast<int>(size)); },
            [&](const char* d, qsizetype n, qint64) { streamed.append(d, static_cast<int>(n)); } },
        4096, 1);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->encoding, TextEncoding::Iso8859_2);
    EXPECT_EQ(streamed, decodeEditorBytes(big).utf8);
    EXPECT_EQ(QString::fromUtf8(streamed), QString::fromUtf8(kParagraphs[0]).repeated(400));
}

struct CodePage {
    TextEncoding encoding;
    EncodingChoice choice;
    const char* iconv;
};
constexpr CodePage kCodePages[] = {
    { TextEncoding::Cp1250, EncodingChoice::Cp1250, "WINDOWS-1250" },
    { TextEncoding::Iso8859_2, EncodingChoice::Iso8859_2, "ISO-8859-2" },
    { TextEncoding::Cp852, EncodingChoice::Cp852, "CP852" },
    { TextEncoding::Cp1252, EncodingChoice::Cp1252, "WINDOWS-1252" },
    { TextEncoding::Iso8859_1, EncodingChoice::Iso8859_1, "ISO-8859-1" },
};

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST(CodePageRoundTripTest, EveryByteSavesAsRead)
{
    // All 256 values, in order and then reversed: NUL, lone CR and LF among them.
    QByteArray bytes = allBytes();
    QByteArray reversed(bytes);
    std::reverse(reversed.begin(), reversed.end());
    bytes += reversed;
    for (const CodePage& cp : kCodePages) {
        const DecodedEditorBytes read = decodeEditorBytes(bytes, cp.choice);
        ASSERT_EQ(read.format.encoding, cp.encoding) << cp.iconv;
        const EncodeResult back = encodeEditorBytes(read.utf8.constData(), read.utf8.size(), read.format);
        ASSERT_TRUE(back.ok()) << cp.iconv;
        EXPECT_EQ(back.bytes, bytes) << cp.iconv;
        // The streamed read announces the exact size of what it then hands over, and the same text.
        QBuffer file(&bytes);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        qint64 announced = -1;
        QByteArray streamed;
        const auto format = readEditorText(file, cp.choice,
            { [&](qint64 size) { announced = size; },
                [&](const char* d, qsizetype n, qint64) { streamed.append(d, static_cast<int>(n)); } },
            64, 1);
        ASSERT_TRUE(format) << cp.iconv;
        EXPECT_EQ(announced, streamed.size()) << cp.iconv;
        EXPECT_EQ(streamed, read.utf8) << cp.iconv;
        // The character path gives the same.
        const DecodedEditorText text = decodeEditorText(bytes, cp.choice);
        EXPECT_EQ(text.text.toUtf8(), read.utf8) << cp.iconv;
        EXPECT_EQ(encodeEditorText(text.text, text.format).bytes, bytes) << cp.iconv;
    }
}

TEST(CodePageRoundTripTest, CharactersTheTargetLacksAreReportedNotReplaced)
{
    const QString text = QString::fromUtf8("Zażółć gęślą jaźń");
    for (TextEncoding e : { TextEncoding::Cp1252, TextEncoding::Iso8859_1 }) {
        const EncodeResult r = encodeEditorText(text, { e, LineBreak::CrLf, false });
        EXPECT_EQ(r.unencodableAt, 2) << encodingName(e).toStdString(); // ż
        const QByteArray utf8 = text.toUtf8();
        EXPECT_EQ(encodeEditorBytes(utf8.constData(), utf8.size(), { e, LineBreak::CrLf, false }).unencodableAt, 2);
    }
    EXPECT_TRUE(encodeEditorText(text, { TextEncoding::Cp852, LineBreak::Lf, true }).ok());
}

// Bytes iconv converts between two encodings; empty when it refuses.
QByteArray iconv(const QByteArray& bytes, const char* from, const char* to)
{
    QProcess p;
    p.start(QStringLiteral("iconv"),
        { QStringLiteral("-f"), QLatin1String(from), QStringLiteral("-t"), QLatin1String(to) });
    EXPECT_TRUE(p.waitForStarted());
    p.write(bytes);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished());
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

TEST(CodePageTablesTest, AgreeWithIconvOnEveryByteItDefines)
{
    for (const CodePage& cp : kCodePages) {
        const ByteCodec& codec = *byteCodecOf(cp.encoding);
        int defined = 0;
        for (int b = 0x80; b < 256; ++b) {
            const QByteArray byte(1, static_cast<char>(b));
            const QByteArray theirs = iconv(byte, cp.iconv, "UTF-8");
            if (theirs.isEmpty())
                continue; // a byte the code page leaves undefined: ours keeps it as a C1 control
            ++defined;
            EXPECT_EQ(QString(codec.toUnicode(static_cast<unsigned char>(b))).toUtf8(), theirs) << cp.iconv << " " << b;
            EXPECT_EQ(iconv(theirs, "UTF-8", cp.iconv), byte) << cp.iconv << " " << b;
        }
        EXPECT_GE(defined, 123) << cp.iconv;
    }
}

TEST(EncodingNamesTest, IconvSpellingsAnyCaseAndLineBreakCounts)
{
    for (const CodePage& cp : kCodePages) {
        EXPECT_EQ(encodingFromName(QString::fromLatin1(cp.iconv).toLower()), cp.encoding);
        EXPECT_EQ(iconvName(cp.encoding), QLatin1String(cp.iconv));
    }
    EXPECT_EQ(encodingFromName(QStringLiteral("utf-16le")), TextEncoding::Utf16LE);
    EXPECT_EQ(encodingFromName(QStringLiteral("latin2")), TextEncoding::Iso8859_2);
    EXPECT_FALSE(encodingFromName(QStringLiteral("KOI8-R")));

    const LineBreakCounts mixed = countLineBreaks("a\r\nb\nc\rd\r\n", TextEncoding::Cp1250);
    EXPECT_EQ(mixed.crLf, 2);
    EXPECT_EQ(mixed.lf, 1);
    EXPECT_EQ(mixed.cr, 1);
    EXPECT_TRUE(mixed.mixed());
    // "a\nb\n" in UTF-16 LE: eight bytes, two LF breaks.
    const LineBreakCounts utf16 = countLineBreaks(QByteArray("a\0\n\0b\0\n\0", 8), TextEncoding::Utf16LE);
    EXPECT_EQ(utf16.lf, 2);
    EXPECT_FALSE(utf16.mixed());
    // Read as LF (the first break), a CR LF and a lone CR become breaks of their own when unified.
    const DecodedEditorText d = decodeEditorText("a\nb\r\nc\rd");
    EXPECT_EQ(unifyLineBreaks(d.text, d.format.lineBreak), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

} // namespace
