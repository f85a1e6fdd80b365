/*
 * Turns one highlighter component's colouring definition into a list of editable elements and
 * keeps them in step with the settings store. The constructor walks the formats of the definition
 * and of each definition it includes, and gives every new format a storage name, its colours under
 * the library's light and dark themes, its text style, a code flag and a spell flag, in parallel
 * vectors with the same index. It then applies the design-time colour table and takes the result
 * as the light built-in set. load() and store() move element values to and from the store, and
 * shownOn() compares against that set to derive a copy for dark paper.
 */
#include "syntax/ComponentStyles.h"

#include "settings/Catalogue.h"
#include "settings/ColourScheme.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterTable.h"
#include "syntax/SyntaxRepository.h"

#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Theme>
#include <QSet>

namespace kalmo::syntax
{

namespace
{

using TS = KSyntaxHighlighting::Theme::TextStyle;

// Stored colour codes (0x00BBGGRR) of the named colours the design-time changes use.
constexpr qint32 kGreen = 0x008000;
constexpr qint32 kNavy = 0x800000;
constexpr qint32 kMaroon = 0x000080;
constexpr qint32 kTeal = 0x808000;
// In the 0x00BBGGRR order the high byte is blue, so 0xFF0000 is full blue and 0x0000FF full red,
// the reverse of the usual 0xRRGGBB reading.
constexpr qint32 kBlue = 0xFF0000;
constexpr qint32 kRed = 0x0000FF;
constexpr qint32 kDarkGreen = 0x004000;

// Groups of library text styles that a design-time change targets; isKind() maps each group to its
// styles.
enum class Kind { Comment, Number, String, Keyword, Directive };

bool isKind(TS style, Kind kind)
{
    switch (kind) {
    case Kind::Comment:
        return style == TS::Comment;
    case Kind::Number:
        // A Number change reaches decimal, base-n and floating-point formats alike, so one table
        // row recolours all three.
        return style == TS::DecVal || style == TS::BaseN || style == TS::Float;
    case Kind::String:
        return style == TS::String || style == TS::VerbatimString || style == TS::SpecialString || style == TS::Char;
    case Kind::Keyword:
        return style == TS::Keyword || style == TS::ControlFlow;
    case Kind::Directive:
        return style == TS::Preprocessor;
    }
    return false;
}

// One design-time row: every element of the named component whose text style falls in kind gets
// this foreground.
struct ColourChange {
    const char* component;
    Kind kind;
    qint32 colour;
};

// The colours the program sets on its highlighters before any customisation.
const ColourChange kDesignTimeColours[] = {
    { "SynVBScriptSyn1", Kind::Comment, kGreen },
    { "SynCppSyn1", Kind::Directive, kGreen },
    { "SynPerlSyn1", Kind::Comment, kNavy },
    { "SynPerlSyn1", Kind::Number, kGreen },
    { "SynPerlSyn1", Kind::String, kMaroon },
    { "SynPasSyn1", Kind::Comment, kGreen },
    { "SynPasSyn1", Kind::Directive, kTeal },
    { "SynPasSyn1", Kind::String, kBlue },
    { "SynJScriptSyn1", Kind::Comment, kGreen },
    { "SynJScriptSyn1", Kind::Number, kRed },
    { "SynJScriptSyn1", Kind::String, kBlue },
    { "SynPHPSyn1", Kind::Comment, kGreen },
    { "SynPHPSyn1", Kind::Keyword, kNavy },
    { "SynPHPSyn1", Kind::String, kBlue },
    { "SynAsmSyn1", Kind::Comment, kDarkGreen },
    { "SynAsmSyn1", Kind::Number, kBlue },
    { "SynDfmSyn1", Kind::String, kBlue },
    { "SynREGSyn1", Kind::String, kBlue },
    { "SynREGSyn1", Kind::Number, kRed },
    { "SynREGSyn1", Kind::Comment, kGreen },
    { "SynNFOSyn1", Kind::Number, 0x3F010C },
};

// Reads a format's look under one theme. A colour the theme leaves unset stays kColourNone, which
// stands for the editor's own text or background colour. The four flags fold into style bits, so a
// bold italic format gives 1 | 2 = 3.
Element builtInElement(
    const KSyntaxHighlighting::Format& f, const KSyntaxHighlighting::Theme& theme, const QString& name)
{
    Element e { name, kColourNone, kColourNone, 0 };
    if (f.hasTextColor(theme))
        e.foreground = codeFromColour(f.textColor(theme));
    if (f.hasBackgroundColor(theme))
        e.background = codeFromColour(f.backgroundColor(theme));
    e.style = (f.isBold(theme) ? StyleBold : 0) | (f.isItalic(theme) ? StyleItalic : 0)
        | (f.isUnderline(theme) ? StyleUnderline : 0) | (f.isStrikeThrough(theme) ? StyleStrikeOut : 0);
    return e;
}

// Key "X" and element "Comment" give "X\Comment"; load() and store() both build sub-keys here, so
// their values meet.
QString elementKey(const QString& key, const QString& element)
{
    return key + QLatin1Char('\\') + element;
}

} // namespace

// With an unknown definition the object keeps its component name but every vector stays empty, so
// shownOn() returns a plain copy and load() finds no element to fill.
ComponentStyles::ComponentStyles(const HighlighterInfo& info)
    : m_component(info.component)
    , m_definition(definitionNamed(info.definition))
{
    if (!m_definition.isValid())
        return;
    const KSyntaxHighlighting::Theme theme = builtInTheme();
    const KSyntaxHighlighting::Theme darkTheme = builtInDarkTheme();
    QSet<QString> names;
    std::vector<TS> styles;
    auto addFormats = [&](const KSyntaxHighlighting::Definition& def) {
        for (const KSyntaxHighlighting::Format& f : def.formats()) {
            // A format that is reached again through another definition keeps the element it got
            // first.
            if (m_formatElement.contains(f.id()))
                continue;
            // A backslash would split the settings key of the element.
            QString name = QString(f.name()).replace(QLatin1Char('\\'), QLatin1Char('/'));
            // Included definitions repeat common names ("Comment"); the repeats say whose they are.
            if (names.contains(name.toCaseFolded()))
                name = QStringLiteral("%1 (%2)").arg(name, def.name());
            // If even the qualified name is taken (for example "Comment (X)" already exists), the
            // format gets no element and elementOf() returns -1 for it.
            if (names.contains(name.toCaseFolded()))
                continue;
            names.insert(name.toCaseFolded());
            // The index is read before the push_back, so it equals the new element's position. The
            // pushes below keep m_elements, m_darkBuiltIn, styles and m_spell aligned index by
            // index.
            m_formatElement.insert(f.id(), static_cast<int>(m_elements.size()));
            m_elements.push_back(builtInElement(f, theme, name));
            m_darkBuiltIn.push_back(builtInElement(f, darkTheme, name));
            styles.push_back(f.textStyle());
            m_spell.push_back(f.spellCheck());
        }
    };
    addFormats(m_definition);
    for (const KSyntaxHighlighting::Definition& inc : m_definition.includedDefinitions())
        addFormats(inc);
    m_textStyles = styles;
    for (const TS style : styles) {
        // Comments, documentation, annotations and string or character literals are not code;
        // every other style, Normal and Keyword included, counts as code for isCode().
        const bool literalOrComment = style == TS::Comment || style == TS::Documentation ||
            style == TS::CommentVar || style == TS::Annotation || style == TS::String ||
            style == TS::VerbatimString || style == TS::SpecialString || style == TS::Char ||
            style == TS::SpecialChar;
        m_code.push_back(!literalOrComment);
    }

    // These changes run only after all formats are known, because styles is indexed like
    // m_elements. Each matching row sets the foreground in both sets; for SynPerlSyn1, for
    // example, comments, numbers and strings each get their own colour.
    for (const ColourChange& c : kDesignTimeColours) {
        if (m_component != QLatin1String(c.component))
            continue;
        for (size_t i = 0; i < m_elements.size(); ++i)
            if (isKind(styles[i], c.kind)) {
                m_elements[i].foreground = c.colour;
                // Our colours keep their hue on a dark paper; shownOn() makes them readable.
                m_darkBuiltIn[i].foreground = c.colour;
            }
    }
    // XML elements are drawn without a style of their own.
    if (m_component == QLatin1String("SynXMLSyn1"))
        if (const int i = indexOf(QStringLiteral("Element")); i >= 0) {
            m_elements[static_cast<size_t>(i)].style = 0;
            m_darkBuiltIn[static_cast<size_t>(i)].style = 0;
        }
    // The snapshot comes after the design-time changes, so shownOn() treats those colours as
    // built-in and swaps them for the dark set's. Values loaded later from the store that differ
    // from it count as chosen.
    m_lightBuiltIn = m_elements;
}

ComponentStyles ComponentStyles::shownOn(const QColor& paper, const QColor& text) const
{
    ComponentStyles shown = *this;
    // A size mismatch can arise because elements() hands out a mutable vector; in that case, as on
    // light paper, the copy is returned unchanged.
    if (!isDarkColour(paper) || m_lightBuiltIn.size() != m_elements.size())
        return shown;
    for (size_t i = 0; i < shown.m_elements.size(); ++i) {
        Element& e = shown.m_elements[i];
        const Element& light = m_lightBuiltIn[i];
        const Element& dark = m_darkBuiltIn[i];
        // A foreground equal to the light built-in value counts as not chosen, even when the user
        // picked that same colour.
        const bool foregroundBuiltIn = e.foreground == light.foreground;
        if (foregroundBuiltIn)
            e.foreground = dark.foreground;
        if (e.background == light.background)
            e.background = dark.background;
        if (!foregroundBuiltIn)
            continue;
        // kColourNone is resolved to the paper or text colour before measuring. Only built-in
        // foregrounds are adjusted, and only when their contrast falls below kMinimumContrast.
        const QColor back = e.background == kColourNone ? paper : colourFromCode(e.background);
        const QColor fore = e.foreground == kColourNone ? text : colourFromCode(e.foreground);
        if (contrastRatio(fore, back) < kMinimumContrast)
            e.foreground = codeFromColour(withContrast(fore, back, kMinimumContrast));
    }
    return shown;
}

int ComponentStyles::indexOf(const QString& storageName) const
{
    // Case-insensitive linear search; the first match wins, and -1 means no element has that name.
    const QString folded = storageName.toCaseFolded();
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].name.toCaseFolded() == folded)
            return static_cast<int>(i);
    return -1;
}

