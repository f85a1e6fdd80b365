// The character conversions on the samples and edge cases users meet: Polish letters, line
// breaks inside the alternation, characters outside Windows-1250, and empty input.

#include "core/Cp1250.h"
#include "textops/CaseTables.h"
#include "textops/Conversions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <set>

using namespace kalmo;
using namespace kalmo::textops;

// Readable failures: QString printed as text.

namespace {

// One row of the parameterised conversion test: a readable name for failure messages, the
// conversion under test, its input and the exact text it must produce.
struct Case {
    const char* name;
    std::function<QString(const QString&)> convert;
    QString input;
    QString expected;
};

// GoogleTest calls this to print a parameter, so a failing row shows its name and its input as
// UTF-8 rather than raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name << ": \"" << c.input.toStdString() << '"';
}

// Reads a UTF-8 literal into a QString, so the Polish and other non-ASCII letters written in this
// source arrive as the intended characters.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class Conversion : public ::testing::TestWithParam<Case> {};

// Each row is checked twice: once on its own input, and once on an empty QString, which every
// conversion must return unchanged.
TEST_P(Conversion, GivesTheExpectedText)
{
    const Case& c = GetParam();
    EXPECT_EQ(c.convert(c.input), c.expected) << c.name;
    EXPECT_EQ(c.convert(QString()), QString()) << c.name << " on empty input";
}

// The wrappers give every conversion the same one-argument shape that Case::convert expects.
const auto upper = [](const QString& t) { return toUpper(t); };
const auto lower = [](const QString& t) { return toLower(t); };
const auto invert = [](const QString& t) { return invertCase(t); };
// The flag picks the case of the first position: true starts upper ("ala ma" gives "AlA Ma").
// Spaces, CR, LF and a whole surrogate pair each take one position in the alternation.
const auto alt1 = [](const QString& t) { return alternateCase(t, true); };
const auto alt2 = [](const QString& t) { return alternateCase(t, false); };
const auto words = [](const QString& t) { return capitalizeWords(t); };
const auto sentence = [](const QString& t) { return sentenceCase(t); };
// These take the encoding first and return a conversion bound to it, so one helper serves the
// CP1250, UTF-8 and UTF-16 rows.
const auto codes = [](TextEncoding e) { return [e](const QString& t) { return charCodes(t, e); }; };
const auto hex = [](TextEncoding e) { return [e](const QString& t) { return charHex(t, e); }; };

