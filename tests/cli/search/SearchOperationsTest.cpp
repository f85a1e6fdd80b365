/*
 * Checks the replace and date-formats operations of kalmo-text. Each run is a separate process
 * through runKalmoText, with input given on standard input or in an -i file. Replace is driven by
 * a table of option sets over a single input that has CRLF line ends. A second test shows that a
 * refused pattern or an empty search text leaves the file and the output alone. The date test
 * fixes the locale through the run's environment, so that the first form can be compared with what
 * QLocale produces.
 */
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QLocale>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

using test::runKalmoText;

TEST(KalmoTextReplace, ReplacesEveryMatchWithTheChosenOptions)
{
    const QByteArray input("Kot i kotek.\r\nKOT.");
    const struct {
        QStringList args;
        QByteArray expected;
    } cases[] = {
        {{"--find", "kot", "--with", "pies"}, "pies i piesek.\r\npies."},
        {{"--find", "kot", "--with", "pies", "--match-case"}, "Kot i piesek.\r\nKOT."},
        {{"--find", "kot", "--with", "pies", "--whole-words"}, "pies i kotek.\r\npies."},
        {{"--find", "(\\w+) i (\\w+)", "--with", "$2 i $1", "--regex"}, "kotek i Kot.\r\nKOT."},
        {{"--find", "kot"}, " i ek.\r\n."},
        {{"--find", "brak", "--with", "x"}, "Kot i kotek.\r\nKOT."},
    };
    for (const auto& c : cases) {
        // The input goes in on stdin and the result is read raw from stdout, so the CRLF must
        // survive.
        const test::CliResult r = runKalmoText(QStringList{QStringLiteral("replace")} + c.args, input);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.expected) << c.args.join(' ').toStdString();
    }
}

TEST(KalmoTextReplace, BadPatternLeavesTheFileAlone)
{
    const QString path = test::makeTempDir() + QStringLiteral("/a.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    // "a(b" has an unclosed group. With -i the file would be edited in place, so the run has to
    // fail before anything is written.
    test::CliResult r = runKalmoText({QStringLiteral("replace"), QStringLiteral("--find"), QStringLiteral("a(b"),
                       QStringLiteral("--regex"), QStringLiteral("-i"), path});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Błędne wyrażenie regularne"))) << r.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abc"));
    f.close();

    // QString() passes an empty value for --find, which is refused with its own message.
    r = runKalmoText({QStringLiteral("replace"), QStringLiteral("--find"), QString()}, "abc");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nie podano tekstu do zamiany !!!")));
}

TEST(KalmoTextDateFormats, PrintsTheFifteenForms)
{
    // The first form is the locale's short date: the Polish one here, whatever the machine's.
    test::CliResult r = runKalmoText({QStringLiteral("date-formats"), QStringLiteral("--at"), QStringLiteral("2007-03-05 14:07:09")},
                                     {}, {QStringLiteral("LC_ALL=pl_PL.UTF-8")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so exactly 15 forms remain.
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.at(0), QStringLiteral("D1\t") + QLocale(QLocale::Polish).toString(QDate(2007, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(lines.at(4), QStringLiteral("D5\tponiedziałek, 05 marzec 2007"));
    // In the 12-hour form, 14:07 becomes 02:07 PM.
    EXPECT_EQ(lines.at(13), QStringLiteral("G4\t02:07 PM"));

    // An --at value in the wrong form is a usage error with status 2, and the message names the
    // option.
    r = runKalmoText({QStringLiteral("date-formats"), QStringLiteral("--at"), QStringLiteral("5 marca")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--at")));
}

}  // namespace
