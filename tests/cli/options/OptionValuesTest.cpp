// Every integer option of kalmo-text follows one rule: a value that is missing, not an integer or
// outside the option's range is a usage error (status 2) naming the option and its range, and
// nothing is written.

#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using kalmo::test::readFile;

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{

// Describes one integer option of one operation. The range runs from low to high, both ends
// included. The error message is expected to show it as "od low do high".
struct IntegerOption {
    const char* operation;
    const char* option;
    qint64 low;
    qint64 high;
};

// The same flag may appear for more than one operation, and an operation may have several rows.
// Each row is tested on its own.
const IntegerOption kIntegerOptions[] = {
    { "tabs-to-spaces", "--tab-width", 0, 100 },
    { "upper", "--line-length", 3, 300 },
    { "cnc", "--tab-width", 0, 100 },
    { "figlet", "--spacing", 1, 10 },
    { "figlet", "--interline", 1, 10 },
    { "pic2ascii", "--scale", 5, 250 },
    { "split", "--every", 1, 999999999 },
    { "split", "--first-number", 0, 999999999 },
    { "split", "--increment", 1, 1000 },
    { "web-search", "--polish-letters", 1, 3 },
    { "web-search", "--spaces-to-plus", 0, 1 },
    { "between", "--start", 0, 99999999 },
    { "between", "--end", 0, 99999999 },
    { "between", "--position", 0, 99999999 },
    { "between", "--lines-down-from", 0, 99999999 },
    { "between", "--lines-up-to", 0, 99999999 },
    { "remove-from-lines", "--leading", 0, 9999 },
    { "remove-from-lines", "--trailing", 0, 9999 },
    { "remove-from-lines", "--from", 0, 9999 },
    { "remove-from-lines", "--to", 0, 9999 },
    { "remove-from-lines", "--after-position", 0, 9999 },
    { "cnc", "--start", 0, 2147483647 },
    { "cnc", "--step", 1, 999999999 },
};

TEST(KalmoTextOptionValues, BadIntegerValuesAreUsageErrorsNamingTheRange)
{
    const QString dir = test::makeTempDir(QStringLiteral("options"));
    // This file serves the runs that name an input file. After every refused run, its bytes are
    // compared to what was written here, so nothing may be written into it.
    const QString input = dir + "/in.txt";
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a\tb\r\n");
    }
    for (const IntegerOption& o : kIntegerOptions) {
        // For example, the figlet --spacing row gives "od 1 do 10".
        const QString range = QStringLiteral("od %1 do %2").arg(o.low).arg(o.high);
        // The bad values are: not a number, empty, a fraction, trailing junk, one below low, one
        // above high, a number too large for 64 bits, and no value at all. For tabs-to-spaces
        // --tab-width the two edge values are -1 and 101.
        QList<QStringList> bad = {
            { "x" },
            { "" },
            { "1.5" },
            { "3x" },
            { QString::number(o.low - 1) },
            { QString::number(o.high + 1) },
            { "99999999999999999999" },
            {}, // the value is missing
        };
        // 2147483647 is an extra out-of-range value only where it lies above high. For cnc --start
        // it is the upper end itself, so it would be accepted.
        if (o.high < 2147483647)
            bad << QStringList { "2147483647" };
        for (const QStringList& value : bad) {
            // An empty value list adds nothing, which leaves the option without a value.
            const QStringList args = QStringList { o.operation, o.option } + value;
            const std::string what = args.join(' ').toStdString();
            const QString out = dir + "/out.txt";
            const auto r = runKalmoText(args + QStringList { "-o", out }, "a\tb\n");
            // A missing value swallows "-o" as the value: it is still a non-integer.
            EXPECT_EQ(r.status, 2) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(o.option))) << what << ": " << r.err.toStdString();
            // The range is required in the message only when some value was given.
            if (!value.isEmpty()) {
                EXPECT_TRUE(r.err.contains(range)) << what << ": " << r.err.toStdString();
            }
            // A refused run must print nothing to stdout and must not create the -o file.
            EXPECT_TRUE(r.out.isEmpty()) << what;
            EXPECT_FALSE(QFile::exists(out)) << what;
            // The file is removed even though it should not exist. A file left behind by one
            // failing case would otherwise make every later case fail the check above as well.
            QFile::remove(out);

            // The same with the value really last on the line, and for -i.
            const auto last = runKalmoText(QStringList { o.operation, input, o.option } + value);
            EXPECT_EQ(last.status, 2) << what;
            EXPECT_TRUE(last.err.contains(range)) << what << ": " << last.err.toStdString();
            EXPECT_EQ(readFile(input), QByteArray("a\tb\r\n")) << what;
        }
    }
}

