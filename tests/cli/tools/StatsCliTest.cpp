/*
 * Runs the stats subcommand and checks its report, one labelled row per line, for a file and for
 * standard input. The locale comes from the environment given to the run, and it sets the decimal
 * separator of the average: a comma under the Polish locale and a point under C, while the labels
 * stay Polish in both. Standard input counts as an unsaved document, and a path that cannot be
 * read ends with status 1.
 */
#include "support/KalmoText.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kalmo;
using kalmo::test::runKalmoText;

TEST(StatsCli, PrintsTheWindowRowsOnTheUsersLocale)
{
    const QString dir = test::makeTempDir(QStringLiteral("stats"));
    QFile f(dir + "/kot.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Ala ma 2 koty.");
    f.close();

    const auto pl = runKalmoText({ "stats", f.fileName() }, {}, { "LC_ALL=pl_PL.UTF-8" });
    EXPECT_EQ(pl.status, 0) << pl.err.toStdString();
    // The text has 14 characters, or 11 without its three spaces: 9 letters, 1 digit and the final
    // period as the one other character.
    EXPECT_EQ(pl.text(),
        QStringLiteral("Nazwa pliku: kot.txt\n"
                       "Liczba wszystkich znaków: 14\n"
                       "Liczba znaków (bez spacji): 11\n"
                       "Litery: 9\n"
                       "Cyfry: 1\n"
                       "Pozostałe: 1\n"
                       "Liczba wierszy: 1\n"
                       "Najdłuższy wiersz: nr 1   -   14 znaki(ów)\n"
                       "Najkrótszy wiersz: nr 1   -   14 znaki(ów)\n"
                       "Średnia długość wiersza: 14,00 znaki(ów)\n"
                       "Ilość pustych linii: 0\n"));

    const auto c = runKalmoText({ "stats", f.fileName() }, {}, { "LC_ALL=C" });
    // Only the average row is checked here, since the decimal separator is the only part the
    // locale changes.
    EXPECT_TRUE(c.text().contains(QStringLiteral("Średnia długość wiersza: 14.00 znaki(ów)\n")));
}

TEST(StatsCli, CountsStandardInputAsAnUnsavedDocument)
{
    // An empty input is one empty line; a final line break does not add one.
    const struct {
        // Raw bytes given on standard input, with no file name.
        QByteArray input;
        // Rows that must each appear as a whole line of the report; the other rows are not
        // checked.
        QStringList expected;
    } cases[] = {
        { "",
            { "Nazwa pliku: (plik nie jest zapisany)", "Liczba wszystkich znaków: 0", "Liczba wierszy: 1",
                "Najdłuższy wiersz: nr 0   -   0 znaki(ów)", "Ilość pustych linii: 1" } },
        { "\n\n", { "Liczba wszystkich znaków: 0", "Liczba wierszy: 2", "Ilość pustych linii: 2" } },
        { "ab\r\n\r\n \r\n",
            { "Liczba wszystkich znaków: 3", "Litery: 2", "Pozostałe: 0", "Liczba wierszy: 3",
                "Najkrótszy wiersz: nr 3   -   1 znaki(ów)", "Średnia długość wiersza: 1,00 znaki(ów)" } },
        { "\xbf\xf3\xb3w", { "Liczba wszystkich znaków: 4", "Litery: 4" } },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText({ "stats" }, c.input, { "LC_ALL=pl_PL.UTF-8" });
        EXPECT_EQ(r.status, 0);
        const QStringList lines = r.text().split('\n');
        for (const QString& line : c.expected)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << r.text().toStdString();
    }
    // A file that cannot be opened gives status 1 rather than a report.
    EXPECT_EQ(runKalmoText({ "stats", "/nonexistent/x.txt" }).status, 1);
}
