// Language elements of every highlighter, their stored form, and the styled runs of the bridge.

#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"
#include "syntax/PythonIndent.h"
#include "syntax/StyledRuns.h"
#include "syntax/WebLinks.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

// Loads the sample named after the component; a missing file gives an empty string, which the
// caller's ASSERT_FALSE turns into a failure.
QString sample(const QString& component)
{
    QFile f(QStringLiteral(KALMO_TEST_DIR "/samples/%1.txt").arg(component));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QSet<QString> elementNamesUsed(const QString& text, const ComponentStyles& styles)
{
    QSet<QString> used;
    // Each run's element index picks a name from the element list; the set keeps each name only
    // once, however many runs use it.
    for (const StyledRun& r : styleText(text, styles))
        used.insert(styles.elements()[static_cast<size_t>(r.element)].name);
    return used;
}

// The element that colours the first occurrence of `needle`.
QString elementAt(const QString& text, const QString& needle, const ComponentStyles& styles)
{
    // When the needle is absent, at is -1, which no run starting at 0 or later covers, so the
    // result is empty.
    const int at = static_cast<int>(text.indexOf(needle));
    // The first run that covers the needle's first character decides the element.
    for (const StyledRun& r : styleText(text, styles))
        if (r.offset <= at && at < r.offset + r.length)
            return styles.elements()[static_cast<size_t>(r.element)].name;
    return {};
}

} // namespace

// Every row except the web-link highlighter must load a valid definition, have elements, and use
// at least two distinct element names on its sample, so a highlighter that paints all text one way
// fails.
TEST(Colouring, EveryTypeColoursItsSampleWithMoreThanOneElement)
{
    HighlighterSet set;
    for (const HighlighterInfo& row : highlighterTable()) {
        if (row.component == kUrlComponent)
            continue;
        SCOPED_TRACE(row.component.toStdString());
        const ComponentStyles& styles = set.styles(row.component);
        ASSERT_TRUE(styles.definition().isValid()) << row.definition.toStdString();
        EXPECT_FALSE(styles.elements().empty());
        const QString text = sample(row.component);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GT(elementNamesUsed(text, styles).size(), 1);
    }
}

TEST(Colouring, ElementNamesAreUniqueKeys)
{
    HighlighterSet set;
    for (const HighlighterInfo& row : highlighterTable()) {
        QSet<QString> names;
        for (const Element& e : set.styles(row.component).elements()) {
            // Names are compared case-folded because stored element keys are looked up without
            // regard to case (see the upper-cased key in the partial-values test); a backslash is
            // refused because names are joined to the settings key with one.
            EXPECT_FALSE(names.contains(e.name.toCaseFolded()))
                << row.component.toStdString() << " " << e.name.toStdString();
            EXPECT_FALSE(e.name.contains(QLatin1Char('\\')));
            names.insert(e.name.toCaseFolded());
        }
    }
}