TEST(KalmoTextOptionValues, TheEndsOfARangeAreAccepted)
{
    const struct {
        QStringList args;
        QByteArray expected;
    } cases[] = {
        { { "tabs-to-spaces", "--tab-width", "100" }, "a" + QByteArray(100, ' ') + "b" },
        { { "tabs-to-spaces", "--tab-width", " 2" }, "a  b" },
        { { "tabs-to-spaces", "--tab-width", "0" }, "ab" },
        { { "remove-from-lines", "--leading", "9999" }, "" },
        { { "remove-from-lines", "--leading", "0" }, "a\tb" },
        { { "web-search", "--service", "GOOGLE", "--polish-letters", "3", "--spaces-to-plus", "0" }, "" },
    };
    for (const auto& c : cases) {
        // The input has no trailing newline, so the expected outputs have none either.
        const auto r = runKalmoText(c.args, "a\tb");
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(r.out, c.expected) << c.args.join(' ').toStdString();
        }
    }
}

// Statuses of the other usage errors: 2 for a wrong command line, 1 for a failure of the work.
TEST(KalmoTextOptionValues, UsageErrorStatuses)
{
    const QString dir = test::makeTempDir(QStringLiteral("statuses"));
    // Status 2 is for command lines that are wrong in form, in value or in combination. Only the
    // missing-file cases give 1.
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        { {}, 2, "Użycie" },
        { { "no-such-operation" }, 2, "Nieznana operacja" },
        { { "upper", "--no-such-option" }, 2, "--no-such-option" },
        { { "upper", "--encoding" }, 2, "--encoding" },
        { { "upper", "--encoding", "latin-2" }, 2, "latin-2" },
        { { "upper", "-o" }, 2, "-o" },
        { { "upper", "-i" }, 2, "-i" },
        { { "upper", "-i", "-o", dir + "/x", dir + "/y" }, 2, "-i" },
        { { "upper", "a", "b" }, 2, "Za dużo" },
        { { "figlet" }, 2, "--font" },
        { { "web-search" }, 2, "--service" },
        { { "split", "--every", "1", "--prefix", "p" }, 2, "--out-dir" },
        { { "figlet", "--font", "standard", "-i", dir + "/x" }, 2, "-i" },
        { { "stats", "-i", dir + "/x" }, 2, "-i" },
        { { "web-search", "--service", "GOOGLE", "-i", dir + "/x" }, 2, "-i" },
        { { "pic2ascii", "--scale", "7" }, 2, "co 5" },
        { { "upper", dir + "/missing.txt" }, 1, "Nie mogę otworzyć pliku" },
        { { "stats", dir + "/missing.txt" }, 1, "Nie mogę otworzyć pliku" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args, "x");
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // The message may come on stderr or on stdout, because some of these cases print their
        // text to stdout instead.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message)) || r.text().contains(QString::fromUtf8(c.message)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // dir/x serves as the -i and -o file in several refused runs. Its absence shows that none of
    // them wrote anything.
    EXPECT_FALSE(QFile::exists(dir + "/x"));
}

// -o writes what an operation would print, for operations that print a result of their own kind.
TEST(KalmoTextOptionValues, OutputFileHoldsWhatWouldBePrinted)
{
    const QString dir = test::makeTempDir(QStringLiteral("output"));
    // Each operation must print something of its own to stdout. The -o run is then compared with
    // that printed output.
    const QStringList operations[] = {
        { "figlet", "--font", "standard" },
        { "stats" },
        { "web-search", "--service", "GOOGLE" },
        { "fonts" },
        { "date-formats", "--at", "2024-02-29 13:05:09" },
        { "palette", "Pastele" },
        { "detect-type", "a.cpp" },
        { "version-compare", "1.0.0.0", "1.0.0.1" },
    };
    // Numbers the output files so that each operation writes its own file.
    int n = 0;
    for (const QStringList& args : operations) {
        const std::string what = args.join(' ').toStdString();
        const auto printed = runKalmoText(args, "Ala ma kota");
        ASSERT_EQ(printed.status, 0) << what << ": " << printed.err.toStdString();
        // An empty printed result would make the comparison below pass trivially.
        ASSERT_FALSE(printed.out.isEmpty()) << what;
        const QString out = dir + QStringLiteral("/out%1.txt").arg(++n);
        // With -o, stdout must stay empty while the file gets the very bytes that were printed.
        const auto written = runKalmoText(args + QStringList { "-o", out }, "Ala ma kota");
        EXPECT_EQ(written.status, 0) << what << ": " << written.err.toStdString();
        EXPECT_TRUE(written.out.isEmpty()) << what;
        if (args.first() == "palette") { // random swatches
            // Palette output is random, so only the number of lines is compared.
            EXPECT_EQ(readFile(out).count('\n'), printed.out.count('\n'));
        } else {
            EXPECT_EQ(readFile(out), printed.out) << what;
        }
    }
    // A failing operation leaves no output file.
    const auto failed = runKalmoText({ "figlet", "--font", "no-such-font", "-o", dir + "/failed.txt" }, "x");
    // An unknown font is a failure of the work, so the status is 1, not 2, and the -o file is
    // never created.
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(QFile::exists(dir + "/failed.txt"));
}

} // namespace
