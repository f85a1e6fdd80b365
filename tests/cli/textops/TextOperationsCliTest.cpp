// kalmo-text run as a real process on real files: the conversions and line commands give the
// bytes the editor would save, keep the file's encoding and line breaks, and leave the input
// untouched on every error.

#include "core/Cp1250.h"
#include "documents/TextFile.h"
#include "settings/Catalogue.h"
#include "support/KalmoText.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "textops/Conversions.h"
#include "textops/LineOperations.h"
#include "textops/SearchEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kalmo;


namespace {

using test::runKalmoText;

QByteArray cp(const char* utf8)
{
    return Cp1250::encode(QString::fromUtf8(utf8)).value();
}

QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

QString writeFile(const QByteArray& bytes)
{
    const QString path = test::makeTempDir(QStringLiteral("cli")) + QStringLiteral("/input.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Case {
    QStringList args;
    QByteArray input;
    QByteArray expected;
};

}  // namespace

TEST(KalmoTextOperations, GiveTheBytesTheEditorWouldSave)
{
    const QString text = QStringLiteral("--text");
    const Case cases[] = {
        { { "upper" }, cp("zażółć\r\nb µ"), cp("ZAŻÓŁĆ\r\nB µ") },
        { { "lower" }, utf8("ĄĆ\nŁ"), utf8("ąć\nł") }, // UTF-8 with LF stays so
        { { "invert-case" }, cp("AbĄą"), cp("aBąĄ") },
        { { "alternate-odd" }, cp("ala ma"), cp("AlA Ma") },
        { { "alternate-even" }, cp("ala"), cp("aLa") },
        { { "capitalize-words" }, cp("żółw 3d o'neil"), cp("Żółw 3D O'Neil") },
        { { "sentence-case" }, cp("ala. ma kota.  a psa"), cp("ala. Ma kota.  A psa") },
        { { "sentence-case" }, cp("koniec. "), cp("koniec. ") },
        { { "spaced" }, cp("ab"), cp("a b ") },
        { { "spaces-to-newlines" }, cp("a b\nc\n"), cp("a\nb\nc\n") }, // breaks follow the file's style
        { { "newlines-to-spaces" }, cp("a\r\nb\r\nc"), cp("a b c") },
        { { "spaces-to-tab-width", "--tab-width", "3" }, cp("a b"), cp("a   b") },
        { { "spaces-to-tab-width", "--tab-width", "0" }, cp("a b"), cp("ab") },
        { { "tabs-to-spaces", "--tab-width", "4" }, cp("a\tb"), cp("a    b") },
        { { "backslashes-to-slashes" }, cp("C:\\a\\b"), cp("C:/a/b") },
        { { "char-codes" }, cp("Ab\r\nż"), cp("65981310191") },
        { { "char-codes" }, utf8("ą"), cp("196133") },
        { { "char-codes", "--encoding", "cp1250" }, utf8("ą"), cp("196133") }, // two CP1250 characters
        { { "char-hex" }, cp("Ab ą"), cp("416220B9") },
        { { "commas-to-dots" }, cp("1,5"), cp("1.5") },
        { { "remove-spaces" }, cp(" a b\t"), cp("ab\t") },
        { { "remove-upper" }, cp("AbĄą1"), cp("bą1") },
        { { "remove-lower" }, cp("AbĄą1"), cp("AĄ1") },
        { { "remove-digits" }, cp("a1b2"), cp("ab") },
        { { "remove-diacritics" }, cp("Zażółć gęślą jaźń"), cp("Zazolc gesla jazn") },
        { { "remove-punctuation" }, cp("a!b,c.d'e"), cp("abcd'e") },
        { { "remove-char", "--char", "a" }, cp("Ala ma"), cp("Al m") },
        { { "remove-empty-lines" }, cp("a\r\n\r\n \r\nb"), cp("a\r\n \r\nb") },
        { { "sort-lines" }, cp("b\r\nC\r\na"), cp("a\r\nb\r\nC") },
        { { "reverse" }, cp("abc"), cp("cba") },
        { { "number-lines" }, cp("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj"),
            cp("01  a\r\n02  b\r\n03  c\r\n04  d\r\n05  e\r\n06  f\r\n07  g\r\n08  h\r\n09  i\r\n10  j") },
        { { "number-lines" }, cp(""), cp("") },
        { { "prefix-lines", text, "> " }, cp("a\r\n\r\nb"), cp("> a\r\n> \r\n> b") },
        { { "suffix-lines", text, ";" }, cp("a\nb\n"), cp("a;\nb;\n") },
        { { "replace-first-char", text, "#" }, cp("ab\r\n\r\nc"), cp("#b\r\n#\r\n#") },
        { { "replace-first-char", text, "" }, cp("ab"), cp("ab") },
        { { "replace-last-char", text, ";" }, cp("a,\r\n\r\nb"), cp("a;\r\n;\r\n;") },
        // Characters beyond the basic plane are converted when the table first meets them.
        { { "upper" }, utf8("a😀𐐨\n"), utf8("A😀𐐀\n") },
        { { "lower" }, utf8("𐐀ż😀"), utf8("𐐨ż😀") },
        { { "remove-lower" }, utf8("a😀𐐨B"), utf8("😀B") },
    };
    for (const Case& c : cases) {
        const test::CliResult r = runKalmoText(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, c.expected) << c.args.join(' ').toStdString();
    }
}

// The every-line commands against the editor's own route (decode, the QString command, encode) on
// inputs where bytes and characters part: multi-byte first and last characters, every byte value,
// stray CR and LF inside lines, each line-break style with and without a final break, a
// byte-order mark, empty input, and enough lines to widen the numbers.
TEST(KalmoTextOperations, EveryLineCommandsGiveTheEditorsBytesOnEveryInput)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b)).append(b % 16 == 15 ? "\n" : "");
    const QByteArray polish("ąb\nżółw ź\n😀x😀\n\nK\n");
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "ł\n";
    std::vector<QByteArray> inputs = {everyByte, cp("zażółć\nŁ\n\n"), hundred,
                                      "", "\xEF\xBB\xBFą\r\nb", "a\r\n\nb\rc\r\r\n\r\n", "a\nb\r\nc\r\n\r\n\n",
                                      "a\rb\nc\r\n\r\r"};
    for (const char* sep : {"\n", "\r\n", "\r"}) {
        inputs.push_back(QByteArray(polish).replace("\n", sep));
        inputs.push_back(QByteArray(polish).replace("\n", sep).chopped(static_cast<int>(strlen(sep))));
        inputs.push_back(sep);
    }
    using Command = std::function<QString(const QString&)>;
    const std::pair<QStringList, Command> commands[] = {
        {{"number-lines"}, [](const QString& t) { return textops::numberLines(t); }},
        {{"prefix-lines", "--text", "> "}, [](const QString& t) { return textops::prefixLines(t, "> "); }},
        {{"prefix-lines", "--text", "ą"}, [](const QString& t) { return textops::prefixLines(t, "ą"); }},
        {{"suffix-lines", "--text", "ż;"}, [](const QString& t) { return textops::suffixLines(t, "ż;"); }},
        {{"replace-first-char", "--text", "#"},
         [](const QString& t) { return textops::replaceFirstChar(t, "#"); }},
        {{"replace-last-char", "--text", "Ł"}, [](const QString& t) { return textops::replaceLastChar(t, "Ł"); }},
        {{"replace-last-char", "--text", "😀"},
         [](const QString& t) { return textops::replaceLastChar(t, QStringLiteral("😀")); }},
        {{"suffix-lines", "--text", "a\nb"}, [](const QString& t) { return textops::suffixLines(t, "a\nb"); }},
    };
    for (const QByteArray& input : inputs) {
        const DecodedEditorText decoded = decodeEditorText(input);
        for (const auto& [args, command] : commands) {
            SCOPED_TRACE(args.join(' ').toStdString() + " on " + input.toHex().toStdString());
            const EncodeResult expected = encodeEditorText(command(decoded.text), decoded.format);
            const test::CliResult r = runKalmoText(args, input);
            if (expected.ok()) {
                EXPECT_EQ(r.status, 0) << r.err.toStdString();
                EXPECT_EQ(r.out, expected.bytes);
            } else {
                EXPECT_NE(r.status, 0);  // the file's encoding cannot hold the text
                EXPECT_TRUE(r.out.isEmpty());
            }
        }
    }
}

