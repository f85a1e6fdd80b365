/*
 * Checks the hex viewer's helpers. hexRowText formats one row as offset, hex bytes and a
 * Windows-1250 character column, with the offset width from hexOffsetDigits. HexFile opens only
 * regular files and reads them in pieces.
 */
#include "tools/HexDump.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kalmo;

TEST(HexDump, RowsShowOffsetHexAndWindows1250Characters)
{
    // Fifteen bytes plus the string's terminating zero make the sixteen shown; the last hex pair
    // is that zero.
    const char full[] = "Za\xbf\xf3\xb3\xe6 \x00\x1f\x7f\x98\x8c\xb9\xff!";
    EXPECT_EQ(hexRowText(full, 16, 0x1230, 8).toStdString(),
        "00001230  5A 61 BF F3 B3 E6 20 00  1F 7F 98 8C B9 FF 21 00  Zażółć ....Śą˙!.");
    // A short last row keeps the character column where the full rows have it.
    const QString shortRow = hexRowText("AB", 2, 0x10, 8);
    // The hex column is 48 wide for 16 bytes: two digits and a space each, plus one gap after the
    // eighth. "41 42" takes 5 of it, and the characters start at 8 + 2 + 48 + 2 = 60.
    EXPECT_EQ(shortRow, QString("00000010  41 42") + QString(48 - 5, ' ') + "  AB");
    EXPECT_EQ(shortRow.indexOf("AB"), hexCharacterColumn(8));
    // The width comes from the size, one past the offset, giving 10 upper-case digits.
    EXPECT_EQ(hexRowText(full, 1, 0x123456789aLL, hexOffsetDigits(0x123456789aLL + 1)).left(12), "123456789A  ");
}

TEST(HexDump, OffsetWidthGrowsPastFourGigabytes)
{
    EXPECT_EQ(hexOffsetDigits(0), 8);
    EXPECT_EQ(hexOffsetDigits(0xffffffffLL), 8);
    // Eight digits cover sizes up to 0xffffffff; one byte more needs a ninth.
    EXPECT_EQ(hexOffsetDigits(0x100000000LL), 9);
}

TEST(HexDump, EveryByteHasOneVisibleCharacter)
{
    for (int b = 0; b < 256; ++b) {
        const QChar c = hexCharacter(static_cast<unsigned char>(b));
        EXPECT_FALSE(c.category() == QChar::Other_Control) << b;
        if (b >= 0x20 && b < 0x7f) {
            EXPECT_EQ(c, QLatin1Char(static_cast<char>(b)));
        }
    }
    EXPECT_EQ(hexCharacter(0xa5), QChar(0x0104)); // Ą
}

TEST(HexDump, FileReadsPagesAndRefusesWhatIsNotARegularFile)
{
    const QString dir = test::makeTempDir(QStringLiteral("hex"));
    const QString path = dir + "/bytes.bin";
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(all);
    }
    HexFile file;
    ASSERT_EQ(file.open(path), HexFile::Status::Open);
    EXPECT_EQ(file.size(), 256);
    EXPECT_EQ(file.rowCount(), 16);
    EXPECT_EQ(file.read(0, 256), all);
    // A read past the end is cut to the 6 bytes left; one starting at the end is empty.
    EXPECT_EQ(file.read(250, 100), all.mid(250));
    EXPECT_TRUE(file.read(256, 16).isEmpty());

    // Shrunk behind our back: short reads, no fault.
    ASSERT_TRUE(QFile::resize(path, 20));
    // The file now holds 20 bytes, so a read at 16 gets 4 and one at 32 gets none.
    EXPECT_EQ(file.read(16, 16), all.mid(16, 4));
    EXPECT_TRUE(file.read(32, 16).isEmpty());

    const QString fifo = dir + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    HexFile other;
    // Opening a pipe must return at once instead of waiting for a writer.
    EXPECT_EQ(other.open(fifo), HexFile::Status::NotRegular); // and does not wait for a writer
    EXPECT_EQ(other.open(dir), HexFile::Status::NotRegular);
    EXPECT_EQ(other.open("/dev/null"), HexFile::Status::NotRegular);
    EXPECT_EQ(other.open(dir + "/missing"), HexFile::Status::Missing);
    EXPECT_FALSE(other.isOpen());

    const QString empty = dir + "/empty";
    QFile(empty).open(QIODevice::WriteOnly);
    ASSERT_EQ(other.open(empty), HexFile::Status::Open);
    // An empty file opens normally with no rows.
    EXPECT_EQ(other.rowCount(), 0);
}