// Rows are named "row" plus their index, because GoogleTest names allow only letters, digits and
// underscores, and the case names contain spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Case, Conversion,
    ::testing::Values(
        Case{"upper", upper, s("zażółć gęślą jaźń"), s("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")},
        Case{"upper keeps ß, µ and the signs", upper, s("ß µ × ÷ 1!"), s("ß µ × ÷ 1!")},
        Case{"upper outside the code page", upper, s("жÿǅ"), s("ЖŸǄ")},
        Case{"lower keeps the line break", lower, s("ĄĆ\r\nŁ"), s("ąć\r\nł")},
        Case{"lower of other code-page letters", lower, s("ŠŤŽŞĽÄČŘ"), s("šťžşľäčř")},
        Case{"invert", invert, s("AbĄą1 ż"), s("aBąĄ1 Ż")},
        Case{"alternate 1", alt1, s("ala ma"), s("AlA Ma")},
        Case{"alternate 1 counts the line break", alt1, s("ab\r\ncd"), s("Ab\r\nCd")},
        Case{"alternate 2", alt2, s("ala"), s("aLa")},
        Case{"alternate counts a surrogate pair once", alt1, s("😀ab"), s("😀aB")},
        Case{"capitalize words", words, s("żółw 3d o'neil"), s("Żółw 3D O'Neil")},
        Case{"capitalize does not lower-case", words, s("hELLO"), s("HELLO")},
        Case{"capitalize: other accents are no letters", words, s("čapek"), s("ČApek")},
        Case{"capitalize after a line break", words, s("a\r\nb"), s("A\r\nB")},
        Case{"sentence", sentence, s("ala. ma kota.  a psa"), s("ala. Ma kota.  A psa")},
        Case{"sentence: ! does not end one", sentence, s("tak!  nie"), s("tak!  nie")},
        Case{"sentence: trailing full stop and space", sentence, s("koniec. "), s("koniec. ")},
        Case{"sentence: full stop before a break", sentence, s("a.\r\nb"), s("a.\r\nb")},
        Case{"sentence: capitalised char starts no pair", sentence, s("a. . x. y"), s("a. . x. Y")},
        Case{"spaced", [](const QString& t) { return spaced(t); }, s("ab"), s("a b ")},
        Case{"spaced line break", [](const QString& t) { return spaced(t); }, s("a\r\nb"), s("a \r \n b ")},
        Case{"spaces to newlines", [](const QString& t) { return spacesToNewlines(t); }, s("a b  c"),
             s("a\r\nb\r\n\r\nc")},
        Case{"newlines to spaces", [](const QString& t) { return newlinesToSpaces(t); }, s("a\r\nb\r\n"), s("a b ")},
        Case{"newlines: CR at the end", [](const QString& t) { return newlinesToSpaces(t); }, s("a\r"), s("a ")},
        Case{"newlines: lone CR keeps the next char", [](const QString& t) { return newlinesToSpaces(t); },
             s("b\n\ra"), s("b\n a")},
        Case{"space to tab width 3", [](const QString& t) { return spacesToTabWidth(t, 3); }, s("a b"), s("a   b")},
        Case{"space to tab width 0", [](const QString& t) { return spacesToTabWidth(t, 0); }, s("a b c"), s("abc")},
        Case{"space to negative width", [](const QString& t) { return spacesToTabWidth(t, -2); }, s("a b"), s("ab")},
        Case{"tab to spaces", [](const QString& t) { return tabsToSpaces(t, 4); }, s("a\tb \t"), s("a    b     ")},
        Case{"backslashes", [](const QString& t) { return backslashesToSlashes(t); }, s("C:\\x\\y"), s("C:/x/y")},
        Case{"commas", [](const QString& t) { return commasToDots(t); }, s("1,5;2,25"), s("1.5;2.25")},
        Case{"codes", codes(TextEncoding::Cp1250), s("Ab\r\n"), s("65981310")},
        Case{"codes of ą in CP1250", codes(TextEncoding::Cp1250), s("ą"), s("185")},
        Case{"codes of ą in UTF-8", codes(TextEncoding::Utf8), s("ą"), s("196133")},
        Case{"codes of a NUL", codes(TextEncoding::Cp1250), QString(QChar(0)), s("0")},
        Case{"hex", hex(TextEncoding::Cp1250), s("Ab\r\n"), s("41620D0A")},
        Case{"hex of ą in CP1250", hex(TextEncoding::Cp1250), s("ą"), s("B9")},
        Case{"hex of ą in UTF-8 with BOM", hex(TextEncoding::Utf8Bom), s("ą"), s("C485")},
        Case{"hex outside CP1250 gives UTF-8", hex(TextEncoding::Cp1250), s("ж€"), s("D0B680")},
        Case{"hex in UTF-16 LE", hex(TextEncoding::Utf16LE), s("Aą"), s("41000501")},
        Case{"hex in UTF-16 BE of a pair", hex(TextEncoding::Utf16BE), s("😀"), s("D83DDE00")},
        Case{"remove spaces keeps tabs", [](const QString& t) { return removeSpaces(t); }, s(" a b\tc "), s("ab\tc")},
        Case{"remove upper", [](const QString& t) { return removeUpper(t); }, s("AbĄą1 ßµЖж"), s("bą1 ßµж")},
        Case{"remove lower", [](const QString& t) { return removeLower(t); }, s("AbĄą1 ßµЖж"), s("AĄ1 ßµЖ")},
        Case{"remove digits", [](const QString& t) { return removeDigits(t); }, s("a1b23½²"), s("ab½²")},
        Case{"remove diacritics", [](const QString& t) { return removeDiacritics(t); },
             s("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ"), s("Zazolc gesla jazn ACELNOSZZ")},
        Case{"remove diacritics leaves other accents", [](const QString& t) { return removeDiacritics(t); },
             s("čšäé"), s("čšäé")},
        Case{"remove punctuation", [](const QString& t) { return removePunctuation(t); },
             s("a!`:;\",.?()-b'/[]{}«»–"), s("ab'/[]{}«»–")},
        Case{"reverse", [](const QString& t) { return reverseText(t); }, s("abc"), s("cba")},
        Case{"reverse turns CR LF round", [](const QString& t) { return reverseText(t); }, s("a\r\nb"), s("b\n\ra")},
        Case{"reverse keeps pairs whole", [](const QString& t) { return reverseText(t); }, s("a😀b"), s("b😀a")}),
    [](const ::testing::TestParamInfo<Case>& info) { return "row" + std::to_string(info.index); });

// Independent of the implementation: the pairs as the code page defines them.
std::set<std::pair<int, int>> expectedAccentedPairs()
{
    // These upper and lower byte pairs lie outside the run handled by the loop below, so they are
    // listed one by one, upper byte first.
    std::set<std::pair<int, int>> pairs = {{138, 154}, {140, 156}, {141, 157}, {142, 158}, {143, 159},
                                           {163, 179}, {165, 185}, {170, 186}, {188, 190}, {175, 191}};
    // In 192 to 222 each upper byte has its lower partner 32 above it (192 pairs with 224). Byte
    // 215 has no partner, so it is left out.
    for (int b = 192; b <= 222; ++b)
        if (b != 215)
            pairs.insert({b, b + 32});
    return pairs;
}

