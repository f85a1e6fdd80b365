/*
 * Checks the text-statistics and file-properties helpers against fixed inputs and expected
 * strings, mostly under a Polish locale. The statistics tests pass line lists to stats::compute
 * and compare the rows built by stats::rows. They also check percent rounding and how often
 * progress is reported. The property tests check size, attribute and time formatting, a real file
 * read by props::read together with its insertion lines, and default-application lookup from
 * mimeapps.list files written under the folders named by XDG_CONFIG_HOME and XDG_DATA_HOME.
 */
#include "tools/FileProperties.h"
#include "tools/TextStatistics.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>
#include <gtest/gtest.h>

using kalmo::test::writeFile;

using namespace kalmo;

namespace
{
// Most expectations use this locale: a decimal comma, and thousands grouped with a no-break space,
// as the size expectations below show.
const QLocale kPolish(QLocale::Polish, QLocale::Poland);

// Collects each row's value in row order, so a whole table can be compared as one QStringList.
QStringList values(const std::vector<stats::Row>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.value;
    return out;
}

} // namespace

TEST(TextStatistics, ShowsTheWindowRowsForSamples)
{
    // Values after "Nazwa pliku:": all, without spaces, letters, digits, others, lines, longest,
    // shortest, average, empty lines.
    const struct {
        QStringList lines;
        QStringList expected;
    } cases[] = {
        { { "Ala ma 2 koty." },
            { "14", "11", "9", "1", "1", "1", "nr 1   -   14 znaki(ów)", "nr 1   -   14 znaki(ów)", "14,00 znaki(ów)",
                "0" } },
        { { "ab", "", " " },
            { "3", "2", "2", "0", "0", "3", "nr 1   -   2 znaki(ów)", "nr 3   -   1 znaki(ów)", "1,00 znaki(ów)",
                "1" } },
        { { "" },
            { "0", "0", "0", "0", "0", "1", "nr 0   -   0 znaki(ów)", "nr 0   -   0 znaki(ów)", "0,00 znaki(ów)",
                "1" } },
        { { "", "", "" },
            { "0", "0", "0", "0", "0", "3", "nr 0   -   0 znaki(ów)", "nr 0   -   0 znaki(ów)", "0,00 znaki(ów)",
                "3" } },
        { {}, { "0", "0", "0", "0", "0", "0", "0", "0", "0", "0" } },
        // Polish letters are letters, tabs and other letters are "other"; ties keep the first line.
        { { "Zażółć\tgęślą", "żółw", "ėx", "abcd" },
            { "22", "22", "20", "0", "2", "4", "nr 1   -   12 znaki(ów)", "nr 3   -   2 znaki(ów)", "5,50 znaki(ów)",
                "0" } },
        // A character outside the basic plane is one character; stray CR and LF are not counted.
        { { QStringLiteral("a\U0001F600b"), QStringLiteral("x\ry") },
            { "5", "5", "4", "0", "1", "2", "nr 1   -   3 znaki(ów)", "nr 1   -   3 znaki(ów)", "3,00 znaki(ów)",
                "0" } },
        { { "1234567", "  ", "9" },
            { "10", "8", "0", "8", "0", "3", "nr 1   -   7 znaki(ów)", "nr 3   -   1 znaki(ów)", "3,33 znaki(ów)",
                "0" } },
    };
    for (const auto& c : cases) {
        const auto rows = stats::rows(stats::compute(c.lines), QStringLiteral("x.txt"), kPolish);
        // With no lines at all, even the longest, shortest and average rows become a bare "0",
        // unlike the one-empty-line case. The lines joined by '|' name the failing case.
        EXPECT_EQ(values(rows).mid(1), c.expected) << c.lines.join('|').toStdString();
    }
}