// Operations whose state never crosses a line break run over big files in blocks of lines: the
// result must be the editor's whole-text result, at block borders too (lines ending in a stray
// CR or in ". ", words and sentences around the borders, characters beyond the basic plane).
TEST(KalmoTextOperations, LineLocalOperationsGiveTheEditorsBytesOnBigFiles)
{
    const QByteArray lines("Zażółć gęślą. jaźń\nala ma kota. \nkoniec.\r\n\r\n😀 x\n\nsłowo a słowo A. \nAla\r\n");
    const QByteArray big = lines.repeated(1500000 / lines.size());
    std::vector<QByteArray> inputs = {big, QByteArray(big).replace('\n', "\r\n"), cp("Żółw. ala a\n\r\n").repeated(150000)};
    using Command = std::function<QString(const QString&, TextEncoding)>;
    const auto replace = [](const char* find, const char* with, SearchOptions options) {
        return [=](const QString& t, TextEncoding) {
            return SearchPattern(QString::fromUtf8(find), options).replaceAll(t, 0, t.size(), QString::fromUtf8(with)).text;
        };
    };
    const std::pair<QStringList, Command> commands[] = {
        {{"capitalize-words"}, [](const QString& t, TextEncoding) { return textops::capitalizeWords(t); }},
        {{"sentence-case"}, [](const QString& t, TextEncoding) { return textops::sentenceCase(t); }},
        {{"spaced"}, [](const QString& t, TextEncoding) { return textops::spaced(t); }},
        {{"spaces-to-newlines"}, [](const QString& t, TextEncoding) { return textops::spacesToNewlines(t); }},
        {{"newlines-to-spaces"}, [](const QString& t, TextEncoding) { return textops::newlinesToSpaces(t); }},
        {{"char-hex"}, [](const QString& t, TextEncoding e) { return textops::charHex(t, e); }},
        {{"remove-char", "--char", "\r"},
         [](const QString& t, TextEncoding) { return textops::removeChar(t, QStringLiteral("\r")).text; }},
        {{"replace", "--find", "A", "--with", "\r", "--whole-words"}, replace("A", "\r", {.wholeWords = true})},
        {{"replace", "--find", "Ś", "--with", "x\n"}, replace("Ś", "x\n", {})},
    };
    for (const QByteArray& input : inputs) {
        const DecodedEditorText decoded = decodeEditorText(input);
        const QString path = writeFile(input);
        for (const auto& [args, command] : commands) {
            SCOPED_TRACE(args.join(' ').toStdString() + " on " + encodingName(decoded.format.encoding).toStdString());
            const EncodeResult expected = encodeEditorText(command(decoded.text, decoded.format.encoding), decoded.format);
            const test::CliResult r = runKalmoText(QStringList(args) << path);
            ASSERT_TRUE(expected.ok());
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out == expected.bytes);
        }
    }
    // A result the code page cannot hold is refused before anything is written, on standard
    // output and in place.
    const QByteArray tail = cp("ala\n").repeated(300000) + cp("ą");
    const QStringList args = {"replace", "--find", "ą", "--with", "ж"};
    const test::CliResult r = runKalmoText(args, tail);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("CP1250")) << r.err.toStdString();
    const QString path = writeFile(tail);
    EXPECT_NE(runKalmoText(QStringList(args) << "-i" << path).status, 0);
    EXPECT_TRUE(readFile(path) == tail);
}

