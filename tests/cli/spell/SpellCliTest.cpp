// kalmo-text spell: the report's lines, the type deciding what is checked, the language options
// and the exit statuses.

#include "support/KalmoText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{

// Each call uses a new temporary directory. The extension of name decides the type that the tool
// reads from the file.
QString fileWith(const QString& name, const QByteArray& utf8)
{
    const QString path = test::makeTempDir() + QLatin1Char('/') + name;
    test::writeFile(path, utf8);
    return path;
}

} // namespace

TEST(SpellCli, ReportsEachMisspeltWordWithSuggestions)
{
    test::freshSettings();
    const QString text = fileWith(QStringLiteral("list.txt"), "Mój żółw i zolw.\r\n\tZolw, żółty kot.\n");
    auto r = runKalmoText({ "spell", text });
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QStringList lines = r.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.text().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1:12: zolw -> żółw"))) << lines[0].toStdString();
    // The suggestion follows the capital letter of the misspelt word.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2:2: Zolw -> Żółw"))) << lines[1].toStdString();
    // At most 8 suggestions are printed for a word.
    EXPECT_LE(lines[0].section(QStringLiteral(" -> "), 1).split(QStringLiteral(", ")).size(), 8);

    r = runKalmoText({ "spell", "--no-suggestions", text });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.text(), QStringLiteral("1:12: zolw\n2:2: Zolw\n"));

    // Clean text gives status 0 and nothing at all on stdout.
    r = runKalmoText({ "spell" }, "Wszystko jest dobrze.\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QByteArray());
}

TEST(SpellCli, TypeDecidesWhatIsChecked)
{
    test::freshSettings();
    const QByteArray source = "int wartosc = 1; // komentarz z błendem\nconst char* s = \"zolw\";\n";
    const QString cpp = fileWith(QStringLiteral("kod.cpp"), source);
    // As C++, only the comment and the string literal are checked. The misspelt identifier wartosc
    // is skipped, which leaves błendem at 1:33 and zolw at 2:18.
    auto r = runKalmoText({ "spell", cpp });
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.text().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1:33: błendem ->")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2:18: zolw ->")));

    // The same text as plain text, and by --type from standard input.
    const QString txt = fileWith(QStringLiteral("kod.txt"), source);
    r = runKalmoText({ "spell", txt });
    // As plain text, identifiers are checked too, so wartosc now comes first, at 1:5.
    EXPECT_TRUE(r.text().startsWith(QStringLiteral("1:5: wartosc ->"))) << r.text().toStdString();
    r = runKalmoText({ "spell", "--type", "cpp" }, source);
    // --type cpp applies the C++ rules to stdin, which has no file name, and gives the same two
    // lines.
    EXPECT_EQ(r.text().count(QLatin1Char('\n')), 2) << r.text().toStdString();
}

TEST(SpellCli, LanguagesAndErrors)
{
    test::freshSettings();
    const QByteArray english = "See you tomorrow, my friend.\n";
    EXPECT_EQ(runKalmoText({ "spell", "--lang", "en_US" }, english).status, 0);
    EXPECT_EQ(runKalmoText({ "spell", "--lang", "pl_PL" }, english).status, 1);
    // With auto, text mixing a Polish line and an English line is accepted with status 0.
    EXPECT_EQ(runKalmoText({ "spell", "--lang", "auto" }, "Ala ma kota.\nSee you tomorrow, my friend.\n").status, 0);

    struct Case {
        QStringList arguments;
        QStringList environment;
    };
    const QString empty = test::makeTempDir(QStringLiteral("dicts"));
    // Cases: an unknown language, an unknown type, a missing file, and KALMO_DICTIONARIES pointing
    // to an empty directory, both with the default language and with auto. Each gives 2, writes to
    // stderr and prints nothing on stdout.
    const Case errors[] = {
        { { "spell", "--lang", "xx_XX" }, {} },
        { { "spell", "--type", "nieznany-typ" }, {} },
        { { "spell", test::worldRoot() + QStringLiteral("/brak.txt") }, {} },
        { { "spell" }, { QStringLiteral("KALMO_DICTIONARIES=") + empty } },
        { { "spell", "--lang", "auto" }, { QStringLiteral("KALMO_DICTIONARIES=") + empty } },
    };
    for (const Case& c : errors) {
        const auto r = runKalmoText(c.arguments, "zolw\n", c.environment);
        EXPECT_EQ(r.status, 2) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(r.out, QByteArray());
    }
}