void ComponentStyles::load(SettingsStore& store, const QString& key)
{
    // With no key nothing is read, so the store gains no key.
    if (!store.keyExists(key))
        return;
    for (const QString& sub : store.subKeys(key)) {
        const int i = indexOf(sub);
        if (i < 0)
            continue;
        Element& e = m_elements[static_cast<size_t>(i)];
        const QString k = elementKey(key, sub);
        const auto number = [&](const char* name) -> std::optional<qint32> {
            const auto v = store.value(k, QString::fromLatin1(name));
            // Values of any other kind are ignored and the built-in value stays.
            if (v && v->kind == ValueKind::DWord)
                return v->number;
            return std::nullopt;
        };
        if (const auto v = number("Foreground"))
            e.foreground = *v;
        if (const auto v = number("Background"))
            e.background = *v;
        // Only the four style bits are kept: a stored 19 (0x13) becomes 3, which is bold and
        // italic.
        if (const auto v = number("Style"))
            e.style = *v & (StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut);
    }
}

void ComponentStyles::store(SettingsStore& store, const QString& key) const
{
    // Every element is written, not only those that differ from the built-in set, all inside one
    // store transaction.
    store.transaction([&] {
        for (const Element& e : m_elements) {
            const QString k = elementKey(key, e.name);
            store.writeInteger(k, QStringLiteral("Background"), e.background);
            store.writeInteger(k, QStringLiteral("Foreground"), e.foreground);
            store.writeInteger(k, QStringLiteral("Style"), e.style);
        }
    });
}

} // namespace kalmo::syntax