// Operations over the whole text that still go in blocks of lines on big files: the alternating
// cases, whose case follows each character's place in the whole text (a block border after an
// odd and after an even number of characters, surrogate pairs counted as one), and the reversed
// text, whose blocks go out from the last (CR LF reversed between them; stray CR and LF beside
// the borders). The result must be the editor's, or the same refusal when the code page cannot
// hold it.
TEST(KalmoTextOperations, WholeTextOperationsGiveTheEditorsBytesOnBigFiles)
{
    const QByteArray lines("Zażółć gęślą. jaźń\nala ma kota. \nkoniec.\r\n\r\n😀 x\n\nsłowo a słowo A. \nAla\r\n");
    const QByteArray big = lines.repeated(1500000 / lines.size());
    const QByteArray cpLines = cp("Żółw. ala a\n\r\nŁÓDŹ µß x\r\r\n");
    const QByteArray cpBig = cpLines.repeated(1500000 / cpLines.size());
    const std::vector<QByteArray> inputs = {big, "x" + big, QByteArray(big).replace('\n', "\r\n"),
                                            QByteArray(big).replace('\n', "\r"), cpBig, "x" + cpBig,
                                            QByteArray(cpBig).replace('\n', "\r\n")};
    using Command = std::function<QString(const QString&)>;
    const std::pair<const char*, Command> commands[] = {
        {"alternate-odd", [](const QString& t) { return textops::alternateCase(t, true); }},
        {"alternate-even", [](const QString& t) { return textops::alternateCase(t, false); }},
        {"reverse", [](const QString& t) { return textops::reverseText(t); }},
    };
    for (const QByteArray& input : inputs) {
        const DecodedEditorText decoded = decodeEditorText(input);
        const QString path = writeFile(input);
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(std::string(name) + " on " + input.left(12).toHex().toStdString());
            const EncodeResult expected = encodeEditorText(command(decoded.text), decoded.format);
            const test::CliResult r = runKalmoText({name, path});
            if (expected.ok()) {
                EXPECT_EQ(r.status, 0) << r.err.toStdString();
                EXPECT_TRUE(r.out == expected.bytes);
            } else {
                EXPECT_NE(r.status, 0);
                EXPECT_TRUE(r.out.isEmpty());
            }
        }
    }
}

