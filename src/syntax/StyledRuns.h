#pragma once
// The bridge from the colouring engine to everything that draws text: a text and a component's
// elements in, styled runs (offset, length, element) out. No widget is involved, so the screen,
// printing, PDF and export all colour the same way.

#include "syntax/ComponentStyles.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/FoldingRegion>
#include <KSyntaxHighlighting/State>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <utility>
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

/// Style bytes for a long line left unformatted: words in style 0, the spaces and ASCII
/// punctuation between them in `twin`, a style that looks the same. The editor control measures
/// text in pieces of one style and remembers the widths of short pieces, so a very long line cut
/// into words is laid out from that memory after each key instead of being measured anew.
/// A character's continuation bytes keep its lead byte's style.
void splitLongLine(const unsigned char* text, qsizetype size, char twin, char* styles);

/// The stretches of `text` between line breaks (CR, LF or CR LF) longer than isLongLineBytes
/// allows, as [begin, end) byte offsets in order.
std::vector<std::pair<qsizetype, qsizetype>> longLines(const char* text, qsizetype size);

/// The offset in UTF-8 bytes of every UTF-16 position of a line (size + 1 entries): the editor
/// control counts bytes where the engine counts units.
void utf8Offsets(const QString& text, std::vector<int>& out);

/// What a line does to the folding depth, relative to the depth it starts at: the lowest depth
/// reached within it (0 or less: a line "} else {" goes one down before it goes up) and the
/// depth at its end. The engine's folding regions are counted without matching their names.
struct LineFold {
    qint8 low = 0;
    qint8 net = 0;
    bool operator==(const LineFold&) const = default;
    /// The line's fold level given the depth it starts at. A line belongs to the block it
    /// starts in, so a closing brace folds away with its block; only a line that goes down and
    /// back up ("} else {") sits at the lower level, where it closes one block and opens the next.
    int level(int startDepth) const { return std::max(0, startDepth + (net >= 0 ? low : 0)); }
    int endDepth(int startDepth) const { return std::max(0, startDepth + net); }
    /// Whether the line opens a block that the following lines are inside.
    bool opens(int startDepth) const { return endDepth(startDepth) > level(startDepth); }
};

/// Counts the folding regions of one line into a LineFold.
class FoldCounter
{
public:
    void reset() { m_fold = {}; m_depth = 0; }
    void add(const KSyntaxHighlighting::FoldingRegion& region);
    LineFold fold() const { return m_fold; }

private:
    LineFold m_fold;
    int m_depth = 0;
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
    /// The folding of the line styled last.
    LineFold lastFold() const { return m_fold.fold(); }

private:
    void applyFormat(int offset, int length, const KSyntaxHighlighting::Format& format) override;
    void applyFolding(int offset, int length, KSyntaxHighlighting::FoldingRegion region) override;

    const ComponentStyles& m_styles;
    std::vector<StyledRun>* m_runs = nullptr;
    FoldCounter m_fold;
};

/// Styles a whole text; lines end at CR LF, LF or CR. Runs are in text order, offsets into text.
std::vector<StyledRun> styleText(const QString& text, const ComponentStyles& styles);

} // namespace kalmo::syntax
