// The option table against the catalogue, the page codes, and the colouring page's rules that
// need no window.

#include "options/OptionTable.h"
#include "settings/Catalogue.h"
#include "syntax/ColouringCustomisation.h"
#include "syntax/HighlighterTable.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::options;
using namespace kalmo::syntax;

namespace
{

// Walks the option table once. Each setting must be in the catalogue and must not repeat an
// earlier row's setting. A row must name a control exactly when its kind is not Fixed, and no
// control name may repeat. The two sets hold the names seen in earlier rows, so a duplicate is
// reported on its second occurrence.
TEST(OptionTable, EveryRowIsCataloguedOnceAndControlsAreNamedOnce)
{
    QSet<QString> settings, controls;
    for (const OptionRow& row : optionTable()) {
        const QString setting = QString::fromLatin1(row.setting);
        EXPECT_NE(catalogueEntry(setting), nullptr) << row.setting;
        EXPECT_FALSE(settings.contains(setting)) << row.setting;
        settings.insert(setting);
        const QString control = QString::fromLatin1(row.control);
        // This one expectation covers both directions: an empty control string requires kind
        // Fixed, and any other kind requires a control name.
        EXPECT_EQ(control.isEmpty(), row.controlKind == ControlKind::Fixed) << row.setting;
        if (!control.isEmpty()) {
            EXPECT_FALSE(controls.contains(control)) << row.control;
            controls.insert(control);
        }
        // The catalogue's default must be one the control can show.
        if (const auto limits = integerLimits(setting); limits && catalogueEntry(setting)->role == DefaultRole::Fixed) {
            // checkInteger gives a false value for an accepted number. So a catalogue default with
            // a fixed role that falls outside its field's limits fails here. Settings without
            // integer limits skip this check.
            EXPECT_FALSE(checkInteger(setting, Settings::defaultValue(setting).toInt())) << row.setting;
        }
    }
}

// Each case gives a setting's inclusive bounds. Both ends must be accepted and the value one below
// the low end refused. For example, Editor.TabLength accepts 3 and 100 and refuses 2 and 101.
TEST(OptionTable, LimitsOfTheFields)
{
    const struct {
        const char* setting;
        qint64 low, high;
    } cases[] = {
        { "Editor.Gutter.Width", 1, 100 },
        { "Editor.Gutter.DigitCount", 2, 20 },
        { "Editor.Gutter.LeftOffset", 0, 100 },
        { "Editor.MaxUndo", 1, 1024 },
        { "Editor.ExtraLineSpacing", 0, 2147483647 },
        { "Editor.RightEdge", 0, 2147483647 },
        { "Editor.TabLength", 3, 100 },
        { "Editor.LineLength", 3, 300 },
        { "Options.AutoSaveTime", 1, 1000 },
        { "Editor.HelpBar.Width.Proc", 10, 90 },
        { "Options.Stopka", 0, 5 },
        { "Editor.WordWrap", 0, 1 },
        { "Editor.Font1.Style", 0, 15 },
    };
    for (const auto& c : cases) {
        const QString s = QString::fromLatin1(c.setting);
        EXPECT_FALSE(checkInteger(s, c.low)) << c.setting;
        EXPECT_FALSE(checkInteger(s, c.high)) << c.setting;
        EXPECT_TRUE(checkInteger(s, c.low - 1)) << c.setting;
        // A high bound of 2147483647 has no one-above value to try in the field's range, so only
        // smaller high bounds get the refusal check above the range.
        if (c.high < 2147483647) {
            EXPECT_TRUE(checkInteger(s, c.high + 1)) << c.setting;
        }
    }
    // Colours and font sizes take any number.
    EXPECT_FALSE(checkInteger(QStringLiteral("Editor.Color"), -2147483643));
    // The values -2147483643 and 400 show that neither a lower nor an upper bound applies to these
    // two settings.
    EXPECT_FALSE(checkInteger(QStringLiteral("Editor.Font1.Size"), 400));
}

// checkText gives a false value for accepted text and the refusal message otherwise. Dots,
// hyphens, underscores and digits pass in an email, but a space is refused. The login refuses "@"
// and capitals, while the user name takes spaces, angle brackets and Polish letters.
TEST(OptionTable, EmailAndLoginCharacters)
{
    EXPECT_FALSE(checkText(QStringLiteral("Options.Email"), QStringLiteral("jan.k-1_x@poczta.pl")));
    EXPECT_FALSE(checkText(QStringLiteral("Options.Email"), QStringLiteral("Jan@Poczta.PL"))); // lower-cased
    EXPECT_EQ(checkText(QStringLiteral("Options.Email"), QStringLiteral("jan kowalski@x.pl")), emailCharacterMessage());
    EXPECT_EQ(checkText(QStringLiteral("Options.UserLogin"), QStringLiteral("jan@x")), loginCharacterMessage());
    EXPECT_EQ(checkText(QStringLiteral("Options.UserLogin"), QStringLiteral("Jan")), loginCharacterMessage());
    EXPECT_FALSE(checkText(QStringLiteral("Options.UserName"), QStringLiteral("Jan Kowalski <ąę>")));
}

// kPageCodes maps a tab index to its page code, and tabOfPageCode is the inverse. For example, tab
// 2 holds code 12, so tabOfPageCode(12) is 2. Codes 0 and 14 lie outside 1..13 and give no tab.
TEST(OptionTable, PageCodesAreNotInTabOrder)
{
    const int expected[13] = { 1, 2, 12, 13, 3, 4, 5, 6, 7, 10, 9, 11, 8 };
    for (int tab = 0; tab < 13; ++tab) {
        EXPECT_EQ(kPageCodes[tab], expected[tab]);
        EXPECT_EQ(tabOfPageCode(expected[tab]), tab);
    }
    EXPECT_FALSE(tabOfPageCode(0));
    EXPECT_FALSE(tabOfPageCode(14));
}

// The 55 types are the "(brak)" placeholder with an empty component, followed by 54 entries whose
// components highlighterInfo knows. colouringTypeOf maps a component back to its shown name, and
// maps an empty component to the placeholder.
TEST(ColouringRules, TypeListCoversEveryFileTypeHighlighter)
{
    const auto& types = colouringTypes();
    ASSERT_EQ(types.size(), 55u);
    EXPECT_EQ(types.front().name, "(brak)");
    EXPECT_TRUE(types.front().component.isEmpty());
    QSet<QString> components;
    for (size_t i = 1; i < types.size(); ++i) {
        EXPECT_NE(highlighterInfo(types[i].component), nullptr) << types[i].name.toStdString();
        components.insert(types[i].component);
    }
    // A set of 54 built from 54 entries proves that no two types share a highlighter component.
    EXPECT_EQ(components.size(), 54);
    EXPECT_FALSE(components.contains(kUrlComponent));
    EXPECT_EQ(colouringTypeOf(QStringLiteral("SynCppSyn1")), "C, C++");
    EXPECT_EQ(colouringTypeOf(QString()), "(brak)");
}

TEST(ColouringRules, ShownElementNames)
{
    // Upper-case and lower-case inputs both find their Polish names, and a name without a
    // translation, such as "Symbol", comes back unchanged.
    EXPECT_EQ(shownElementName(QStringLiteral("Comment")), "Komentarz");
    EXPECT_EQ(shownElementName(QStringLiteral("RESERVED WORD")), "Słowa zarezerwowae");
    EXPECT_EQ(shownElementName(QStringLiteral("tex command")), "Komendy Tex'a");
    EXPECT_EQ(shownElementName(QStringLiteral("Symbol")), "Symbol");
}

TEST(ColouringRules, FilterExtensions)
{
    // A filter is "caption|masks". Extensions are read from the masks part, and a trailing ";"
    // yields no empty entry.
    EXPECT_EQ(extensionsOfFilter(QStringLiteral("Perl (*.pl;*.pm)|*.pl;*.pm")), QStringList({ "pl", "pm" }));
    EXPECT_EQ(extensionsOfFilter(QStringLiteral("Perl (*.pl;*.pm)|*.pl;*.pm;")), QStringList({ "pl", "pm" }));
    // The new "*.ext" is appended both to the bracketed caption list and to the masks, keeping the
    // letter case it was given: "CGI" stays "CGI".
    EXPECT_EQ(filterWithExtension(QStringLiteral("Perl (*.pl;*.pm)|*.pl;*.pm"), QStringLiteral("cgi")),
        "Perl (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi");
    EXPECT_EQ(
        filterWithExtension(QStringLiteral("Perl (*.pl)|*.pl"), QStringLiteral("CGI")), "Perl (*.pl;*.CGI)|*.pl;*.CGI");
}

TEST(ColouringRules, NewExtensions)
{
    // Letters of either case, Polish letters, '+', '_' and '-' are all allowed in a new extension.
    for (const char* good : { "cgi", "CGI", "c++", "my_ext", "x-1", "żółw" })
        EXPECT_FALSE(extensionCharacterError(QString::fromUtf8(good))) << good;
    // Brackets and spaces would break the stored filter's caption and masks.
    for (const char* bad : { "a.b", "a;b", "a:b", "a\\b", "a/b", "<", ">", "|", "*", "?", "\"", "(", ")", "a b", " " })
        EXPECT_TRUE(extensionCharacterError(QString::fromUtf8(bad))) << bad;
    // The known test is a substring test: "ht" is inside ".htm".
    const QString opened = QStringLiteral("Otwierane pliki (*.htm;*.html;*.pl;)");
    EXPECT_TRUE(extensionKnown(QStringLiteral("ht"), opened));
    // The lookup ignores letter case: "PL" matches "*.pl".
    EXPECT_TRUE(extensionKnown(QStringLiteral("PL"), opened));
    EXPECT_FALSE(extensionKnown(QStringLiteral("cgi"), opened));
    // The message quotes the type's name and repeats the extension in capitals, so "ht" appears as
    // 'HT'.
    EXPECT_EQ(extensionKnownMessage(QStringLiteral("ht"), QStringLiteral("Perl")),
        "Podane rozszerzenie znajduje się już na liście otwieranych plików w programie Kalmo 2.0. Jeżeli chcesz "
        "kolorować je tak jak pliki typu 'Perl' to nie pozostaje Ci nic innego jak po otwarciu pliku typu 'HT' "
        "przełączyć kolorowanie na 'Perl'.");
}

} // namespace