TEST(TextStatistics, LabelsFollowTheWindowAndTheLocale)
{
    const auto s = stats::compute({ QStringLiteral("Ala ma 2 koty.") });
    QStringList labels;
    for (const auto& r : stats::rows(s, QStringLiteral("a.txt"), kPolish))
        labels << r.label;
    // Eleven labels in display order, so the average is at index 9 of the rows.
    EXPECT_EQ(labels,
        (QStringList { "Nazwa pliku:", "Liczba wszystkich znaków:", "Liczba znaków (bez spacji):", "Litery:", "Cyfry:",
            "Pozostałe:", "Liczba wierszy:", "Najdłuższy wiersz:", "Najkrótszy wiersz:", "Średnia długość wiersza:",
            "Ilość pustych linii:" }));
    // An English locale changes only the decimal separator; the unit text stays the same, and an
    // empty file name is accepted.
    EXPECT_EQ(stats::rows(s, {}, QLocale(QLocale::English)).at(9).value, QStringLiteral("14.00 znaki(ów)"));
    // The average is never grouped.
    QStringList longLine { QString(12345, QLatin1Char('x')) };
    // Polish grouping would put a no-break space into 12345; the expected text has none.
    EXPECT_EQ(stats::rows(stats::compute(longLine), {}, kPolish).at(9).value, QStringLiteral("12345,00 znaki(ów)"));

    // An existing file yields just its name; a path that does not exist and an empty path both
    // yield the same placeholder.
    const QString dir = test::makeTempDir(QStringLiteral("stats"));
    writeFile(dir + "/zapisany.txt", "x");
    EXPECT_EQ(stats::fileNameText(dir + "/zapisany.txt"), QStringLiteral("zapisany.txt"));
    EXPECT_EQ(stats::fileNameText(dir + "/usuniety.txt"), QStringLiteral("(plik nie jest zapisany)"));
    EXPECT_EQ(stats::fileNameText({}), QStringLiteral("(plik nie jest zapisany)"));
}

TEST(TextStatistics, BarsRoundToWholePercents)
{
    const struct {
        qint64 part, total;
        int percent;
    } cases[] = { { 9, 14, 64 }, { 1, 14, 7 }, { 0, 0, 0 }, { 5, 5, 100 }, { 1, 3, 33 }, { 2, 3, 67 }, { 1, 200, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(stats::percentOf(c.part, c.total), c.percent) << c.part << '/' << c.total;
    int calls = 0, last = 0;
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("x");
    // The callback receives (done, total). For 1000 lines it must finish with done = 1000, always
    // report total 1000, and be called at most 101 times.
    stats::compute(many, [&](int done, int total) {
        ++calls;
        last = done;
        EXPECT_EQ(total, 1000);
    });
    EXPECT_EQ(last, 1000);
    EXPECT_LE(calls, 101);
}

TEST(FileProperties, FormatsSizesAndAttributes)
{
    const QString nbsp = QStringLiteral("\u00a0");
    const struct {
        qint64 bytes;
        QString text;
    } sizes[] = {
        { 1536, "1,0KB (1" + nbsp + "536 bajtów)" },
        { 1023, "0,0KB (1" + nbsp + "023 bajtów)" },
        { 0, "0,0KB (0 bajtów)" },
        { 5 * 1024 * 1024 + 7, "5" + nbsp + "120,0KB (5" + nbsp + "242" + nbsp + "887 bajtów)" },
    };
    for (const auto& s : sizes)
        EXPECT_EQ(props::sizeText(s.bytes, kPolish), s.text) << s.bytes;
    // The English locale groups with a comma and uses a dot for the decimal.
    EXPECT_EQ(props::sizeText(1536, QLocale(QLocale::English)), QStringLiteral("1.0KB (1,536 bajtów)"));

    const struct {
        int value;
        const char* text;
    } attributes[] = { { 0, "Archiwalny" }, { 1, "Tylko do odczytu" }, { 2, "Ukryty" },
        { 3, "Ukryty, Tylko do odczytu" }, { 6, "Ukryty, Systemowy" }, { 33, "Archiwalny" },
        { 35, "Ukryty, Archiwalny, Tylko do odczytu" }, { 39, "Ukryty, Systemowy, Tylko do odczytu" } };
    // Each value maps to a fixed, comma-separated list of attribute names in a fixed order; 0
    // still yields one name.
    for (const auto& a : attributes)
        EXPECT_EQ(props::attributeText(a.value), QString::fromUtf8(a.text)) << a.value;

    const QDateTime at(QDate(2024, 3, 9), QTime(7, 5, 4), Qt::LocalTime);
    EXPECT_EQ(props::timeText(at, kPolish), QStringLiteral("09.03.2024 07:05:04"));
    // A UTC copy of the same instant prints the same wall-clock text, so the time is shown in
    // local time. An invalid QDateTime prints a dash.
    EXPECT_EQ(props::timeText(at.toUTC(), kPolish), QStringLiteral("09.03.2024 07:05:04"));
    EXPECT_EQ(props::timeText(QDateTime(), kPolish), QStringLiteral("—"));
}

TEST(FileProperties, ReadsARealFile)
{
    const QString dir = test::makeTempDir(QStringLiteral("props"));
    const QString path = dir + "/.ukryty.txt";
    writeFile(path, QByteArray(1536, 'a'));
    // Only read bits are left, which should report ReadOnly, and the leading dot in the name
    // should report Hidden.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const props::FileProperties p = props::read(path);
    EXPECT_EQ(p.displayName, QStringLiteral(".ukryty.txt"));
    EXPECT_EQ(p.folder, dir + "/");
    EXPECT_EQ(p.mimeType, QStringLiteral("text/plain"));
    EXPECT_FALSE(p.typeName.isEmpty());
    EXPECT_EQ(p.size, 1536);
    // For root (effective uid 0) permission bits do not restrict the process, so the attribute
    // check runs only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(p.attributes, props::ReadOnly | props::Hidden);
    }
    // The birth time where the file system keeps one, never a stand-in.
    EXPECT_EQ(p.created, QFileInfo(path).birthTime());
    EXPECT_TRUE(p.modified.isValid());
    EXPECT_TRUE(p.accessed.isValid());

    // 7 and 2 are the character and line counts passed in. Each of the ten lines ends with CRLF,
    // and the first also starts with one.
    const QStringList texts = props::insertTexts(p, 7, 2, kPolish);
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts.at(0), QStringLiteral("\r\nNazwa pliku: .ukryty.txt\r\n"));
    EXPECT_EQ(texts.at(1), "Lokalizacja: " + dir + "/\r\n");
    EXPECT_EQ(texts.at(3), QStringLiteral("Rozmiar: 1,0KB (1\u00a0536 bajtów)\r\n"));
    EXPECT_EQ(texts.at(4), QStringLiteral("Ilość znaków: 7\r\n"));
    EXPECT_EQ(texts.at(5), QStringLiteral("Ilość linii: 2\r\n"));
    // The creation line shows a dash when the file system reports no birth time.
    EXPECT_EQ(texts.at(7), QStringLiteral("Data utworzenia: ") +
                               (p.created.isValid() ? props::timeText(p.created, kPolish) : QStringLiteral("—")) +
                               QStringLiteral("\r\n"));
    EXPECT_TRUE(texts.at(9).startsWith(QStringLiteral("Data ostatniego używania: ")));
    // The exact modification time is unknown, so only the dd.MM.yyyy hh:mm:ss shape is matched.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Data modyfikacji: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n$"))
            .match(texts.at(8))
            .hasMatch())
        << texts.at(8).toStdString();
}

