/*
 * Checks the FIGlet font reader and renderer. parseFont turns a file's bytes into a Font or a
 * FontError. draw lays each input line out as font rows, with the given spacing and blank
 * interline rows, and insertionText joins those rows with CR LF. The folder functions list .flf
 * fonts and pick a default, and loadFont reports Ok, Missing or BadFormat. Golden files pin the
 * drawings of two shipped fonts.
 */
#include "tools/Figlet.h"

#include "Golden.h"
#include "documents/TextFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using kalmo::test::writeFile;

using namespace kalmo;
using namespace kalmo::figlet;

namespace
{

// A small font: every character k has the rows "k$@" and "kk@@" (height 2), so a drawing shows
// which rows were taken and how the endmarks were cut.
QByteArray tinyFont(const QByteArray& header = "flf2a$ 2 1 8 0 1", int glyphs = 95)
{
    // The default header declares one comment line, so exactly one follows it, and the glyphs
    // start at the space character (code 32).
    QByteArray f = header + "\n" + "made for tests\n";
    for (int k = 32; k < 32 + glyphs; ++k) {
        const char c = char(k);
        // With height 2, the first row ends in one "@" endmark and the last row in two; "$" is the
        // header's hard blank.
        f += QByteArray(1, c) + "$@\n" + QByteArray(2, c) + "@@\n";
    }
    return f;
}

Font parsed(const QByteArray& bytes)
{
    const FontParse p = parseFont(bytes);
    EXPECT_TRUE(p.ok()) << int(p.error);
    return p.font;
}

} // namespace

TEST(FigletFont, RefusesMalformedFiles)
{
    // Two glyphs of height 2 (space and "!"), so each case below fails on its header or on where
    // the data would start.
    const QByteArray body = "c\n$@\n$@@\n!@\n!@@\n";
    const struct {
        const char* what;
        QByteArray bytes;
        FontError error;
    } cases[] = {
        { "empty file", "", FontError::Unreadable },
        { "header of 10 characters", "flf2a$ 6 5\n" + body, FontError::ShortHeader },
        { "four fields", "flf2a$ 6 5 16\n" + body, FontError::FewFields },
        { "header starting with a space", " flf2a$ 2 16 0 1 0\n" + body, FontError::FewFields },
        { "height not a number", "flf2a$ six 5 16 0 1\n" + body, FontError::BadNumber },
        { "comment count not a number", "flf2a$ 2 5 16 0 x1\n" + body, FontError::BadNumber },
        { "two spaces give an empty height", "flf2a$  2 5 16 0 1\n" + body, FontError::BadNumber },
        { "hexadecimal height", "flf2a$ $2 5 16 0 1\n" + body, FontError::BadNumber },
        { "height zero", "flf2a$ 0 5 16 0 1\n" + body, FontError::BadNumber },
        { "negative comment count", "flf2a$ 2 5 16 0 -1\n" + body, FontError::BadNumber },
        { "data start at the last line", "flf2a$ 2 1 8 0 1\ncomment\n$@\n", FontError::NoCharacterData },
        { "comments beyond the end", "flf2a$ 2 1 8 0 40\n" + body, FontError::NoCharacterData },
        { "height beyond the file", "flf2a$2 147483647 1 10 -1 0\n@\n@@\n", FontError::NoCharacterData },
        { "height one more than the lines", "flf2a$ 7 1 8 0 0\n" + body, FontError::NoCharacterData },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFont(c.bytes).error, c.error) << c.what;
}