// Operations that need the whole text (a regular expression may match across lines) read a file
// in pieces and write their result as it comes. Pieces of the file end anywhere: inside a
// four-byte character, and just before a U+FEFF inside the text, which stays a character. The
// result must be the editor's, from a file and from standard input, on standard output and in a
// file; a replacement the code page cannot hold is refused only when it is used.
TEST(KalmoTextOperations, WholeTextReplaceReadsFilesInPiecesAndGivesTheEditorsBytes)
{
    // ASCII up to the marks, so that they fall exactly at the borders of pieces of 256 KB.
    const QByteArray ascii = QByteArray("ala ma kota, aa\nb. aaa.\n\n").repeated(11000);
    const QByteArray feff("\xEF\xBB\xBF");
    const QByteArray utf8Big = ascii.left(262144) + feff + ascii.left(262144 - 2 - 3) + "\xF0\x9F\x98\x80"
                               + ascii.left(262144 - 2) + feff + QByteArray("Zażółć, aa\ngęślą. jaźń\n").repeated(20000);
    const QByteArray cpBig = cp("Żółw. ala a aa\r\nŁÓDŹ µ x\n").repeated(1200000 / 26);
    const std::vector<QByteArray> inputs = {utf8Big,
                                            QByteArray(utf8Big).replace('\n', "\r\n"),
                                            feff + utf8Big,
                                            cpBig,
                                            QByteArray(cpBig).replace("\r\n", "\r"),
                                            cp("ala\r\nma kota\r\n")};
    const struct {
        QStringList args;
        const char* find;
        const char* with;
    } commands[] = {
        {{"--find", "a+", "--with", "b", "--regex"}, "a+", "b"},
        {{"--find", "\\.\\s+(\\w)", "--with", "|$1\\n", "--regex"}, "\\.\\s+(\\w)", "|$1\\n"},
        {{"--find", "A\r\nm", "--with", "ó"}, "A\r\nm", "ó"},
    };
    for (const QByteArray& input : inputs) {
        const DecodedEditorText decoded = decodeEditorText(input);
        const QString path = writeFile(input);
        for (const auto& c : commands) {
            SCOPED_TRACE(c.args.join(' ').toStdString() + " on " + encodingName(decoded.format.encoding).toStdString());
            const SearchPattern pattern(QString::fromUtf8(c.find), {.regularExpression = c.args.contains("--regex")});
            const EncodeResult expected = encodeEditorText(
                pattern.replaceAll(decoded.text, 0, decoded.text.size(), QString::fromUtf8(c.with)).text, decoded.format);
            ASSERT_TRUE(expected.ok());
            const QStringList args = QStringList{"replace"} + c.args;
            const test::CliResult r = runKalmoText(QStringList(args) << path);
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out == expected.bytes);
            if (&input == &inputs.front()) {
                EXPECT_TRUE(runKalmoText(args, input).out == expected.bytes);
                const QString out = test::makeTempDir(QStringLiteral("cli")) + QStringLiteral("/out.txt");
                EXPECT_EQ(runKalmoText(QStringList(args) << "-o" << out << path).status, 0);
                EXPECT_TRUE(readFile(out) == expected.bytes);
            }
        }
    }
    // Windows-1250 has no "ж": refused with nothing written where it would be used, and no
    // refusal where nothing matches.
    const QString path = writeFile(cpBig);
    const QStringList refused = {"replace", "--find", "a+", "--with", "$0ж", "--regex"};
    test::CliResult r = runKalmoText(refused + QStringList{path});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("CP1250")) << r.err.toStdString();
    EXPECT_NE(runKalmoText(refused + QStringList{"-i", path}).status, 0);
    EXPECT_TRUE(readFile(path) == cpBig);
    r = runKalmoText({"replace", "--find", "q+", "--with", "ж", "--regex", path});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out == cpBig);
}

