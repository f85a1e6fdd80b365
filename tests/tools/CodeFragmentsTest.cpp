/*
 * Checks the code-fragment library, which keeps fragments in an ini-style Windows-1250 file. In
 * that file, [Nazwy] holds each fragment's lines, each closed by byte 152; [Typy] holds its type
 * caption, and [Key] holds its Ctrl+Shift key. The tests cover writing and reading that file and
 * turning edited text and key presses into lines and keys. They also cover the menu built from
 * stored keys, the checks run before saving, listing and removal, and the type table.
 */
#include "tools/CodeFragments.h"

#include "support/TestEnvironment.h"
#include "syntax/HighlighterTable.h"

#include <QFile>
#include <gtest/gtest.h>

using kalmo::test::readFile;

using namespace kalmo;


// The name is looked up as "pętla" and still finds "Pętla", and the key is written as the single
// character "5".
TEST(CodeFragments, LinesRoundTripThroughTheFileWithByte152)
{
    const QString path = test::makeTempDir(QStringLiteral("fragments")) + QStringLiteral("/code_temp.txt");
    LibraryIni ini;
    const StoredFragment written { QStringLiteral("Pętla"),
        { QStringLiteral("for (;;) {"), QStringLiteral("    zażółć();"), QStringLiteral("}") },
        QStringLiteral("C, C++"), QLatin1Char('5') };
    writeFragment(ini, written);
    ASSERT_TRUE(ini.save(path).ok());

    const QByteArray bytes = readFile(path);
    // Three lines, each closed by the byte 152, the name and the Polish letters in Windows-1250.
    EXPECT_TRUE(bytes.contains("P\xeatla=for (;;) {\x98    za\xbf\xf3\xb3\xe6();\x98}\x98\r\n"))
        << bytes.toHex(' ').constData();
    EXPECT_TRUE(bytes.contains("P\xeatla=C, C++\r\n"));
    EXPECT_TRUE(bytes.contains("P\xeatla=5\r\n"));

    const auto loaded = LibraryIni::load(path);
    ASSERT_TRUE(loaded.ok);
    const auto read = readFragment(loaded.ini, QStringLiteral("pętla"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->lines, written.lines);
    EXPECT_EQ(read->type, written.type);
    EXPECT_EQ(read->key, QLatin1Char('5'));
    EXPECT_EQ(joinFragmentLines(read->lines), joinFragmentLines(written.lines));
}

// A stored value is a run of lines, each closed by byte 152. Text after the last such byte is
// dropped. A value with no such byte, or an empty one, yields no lines but still reads as a
// fragment.
TEST(CodeFragments, StoredValuesSplitAtByte152)
{
    const struct {
        QByteArray stored;
        QStringList lines;
    } cases[] = {
        { "a\x98"
          "b\x98"
          "c\x98",
            { "a", "b", "c" } },
        { "a\x98"
          "b\x98"
          "c",
            { "a", "b" } }, // no closing byte: the last line is not part of it
        { "\x98\x98", { "", "" } }, // empty lines are lines
        { "", {} },
        { "bez separatora", {} },
    };
    for (const auto& c : cases) {
        const LibraryIni ini = LibraryIni::fromBytes("[Nazwy]\r\nf=" + c.stored + "\r\n[Typy]\r\nf=(brak)\r\n");
        const auto read = readFragment(ini, QStringLiteral("f"));
        ASSERT_TRUE(read.has_value()) << c.stored.constData();
        EXPECT_EQ(read->lines, c.lines) << c.stored.toHex(' ').constData();
    }
}

// Edited text splits at CR LF, LF or CR. A final break closes the last line instead of opening an
// empty one, so "\r\n" is one empty line and "" is none.
TEST(CodeFragments, EditedTextBecomesLines)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        { "", {} },
        { "a", { "a" } },
        { "a\r\nb\r\n", { "a", "b" } },
        { "a\r\nb", { "a", "b" } },
        { "a\n\nb\r", { "a", "", "b" } },
        { "\r\n", { "" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fragmentLinesOfText(c.text), c.lines) << c.text.toStdString();
}

// A press counts only with exactly Control and Shift held; the keypad flag is ignored. The
// expected key follows the physical key the case describes, so a shifted digit-row symbol still
// gives its digit and letters on other layouts map by position. Keys outside the fragment list
// give none.
TEST(CodeFragments, KeyPressesMatchTheKeyNotTheCharacter)
{
    const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        const char* what;
        KeyPress press;
        QChar expected; // null: no fragment key
    } cases[] = {
        { "US/Polish Ctrl+Shift+5 gives %", { Qt::Key_Percent, cs, 14 }, QLatin1Char('5') },
        { "US Ctrl+Shift+0 gives )", { Qt::Key_ParenRight, cs, 19 }, QLatin1Char('0') },
        { "US Ctrl+Shift+1 gives !", { Qt::Key_Exclam, cs, 10 }, QLatin1Char('1') },
        { "French: the digit is the shifted level", { Qt::Key_5, cs, 14 }, QLatin1Char('5') },
        { "a digit without a scan code", { Qt::Key_7, cs, 0 }, QLatin1Char('7') },
        { "letter on the list", { Qt::Key_B, cs, 56 }, QLatin1Char('B') },
        { "German Z sits where Y is: Z is not on the list", { Qt::Key_Z, cs, 29 }, QChar() },
        { "German Y sits where Z is", { Qt::Key_Y, cs, 52 }, QLatin1Char('Y') },
        { "Russian letter on the C key", { 0x0421, cs, 54 }, QLatin1Char('C') },
        { "Russian letter on the A key: A is not on the list", { 0x0424, cs, 38 }, QChar() },
        { "punctuation off the digit row", { Qt::Key_Question, cs, 61 }, QChar() },
        { "Ctrl alone", { Qt::Key_5, Qt::ControlModifier, 14 }, QChar() },
        { "Shift alone", { Qt::Key_Percent, Qt::ShiftModifier, 14 }, QChar() },
        { "Ctrl+Shift+Alt", { Qt::Key_5, cs | Qt::AltModifier, 14 }, QChar() },
        { "keypad flag does not matter", { Qt::Key_5, cs | Qt::KeypadModifier, 84 }, QLatin1Char('5') },
    };
    for (const auto& c : cases) {
        const std::optional<QChar> key = fragmentKeyOfPress(c.press);
        EXPECT_EQ(key.value_or(QChar()), c.expected) << c.what;
    }
}

