// A big file's format is found in parts, on threads, or as its bytes pass by in pieces; an 8-bit
// file's scan stops looking once nothing further can change its format. Whatever the scan skips,
// the format must be the one the whole bytes in memory give, and the blocks must still hold every
// byte: the first line break far into the file, a UTF-8 text spoilt only near its end, a fixed
// code page over UTF-8 bytes, and the final break (or a break of another style) in the last bytes.

#include "core/Cp1250.h"
#include "documents/TextFile.h"
#include "textops/ByteDocument.h"
#include "textops/ByteStream.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::textops;

namespace
{

// Past the size at which the first pass splits a file between two threads.
constexpr int kBig = 17 << 20;

QByteArray repeatedTo(const QByteArray& line, int size)
{
    return line.repeated(size / line.size() + 1).left(size);
}

QByteArray cp1250(const char* utf8)
{
    return Cp1250::encode(QString::fromUtf8(utf8)).value();
}

struct BigInput {
    const char* name;
    QByteArray bytes;
    EncodingChoice choice = EncodingChoice::Auto;
};

std::vector<BigInput> bigInputs()
{
    const QByteArray polish = cp1250("Zażółć gęślą jaźń, Łódź\n");
    const QByteArray polishUtf8("Zażółć gęślą jaźń, Łódź\n");
    return {
        { "cp1250-lf-final", repeatedTo(polish, kBig) + "x\n" },
        { "cp1250-lf-no-final", repeatedTo(polish, kBig) + "x" },
        { "cp1250-crlf-ends-in-lf", repeatedTo(cp1250("ąę\r\n"), kBig) + "\n" },
        { "cp1250-crlf-ends-in-crlf", repeatedTo(cp1250("ąę\r\n"), kBig) + "\r\n" },
        { "cp1250-first-break-near-end", QByteArray(kBig, '\xB9') + "\r\nz\r" },
        { "utf8-spoilt-near-end", repeatedTo(polishUtf8, kBig) + "\xC4\n" },
        { "utf8-read-as-cp1250", repeatedTo(polishUtf8, kBig) + "\n", EncodingChoice::Cp1250 },
        { "utf8", repeatedTo(polishUtf8, kBig) + "\r" },
    };
}

} // namespace

TEST(BigFileFormat, FoundInPartsAsTheWholeBytesGiveIt)
{
    const QString folder = test::makeTempDir(QStringLiteral("big-format"));
    for (const BigInput& in : bigInputs()) {
        SCOPED_TRACE(in.name);
        const QString path = folder + QStringLiteral("/input.txt");
        test::writeFile(path, in.bytes);
        std::optional<FileBlocks> file = FileBlocks::open(path, in.choice, size_t(1) << 20);
        ASSERT_TRUE(file.has_value());
        const TextFormat expected = decodeEditorText(in.bytes, in.choice).format;
        EXPECT_EQ(file->format().encoding, expected.encoding);
        EXPECT_EQ(file->format().lineBreak, expected.lineBreak);
        EXPECT_EQ(file->format().finalLineBreak, expected.finalLineBreak);
        // Fed in pieces as they pass by, of sizes that cut CR LF pairs and characters.
        for (const qint64 piece : { qint64(1) << 20, qint64(4099) }) {
            ByteFormatScan scan(in.choice);
            for (qint64 at = 0; at < in.bytes.size(); at += piece)
                scan.feed(in.bytes.constData() + at, std::min<qint64>(piece, in.bytes.size() - at));
            const std::optional<ByteFormat> fed = scan.result();
            ASSERT_TRUE(fed.has_value());
            EXPECT_EQ(fed->format.encoding, expected.encoding) << piece;
            EXPECT_EQ(fed->format.lineBreak, expected.lineBreak) << piece;
            EXPECT_EQ(fed->format.finalLineBreak, expected.finalLineBreak) << piece;
        }
        QByteArray read;
        ByteSink sink([&](const char* data, qsizetype size) { read.append(data, static_cast<int>(size)); });
        writeBlocks(*file, sink, [&](const ByteDocument& block) { sink.write(block.body); });
        sink.flush();
        EXPECT_TRUE(read == in.bytes);
    }
}
