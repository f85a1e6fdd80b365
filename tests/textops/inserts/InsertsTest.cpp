/*
 * Tests the plain functions behind the insert commands: building a hyperlink from its type and
 * address, the HTML code of a colour, the grid of code-page symbols and the text heard for each
 * cell, the parts of a file path, and reading a file's lines for insertion. Each function is
 * called directly with fixed inputs, and its result is compared with the expected text.
 */
#include "textops/Inserts.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

TEST(Inserts, HyperlinkSlashRule)
{
    const struct {
        const char* type;
        const char* address;
        const char* expected;
    } cases[] = {
        {"mailto:", "abc", "mailto:abc"},
        {"http://", "a/b", "http://a/b/"},
        {"HTTPS://", "x.pl", "HTTPS://x.pl/"},  // the type is compared ignoring case
        {"ftp://", "serwer.pl/", "ftp://serwer.pl/"},  // no second slash
        {"gg:", "123", "gg:123"},
        {"file://", "/home/a b", "file:///home/a b/"},  // inserted as typed, no encoding
    };
    // After a type ending in :// one slash goes at the end of the address, unless the address
    // already ends in one. A type ending only in a colon gets the address unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(hyperlinkText(QString::fromLatin1(c.type), QString::fromLatin1(c.address)),
                  QString::fromLatin1(c.expected));
    EXPECT_EQ(hyperlinkTypes().size(), 11);
    EXPECT_TRUE(std::is_sorted(hyperlinkTypes().begin(), hyperlinkTypes().end()));
}

TEST(Inserts, HtmlColourCodes)
{
    EXPECT_EQ(htmlColourCode(QColor(255, 128, 0)), QStringLiteral("#FF8000"));
    // Each channel gives two upper-case hex digits with a leading zero kept: 10 becomes 0A and 171
    // becomes AB.
    EXPECT_EQ(htmlColourCode(QColor(0, 10, 171)), QStringLiteral("#000AAB"));
}

TEST(Inserts, SymbolGridUsesTheCodePage)
{
    EXPECT_EQ(symbolAt(0, 0), QString());  // code 0 cannot be inserted
    // A cell's code is the first argument plus ten times the second. So (5, 6) is 65, and (9, 25)
    // is 259, which wraps past 255 to 3.
    EXPECT_EQ(symbolAt(5, 6), QStringLiteral("A"));  // 65
    EXPECT_EQ(symbolAt(8, 12), QStringLiteral("€"));  // 128
    EXPECT_EQ(symbolAt(5, 16), QStringLiteral("Ą"));  // 165 in Windows-1250
    EXPECT_EQ(symbolAt(6, 25), QString());  // 256 wraps to 0
    EXPECT_EQ(symbolAt(9, 25), QString(QChar(3)));
    ASSERT_EQ(symbolItems().size(), 10u);
    EXPECT_EQ(symbolItems().front().symbol, QStringLiteral("€"));
    EXPECT_EQ(symbolItems().back().symbol, QStringLiteral("•"));
}

TEST(Inserts, SymbolCellsAreHeardAsCharacterAndCode)
{
    const struct {
        int code;
        const char* heard;
    } cases[] = {
        {65, "A, kod 65"},
        {185, "ą, kod 185"},           // Windows-1250, not Latin-1's superscript one
        {128, "€, kod 128"},
        {32, "spacja, kod 32"},
        {160, "twarda spacja, kod 160"},
        {173, "miękki dywiz, kod 173"},
        {9, "znak sterujący, kod 9"},
        {129, "znak sterujący, kod 129"},  // a byte the code page leaves undefined
        {0, "pusta, kod 0"},
    };
    // Each cell is heard as its character followed by its code. Space, no-break space, soft
    // hyphen, control or undefined codes, and code 0 are named in words in place of the character.
    for (const auto& c : cases)
        EXPECT_EQ(symbolCellName(c.code).toStdString(), c.heard) << c.code;
}

TEST(Inserts, FileNameParts)
{
    const QString path = QStringLiteral("/home/ala/teksty/list do Ani.txt");
    EXPECT_EQ(fileNamePart(path), QStringLiteral("list do Ani.txt"));
    EXPECT_EQ(fileFolderPart(path), QStringLiteral("/home/ala/teksty/"));
    EXPECT_EQ(fileFolderPart(QStringLiteral("/plik.txt")), QStringLiteral("/"));
    EXPECT_EQ(fileShortPath(path), path);
}

TEST(Inserts, FileContentsLineByLine)
{
    const QString dir = test::makeTempDir();
    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* expected;
    } cases[] = {
        {"two lines", QByteArray("a\r\nb"), u"a\r\nb\r\n"},
        {"final break kept single", QByteArray("a\r\nb\r\n"), u"a\r\nb\r\n"},
        {"LF lines", QByteArray("a\nb\n"), u"a\r\nb\r\n"},
        {"mixed breaks", QByteArray("a\r\nb\nc"), u"a\r\nb\r\nc\r\n"},
        {"Windows-1250", QByteArray("\xb9\xe6"), u"ąć\r\n"},
        {"empty file", QByteArray(), u""},
        {"empty lines kept", QByteArray("\r\n\r\n"), u"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Every line comes back ending in CR LF whatever its break was, and a last line without a
        // break gets one. An empty file stays empty, with no break added.
        const FileContents r = readFileContents(path);
        EXPECT_EQ(r.text, QString::fromUtf16(c.expected)) << c.name;
        EXPECT_TRUE(r.error.isEmpty()) << c.name;
    }
    const FileContents missing = readFileContents(dir + QStringLiteral("/none"));
    EXPECT_TRUE(missing.text.isEmpty());
    EXPECT_FALSE(missing.error.isEmpty());
}

}  // namespace
