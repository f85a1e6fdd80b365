/*
 * Runs the web-search and version-compare commands as child processes. Web-search reads a phrase
 * from standard input and prints one search address; Polish letters are encoded, stripped or kept,
 * and spaces are optionally turned into plus signs. Its defaults come from the settings store,
 * command-line flags override them, and the tool must not create the store file. Version-compare
 * prints whether the second version is newer than the first.
 */
#include "support/KalmoText.h"

#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{
// Expected address for the Google service. The %1 is replaced by the query each case expects, and
// the trailing newline is part of the output.
const QString kGoogle = QStringLiteral("https://www.google.pl/search?hl=pl&q=%1&btnG=Szukaj&lr=lang_pl\n");
}

TEST(WebSearchCli, BuildsTheAddressInEachMode)
{
    test::freshSettings(); // no store file: the catalogue's defaults
    const QByteArray lodz = QStringLiteral("Łódź\n").toUtf8();
    // With no flags the output matches --polish-letters 1, and spaces become plus signs. The
    // newline ending the input does not reach the query. Empty input still prints the address,
    // with an empty query.
    const struct {
        QStringList args;
        QByteArray input;
        QString query;
    } cases[] = {
        { {}, lodz, "%C5%82%C3%B3d%C5%BA" },
        { { "--polish-letters", "1" }, lodz, "%C5%82%C3%B3d%C5%BA" },
        { { "--polish-letters", "2" }, lodz, "Lodz" },
        { { "--polish-letters", "3" }, lodz, "Łódź" },
        { {}, "ala ma kota", "ala+ma+kota" },
        { { "--spaces-to-plus", "0" }, "ala ma kota", "ala ma kota" },
        { {}, "", "" },
        // Windows-1250 input: the letters are the same.
        { { "--polish-letters", "2" }, "\xa3\xf3\x64\x9f", "Lodz" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(QStringList { "web-search", "--service", "GOOGLE" } + c.args, c.input);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.text(), kGoogle.arg(c.query)) << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::defaultFilePath())) << "the tool must not create a store";
}

TEST(WebSearchCli, TakesDefaultsFromTheStore)
{
    test::freshSettings();
    // The store is set to mode 2, which strips Polish letters, and to keeping spaces as spaces.
    // The first run must follow these stored values, and the second run's flags must override
    // both.
    Settings::setInteger(QStringLiteral("Options.SerchInWeb"), 2);
    Settings::setBoolean(QStringLiteral("Options.ConvertToPlus"), false);
    SettingsStore::resetInstance();
    const auto stored = runKalmoText({ "web-search", "--service", "wiki" }, QStringLiteral("Łódź Kaliska").toUtf8());
    EXPECT_EQ(stored.text(), QStringLiteral("https://pl.wikipedia.org/wiki/Specjalna:Search?search=Lodz Kaliska\n"));
    const auto overridden
        = runKalmoText({ "web-search", "--service", "wiki", "--polish-letters", "1", "--spaces-to-plus", "1" },
            QStringLiteral("Łódź Kaliska").toUtf8());
    EXPECT_EQ(overridden.text(),
        QStringLiteral("https://pl.wikipedia.org/wiki/Specjalna:Search?search=%C5%82%C3%B3d%C5%BA+Kaliska\n"));
    // Restores an empty store, so the stored modes do not leak into later tests.
    test::freshSettings();
}

TEST(WebSearchCli, RefusesUnknownServicesAndModes)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        { { "web-search", "--service", "BING" }, "Nieznany serwis" },
        { { "web-search" }, "--service" },
        { { "web-search", "--service", "GOOGLE", "--polish-letters", "4" }, "--polish-letters" },
        { { "web-search", "--service", "GOOGLE", "--spaces-to-plus", "2" }, "--spaces-to-plus" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args, "x");
        // Only a non-zero status is required here, along with the flag or service named in the
        // error text.
        EXPECT_NE(r.status, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

TEST(VersionCompareCli, PrintsTheVerdictOrFails)
{
    const struct {
        QStringList args;
        int status;
        QString out;
    } cases[] = {
        { { "2.0.0.5", "1.9.0.6" }, 0, "not newer\n" },
        { { "2.0.0.0", "2.0.0.0" }, 0, "not newer\n" },
        { { "2.0.0.0", "2.0.1.0" }, 0, "newer\n" },
        { { "2.0.0.0", "2.1" }, 2, "" },
        { { "x", "2.0.0.0" }, 2, "" },
        { { "2.0.0.0" }, 2, "" },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(QStringList { "version-compare" } + c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.text(), c.out);
        if (c.status != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
    }
}