TEST(FigletFont, FindsCommentAndDataStart)
{
    // Height 6, three comment lines that hold no hard blank: the data start at line 4.
    const QByteArray sixHigh = "flf2a$ 6 5 16 15 3 0 24463\nfirst\nsecond\nthird\n" + QByteArray(" $@\n").repeated(5)
        + " $@@\n" + QByteArray("!@\n").repeated(5) + "!@@\n";
    const Font f = parsed(sixHigh);
    EXPECT_EQ(f.hardBlank, QLatin1Char('$'));
    EXPECT_EQ(f.height, 6);
    EXPECT_EQ(f.commentCount, 3);
    EXPECT_EQ(f.dataStart, 4);
    EXPECT_EQ(f.info, QStringLiteral("first\r\nsecond\r\nthird\r\n"));

    const struct {
        const char* what;
        QByteArray bytes;
        int dataStart;
    } cases[] = {
        // Without comments the search finds the header itself, which counts as not found.
        { "no comments", "flf2a$ 1 1 8 0 0 extra\n $@\n!@\n", 1 },
        { "no line holds the hard blank", "flf2a# 1 1 8 0 1 x\nc\n a\n!a\n\"a\n", 2 },
        { "search starts at the last comment line", "flf2a$ 1 1 8 0 2 x\nc\nc$\n $@\n!@\n", 2 },
        { "blank first glyph row", "flf2a$ 1 1 8 0 1 x\nc\n@\n$@\n!@\n", 3 },
        { "CR line breaks", "flf2a$ 1 1 8 0 1 x\rc\r $@\r!@\r", 2 },
        { "CR LF line breaks", "flf2a$ 1 1 8 0 1 x\r\nc\r\n $@\r\n!@\r\n", 2 },
    };
    // The CR and CR LF cases give the same data start as LF, so each kind of line break splits
    // lines alike.
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.bytes).dataStart, c.dataStart) << c.what;
}

TEST(FigletDraw, PlacesGlyphsSideBySide)
{
    // For "A" at spacing 1, row "A$@" loses its endmark and its "$" becomes a space, giving "A "
    // plus one spacing column. Row "AA@@" loses two marks, giving "AA ". Interline 1 adds one
    // empty row after them.
    const Font f = parsed(tinyFont());
    const struct {
        QStringList input;
        int spacing, interline;
        QStringList expected;
    } cases[] = {
        // Endmarks go by position: one from every row, two from the last; "$" becomes a space.
        { { "A" }, 1, 1, { "A  ", "AA ", "" } },
        { { "AB" }, 1, 0, { "A  B  ", "AA BB " } },
        { { "AB" }, 3, 2, { "A    B    ", "AA   BB   ", "", "" } },
        { { "A", "B" }, 1, 1, { "A  ", "AA ", "", "B  ", "BB ", "" } },
        { { "" }, 1, 1, { "", "", "" } },
        { { "  " }, 1, 0, { "      ", "      " } },
        // Pasted characters outside 32..126 are skipped.
        { { QStringLiteral("Ą\tA\u00a0") }, 1, 0, { "A  ", "AA " } },
        { { "~" }, 0, 0, { "~ ", "~~" } },
    };
    // An empty input line still yields a full block of empty rows, and spacing 0 leaves "~$@" as
    // "~ " with nothing after it.
    for (const auto& c : cases)
        EXPECT_EQ(draw(f, c.input, c.spacing, c.interline), c.expected) << c.input.join('|').toStdString();
}

TEST(FigletDraw, HeightOneDropsOneCharacterAndShortRowsStayEmpty)
{
    const Font one = parsed("flf2a$ 1 1 8 0 1\nc\n$@\n!!@@\n\"@\n#\n");
    // With height 1, the only row is also the last, yet just one character is cut. "!!@@" gives
    // "!!@", the space glyph gives one space, the quote glyph gives the quote alone, and "#", with
    // no endmark, becomes empty. Each is followed by one spacing column.
    EXPECT_EQ(draw(one, { "! \"#" }, 1, 0), QStringList { "!!@   \"  " });
    // A font that ends early draws nothing for the characters it lacks.
    const Font truncated = parsed(tinyFont("flf2a$ 2 1 8 0 1", 3));
    // The font holds only space, "!" and the quote. "z" adds no glyph columns, but its spacing
    // column still follows.
    EXPECT_EQ(draw(truncated, { "!z" }, 1, 0), (QStringList { "!   ", "!!  " }));
}

