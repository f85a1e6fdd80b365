/*
 * Runs the cnc, between and remove-from-lines operations of the text tool as child processes. Each
 * run is fed bytes on standard input, and its standard output is compared byte for byte. runCases
 * puts the operation name before each row's arguments and expects exit status 0, so every table
 * row is an independent run. The error test passes a small file with -i to each failing run and
 * checks that the file still holds its original bytes. It then runs cnc on empty input. Inputs use
 * CRLF line breaks, and the expected outputs keep them.
 */
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

using test::runKalmoText;

// One table row: the arguments after the operation name, the bytes given on standard input and the
// exact bytes expected on standard output.
struct Case {
    QStringList args;
    QByteArray input;
    QByteArray expected;
};

void runCases(const char* operation, const std::vector<Case>& cases)
{
    // Each failure names the row's arguments, so one failing row among many can be picked out.
    // Standard error is printed only with the status check.
    for (const Case& c : cases) {
        const test::CliResult r = runKalmoText(QStringList{QString::fromLatin1(operation)} + c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, c.expected) << c.args.join(' ').toStdString();
    }
}

TEST(KalmoTextCnc, NumbersTheSamplePrograms)
{
    // Numbered lines read N, the number, two spaces and then the original text. --start 100 --step
    // 5 turns the three N-words into 100, 105 and 110, overriding the step of 10 found in the
    // program. With --parentheses-as-comments the line "G01 (X)" is left unnumbered, so the next
    // line becomes N1.
    runCases("cnc", {
        // Comments, the program number and the empty line take no number; a final line break follows.
        {{}, "%\r\nO1000\r\n(TEST)\r\nG90 G54\r\n\r\nG01 X10\r\nM30\r\n%",
         "%\r\nO1000\r\n(TEST)\r\nN1  G90 G54\r\n\r\nN2  G01 X10\r\nN3  M30\r\n%\r\n"},
        // Start and step are detected from the program, so renumbering changes nothing.
        {{}, "N10 G90\r\nN20 G01 X5\r\nN30 M30", "N10 G90\r\nN20 G01 X5\r\nN30 M30\r\n"},
        {{"--start", "100", "--step", "5"}, "N10 G90\r\nN20 G01 X5\r\nN30 M30",
         "N100 G90\r\nN105 G01 X5\r\nN110 M30\r\n"},
        {{"--indent-g", "--tab-width", "3"}, "N10 G01 X5\r\nN20 M30", "N10    G01 X5\r\nN20 M30\r\n"},
        {{}, "G01 (X)\r\n)G01(", "N1  G01 (X)\r\nN2  )G01(\r\n"},
        {{"--parentheses-as-comments"}, "G01 (X)\r\n)G01(", "G01 (X)\r\nN1  )G01(\r\n"},
        {{}, " ;x\r\n N10 G01", " ;x\r\nN1   N10 G01\r\n"},
        {{"--number-empty", "--number-comments"}, "%\r\n\r\nM30", "N1  %\r\nN2  \r\nN3  M30\r\n"},
        // N-words run together with the next word are renumbered in place.
        {{"--start", "1"}, "N5G01 X1\r\nN10", "N1G01 X1\r\nN2\r\n"},
        // OK ends every line with a line break; a trailing break makes no list item, so a second
        // run over the result gives it back unchanged instead of adding another empty line.
        {{}, "G90\r\nM30\r\n", "N1  G90\r\nN2  M30\r\n\r\n"},
        {{}, "N1  G90\r\nN2  M30\r\n\r\n", "N1  G90\r\nN2  M30\r\n\r\n"},
    });
}