// Each case names the element that must colour the first character of a needle in a short text of
// that language.
TEST(Colouring, OwnDefinitionsKnowTheirLanguage)
{
    HighlighterSet set;
    const struct {
        const char* component;
        const char* text;
        const char* needle;
        const char* element;
    } cases[] = {
        { "SynKixSyn1", "$x = @USERID ; note", "; note", "Comment" },
        { "SynKixSyn1", "$x = @USERID ; note", "@USERID", "Macro" },
        { "SynKixSyn1", "IF INGROUP(\"A\") ENDIF", "IF", "Reserved Word" },
        { "SynVBScriptSyn1", "Rem old\nDim x", "Rem", "Comment" },
        { "SynVBSyn1", "x = &HFF ' hex", "&HFF", "Number" },
        { "SynSTSyn1", "t := T#5s; (* wait *)", "(* wait", "Comment" },
        { "SynHC11Syn1", "* header\n LDAA #$10", "LDAA", "Reserved Word" },
        { "SynHC11Syn1", "* header\n LDAA #$10", "* header", "Comment" },
        { "SynLDRSyn1", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat", "3001.dat", "Part" },
        { "SynNFOSyn1", "NAME : x\nNAME: y", "NAME :", "Key" },
        // Every printable character belongs to a word: "NAME:" is not the keyword.
        { "SynNFOSyn1", "NAME: y", "NAME:", "Identifier" },
        { "SynREGSyn1", "\"Name\"=\"Kalmo\"", "\"Name\"", "String" },
        { "SynURLOptions", "see https://example.org/a?b=1, then", "https://example.org/a?b=1", "URI" },
        { "SynURLOptions", "see https://example.org/a?b=1, then", ", then", "Text" },
    };
    for (const auto& c : cases) {
        // A missing component would give elements that match no expected name; the failure message
        // prints the component and the text.
        const ComponentStyles& styles = set.styles(QString::fromLatin1(c.component));
        EXPECT_EQ(
            elementAt(QString::fromUtf8(c.text), QString::fromUtf8(c.needle), styles), QString::fromUtf8(c.element))
            << c.component << ": " << c.text;
    }
}

TEST(Colouring, DesignTimeColoursAreTheBuiltInValues)
{
    HighlighterSet set;
    // Returns -1 when no element covers the needle, a value that no expected colour equals.
    auto foregroundOf = [&](const char* component, const char* text, const char* needle) {
        const ComponentStyles& styles = set.styles(QString::fromLatin1(component));
        const int i = styles.indexOf(elementAt(QString::fromUtf8(text), QString::fromUtf8(needle), styles));
        return i < 0 ? -1 : styles.elements()[static_cast<size_t>(i)].foreground;
    };
    // Colours are integers in blue-green-red order, so 0x0000FF is red and 0x800000 navy, as the
    // notes beside them say.
    EXPECT_EQ(foregroundOf("SynVBScriptSyn1", "' note", "' note"), 0x008000); // green
    EXPECT_EQ(foregroundOf("SynCppSyn1", "#include <x>", "#include"), 0x008000); // green
    EXPECT_EQ(foregroundOf("SynPerlSyn1", "# note\n", "# note"), 0x800000); // navy
    EXPECT_EQ(foregroundOf("SynPerlSyn1", "my $a = 'lit';", "lit"), 0x000080); // maroon
    EXPECT_EQ(foregroundOf("SynPasSyn1", "{ note }", "{ note"), 0x008000);
    EXPECT_EQ(foregroundOf("SynJScriptSyn1", "x = 42;", "42"), 0x0000FF); // red
    EXPECT_EQ(foregroundOf("SynAsmSyn1", "mov ax, 1 ; c", "; c"), 0x004000);
    EXPECT_EQ(foregroundOf("SynNFOSyn1", "SIZE 42", "42"), 0x3F010C);
    const ComponentStyles& xml = set.styles(QStringLiteral("SynXMLSyn1"));
    const int element = xml.indexOf(QStringLiteral("Element"));
    ASSERT_GE(element, 0);
    // Style 0 means the XML Element element carries no style flags at all.
    EXPECT_EQ(xml.elements()[static_cast<size_t>(element)].style, 0);
}

TEST(Colouring, StoredAttributesRoundTripAndOverrideTheBuiltIns)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    HighlighterSet first;
    ComponentStyles& cpp = first.styles(QStringLiteral("SynCppSyn1"));
    const std::vector<Element> builtIn = cpp.elements();
    ASSERT_GE(builtIn.size(), 3u);
    // StyleBold | StyleStrikeOut is expected to be stored as the integer 9 below.
    cpp.elements()[0] = { builtIn[0].name, 0x123456, kColourNone, StyleBold | StyleStrikeOut };
    // The cast makes the value negative as a qint32; the round trip must keep it unchanged.
    cpp.elements()[2].background = static_cast<qint32>(0x80000005); // a system colour
    first.setFilter(QStringLiteral("SynCppSyn1"), QStringLiteral("C (*.c)|*.c"));
    // The font name and size 12 are written with the elements; typeFont reads the size back at the
    // end.
    first.store(store, QStringLiteral("SynCppSyn1"), QStringLiteral("Mono"), 12);

    // Element keys are written in element order, with the three values of the stored layout.
    const QString key = highlighterKey(QStringLiteral("SynCppSyn1"));
    // One subkey per element: the store holds exactly as many keys as there are built-in elements.
    ASSERT_EQ(store.subKeys(key).size(), static_cast<int>(builtIn.size()));
    EXPECT_EQ(store.subKeys(key).first(), builtIn[0].name);
    EXPECT_EQ(store.readInteger(key + QLatin1Char('\\') + builtIn[0].name, QStringLiteral("Style"), -1), 9);

    HighlighterSet second;
    // A second set that reads the same store must reproduce the edited elements, the filter and
    // the font.
    second.loadStored(store);
    EXPECT_EQ(second.styles(QStringLiteral("SynCppSyn1")).elements(), cpp.elements());
    EXPECT_EQ(second.filter(QStringLiteral("SynCppSyn1")), QStringLiteral("C (*.c)|*.c"));
    EXPECT_EQ(typeFont(store, QStringLiteral("SynCppSyn1")).size, 12);
}