TEST(FigletDraw, InsertionTextEndsEveryLine)
{
    // Every line, empty ones and the last included, ends in CR LF.
    EXPECT_EQ(insertionText({ "a", "", "b" }), QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(insertionText({}), QString());
}

TEST(FigletDraw, MatchesGoldenDrawingsOfShippedFonts)
{
    // Read as the editor reads a file: the final line break ends the last line.
    const QStringList input = decodeText(test::readGolden(QStringLiteral("figlet-input.txt"))).lines;
    const struct {
        const char* font;
        int spacing, interline;
    } cases[] = { { "standard", 1, 1 }, { "big", 2, 0 } };
    for (const auto& c : cases) {
        const LoadedFont font = loadFont(fontFolder(), QString::fromLatin1(c.font));
        ASSERT_EQ(font.status, LoadStatus::Ok) << c.font;
        const QString text = insertionText(draw(font.font, input, c.spacing, c.interline));
        test::expectGolden(QStringLiteral("figlet-%1.txt").arg(QString::fromLatin1(c.font)), text.toUtf8());
    }
}

TEST(FigletFonts, ListsFoldersRecursivelyAndLoadsOnlyFromTheTop)
{
    const QString dir = test::makeTempDir(QStringLiteral("fonts"));
    // An empty folder and a missing folder both give a one-entry list rather than an empty one.
    EXPECT_EQ(fontList(dir), QStringList { QStringLiteral("(brak)") });
    EXPECT_EQ(fontList(dir + QStringLiteral("/missing")), QStringList { QStringLiteral("(brak)") });

    writeFile(dir + QStringLiteral("/zeta.flf"), tinyFont());
    writeFile(dir + QStringLiteral("/STANDARD.flf"), tinyFont());
    writeFile(dir + QStringLiteral("/sub/alpha.flf"), tinyFont());
    writeFile(dir + QStringLiteral("/notes.txt"), "x");
    writeFile(dir + QStringLiteral("/broken.flf"), "flf2a$ 6 5 16\n");
    const QStringList list = fontList(dir);
    // Names lose the .flf extension and come from subfolders too. They include the unparsable
    // font, skip other extensions, and are ordered without regard to letter case.
    EXPECT_EQ(list, (QStringList { "alpha", "broken", "STANDARD", "zeta" }));
    // The default name is matched without regard to case, so "STANDARD" at index 2 is chosen; with
    // no such name the index is 0.
    EXPECT_EQ(defaultFontIndex(list), 2);
    EXPECT_EQ(defaultFontIndex({ "b", "a" }), 0);

    EXPECT_EQ(loadFont(dir, QStringLiteral("zeta")).status, LoadStatus::Ok);
    // "alpha" is listed, but loading looks only at the top level, so it reports Missing.
    EXPECT_EQ(loadFont(dir, QStringLiteral("alpha")).status, LoadStatus::Missing);
    // A header with four fields loads as BadFormat, although the font is still listed.
    EXPECT_EQ(loadFont(dir, QStringLiteral("broken")).status, LoadStatus::BadFormat);
    EXPECT_EQ(missingFontMessage(QStringLiteral("alpha")), QStringLiteral("Czcionka 'alpha' została usunięta !!!"));
    EXPECT_EQ(
        badFormatMessage(QStringLiteral("broken")), QStringLiteral("Czcionka 'broken' ma nieprawidłowy format !!!"));
}

TEST(FigletFonts, EveryShippedFontLoads)
{
    const QStringList list = fontList(fontFolder());
    ASSERT_NE(list, QStringList { noFontEntry() });
    EXPECT_EQ(list.at(defaultFontIndex(list)), QStringLiteral("standard"));
    for (const QString& name : list) {
        const LoadedFont f = loadFont(fontFolder(), name);
        EXPECT_EQ(f.status, LoadStatus::Ok) << name.toStdString();
        // Each shipped font must carry a non-empty comment block in info.
        EXPECT_FALSE(f.font.info.isEmpty()) << name.toStdString();
    }
}
