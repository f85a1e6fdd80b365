/*
 * Checks the pure document rules with fixed inputs and expected strings: window titles from a
 * caption, path and read-only flag; backup and autosave names and folders; footer lines of each
 * kind under a Polish locale; and the open-dialog filter in its stored form, Qt's form and the
 * mask list. The tests share no state and may run in any order.
 */
#include "documents/DialogFilter.h"
#include "documents/DocumentRules.h"

#include <gtest/gtest.h>

namespace kalmo {
namespace {

TEST(DocumentRules, Titles)
{
    const QString caption = QStringLiteral("Kalmo 2.0");
    // An empty path gives the caption alone; a path adds " - " and its file name only, and the
    // read-only flag appends the bracketed marker.
    EXPECT_EQ(documentTitle(caption, {}, false), caption);
    EXPECT_EQ(documentTitle(caption, QStringLiteral("/home/u/notatki.txt"), false), QStringLiteral("Kalmo 2.0 - notatki.txt"));
    EXPECT_EQ(documentTitle(caption, QStringLiteral("/home/u/notatki.txt"), true),
              QStringLiteral("Kalmo 2.0 - notatki.txt [tryb tylko do odczytu]"));
}

TEST(DocumentRules, BackupAndAutosaveNames)
{
    // Only the last suffix is swapped for ".back", so "archive.tar.gz" keeps ".tar". A name
    // without a dot gets ".back" appended, even when the folder name has one.
    const struct {
        const char* file;
        const char* backup;
    } cases[] = {
        {"/a/notatki.txt", "/a/notatki.back"},
        {"/a/Makefile", "/a/Makefile.back"},
        {"/a.d/Makefile", "/a.d/Makefile.back"},
        {"/a/archive.tar.gz", "/a/archive.tar.back"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backupPath(QString::fromUtf8(c.file)), QString::fromUtf8(c.backup));

    // A folder ending in a slash gets no second one; the number goes in parentheses before the
    // file name.
    EXPECT_EQ(autosaveCopyPath(QStringLiteral("/a/"), 1, QStringLiteral("/a/b.txt")), QStringLiteral("/a/Kopia (1) b.txt"));
    EXPECT_EQ(autosaveCopyPath(QStringLiteral("/tmp"), 12, QStringLiteral("/a/b.txt")), QStringLiteral("/tmp/Kopia (12) b.txt"));
    // Kind 1 is the file's own folder and kind 2 the given folder with a slash added when missing.
    // Any other kind, as 3, gives an empty string.
    EXPECT_EQ(autosaveFolder(1, QStringLiteral("/a/b.txt"), QStringLiteral("/x")), QStringLiteral("/a/"));
    EXPECT_EQ(autosaveFolder(2, QStringLiteral("/a/b.txt"), QStringLiteral("/x")), QStringLiteral("/x/"));
    EXPECT_EQ(autosaveFolder(2, QStringLiteral("/a/b.txt"), QStringLiteral("/x/")), QStringLiteral("/x/"));
    EXPECT_EQ(autosaveFolder(3, QStringLiteral("/a/b.txt"), QStringLiteral("/x")), QString());
}

TEST(DocumentRules, FooterLines)
{
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    const QDateTime now(QDate(2024, 3, 7), QTime(9, 5, 4));
    const QString caption = QStringLiteral("Kalmo 2.0");
    const QString date = pl.toString(now.date(), QLocale::ShortFormat);
    // Kinds 0 and 6 lie outside the range and give no line. Kind 5 is present but has empty text,
    // which the user fills in.
    EXPECT_FALSE(footerLine(0, now, caption, {}, pl).present);
    EXPECT_FALSE(footerLine(6, now, caption, {}, pl).present);
    EXPECT_EQ(footerLine(1, now, caption, {}, pl).text, date);
    // The time is zero-padded, so nine o'clock five minutes shows as "09:05:04".
    EXPECT_EQ(footerLine(2, now, caption, {}, pl).text, QStringLiteral("09:05:04"));
    EXPECT_EQ(footerLine(3, now, caption, {}, pl).text, date + QStringLiteral(" 09:05:04"));
    EXPECT_TRUE(footerLine(4, now, caption, {}, pl).text.startsWith(QStringLiteral("Plik został zapisany w programie Kalmo 2.0 ")));
    const FooterLine user = footerLine(5, now, caption, {}, pl);
    EXPECT_TRUE(user.present);
    EXPECT_EQ(user.text, QString());

    // Empty text takes the footer alone; otherwise the footer follows a CR LF.
    EXPECT_EQ(appendFooter(QString(), QStringLiteral("f")), QStringLiteral("f"));
    EXPECT_EQ(appendFooter(QStringLiteral("a\r\nb"), QStringLiteral("f")), QStringLiteral("a\r\nb\r\nf"));
    EXPECT_EQ(byteCountText(1234567, pl), pl.toString(qint64(1234567)) + QStringLiteral(" bajt(ów)"));
}

TEST(DialogFilter, BuildsTheStoredFormSortedWithTheTwoLeadingEntries)
{
    // The second entry ends in "|"; both are merged with the built-in entries and sorted by
    // caption.
    const DialogFilter f({QStringLiteral("Pliki Pascala (*.pas;*.dpr)|*.pas;*.dpr"), QStringLiteral("Ini (*.ini)|*.ini|")});
    // Every mask in the combined list ends in ';', the last one included.
    const QString all = QStringLiteral("*.bak;*.back;*.cnc;*.cn;*.nc;*.ini;*.log;*.pas;*.dpr;*.tmp;*.temp;"
                                       "*.txt;*.text;*.asc;*.sub;*.url;");
    EXPECT_EQ(f.allMasks(), all);
    EXPECT_TRUE(f.text().startsWith(QStringLiteral("Wszystkie pliki (*.*)|*.*|Otwierane pliki (") + all +
                                    QStringLiteral(")|") + all + QStringLiteral("|BAK (*.bak;*.back)|*.bak;*.back|CNC")));
    EXPECT_TRUE(f.text().endsWith(QStringLiteral("URL (*.url)|*.url|")));
    QStringList captions;
    for (const FilterEntry& e : f.entries())
        captions << e.caption.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(captions, QStringList({"Wszystkie", "Otwierane", "BAK", "CNC", "Ini", "LOG", "Pliki", "TMP", "TXT", "URL"}));

    // Qt's form: masks separated by spaces in the last parentheses; "*.*" is every file.
    const QStringList qt = f.qtFilter().split(QStringLiteral(";;"));
    // Qt's form turns "*.*" into "*" and separates masks with spaces.
    EXPECT_EQ(qt.first(), QStringLiteral("Wszystkie pliki (*)"));
    EXPECT_EQ(qt.at(2), QStringLiteral("BAK (*.bak *.back)"));
    EXPECT_EQ(qt.at(8), QStringLiteral("TXT (*.txt *.text *.asc *.sub)"));

    EXPECT_EQ(f.maskList().at(0), QStringLiteral("Wszystkie pliki (*.*)"));
    EXPECT_EQ(f.maskList().at(1), QStringLiteral("Otwierane pliki (") + all + QLatin1Char(')'));
    EXPECT_EQ(f.maskList().at(2), QStringLiteral("BAK (*.bak;*.back;)"));

    EXPECT_EQ(f.indexContaining(QStringLiteral("LOG")), 2);  // "Otwierane pliki" holds every mask
    // A text found in no entry gives the entry count, one past the last index.
    EXPECT_EQ(f.indexContaining(QStringLiteral("zzz")), f.entries().size());
}

}  // namespace
}  // namespace kalmo
