// kalmo-text detect-type answers as the editor colours a file of that name.

#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/KalmoText.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// The tool's exit status and its text output.
struct Result {
    int status;
    QString out;
};

Result detect(const QStringList& args)
{
    // Prepends the subcommand, so the args are only the file names.
    const test::CliResult r = test::runKalmoText(QStringList { QStringLiteral("detect-type") } + args);
    return { r.status, r.text() };
}

} // namespace

// Each output line holds two tab-separated fields: the attached highlighter, then the component
// that the colouring menu checks, with "-" for none; prog.asm, for instance, attaches HC11 but
// checks Asm.
TEST(DetectType, BuiltInFiltersWithoutAStore)
{
    // The path is kept only to show at the end that the tool never creates the settings file.
    const QString store = test::freshSettings();
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        { "readme", "-\t-\n" },
        { "notes.txt", "SynGalaxySyn1\tSynGalaxySyn1\n" },
        { "prog.asm", "SynHC11Syn1\tSynAsmSyn1\n" },
        { "/no/such/dir/lib.INC", "SynADSP21xxSyn1\tSynCACSyn1\n" },
        { "code.f", "-\tSynFortranSyn1\n" },
        { "site.url", "SynIniSyn1\tSynIniSyn1\n" },
        { "x.vrlm", "-\t-\n" },
    };
    for (const auto& c : cases) {
        // The folder part of a path need not exist; only the name counts.
        const Result r = detect({ QString::fromUtf8(c.name) });
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, QString::fromUtf8(c.line)) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(store)); // the tool reads settings, it never creates them
}

TEST(DetectType, StoredSettingsCount)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    // Taking .inc from the ADSP, CA-Clipper, Cache and PHP filters leaves Pascal as the one type
    // that claims it.
    for (const char* c : { "SynADSP21xxSyn1", "SynCACSyn1", "SynCacheSyn1", "SynPHPSyn1" })
        store.writeText(
            syntax::highlighterKey(QString::fromLatin1(c)), QStringLiteral("DefFilter"), QStringLiteral("X (*.x)|*.x"));
    EXPECT_EQ(detect({ QStringLiteral("lib.inc") }).out, QStringLiteral("SynPasSyn1\tSynPasSyn1\n"));
    // Once Pascal drops .inc as well, nothing claims it, and both fields become "-".
    store.writeText(syntax::highlighterKey(QStringLiteral("SynPasSyn1")), QStringLiteral("DefFilter"),
        QStringLiteral("Pascal (*.pas)|*.pas"));
    EXPECT_EQ(detect({ QStringLiteral("lib.inc") }).out, QStringLiteral("-\t-\n"));

    // With web links on, a file without a type gets the link highlighter, and the menu still
    // checks nothing.
    Settings::setBoolean(QStringLiteral("Editor.URL.Enabled"), true);
    EXPECT_EQ(detect({ QStringLiteral("readme") }).out, QStringLiteral("SynURLOptions\t-\n"));
    // With highlighters switched off, even a.cpp gets only the link highlighter.
    Settings::setBoolean(QStringLiteral("Editor.Highlighters.Enabled"), false);
    EXPECT_EQ(detect({ QStringLiteral("a.cpp") }).out, QStringLiteral("SynURLOptions\t-\n"));
}

TEST(DetectType, NeedsExactlyOneName)
{
    // Zero names and two names both give exit status 2.
    EXPECT_EQ(detect({}).status, 2);
    EXPECT_EQ(detect({ QStringLiteral("a.c"), QStringLiteral("b.c") }).status, 2);
}