TEST(KalmoTextBetween, ModesOptionsAndRanges)
{
    runCases("between", {
        {{"--text", "XY", "--mode", "positions", "--start", "3", "--end", "2", "--reverse"}, "abcd", "abYXcd"},
        {{"--text", "XY", "--mode", "positions", "--start", "1", "--end", "4", "--fill"}, "abcdef", "aXY ef"},
        {{"--text", "XY", "--mode", "positions", "--start", "5", "--end", "6"}, "ab", "ab   XY"},
        {{"--text", "XY", "--mode", "positions", "--start", "5", "--end", "6", "--append"}, "ab", "abXY"},
        {{"--text", "XY", "--mode", "positions", "--start", "2", "--end", "3", "--skip-empty"}, "ab\r\n\r\nabc",
         "abXY\r\n\r\nabXYc"},
        {{"--text", "XY", "--mode", "strings", "--first", "(", "--last", ")"}, "f(a)(b)\r\n)x(", "f(XY)\r\n)x("},
        {{"--text", "XY", "--mode", "strings", "--first", "(", "--last", ")", "--both-orders"}, ")x(", ")XY("},
        {{"--text", "XY", "--mode", "strings", "--first", "a", "--last", "b", "--match-case"}, "AxB", "AxB"},
        {{"--text", "XY", "--mode", "from-position", "--position", "2"}, "abcd\r\na", "abXY\r\na XY"},
        {{"--text", "XY", "--mode", "from-position", "--position", "3", "--direction", "to-start"}, "abcd", "XYcd"},
        {{"--text", "XY", "--mode", "from-position", "--position", "4", "--direction", "left"}, "abcdef", "abXYdef"},
        {{"--text", "XY", "--mode", "from-position", "--position", "1", "--direction", "right"}, "abcd", "aXYd"},
        {{"--text", "XY", "--mode", "from-string", "--string", "=", "--direction", "to-end"}, "a=b=c", "a=XY"},
        {{"--text", "XY", "--mode", "from-string", "--string", "=", "--direction", "to-end", "--last-occurrence"},
         "a=b=c", "a=b=XY"},
        {{"--text", "XY", "--mode", "from-string", "--string", "=", "--direction", "right", "--no-overwrite"}, "a=bc",
         "a=XYbc"},
        {{"--text", "X", "--mode", "from-position", "--position", "2", "--direction", "to-start", "--lines-up-to", "2"},
         "a\r\nb\r\nc", "X\r\nX\r\nc"},
        {{"--text", "X", "--mode", "from-position", "--position", "2", "--direction", "to-start", "--lines-down-from",
          "2"},
         "a\r\nb\r\nc", "a\r\nX\r\nX"},
        {{"--text", "X", "--mode", "from-position", "--position", "2", "--direction", "to-start", "--lines", "2:2"},
         "a\r\nb\r\nc", "a\r\nX\r\nc"},
        // Polish text in Windows-1250 stays in Windows-1250.
        {{"--text", "\xC5\xBC", "--mode", "from-string", "--string", "\xC4\x85", "--direction", "to-end"},
         "x\xB9y", "x\xB9\xBF"},
    });
}

TEST(KalmoTextRemoveFromLines, EveryMode)
{
    // --leading 2 turns the one-letter line "a" into an empty line instead of failing. Between
    // positions 2 and 5 on "abcdefg", only c and d are removed, so both bounds stay.
    // --between-strings keeps its delimiters and ignores case until --match-case is given, so x
    // and y match X and Y.
    runCases("remove-from-lines", {
        {{"--leading", "2"}, "abc\r\na\r\n", "c\r\n\r\n"},
        {{"--trailing", "1"}, "abc", "ab"},
        {{"--between-positions", "--from", "2", "--to", "5"}, "abcdefg", "abefg"},
        {{"--between-strings", "--first", "<", "--last", ">"}, "a<b>c\r\na>b<c", "a<>c\r\na>b<c"},
        {{"--between-strings", "--first", "<", "--last", ">", "--both-orders"}, "a>b<c", "a><c"},
        {{"--between-strings", "--first", "x", "--last", "y"}, "aXbYc", "aXYc"},
        {{"--between-strings", "--first", "x", "--last", "y", "--match-case"}, "aXbYc", "aXbYc"},
        {{"--after-position", "3"}, "abcdef\r\nab", "abc\r\nab"},
        {{"--after-string", "//"}, "code // note", "code /"},
    });
}

TEST(KalmoTextBetweenTools, ErrorsGoToStandardErrorAndLeaveTheFile)
{
    // Each failing run gets this file with -i. It must exit non-zero and print the expected
    // fragment on standard error.
    const QString path = test::makeTempDir() + QStringLiteral("/prog.nc");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc\r\n");
    f.close();
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"between", "--text", "", "--mode", "positions"}, "NIE PODANO TEKSTU DO WSTAWIANIA !!!!!!!!"},
        {{"between", "--text", "X", "--mode", "positions", "--start", "2", "--end", "2"}, "wynosi 0"},
        {{"between", "--text", "X", "--mode", "strings", "--first", "("},
         "Podano nieprawidłowe znaki (lub nie podano ich wcale) !!!"},
        {{"between", "--text", "X", "--mode", "from-position", "--position", "0"}, "Podano nieprawidłowe numer znaku !!!"},
        {{"between", "--text", "X", "--mode", "from-string"}, "Podano nieprawidłowy znak (lub nie podano go wcale) !!!"},
        {{"between", "--text", "X", "--mode", "from-string", "--string", "a", "--direction", "left"}, "--direction"},
        {{"between", "--text", "X", "--mode", "sideways"}, "--mode"},
        {{"remove-from-lines", "--leading", "-1"}, "od 0 do 9999"},
        {{"remove-from-lines", "--leading", "1", "--trailing", "1"}, "dokładnie jedno"},
        {{"cnc", "--step", "0"}, "--step"},
    };
    for (const auto& c : cases) {
        const test::CliResult r = runKalmoText(c.args + QStringList{QStringLiteral("-i"), path});
        EXPECT_NE(r.status, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // The file is reopened after every run, so a change made by any one case is caught in that
        // same case.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("abc\r\n"));
        f.close();
    }
    // cnc on empty standard input with no file is an error too, with a message of its own.
    const test::CliResult empty = runKalmoText({QStringLiteral("cnc")}, QByteArray());
    EXPECT_NE(empty.status, 0);
    EXPECT_TRUE(empty.err.contains(QStringLiteral(
        "Nie wskazano tekstu do ponumerowania lub zawartość okna głównego programu jest pusta !!!")));
}

}  // namespace
