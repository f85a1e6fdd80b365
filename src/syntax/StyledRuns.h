#pragma once
// The bridge from the colouring engine to everything that draws text: a text and a component's
// elements in, styled runs (offset, length, element) out. No widget is involved, so the screen,
// printing, PDF and export all colour the same way.

#include "syntax/ComponentStyles.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/State>
#include <QString>
#include <QStringView>
#include <vector>

namespace kalmo::syntax
{

struct StyledRun {
    int offset; // UTF-16 units from the start of the line (styleLine) or of the text (styleText)
    int length;
    int element; // index into the component's elements
    bool operator==(const StyledRun&) const = default;
};

/// Highlights line by line, carrying the engine's state from one line to the next.
class LineStyler : private KSyntaxHighlighting::AbstractHighlighter
{
public:
    explicit LineStyler(const ComponentStyles& styles);
    /// Styles one line (without its line break) that follows a line ending in `state`; appends
    /// its runs to `runs` when given, and returns the state at the end of the line.
    KSyntaxHighlighting::State styleLine(
        QStringView line, const KSyntaxHighlighting::State& state, std::vector<StyledRun>* runs);

private:
    void applyFormat(int offset, int length, const KSyntaxHighlighting::Format& format) override;

    const ComponentStyles& m_styles;
    std::vector<StyledRun>* m_runs = nullptr;
};

/// Styles a whole text; lines end at CR LF, LF or CR. Runs are in text order, offsets into text.
std::vector<StyledRun> styleText(const QString& text, const ComponentStyles& styles);

} // namespace kalmo::syntax