// "Sortuj linie" follows the user's locale as the editor does: Polish letters among their
// plain ones under a Polish locale, by code point under C; every encoding and line break.
TEST(KalmoTextOperations, SortLinesFollowsTheLocale)
{
    // Lines equal but for case keep their order; a character beyond U+FFFF; no break after the last.
    const QString words = QString::fromUtf8("żaba\nzebra\nłąka\nLis\nźdźbło\n\nAla\nćma\ncel\nŁódź\nlody\nlis\nala\nLIS\n"
                                            "żaba 😀\nżaba\nŻABA\nx 😁\nx 😀\nlody");
    const std::pair<const char*, QLocale> locales[] = {{"LC_ALL=pl_PL.UTF-8", QLocale(QLocale::Polish, QLocale::Poland)},
                                                       {"LC_ALL=C", QLocale::c()}};
    const QString plain = QString(words).remove(QString::fromUtf8(" 😀")).remove(QString::fromUtf8(" 😁"));
    for (const QByteArray& input : {words.toUtf8(), Cp1250::encode(plain).value(), words.toUtf8().replace("\n", "\r\n"),
                                    Cp1250::encode(plain).value().replace("\n", "\r\n") + "\r\n"}) {
        const DecodedEditorText decoded = decodeEditorText(input);
        for (const auto& [environment, locale] : locales) {
            SCOPED_TRACE(std::string(environment) + " on " + input.toHex().toStdString());
            const EncodeResult expected = encodeEditorText(textops::sortLines(decoded.text, locale), decoded.format);
            const test::CliResult r = runKalmoText({"sort-lines"}, input, {QString::fromLatin1(environment)});
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, expected.bytes);
        }
    }
}

TEST(KalmoTextOperations, ListNamesEveryOperationWithItsMenuCaption)
{
    const test::CliResult r = runKalmoText({QStringLiteral("--list")});
    ASSERT_EQ(r.status, 0);
    const QString listing = QString::fromUtf8(r.out);
    const std::pair<const char*, const char*> expected[] = {
        {"upper", "DUŻE LITERY"}, {"alternate-odd", "PrZeMiEnNiE   1"}, {"spaced", "W   o d s t ę p a c h"},
        {"backslashes-to-slashes", "Znak \\ na /"}, {"commas-to-dots", ", na ."}, {"remove-char", "Usuń znak"},
        {"sort-lines", "Sortuj linie"}, {"reverse", "Odwróć tekst"}, {"number-lines", "Numery linii"},
        {"replace-last-char", "Zmień ostatni znak każdej linii na ..."}};
    for (const auto& [name, caption] : expected)
        EXPECT_TRUE(listing.contains(QString::fromUtf8(name) + QLatin1Char('\t') + QString::fromUtf8(caption) +
                                     QLatin1Char('\n')))
            << name;
    const test::CliResult help = runKalmoText({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("Użycie: kalmo-text OPERACJA")));
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("remove-char --char ZNAK")));
}