TEST(Colouring, PartialOrForeignStoredValuesKeepWhatTheyDoNotName)
{
    test::freshSettings();
    SettingsStore& store = SettingsStore::instance();
    HighlighterSet reference;
    const std::vector<Element> builtIn = reference.styles(QStringLiteral("SynPerlSyn1")).elements();
    const QString key = highlighterKey(QStringLiteral("SynPerlSyn1"));
    // The upper-cased name must still match the element, showing that stored names are matched
    // without regard to case.
    const QString first = key + QLatin1Char('\\') + builtIn[0].name.toUpper(); // names ignore case
    // Only the low four bits are kept: 0xFF loads as 15.
    store.writeInteger(first, QStringLiteral("Style"), 0xFF); // only four bits count
    store.writeText(first, QStringLiteral("Foreground"), QStringLiteral("red")); // wrong kind: ignored
    // An element name the highlighter does not have is ignored and adds no element.
    store.writeInteger(key + QStringLiteral("\\No Such Element"), QStringLiteral("Style"), 1);

    HighlighterSet set;
    set.loadStored(store);
    const std::vector<Element>& loaded = set.styles(QStringLiteral("SynPerlSyn1")).elements();
    EXPECT_EQ(loaded[0].style, 15);
    EXPECT_EQ(loaded[0].foreground, builtIn[0].foreground);
    // Every element after the first keeps its built-in values.
    EXPECT_TRUE(std::equal(loaded.begin() + 1, loaded.end(), builtIn.begin() + 1));
}

TEST(StyledRuns, OffsetsCountUtf16UnitsAndEveryLineBreakStyle)
{
    HighlighterSet set;
    const ComponentStyles& cpp = set.styles(QStringLiteral("SynCppSyn1"));
    for (const char* br : { "\r\n", "\n", "\r" }) {
        // In UTF-16 'ą' is one unit, and the break is two units or one, so the comment's offset
        // differs for each break style; text.mid must still cut out exactly the comment.
        const QString text = QStringLiteral("int ą = 1;") + QString::fromLatin1(br) + QStringLiteral("// żółć");
        const std::vector<StyledRun> runs = styleText(text, cpp);
        ASSERT_FALSE(runs.empty());
        const StyledRun& last = runs.back();
        EXPECT_EQ(cpp.elements()[static_cast<size_t>(last.element)].name, QStringLiteral("Comment")) << br;
        EXPECT_EQ(text.mid(last.offset, last.length), QStringLiteral("// żółć")) << br;
        // Runs come in order and never overlap.
        for (size_t i = 1; i < runs.size(); ++i)
            EXPECT_GE(runs[i].offset, runs[i - 1].offset + runs[i - 1].length);
    }
}

TEST(StyledRuns, StateCarriesAcrossLines)
{
    HighlighterSet set;
    const ComponentStyles& cpp = set.styles(QStringLiteral("SynCppSyn1"));
    // The block comment opened on the first line must still colour "still" on the second line, and
    // colouring returns to normal after it closes.
    const QString text = QStringLiteral("/* open\nstill comment */ int x;");
    EXPECT_EQ(elementAt(text, QStringLiteral("still"), cpp), QStringLiteral("Comment"));
    EXPECT_NE(elementAt(text, QStringLiteral("int"), cpp), QStringLiteral("Comment"));
}

// The cases show that a colon inside a string does not open a block, while a trailing comment
// after a colon still allows one; a '#' inside a string is not a comment, and an escaped quote
// does not end the string.
TEST(PythonIndent, BlocksOpenAfterAColon)
{
    const struct {
        const char* line;
        bool opens;
    } cases[] = {
        { "def f(x):", true },
        { "    if x:  ", true },
        { "    if x:  # why", true },
        { "    s = 'a:'", false },
        { "    s = \"#\" + x:", true },
        { "    s = 'it\\'s:'", false },
        { "\treturn x", false },
        { "", false },
        { "# note:", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(opensPythonBlock(QString::fromLatin1(c.line)), c.opens) << c.line;
}

TEST(WebLinks, TheLinkUnderAPosition)
{
    HighlighterSet set;
    const ComponentStyles& links = set.styles(kUrlComponent);
    // The first link takes offsets 7 to 33 (27 characters), so offset 34 is the full stop and
    // gives no link.
    const QString line = QStringLiteral("Zobacz https://example.org/a_b?x=1. Albo www.kalmo.pl, mailto:ja@x.pl");
    const struct {
        int offset;
        const char* link;
    } cases[] = {
        { 0, "" },
        { 7, "https://example.org/a_b?x=1" },
        { 20, "https://example.org/a_b?x=1" },
        { 34, "" }, // the full stop after the link
        { 42, "www.kalmo.pl" },
        { static_cast<int>(line.size()) - 1, "mailto:ja@x.pl" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkAt(line, c.offset, links), QString::fromLatin1(c.link)) << c.offset;
}
