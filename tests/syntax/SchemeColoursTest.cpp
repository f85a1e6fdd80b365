// The colours of every type's language elements on a dark background: readable against what they
// are drawn on, taken from the dark set while they are at their built-in values, and left alone
// once the user chose them. On a light background nothing changes.

#include "settings/ColourScheme.h"
#include "settings/CommonHelpers.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"

#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

QColor darkPaper()
{
    return darkPalette().color(QPalette::Base);
}

QColor darkText()
{
    return darkPalette().color(QPalette::Text);
}

QColor shown(qint32 code, const QColor& fallback)
{
    return code == kColourNone ? fallback : colourFromCode(code);
}

} // namespace

TEST(SchemeColours, EveryElementOfEveryTypeIsReadableOnTheDarkBackground)
{
    HighlighterSet set;
    // Also on a desktop's own dark background, which is not ours.
    const struct {
        QColor paper, text;
    } backgrounds[] = { { darkPaper(), darkText() }, { QColor("#2b2b2b"), QColor("#d0d0d0") },
        { QColor("#000000"), QColor("#ffffff") } };
    for (const auto& b : backgrounds)
        for (const HighlighterInfo& row : highlighterTable()) {
            SCOPED_TRACE(row.component.toStdString() + " on " + b.paper.name().toStdString());
            const ComponentStyles styles = set.styles(row.component).shownOn(b.paper, b.text);
            for (const Element& e : styles.elements()) {
                const QColor fore = shown(e.foreground, b.text);
                const QColor back = shown(e.background, b.paper);
                EXPECT_GE(contrastRatio(fore, back), kMinimumContrast)
                    << e.name.toStdString() << ": " << fore.name().toStdString() << " on " << back.name().toStdString();
            }
        }
}

TEST(SchemeColours, DarkSetReplacesTheBuiltInsOnly)
{
    test::freshSettings();
    HighlighterSet set;
    ComponentStyles& cpp = set.styles(QStringLiteral("SynCppSyn1"));
    const std::vector<Element> light = cpp.elements();
    ASSERT_FALSE(light.empty());

    // On a light background the elements are the stored ones.
    EXPECT_EQ(cpp.shownOn(QColor(Qt::white), QColor(Qt::black)).elements(), light);

    // On a dark one the built-ins change: the directives' own green keeps its hue, lighter.
    const ComponentStyles dark = cpp.shownOn(darkPaper(), darkText());
    int changed = 0;
    for (size_t i = 0; i < light.size(); ++i)
        changed += dark.elements()[i].foreground != light[i].foreground;
    EXPECT_GT(changed, 0);
    const int directive = cpp.indexOf(QStringLiteral("Preprocessor"));
    ASSERT_GE(directive, 0);
    const QColor green = colourFromCode(dark.elements()[static_cast<size_t>(directive)].foreground);
    EXPECT_NEAR(green.toHsl().hslHue(), QColor(0, 0x80, 0).toHsl().hslHue(), 2);
    EXPECT_GT(green.lightness(), QColor(0, 0x80, 0).lightness());

    // A colour the user chose stays, whatever its contrast; "Przywróć" (the built-in value again)
    // gives the dark set's colour back. The style bits are always the stored ones.
    const qint32 chosen = codeFromColour(QColor(0x20, 0x20, 0x60));
    cpp.elements()[static_cast<size_t>(directive)].foreground = chosen;
    cpp.elements()[static_cast<size_t>(directive)].style = StyleItalic;
    const ComponentStyles mine = cpp.shownOn(darkPaper(), darkText());
    EXPECT_EQ(mine.elements()[static_cast<size_t>(directive)].foreground, chosen);
    EXPECT_EQ(mine.elements()[static_cast<size_t>(directive)].style, StyleItalic);
    cpp.elements()[static_cast<size_t>(directive)].foreground = light[static_cast<size_t>(directive)].foreground;
    EXPECT_EQ(cpp.shownOn(darkPaper(), darkText()).elements()[static_cast<size_t>(directive)].foreground,
        dark.elements()[static_cast<size_t>(directive)].foreground);

    // Stored in the settings and read back, the chosen colour is still the user's.
    cpp.elements()[static_cast<size_t>(directive)].foreground = chosen;
    cpp.store(SettingsStore::instance(), highlighterKey(QStringLiteral("SynCppSyn1")));
    HighlighterSet again;
    again.loadStored(SettingsStore::instance());
    const ComponentStyles reread = again.styles(QStringLiteral("SynCppSyn1")).shownOn(darkPaper(), darkText());
    EXPECT_EQ(reread.elements()[static_cast<size_t>(directive)].foreground, chosen);
    // Elements stored untouched (the page writes them all) still follow the scheme.
    const int comment = cpp.indexOf(QStringLiteral("Comment"));
    ASSERT_GE(comment, 0);
    EXPECT_EQ(reread.elements()[static_cast<size_t>(comment)].foreground,
        dark.elements()[static_cast<size_t>(comment)].foreground);
}