// storedFragmentKey uppercases the value and keeps only its first character. It refuses S and an
// empty value, and 28 keys are allowed in all.
TEST(CodeFragments, StoredKeysAndShortcuts)
{
    EXPECT_EQ(storedFragmentKey(QStringLiteral("5")), QLatin1Char('5'));
    EXPECT_EQ(storedFragmentKey(QStringLiteral("y")), QLatin1Char('Y'));
    EXPECT_EQ(storedFragmentKey(QStringLiteral("Ball")), QLatin1Char('B')); // the first character counts
    EXPECT_TRUE(storedFragmentKey(QStringLiteral("S")).isNull()); // "Zapisz jako" owns Ctrl+Shift+S
    EXPECT_TRUE(storedFragmentKey(QString()).isNull());
    EXPECT_EQ(fragmentShortcut(QLatin1Char('5')), QKeySequence(QStringLiteral("Ctrl+Shift+5")));
    EXPECT_EQ(fragmentKeys().size(), 28);
}

// Items come sorted by name whatever the file order. When two fragments claim one key, only the
// first by name keeps it. A key already held by a passed-in shortcut is dropped, and an entry
// present only in [Key] produces no item.
TEST(CodeFragments, MenuItemsDropKeysThatAreTaken)
{
    const LibraryIni ini = LibraryIni::fromBytes("[Nazwy]\r\nbeta=x\x98\r\nalfa=x\x98\r\ngamma=x\x98\r\ndelta=x\x98\r\n"
                                                 "[Key]\r\nalfa=5\r\nbeta=5\r\ngamma=R\r\ndelta=\r\nusunięty=7\r\n");
    const auto items = fragmentMenuItems(ini, { QKeySequence(QStringLiteral("Ctrl+Shift+R")) });
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "alfa");
    EXPECT_EQ(items[0].key, QLatin1Char('5'));
    EXPECT_EQ(items[1].name, "beta");
    EXPECT_TRUE(items[1].key.isNull()); // alfa came first
    EXPECT_EQ(items[2].name, "delta");
    EXPECT_TRUE(items[2].key.isNull());
    EXPECT_EQ(items[3].name, "gamma");
    EXPECT_TRUE(items[3].key.isNull()); // another command's key
}

