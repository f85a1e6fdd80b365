#pragma once
// The language elements of one highlighter component: the formats of its colouring definition
// (and of the definitions it includes), each with a storage name, colours and style bits. Built
// from the definition with the program's own design-time colours; stored attributes override them.

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Theme>
#include <QHash>
#include <QString>
#include <vector>

namespace kalmo
{
class SettingsStore;
}

namespace kalmo::syntax
{

struct HighlighterInfo;

/// Style bits of an element as stored: 1 bold, 2 italic, 4 underline, 8 strike-out.
enum ElementStyleBit { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8 };

struct Element {
    QString name; // storage name: the format's name, qualified when an included definition repeats it
    qint32 foreground; // stored colour code; the "none" code means the editor's text colour
    qint32 background; // stored colour code; the "none" code means the editor's background
    int style = 0; // ElementStyleBit set
    bool operator==(const Element&) const = default;
};

class ComponentStyles
{
public:
    ComponentStyles() = default;
    explicit ComponentStyles(const HighlighterInfo& info);

    const QString& component() const { return m_component; }
    const KSyntaxHighlighting::Definition& definition() const { return m_definition; }
    const std::vector<Element>& elements() const { return m_elements; }
    std::vector<Element>& elements() { return m_elements; }
    /// The element a format of the definition (or of an included one) stands for; -1 for none.
    int elementOf(quint16 formatId) const { return m_formatElement.value(formatId, -1); }
    int indexOf(const QString& storageName) const;
    /// The elements as drawn on `paper`, `text` being the editor's text colour. On a dark paper a
    /// colour still at its built-in value takes the dark set's (the library's dark theme, our own
    /// colours made readable), with the contrast every default keeps; colours chosen stay.
    ComponentStyles shownOn(const QColor& paper, const QColor& text) const;
    /// Whether an element is program text (keywords, symbols, names) rather than a comment,
    /// string or character literal: brackets count as symbols only there.
    bool isCode(int element) const
    {
        return element >= 0 && element < static_cast<int>(m_code.size()) && m_code[static_cast<size_t>(element)];
    }

    /// Whether the definition marks an element's text for spell checking (comments, strings,
    /// documentation, prose).
    bool isSpellChecked(int element) const
    {
        return element >= 0 && element < static_cast<int>(m_spell.size()) && m_spell[static_cast<size_t>(element)];
    }
    /// The colouring library's default style of an element (what kind of text it is).
    KSyntaxHighlighting::Theme::TextStyle textStyle(int element) const
    {
        return element >= 0 && element < static_cast<int>(m_textStyles.size())
            ? m_textStyles[static_cast<size_t>(element)]
            : KSyntaxHighlighting::Theme::Normal;
    }

    /// Overrides the built-in values with what is stored under key (one sub-key per element);
    /// missing keys and values leave the built-in ones. Creates nothing in the store.
    void load(SettingsStore& store, const QString& key);
    /// Writes every element, in element order, under key.
    void store(SettingsStore& store, const QString& key) const;

private:
    QString m_component;
    KSyntaxHighlighting::Definition m_definition;
    std::vector<Element> m_elements;
    // The built-in values for a light and for a dark paper, element by element.
    std::vector<Element> m_lightBuiltIn;
    std::vector<Element> m_darkBuiltIn;
    QHash<quint16, int> m_formatElement;
    std::vector<bool> m_code;
    std::vector<bool> m_spell;
    std::vector<KSyntaxHighlighting::Theme::TextStyle> m_textStyles;
};

} // namespace kalmo::syntax