// The byte is cast to unsigned char first, so values 128 to 255 look up the upper half of the
// Windows-1250 table.
char32_t charOf(int byte)
{
    return Cp1250::toUnicode(static_cast<unsigned char>(byte)).unicode();
}

}  // namespace

// Builds the expected upper and lower byte for all 256 bytes, then compares them with the case
// functions applied to the decoded characters.
TEST(CaseTable, EveryByteOfTheCodePageMapsAsItsPairSays)
{
    const auto pairs = expectedAccentedPairs();
    for (int b = 0; b < 256; ++b) {
        // A byte starts out mapping to itself, so a byte that is neither an ASCII letter nor part
        // of a pair must come back unchanged.
        int upperByte = b, lowerByte = b;
        if (b >= 'a' && b <= 'z')
            upperByte = b - 32;
        if (b >= 'A' && b <= 'Z')
            lowerByte = b + 32;
        // The listed pairs win over the ASCII rule. For byte 185 the pair {165, 185} sets
        // upperByte to 165, and lowerByte stays 185.
        for (const auto& [up, low] : pairs) {
            if (b == low)
                upperByte = up;
            if (b == up)
                lowerByte = low;
        }
        EXPECT_EQ(toUpperChar(charOf(b)), charOf(upperByte)) << "byte " << b;
        EXPECT_EQ(toLowerChar(charOf(b)), charOf(lowerByte)) << "byte " << b;
    }
}

// Only ASCII letters and the eighteen Polish letter bytes count as word letters. Other accented
// letters of the code page do not, which is why capitalizeWords turns "čapek" into "ČApek".
TEST(CaseTable, WordLettersAreAsciiLettersAndThePolishOnes)
{
    const std::set<int> polish = {165, 198, 202, 163, 209, 211, 140, 143, 175,
                                  185, 230, 234, 179, 241, 243, 156, 159, 191};
    for (int b = 0; b < 256; ++b) {
        const bool expected = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || polish.count(b);
        EXPECT_EQ(isWordLetter(charOf(b)), expected) << "byte " << b;
    }
    // A letter that has no byte in the code page is not a word letter either.
    EXPECT_FALSE(isWordLetter(U'ж'));
}

// Each listed byte must lose its accent to the given ASCII letter, and both dotted and acute Z
// become plain Z.
TEST(CaseTable, DiacriticsTableRows)
{
    const std::vector<std::pair<int, char>> rows = {
        {185, 'a'}, {165, 'A'}, {230, 'c'}, {198, 'C'}, {234, 'e'}, {202, 'E'}, {179, 'l'}, {163, 'L'}, {241, 'n'},
        {209, 'N'}, {243, 'o'}, {211, 'O'}, {156, 's'}, {140, 'S'}, {159, 'z'}, {143, 'Z'}, {191, 'z'}, {175, 'Z'}};
    std::set<int> inTable;
    for (const auto& [byte, plain] : rows) {
        EXPECT_EQ(withoutDiacritic(charOf(byte)), static_cast<char32_t>(plain)) << "byte " << byte;
        inTable.insert(byte);
    }
    // Every byte missing from the rows, other accented letters included, must pass through
    // withoutDiacritic unchanged.
    for (int b = 0; b < 256; ++b) {
        if (!inTable.count(b)) {
            EXPECT_EQ(withoutDiacritic(charOf(b)), charOf(b)) << "byte " << b;
        }
    }
}

// Exactly the eleven listed bytes are punctuation. Every other byte must not count, including all
// bytes above 127.
TEST(CaseTable, PunctuationIsExactlyTheElevenAsciiSigns)
{
    const std::set<int> expected = {33, 96, 58, 59, 34, 44, 46, 63, 40, 41, 45};
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(isPunctuation(charOf(b)), expected.count(b) == 1) << "byte " << b;
}

// removeChar matches case-sensitively and by whole character. It returns the text without that
// character and how many were removed, for example "ąĄą" minus "ą" leaves "Ą" with a count of 2.
TEST(RemoveChar, RemovesOnlyThatCharacterAndCountsIt)
{
    struct Row {
        const char* text;
        const char* character;
        const char* expected;
        qsizetype count;
    };
    const Row rows[] = {
        {"Ala ma kota", "a", "Al m kot", 3},  // case-sensitive: the capital stays
        {"Ala", "x", "Ala", 0},
        {"ąĄą", "ą", "Ą", 2},
        {"a\r\nb\r\n", "\r", "a\nb\n", 2},
        {"x😀y😀", "😀", "xy", 2},
    };
    for (const Row& r : rows) {
        const RemovedChar result = removeChar(s(r.text), s(r.character));
        EXPECT_EQ(result.text, s(r.expected)) << r.text;
        EXPECT_EQ(result.count, r.count) << r.text;
    }
}