// Names must not be blank, must not hold '=' or a bracket anywhere, and must not start with ';',
// even after spaces; a ';' further in is allowed. Any character that Windows-1250 cannot encode,
// in the name or the lines, is refused, and U+0098 is refused as well. The message is empty
// exactly when there is no problem.
TEST(CodeFragments, ChecksRefuseWhatTheFileCannotHold)
{
    const struct {
        QString name;
        QStringList lines;
        FragmentProblem expected;
    } cases[] = {
        { "Pętla", { "zażółć gęślą jaźń €" }, FragmentProblem::None },
        { "", { "x" }, FragmentProblem::EmptyName },
        { "   ", { "x" }, FragmentProblem::EmptyName },
        { "a=b", { "x" }, FragmentProblem::NameWithEquals },
        { "[Typy]", { "x" }, FragmentProblem::NameWithBracket },
        { "a]", { "x" }, FragmentProblem::NameWithBracket },
        { ";komentarz", { "x" }, FragmentProblem::NameAsComment },
        { " ;komentarz", { "x" }, FragmentProblem::NameAsComment },
        { "a;b", { "x" }, FragmentProblem::None },
        { "strzałka →", { "x" }, FragmentProblem::Unencodable },
        { "f", { "ok", "x → y" }, FragmentProblem::Unencodable },
        { "f", { QString("a") + QChar(0x0098) + "b" }, FragmentProblem::Unencodable }, // would split the line
        { "f", { QString::fromUtf8("emoji \xf0\x9f\x98\x80") }, FragmentProblem::Unencodable },
    };
    for (const auto& c : cases) {
        const FragmentCheck check = checkFragment(c.name, c.lines);
        EXPECT_EQ(check.problem, c.expected) << c.name.toStdString() << " " << c.lines.join('|').toStdString();
        EXPECT_EQ(check.message.isEmpty(), c.expected == FragmentProblem::None);
    }
    EXPECT_EQ(checkFragment("f", { "ok", "x → y" }).message,
        "Zawartość zawiera znak '→' (wiersz 2, znak 3), którego nie można zapisać w pliku fragmentów kodu "
        "(kodowanie Windows-1250) !!!");
    EXPECT_TRUE(checkFragment("f", { QString::fromUtf8("emoji \xf0\x9f\x98\x80") })
                    .message.contains(QString::fromUtf8("'\xf0\x9f\x98\x80'")));
}

TEST(CodeFragments, ListingRemovingAndTypes)
{
    LibraryIni ini = LibraryIni::fromBytes("[Nazwy]\r\na=1\x98\r\nb=2\x98\r\nc=3\x98\r\n[Typy]\r\na=Python\r\nc=XML\r\n"
                                           "[Key]\r\na=1\r\nc=2\r\n");
    // Only names that have both contents and a type are listed.
    const auto listed = listedFragments(ini, { "a", "b", "c", "d" });
    ASSERT_EQ(listed.size(), 2u); // "b" has no type, "d" no content
    EXPECT_EQ(listed[0], std::make_pair(QString("a"), QString("Python")));
    EXPECT_EQ(listed[1], std::make_pair(QString("c"), QString("XML")));

    // The third argument decides whether the key goes too: false keeps a's key, and true drops
    // c's.
    removeFragment(ini, "a", false);
    removeFragment(ini, "c", true);
    EXPECT_FALSE(ini.hasEntry(kFragmentNamesSection, "a"));
    EXPECT_FALSE(ini.hasEntry(kFragmentTypesSection, "a"));
    EXPECT_TRUE(ini.hasEntry(kFragmentKeysSection, "a")); // deleting from the list keeps the key
    EXPECT_FALSE(ini.hasEntry(kFragmentKeysSection, "c"));

    // The type table holds 55 captions, with "(brak)" first. "(brak)" and unknown captions map to
    // no component, and every other entry must name a registered highlighter.
    EXPECT_EQ(fragmentTypes().size(), 55u);
    EXPECT_EQ(fragmentTypes().front().caption, "(brak)");
    EXPECT_EQ(fragmentTypeComponent("C, C++"), "SynCppSyn1");
    EXPECT_EQ(fragmentTypeComponent("Wpis rejestru"), "SynREGSyn1");
    EXPECT_EQ(fragmentTypeComponent("(brak)"), "");
    EXPECT_EQ(fragmentTypeComponent("nieznany"), "");
    for (size_t i = 1; i < fragmentTypes().size(); ++i)
        EXPECT_NE(syntax::highlighterInfo(fragmentTypes()[i].component), nullptr)
            << fragmentTypes()[i].caption.toStdString();
}