TEST(KalmoTextOperations, WritesInPlaceAndToAnotherFile)
{
    const QString path = writeFile(cp("ala\nma\n"));
    const QString other = QFileInfo(path).dir().filePath(QStringLiteral("out.txt"));
    test::CliResult r = runKalmoText({QStringLiteral("upper"), QStringLiteral("-o"), other, path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(other), cp("ALA\nMA\n"));
    EXPECT_EQ(readFile(path), cp("ala\nma\n"));
    r = runKalmoText({QStringLiteral("alternate-odd"), QStringLiteral("-i"), path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(path), cp("AlA\nmA\n"));  // the break counts in the alternation
}

// Windows-1250 and UTF-8 files go over their bytes, UTF-16 files and case-insensitive UTF-8
// searches through the decoded text: the user sees the same results either way.
TEST(KalmoTextOperations, EveryEncodingAndLineBreakGivesTheEditorsBytes)
{
    const QByteArray utf16 = QByteArray("\xFF\xFE" "a\0\x05\x01\n\0\t\0", 10);  // "aą\n\t"
    const Case cases[] = {
        { { "upper" }, utf16,
            QByteArray("\xFF\xFE"
                       "A\0\x04\x01\n\0\t\0",
                10) },
        { { "tabs-to-spaces", "--tab-width", "2" }, utf16,
            QByteArray("\xFF\xFE"
                       "a\0\x05\x01\n\0 \0 \0",
                12) },
        { { "sort-lines" }, cp("b\nĄ\na\n"), cp("a\nb\nĄ\n") },
        { { "sort-lines" }, utf8("b\rą\rA"), utf8("A\rb\rą") },
        { { "remove-empty-lines" }, utf8("\xEF\xBB\xBFą\n\n\r\n"), utf8("\xEF\xBB\xBFą\n\r\n") },
        { { "replace", "--find", "Ą", "--with", "o" }, cp("ąĄa\r\n"), cp("ooa\r\n") },
        { { "replace", "--find", "Ą", "--with", "o" }, utf8("ąĄa\n"), utf8("ooa\n") },
        { { "replace", "--find", "a", "--with", "ę", "--match-case" }, utf8("aAą\n"), utf8("ęAą\n") },
        { { "replace", "--find", "a.", "--with", "-", "--regex" }, cp("ab\nac"), cp("-\n-") },
    };
    for (const Case& c : cases) {
        // Sorting follows the locale's collation; these rows expect the C locale's order.
        const test::CliResult r = runKalmoText(c.args, c.input, {QStringLiteral("LC_ALL=C")});
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, c.expected) << c.args.join(' ').toStdString();
    }
    const QString path = writeFile(cp("Ala ma kota\nala\n"));
    const test::CliResult r = runKalmoText({QStringLiteral("replace"), QStringLiteral("--find"), QStringLiteral("ALA"),
                                            QStringLiteral("--with"), QStringLiteral("Ola"), QStringLiteral("-i"), path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(path), cp("Ola ma kota\nOla\n"));
    const test::CliResult stats = runKalmoText({QStringLiteral("stats")}, cp("ab 1\n\nż"));
    EXPECT_TRUE(stats.text().contains(QStringLiteral("Liczba wszystkich znaków: 5\n"))) << stats.text().toStdString();
    EXPECT_TRUE(stats.text().contains(QStringLiteral("Ilość pustych linii: 1\n"))) << stats.text().toStdString();
}

TEST(KalmoTextOperations, TabWidthComesFromTheStoredSettings)
{
    test::freshSettings();
    Settings::setInteger(QStringLiteral("Editor.TabLength"), 5);
    EXPECT_EQ(runKalmoText({QStringLiteral("tabs-to-spaces")}, cp("a\tb")).out, cp("a     b"));
    EXPECT_EQ(runKalmoText({QStringLiteral("tabs-to-spaces"), QStringLiteral("--tab-width"), QStringLiteral("1")},
                      cp("a\tb")).out,
              cp("a b"));
    test::freshSettings();
    EXPECT_EQ(runKalmoText({QStringLiteral("tabs-to-spaces")}, cp("a\tb")).out, cp("a   b"));  // catalogue default
}

TEST(KalmoTextOperations, ErrorsGoToStandardErrorAndLeaveTheFileAlone)
{
    struct Row {
        QStringList args;
        QByteArray content;
        const char* message;
    };
    const QByteArray polish = cp("zażółć");
    const Row rows[] = {
        {{"remove-char", "--char", "ab"}, polish, "Wystąpił błąd w czasie usuwania znaku."},
        {{"remove-char", "--char", ""}, polish, "Wystąpił błąd w czasie usuwania znaku."},
        {{"remove-char"}, polish, "--char"},
        {{"prefix-lines"}, polish, "--text"},
        {{"prefix-lines", "--text", "ж"}, polish, "CP1250"},  // the file's encoding cannot hold it
        {{"tabs-to-spaces", "--tab-width", "x"}, polish, "--tab-width"},
        {{"upper", "--encoding", "koi8-r"}, polish, "koi8-r"},  // latin2 names ISO-8859-2 now
        {{"no-such-operation"}, polish, "no-such-operation"},
    };
    for (const Row& row : rows) {
        const QString path = writeFile(row.content);
        const test::CliResult r = runKalmoText(row.args + QStringList{QStringLiteral("-i"), path});
        EXPECT_NE(r.status, 0) << row.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(row.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << row.args.join(' ').toStdString();
        EXPECT_EQ(readFile(path), row.content) << row.args.join(' ').toStdString();
    }
    const test::CliResult missing = runKalmoText({QStringLiteral("upper"), QStringLiteral("/nonexistent/kalmo.txt")});
    EXPECT_NE(missing.status, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Nie mogę otworzyć pliku")));
}

// No line command adds a line: the final line break ends the last line. Every break style, with
// and without a final break, over the bytes (Windows-1250, UTF-8) and the decoded text (UTF-16).
TEST(KalmoTextOperations, LineCommandsNeverAddALine)
{
    struct Row {
        const char* operation;
        const char* input; // '|' stands for the line break
        const char* expected;
    };
    const Row rows[] = {
        { "remove-empty-lines", "b||a", "b|a" },
        { "remove-empty-lines", "b||a|", "b|a|" },
        // The final break stays the document's: the text left is one empty line.
        { "remove-empty-lines", "||", "|" },
        { "sort-lines", "b||a", "|a|b" },
        { "sort-lines", "b||a|", "|a|b|" },
        { "sort-lines", "b|a||", "a|b||" }, // an empty last line stays last
        { "sort-lines", "", "" },
    };
    const auto withBreaks = [](const char* text, const char* lineBreak) {
        return QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1String(lineBreak));
    };
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes;
    };
    const std::pair<const char*, std::function<QByteArray(const QString&)>> encodings[] = {
        { "cp1250", [](const QString& t) { return t.toLatin1(); } },
        { "utf-8", [](const QString& t) { return QByteArray("\xEF\xBB\xBF") + t.toUtf8(); } },
        { "utf-16", utf16 },
    };
    for (const char* lineBreak : { "\n", "\r\n", "\r" }) {
        for (const auto& [encoding, encode] : encodings) {
            for (const Row& row : rows) {
                const std::string trace = std::string(row.operation) + " " + row.input + " " + encoding
                    + (lineBreak[0] == '\n' ? " LF"
                            : lineBreak[1]  ? " CRLF"
                                            : " CR");
                // Standard input holds the whole text; a file goes block by block.
                const QByteArray input = encode(withBreaks(row.input, lineBreak));
                const QString op = QString::fromLatin1(row.operation);
                for (const QStringList& args : { QStringList { op }, QStringList { op, writeFile(input) } }) {
                    const test::CliResult r
                        = runKalmoText(args, args.size() == 1 ? input : QByteArray(), { QStringLiteral("LC_ALL=C") });
                    EXPECT_EQ(r.status, 0) << trace << ": " << r.err.toStdString();
                    EXPECT_EQ(r.out, encode(withBreaks(row.expected, lineBreak))) << trace << " " << args.size();
                }
            }
        }
    }
}

// A file bigger than a block goes block by block: the figures of stats, the numbers of
// number-lines and every line of a conversion are those of the whole text from standard input.
TEST(KalmoTextOperations, FilesInBlocksGiveTheSameResultsAsTheWholeText)
{
    QByteArray text;
    for (int i = 0; i < 400000; ++i) {
        const int kind = i % 7;
        text += kind == 0 ? QByteArray() : kind == 3 ? QByteArray("Zażółć gęślą jaźń\t1,5") : QByteArray(i % 50, 'x');
        text += "\r\n";
    }
    text += QByteArray(200, 'y') + "\r\n" + QByteArray("z"); // the longest line in the last block
    const QString path = writeFile(text);
    const auto withoutName = [](QByteArray out) {
        QList<QByteArray> lines = out.split('\n');
        lines.removeAt(0); // the file's name, or that the text has none
        return lines;
    };
    for (const QStringList& op : { QStringList { "stats" }, QStringList { "number-lines" }, QStringList { "upper" },
             QStringList { "remove-empty-lines" } }) {
        const test::CliResult whole = runKalmoText(op, text);
        const test::CliResult blocks = runKalmoText(op + QStringList { path });
        ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
        ASSERT_EQ(blocks.status, 0) << blocks.err.toStdString();
        if (op.first() == QLatin1String("stats"))
            EXPECT_EQ(withoutName(blocks.out), withoutName(whole.out)) << blocks.out.toStdString();
        else
            EXPECT_TRUE(blocks.out == whole.out) << op.first().toStdString();
    }
}

// Results written to a file go through the atomic save as they come, from every path (a byte
// table, a plain replace in blocks, a line-local and a counted transform over blocks, a regular
// expression over the whole text): the file holds what standard output gets, a hard-linked input
// keeps its links, and no temporary file stays. A result the code page cannot hold, found only
// at the end, leaves the input and an existing output file as they were.
TEST(KalmoTextOperations, ResultsGoIntoFilesAsTheyComeAndOnlyWhenComplete)
{
    const QByteArray input = cp("Zażółć gęślą jaźń\tala ma kota\r\n\r\nŁÓDŹ a\tb\r\n").repeated(40000);
    const QStringList commands[] = {
        {"upper"},
        {"tabs-to-spaces", "--tab-width", "3"},
        {"replace", "--find", "ą", "--with", "[Ą]"},
        {"capitalize-words"},
        {"alternate-odd"},
        {"replace", "--find", "a.a", "--with", "-", "--regex"},
    };
    enum class Target { OtherFile, InPlace, InPlaceHardLinked };
    const auto targetName = [](Target t) {
        return t == Target::OtherFile ? "-o" : t == Target::InPlace ? "-i" : "-i, hard-linked";
    };
    // The input file, "other.txt" beside it (a second name of it when hard-linked, an earlier
    // output when given), and the arguments that write to the target.
    struct Place {
        QString path;
        QDir dir;
        QString other;
        QStringList where;
        QStringList before;
    };
    const auto place = [](Target target, const QByteArray& contents, const QByteArray& earlierOutput) {
        Place p;
        p.path = writeFile(contents);
        p.dir = QFileInfo(p.path).dir();
        p.other = p.dir.filePath(QStringLiteral("other.txt"));
        if (target == Target::InPlaceHardLinked) {
            EXPECT_EQ(::link(QFile::encodeName(p.path).constData(), QFile::encodeName(p.other).constData()), 0);
        } else if (target == Target::OtherFile && !earlierOutput.isNull()) {
            QFile f(p.other);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlierOutput);
        }
        p.where = target == Target::OtherFile ? QStringList{"-o", p.other} : QStringList{"-i"};
        p.before = p.dir.entryList(QDir::Files | QDir::Hidden);
        return p;
    };
    for (const QStringList& command : commands) {
        const test::CliResult expected = runKalmoText(command, input);
        ASSERT_EQ(expected.status, 0) << expected.err.toStdString();
        for (const Target target : {Target::OtherFile, Target::InPlace, Target::InPlaceHardLinked}) {
            SCOPED_TRACE(command.join(' ').toStdString() + " " + targetName(target));
            const auto [path, dir, other, where, before] = place(target, input, QByteArray());
            const test::CliResult r = runKalmoText(command + where + QStringList{path});
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_TRUE(readFile(target == Target::OtherFile ? other : path) == expected.out);
            if (target == Target::InPlaceHardLinked) {
                EXPECT_TRUE(readFile(other) == expected.out);
            }
            const QStringList after = dir.entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(after, target == Target::OtherFile ? QStringList({"input.txt", "other.txt"}) : before);
        }
    }
    // The last character of the result has no byte in Windows-1250.
    const QByteArray unholdable = input + cp("ą");
    const QStringList refused[] = {
        {"replace", "--find", "ą", "--with", "ж"},
        {"replace", "--find", "ą$", "--with", "ж", "--regex"},
        {"prefix-lines", "--text", "ж"},
    };
    for (const QStringList& command : refused) {
        for (const Target target : {Target::OtherFile, Target::InPlace, Target::InPlaceHardLinked}) {
            SCOPED_TRACE(command.join(' ').toStdString() + " " + targetName(target));
            const auto [path, dir, other, where, before] = place(target, unholdable, "earlier output");
            const test::CliResult r = runKalmoText(command + where + QStringList{path});
            EXPECT_NE(r.status, 0);
            EXPECT_TRUE(r.err.contains("CP1250")) << r.err.toStdString();
            EXPECT_TRUE(readFile(path) == unholdable);
            if (target != Target::InPlace) {
                EXPECT_TRUE(readFile(other) == (target == Target::OtherFile ? QByteArray("earlier output") : unholdable));
            }
            EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), before);
        }
    }
}

