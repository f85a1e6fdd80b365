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

/// Lines longer than this many UTF-16 units are left unformatted and keep the state they start
/// in: highlighting costs time in proportion to a line's length, and a very long line would be
/// highlighted again on every key typed into it.
constexpr int kLongLine = 50000;
inline bool isLongLine(QStringView line)
{
    return line.size() > kLongLine;
}
/// A line of this many UTF-8 bytes is long whatever its characters (at most 3 bytes per unit).
inline bool isLongLineBytes(qsizetype bytes)
{
    return bytes > 3 * static_cast<qsizetype>(kLongLine);
}

/// The offset in UTF-8 bytes of every UTF-16 position of a line (size + 1 entries): the editor
/// control counts bytes where the engine counts units.
void utf8Offsets(const QString& text, std::vector<int>& out);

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
