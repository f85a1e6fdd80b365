// kalmo-text info and convert, and --encoding with iconv's names, run as a real process; every
// conversion is checked against the C library's iconv byte for byte.
#include "core/ByteCodec.h"
#include "documents/TextFile.h"
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

using test::runKalmoText;

QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("input.txt"))
{
    // Writes the bytes unchanged into a file called name, in a directory from makeTempDir, and
    // returns that path for use as the tool's argument.
    const QString path = test::makeTempDir(QStringLiteral("enc")) + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray iconv(const QByteArray& bytes, const QString& from, const QString& to)
{
    // Uses the system iconv as the reference converter. The bytes go in on standard input, and
    // closing it lets iconv see the end. A non-zero exit fails the test and names the pair of
    // encodings.
    QProcess p;
    p.start(QStringLiteral("iconv"), { QStringLiteral("-f"), from, QStringLiteral("-t"), to });
    EXPECT_TRUE(p.waitForStarted());
    p.write(bytes);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << from.toStdString() << " -> " << to.toStdString();
    return p.readAllStandardOutput();
}

// Every Polish letter, in text each of the Polish code pages can hold.
const QByteArray kPolishUtf8 = QByteArray("Zażółć gęślą jaźń.\r\nŹdźbło, Śląsk i Łódź - \"cytat\" ĄĘĆŃÓ.\r\n");

TEST(EncodingCliTest, InfoTellsEncodingBreaksMarkAndSizes)
{
    struct Case {
        QByteArray bytes;
        QStringList expected;
    };
    const QByteArray iso
        = iconv(QByteArray("źle się ścieli\nśnieg\n"), QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-2"));
    // Each expected line must appear among the output lines, in any order, so extra lines do not
    // fail the test. The BOM case has 18 bytes: 3 for the mark, 12 letters and 3 for its \r\n and
    // \r. Its "lines: 2" matches its two breaks. An empty file reports WINDOWS-1250 with CRLF and
    // no lines.
    const Case cases[] = {
        { iso,
            { "encoding: ISO-8859-2", "line-breaks: lf", "byte-order-mark: no", "final-line-break: yes", "lines: 2",
                QStringLiteral("bytes: %1").arg(iso.size()) } },
        { QByteArray("\xEF\xBB\xBFjeden\r\ndwa\rtrzy"),
            { "encoding: UTF-8-BOM", "line-breaks: mixed", "byte-order-mark: yes", "final-line-break: no", "lines: 2",
                "bytes: 18" } },
        { QByteArray(),
            { "encoding: WINDOWS-1250", "line-breaks: crlf", "final-line-break: no", "lines: 0", "bytes: 0" } },
    };
    for (const Case& c : cases) {
        const auto r = runKalmoText({ QStringLiteral("info"), writeFile(c.bytes) });
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        for (const QString& line : c.expected)
            EXPECT_TRUE(r.text().split(QLatin1Char('\n')).contains(line)) << line.toStdString() << "\n"
                                                                          << r.text().toStdString();
    }
}

TEST(EncodingCliTest, ConvertMatchesIconvForEveryPair)
{
    const QStringList names = { QStringLiteral("UTF-8"), QStringLiteral("WINDOWS-1250"), QStringLiteral("ISO-8859-2"),
        QStringLiteral("CP852"), QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE") };
    // Six names give 36 pairs. Each pair is a separate run whose input iconv made from
    // kPolishUtf8. The names are passed in lower case, so the tool must accept them whatever their
    // case.
    for (const QString& from : names) {
        const QByteArray input = iconv(kPolishUtf8, QStringLiteral("UTF-8"), from);
        const QString path = writeFile(input);
        for (const QString& to : names) {
            // iconv writes UTF-16 without a mark; ours always writes one.
            QByteArray expected = iconv(input, from, to);
            // FF FE is the little-endian mark and FE FF the big-endian one, so each is prepended
            // only for its own target.
            if (to == QLatin1String("UTF-16LE"))
                expected.prepend("\xFF\xFE");
            if (to == QLatin1String("UTF-16BE"))
                expected.prepend("\xFE\xFF");
            const auto r = runKalmoText({ QStringLiteral("convert"), QStringLiteral("--encoding"), from.toLower(),
                QStringLiteral("--to-encoding"), to.toLower(), path });
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, expected) << from.toStdString() << " -> " << to.toStdString();
        }
    }
    // Detected, not named: an ISO-8859-2 file found by its letters.
    const QByteArray iso = iconv(kPolishUtf8, QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-2"));
    // Without --encoding the source encoding is found from the bytes alone, and converting to
    // UTF-8 must give back the original text.
    const auto r = runKalmoText(
        { QStringLiteral("convert"), QStringLiteral("--to-encoding"), QStringLiteral("utf-8"), writeFile(iso) });
    EXPECT_EQ(r.out, kPolishUtf8);
}

TEST(EncodingCliTest, ConvertLineBreaksWholeFileAndToAFile)
{
    const QString dir = test::makeTempDir(QStringLiteral("enc"));
    const QString out = dir + QStringLiteral("/out.txt");
    // The input mixes CRLF, LF and a lone CR. --line-breaks LF turns all three into LF, and -o
    // sends the result to this file instead of standard output.
    const QString in = writeFile(QByteArray("a\r\nb\nc\rd\r\n"));
    const auto r = runKalmoText({ QStringLiteral("convert"), QStringLiteral("--line-breaks"), QStringLiteral("LF"),
        QStringLiteral("-o"), out, in });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a\nb\nc\nd\n"));
}

TEST(EncodingCliTest, UnknownNamesAndUnencodableTextAreErrors)
{
    const QString path = writeFile(kPolishUtf8);
    // An unknown target name and an unknown --encoding name both exit with status 2, and each
    // error names the supported encodings.
    for (const QStringList& args :
        { QStringList { QStringLiteral("convert"), QStringLiteral("--to-encoding"), QStringLiteral("KOI8-R"), path },
            QStringList { QStringLiteral("upper"), QStringLiteral("--encoding"), QStringLiteral("EBCDIC"), path } }) {
        const auto r = runKalmoText(args);
        EXPECT_EQ(r.status, 2) << args.join(QLatin1Char(' ')).toStdString();
        for (const char* known : { "UTF-8", "WINDOWS-1250", "ISO-8859-2", "CP852", "UTF-16LE" })
            EXPECT_TRUE(r.err.contains(QLatin1String(known))) << r.err.toStdString();
    }
    // The Polish text cannot be written in this target. The run must fail and leave standard
    // output empty, with no partial result.
    const auto bad = runKalmoText(
        { QStringLiteral("convert"), QStringLiteral("--to-encoding"), QStringLiteral("iso-8859-1"), path });
    EXPECT_NE(bad.status, 0);
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST(EncodingCliTest, EncodingOptionForcesTheReadingOfOtherOperations)
{
    // Windows-1250 bytes read as ISO-8859-2 on purpose: "ą" (0xB9) is "š" there, upper-cased "Š".
    const QByteArray cp = byteCodec(ByteCodecId::Cp1250).encode(QString::fromUtf8("ąb")).value();
    const auto r = runKalmoText(
        { QStringLiteral("upper"), QStringLiteral("--encoding"), QStringLiteral("ISO-8859-2"), writeFile(cp) });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The expected bytes come from the ISO-8859-2 codec, so the output stays in the forced reading
    // encoding, not the one the bytes were written in.
    EXPECT_EQ(r.out, byteCodec(ByteCodecId::Iso8859_2).encode(QString::fromUtf8("ŠB")).value());
    // --to-encoding and --line-breaks on an operation: the result in that format, -i included.
    const QString path
        = writeFile(byteCodec(ByteCodecId::Cp1250).encode(QString::fromUtf8("źle\r\nśnieg\r\n")).value());
    // With -i the file itself is rewritten in UTF-8 with LF breaks, although it was read as
    // Windows-1250 with CRLF.
    const auto upper = runKalmoText({ QStringLiteral("upper"), QStringLiteral("--to-encoding"), QStringLiteral("utf-8"),
        QStringLiteral("--line-breaks"), QStringLiteral("lf"), QStringLiteral("-i"), path });
    ASSERT_EQ(upper.status, 0) << upper.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ŹLE\nŚNIEG\n"));
}

} // namespace

namespace
{

// Files in the other code pages are converted in their own encoding whichever way the operation
// reads them: from a file in blocks, from standard input, to standard output, -o or -i.
TEST(EncodingCliTest, OperationsKeepEveryCodePageFromFilesAndStandardInput)
{
    // remove-empty-lines expects the text unchanged, because kPolishUtf8 has no empty line. That
    // row checks only that the bytes pass through in the same code page.
    const struct {
        const char* op;
        QByteArray expectedUtf8;
    } ops[] = {
        { "upper", QByteArray("ZAŻÓŁĆ GĘŚLĄ JAŹŃ.\r\nŹDŹBŁO, ŚLĄSK I ŁÓDŹ - \"CYTAT\" ĄĘĆŃÓ.\r\n") },
        { "lower", QByteArray("zażółć gęślą jaźń.\r\nźdźbło, śląsk i łódź - \"cytat\" ąęćńó.\r\n") },
        { "remove-empty-lines", kPolishUtf8 },
    };
    // Each of four encodings goes through each operation in three ways: a file argument, standard
    // input and -i. Every way must give the bytes iconv makes from the expected UTF-8 text.
    for (const char* encoding : { "ISO-8859-2", "CP852", "WINDOWS-1250", "UTF-8" }) {
        const QByteArray input = iconv(kPolishUtf8, QStringLiteral("UTF-8"), QString::fromLatin1(encoding));
        for (const auto& o : ops) {
            SCOPED_TRACE(std::string(encoding) + " " + o.op);
            const QByteArray expected = iconv(o.expectedUtf8, QStringLiteral("UTF-8"), QString::fromLatin1(encoding));
            const QString op = QString::fromLatin1(o.op);
            const auto fromFile = runKalmoText({ op, writeFile(input) });
            EXPECT_EQ(fromFile.out, expected) << fromFile.err.toStdString();
            const auto fromInput = runKalmoText({ op }, input);
            EXPECT_EQ(fromInput.out, expected) << fromInput.err.toStdString();
            // -i rewrites its file, so this run gets its own fresh copy of the input.
            const QString inPlace = writeFile(input);
            ASSERT_EQ(runKalmoText({ op, QStringLiteral("-i"), inPlace }).status, 0);
            QFile f(inPlace);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), expected);
        }
    }
}

} // namespace