// Standard input longer than what is held goes through a temporary file and on to the block
// paths: the same bytes as from the file itself, a CR LF and a character cut where the held part
// ends, and no temporary file left behind.
TEST(KalmoTextOperations, LongStandardInputGivesTheResultsOfItsFile)
{
    const QByteArray tail = utf8("Zażółć gęślą\r\n\r\nÓ 😀 a\tb\r\n");
    const qsizetype held = qsizetype(16) << 20;
    const QByteArray inputs[] = {
        QByteArray(held - 1, 'a') + tail.repeated(10),      // the CR LF around the border
        QByteArray(held - 2, 'a') + tail.repeated(10),
        QByteArray(held - 13, 'a') + tail.repeated(10),     // inside "ż"
    };
    const QStringList commands[] = {
        {"upper"}, {"stats"}, {"capitalize-words"}, {"remove-empty-lines"}, {"replace", "--find", "ą", "--with", "x"},
    };
    const QString tmp = test::makeTempDir(QStringLiteral("spool"));
    for (const QByteArray& input : inputs) {
        const QString path = writeFile(input);
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(' ').toStdString() + " " + std::to_string(input.size()));
            const test::CliResult fromFile = runKalmoText(command + QStringList{path});
            const test::CliResult piped = runKalmoText(command, input, {QStringLiteral("TMPDIR=") + tmp});
            ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
            if (command.first() == QLatin1String("stats")) {
                // Only the first line differs: standard input has no file name.
                EXPECT_EQ(piped.out.mid(piped.out.indexOf('\n')), fromFile.out.mid(fromFile.out.indexOf('\n')));
            } else {
                EXPECT_TRUE(piped.out == fromFile.out);
            }
        }
    }
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Operations that read no input never wait for standard input: from a terminal nothing would end
// it. The input here stays open while they run.
TEST(KalmoTextOperations, OperationsWithoutInputDoNotWaitForStandardInput)
{
    for (const QStringList& args : {QStringList{"date-formats"}, QStringList{"--list"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess p;
        p.start(test::binaryDir() + QStringLiteral("/kalmo-text"), args);
        ASSERT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(p.readAllStandardOutput().isEmpty());
        p.kill();
        p.waitForFinished();
    }
}