TEST(FileProperties, FindsTheDefaultApplicationInTheAssociations)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    writeFile(data + "/applications/kalmo-viewer.desktop",
        "[Desktop Entry]\nType=Application\nName=Przeglądarka\nExec=/usr/bin/true --view %f\n");
    // The data-folder default lists gone.desktop, which has no file, before kalmo-viewer.desktop,
    // so the lookup must skip it and take the next entry.
    writeFile(data + "/applications/mimeapps.list",
        "[Default Applications]\napplication/x-kalmo-sample=gone.desktop;kalmo-viewer.desktop;\n");
    writeFile(config + "/mimeapps.list", "[Added Associations]\ntext/plain=kalmo-viewer.desktop\n");

    const props::Application app = props::defaultApplication(QStringLiteral("application/x-kalmo-sample"));
    EXPECT_EQ(app.desktopFile, data + "/applications/kalmo-viewer.desktop");
    EXPECT_EQ(app.name, QStringLiteral("Przeglądarka"));
    // The program is the first word of Exec, without its arguments or the %f code, and
    // applicationText shows that program.
    EXPECT_EQ(app.program, QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(props::applicationText(app), QStringLiteral("/usr/bin/true"));

    const props::Application none = props::defaultApplication(QStringLiteral("application/x-kalmo-nothing"));
    EXPECT_EQ(props::applicationText(none), QStringLiteral("(plik niezarejestrowany)"));

    // The user's own list comes first, and a type inherits its parent's default (C source → text).
    writeFile(config + "/mimeapps.list", "[Default Applications]\ntext/plain=kalmo-viewer.desktop\n");
    // text/x-csrc has no entry of its own and gets the text/plain default from the user's config
    // list.
    EXPECT_EQ(props::defaultApplication(QStringLiteral("text/x-csrc")).name, QStringLiteral("Przeglądarka"));
    // The lists are removed so that later tests using the same XDG folders do not see them.
    QFile::remove(config + "/mimeapps.list");
    QFile::remove(data + "/applications/mimeapps.list");
}