// A surrogate pair counts as a single character, while the empty string, two characters, and a
// lone high surrogate do not.
TEST(RemoveChar, AnswerMustBeExactlyOneCharacter)
{
    for (const char* bad : {"", "ab", "  "})
        EXPECT_FALSE(isSingleCharacter(s(bad))) << bad;
    for (const char* good : {"a", " ", "ż", "😀"})
        EXPECT_TRUE(isSingleCharacter(s(good))) << good;
    EXPECT_FALSE(isSingleCharacter(QString(QChar(0xD83D))));  // half a pair
}

// Upper-casing a hundred thousand characters must report progress fewer than ten times, always
// with the full length as the total and with "done" values that never decrease.
TEST(ConversionProgress, ReportsInStridesNotPerCharacter)
{
    const QString big(100000, QLatin1Char('a'));
    std::vector<qint64> seen;
    const Progress progress([&](qint64 done, qint64 total) {
        EXPECT_EQ(total, big.size());
        seen.push_back(done);
    });
    EXPECT_EQ(toUpper(big, progress), QString(100000, QLatin1Char('A')));
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.size(), 10u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// The result has two decimals and the locale's separator: 3 of 8 is 37.5 percent, giving "37,50"
// in Polish and "37.50" in the C locale.
TEST(ConversionProgress, PercentUsesTheLocaleSeparatorAndTwoDecimals)
{
    EXPECT_EQ(formatPercent(3, 8, QLocale(QStringLiteral("pl_PL"))), QStringLiteral("37,50"));
    EXPECT_EQ(formatPercent(3, 8, QLocale::c()), QStringLiteral("37.50"));
    EXPECT_EQ(formatPercent(0, 7, QLocale::c()), QStringLiteral("0.00"));
    EXPECT_EQ(formatPercent(7, 7, QLocale(QStringLiteral("pl_PL"))), QStringLiteral("100,00"));
}

// The caption is the given prefix followed by the percentage and "%)". With a last argument of 0,
// the first call is shown at once.
TEST(ConversionProgress, CaptionIsThrottled)
{
    QStringList shown;
    ThrottledProgress eager(QStringLiteral("X ("), [&](const QString& c) { shown << c; }, 0);
    eager(1, 4);
    ASSERT_EQ(shown.size(), 1);
    // The separator follows the default locale of the run, so either form is accepted.
    EXPECT_TRUE(shown[0] == QStringLiteral("X (25.00%)") || shown[0] == QStringLiteral("X (25,00%)")) << shown[0].toStdString();

    shown.clear();
    // With 60000 as the last argument, none of a thousand calls made in quick succession reaches
    // the callback.
    ThrottledProgress patient(QStringLiteral("X ("), [&](const QString& c) { shown << c; }, 60000);
    for (int i = 0; i < 1000; ++i)
        patient(i, 1000);
    EXPECT_TRUE(shown.isEmpty());

    // With an empty prefix, nothing is shown even when there is no throttling.
    ThrottledProgress silent(QString(), [&](const QString& c) { shown << c; }, 0);
    silent(1, 2);
    EXPECT_TRUE(shown.isEmpty());
}

TEST(CharacterMaps, CharactersOutsideTheBasicPlaneKeepTheStateOfTheWalk)
{
    // A character outside the basic plane sends the rest of the walk another way; the result must
    // be what the same text gives with an ordinary non-letter in its place.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each '#' marks a spot for the emoji. The expected text converts the base first and then puts
    // the emoji in, so the emoji must leave its neighbours converted exactly as a '#' would.
    const QString base = QString::fromUtf8("ala ma# kota, zażółć gęślą #jaźń i Ćmę");
    using Fn = QString (*)(const QString&, const kalmo::Progress&);
    // Taking the functions through a pointer with an explicit Progress parameter lets one loop
    // call them all. The {} passed below gives each call a default Progress.
    const std::pair<const char*, Fn> maps[] = {
        {"upper", &toUpper}, {"lower", &toLower}, {"invert", &invertCase}, {"capitalize", &capitalizeWords},
        {"diacritics", &removeDiacritics}, {"slashes", &backslashesToSlashes},
    };
    for (const auto& [name, fn] : maps) {
        QString expected = fn(base, {});
        expected.replace(QLatin1Char('#'), emoji);
        QString input = base;
        input.replace(QLatin1Char('#'), emoji);
        EXPECT_EQ(fn(input, {}), expected) << name;
    }
}
