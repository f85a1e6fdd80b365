#pragma once
// Rules for editing at several carets that need no editor: how a clipboard text is dealt out to
// the carets, and where the next occurrence of the selected text lies that no selection holds yet.
// The editor adapter and the edit commands apply them.

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kalmo::textops
{

/// The clipboard's lines, one for each of `carets` carets, when there are several carets and
/// exactly as many lines (a line break at the very end closes the last line rather than starting
/// an empty one). nullopt otherwise: the whole text then goes in at every caret.
std::optional<QStringList> linesForCarets(const QString& clipboard, int carets);

/// A range of bytes [start, end).
using ByteRange = std::pair<qsizetype, qsizetype>;

/// The start of the first occurrence of `needle` in `text` at or after `from`, going on from the
/// start of the text after its end, that overlaps none of `taken` (ranges sorted by start; an
/// empty range overlaps an occurrence it lies strictly inside). Matching is exact, byte for byte.
/// -1 when there is none, or when the needle is empty.
qsizetype nextFreeOccurrence(
    std::string_view text, std::string_view needle, qsizetype from, const std::vector<ByteRange>& taken);

} // namespace kalmo::textops
