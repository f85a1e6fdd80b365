// The libraries we ship read as the panel reads them: every file parses into real entries.

#include "core/DataPaths.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"
#include "textops/SeparatorLines.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{
// Resolves a relative path against DataPaths::shippedRoot, where the installed libraries live.
QString shipped(const QString& relative)
{
    return QDir(DataPaths::shippedRoot()).filePath(relative);
}

// A failed load records a non-fatal failure with the loader's error text and still returns
// loaded.ini, so the test goes on to report its other findings.
LibraryIni ini(const QString& relative)
{
    const LibraryIni::Loaded loaded = LibraryIni::load(shipped(relative));
    EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
    return loaded.ini;
}
} // namespace

TEST(ShippedLibraries, SeparatorPatternsHoldTheMenusOnesAndMore)
{
    // Every pattern the separator menu offers must be a line of the shipped lines file, and the
    // file must have more lines than the menu has items.
    const auto lines = readLibraryLines(shipped(kLinesFile));
    ASSERT_TRUE(lines);
    for (const SeparatorItem& item : separatorItems())
        EXPECT_TRUE(lines->contains(item.pattern)) << item.name.toStdString();
    EXPECT_GT(lines->size(), static_cast<int>(separatorItems().size()));
}

TEST(ShippedLibraries, EveryTextLibraryHasEntries)
{
    const LibraryIni autotext = ini(kAutotextFile);
    const QStringList categories = autotextCategories(autotext);
    // At least three autotext categories are expected, each with entries. Every emoticon type's
    // file needs at least ten emoticons, and each description must begin with its emoticon's text.
    EXPECT_GE(categories.size(), 3);
    for (const QString& c : categories)
        EXPECT_FALSE(autotextEntries(autotext, c).isEmpty()) << c.toStdString();
    for (const EmoticonType& type : emoticonTypes()) {
        const auto list = emoticons(ini(type.file));
        EXPECT_GE(list.size(), 10u) << type.file.toStdString();
        for (const Emoticon& e : list)
            EXPECT_TRUE(e.description.startsWith(e.text)) << e.description.toStdString();
    }
    const LibraryIni fragments = ini(kFragmentsFile);
    for (const QString& name : fragmentNames(fragments))
        EXPECT_GE(fragmentLines(fragments.value(QStringLiteral("Nazwy"), name, QString())).size(), 3)
            << name.toStdString();
}

TEST(ShippedLibraries, PicturesAndKeywordListsAreListed)
{
    const auto pictures = listFolderFiles(shipped(kAsciiArtFolder), QStringLiteral(".art"));
    EXPECT_GE(pictures.size(), 10u);
    for (const LibraryItem& p : pictures)
        EXPECT_TRUE(asciiPictureText(p.path).value_or(QString()).endsWith(QStringLiteral("\r\n")))
            << p.name.toStdString();
    QStringList languages;
    for (const LibraryItem& k : listFolderFiles(shipped(kKeywordsFolder), QStringLiteral(".kw"))) {
        languages << k.name;
        EXPECT_GE(readLibraryLines(k.path).value_or(QStringList()).size(), 20) << k.name.toStdString();
    }
    // The keyword lists must be exactly these 14 names, in the order listFolderFiles sorts them.
    EXPECT_EQ(languages,
        (QStringList { "Bash", "C", "C#", "C++", "CSS", "HTML", "Java", "JavaScript", "Pascal", "Perl", "PHP", "Python",
            "Ruby", "SQL" }));
}
