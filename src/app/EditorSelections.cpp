// The editor adapter's several selections: reading and setting them as character offsets,
// replacing each as one undo step, adding the next occurrence, and the clipboard commands that
// know about them. The rest of the adapter is in Editor.cpp.

#include "app/Editor.h"

#include "textops/SeveralSelections.h"

#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <numeric>
#include <string_view>

namespace kalmo
{

namespace
{

using Sci = QsciScintillaBase;

QString withCrLf(QString text)
{
    // The control holds CR LF only; a pasted text may come with any breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CR LF pairs fold to LF before lone CRs become LF, so a pair never turns into two breaks;
    // e.g. "a\rb\r\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

// A column block, or fewer than two selections, counts as one; otherwise only distinct start-end
// pairs count, so the result can be below SCI_GETSELECTIONS.
int Editor::selectionCount() const
{
    if (send(Sci::SCI_SELECTIONISRECTANGLE) || send(Sci::SCI_GETSELECTIONS) < 2)
        return 1;
    // Two carets put on one place are one.
    return static_cast<int>(selectionPositions().size());
}

// Byte ranges come back sorted by start, then end, with exact duplicates dropped and bare carets
// kept; selections, replaceSelections and selectedTexts all share this order rather than the
// control's.
std::vector<std::pair<long, long>> Editor::selectionPositions() const
{
    const long count = send(Sci::SCI_GETSELECTIONS);
    std::vector<std::pair<long, long>> ranges;
    ranges.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
        ranges.emplace_back(send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i)),
            send(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i)));
    std::sort(ranges.begin(), ranges.end());
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    return ranges;
}

QVector<SelectionSpan> Editor::selections() const
{
    const std::vector<std::pair<long, long>> ranges = selectionPositions();
    QVector<SelectionSpan> spans;
    if (ranges.empty())
        return spans;
    spans.reserve(static_cast<int>(ranges.size()));
    // One count to the first selection, then only the distances between them.
    long position = ranges.front().first;
    long offset = offsetOfPosition(position);
    for (const auto& [start, end] : ranges) {
        // E.g. ranges (10,14) and (30,30): offset starts at position 10's offset, the first step
        // adds nothing, the second adds the units from 10 to 30, and each length is counted from
        // start to end.
        offset += unitsBetween(position, start);
        position = start;
        spans.push_back({ static_cast<int>(offset), static_cast<int>(unitsBetween(start, end)) });
    }
    return spans;
}

void Editor::setSelections(const QVector<SelectionSpan>& spans)
{
    if (spans.isEmpty())
        return;
    const int total = length();
    // Offsets become positions in ascending order, each counted on from the one before.
    std::vector<int> order(static_cast<size_t>(spans.size() * 2));
    std::vector<int> offsets(order.size());
    for (int i = 0; i < spans.size(); ++i) {
        // A start past the end becomes the end and a length running past it is cut, so every
        // offset stays within 0..total.
        const int start = qBound(0, spans[i].start, total);
        offsets[size_t(2 * i)] = start;
        offsets[size_t(2 * i + 1)] = start + qBound(0, spans[i].length, total - start);
    }
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&offsets](int a, int b) { return offsets[size_t(a)] < offsets[size_t(b)]; });
    std::vector<long> positions(order.size());
    long position = 0;
    int offset = 0;
    for (int index : order) {
        const int wanted = offsets[size_t(index)];
        // Equal offsets reuse the position found before; the first non-zero offset is looked up
        // outright, later ones by stepping on. E.g. spans {5,3},{2,0} give offsets 5,8,2,2,
        // visited as 2,2,5,8: one lookup, then steps of 3 and 3.
        if (wanted != offset)
            position = offset == 0
                ? positionOfOffset(wanted)
                : send(Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(position), wanted - offset);
        offset = wanted;
        positions[size_t(index)] = position;
    }
    // SCI_SETSEL, unlike SCI_SETSELECTION, also ends a column block.
    send(Sci::SCI_SETSEL, static_cast<unsigned long>(positions[0]), positions[1]);
    // SCI_ADDSELECTION takes the caret first, so each span, like the first, has its anchor at its
    // start and its caret at its end; the first span is made main.
    for (int i = 1; i < spans.size(); ++i)
        send(Sci::SCI_ADDSELECTION, static_cast<unsigned long>(positions[size_t(2 * i + 1)]), positions[size_t(2 * i)]);
    send(Sci::SCI_SETMAINSELECTION, 0);
    send(Sci::SCI_SCROLLCARET);
}

void Editor::replaceSelections(const QStringList& texts)
{
    const std::vector<std::pair<long, long>> ranges = selectionPositions();
    // Texts must match the distinct ranges one for one, in ascending position order; any other
    // count changes nothing. The main selection is then found again by its range, since its index
    // does not apply to the sorted list.
    if (ranges.size() != static_cast<size_t>(texts.size()) || ranges.empty())
        return;
    const long mainIndex = send(Sci::SCI_GETMAINSELECTION);
    const std::pair<long, long> main { send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(mainIndex)),
        send(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(mainIndex)) };
    std::vector<QByteArray> bytes;
    bytes.reserve(ranges.size());
    for (const QString& text : texts)
        bytes.push_back(text.toUtf8());
    // The last first, so the positions of the ones before stay as they were.
    send(Sci::SCI_BEGINUNDOACTION);
    for (size_t i = ranges.size(); i-- > 0;) {
        send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(ranges[i].first), ranges[i].second);
        m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes[i].size()), bytes[i].constData());
    }
    send(Sci::SCI_ENDUNDOACTION);
    long shift = 0;
    size_t newMain = 0;
    std::vector<long> carets;
    carets.reserve(ranges.size());
    // Each selection becomes a caret after its new text, moved by the growth of all replacements
    // before it. E.g. ranges (2,5),(10,10) with texts of 2 and 3 bytes: carets at 4, then 10 - 1 +
    // 3 = 12.
    for (size_t i = 0; i < ranges.size(); ++i) {
        carets.push_back(ranges[i].first + shift + bytes[i].size());
        shift += bytes[i].size() - (ranges[i].second - ranges[i].first);
        if (ranges[i] == main)
            newMain = i;
    }
    send(Sci::SCI_SETSEL, static_cast<unsigned long>(carets[0]), carets[0]);
    for (size_t i = 1; i < carets.size(); ++i)
        send(Sci::SCI_ADDSELECTION, static_cast<unsigned long>(carets[i]), carets[i]);
    send(Sci::SCI_SETMAINSELECTION, static_cast<unsigned long>(newMain));
    send(Sci::SCI_SCROLLCARET);
}

bool Editor::selectNextOccurrence()
{
    const long mainIndex = send(Sci::SCI_GETMAINSELECTION);
    const long caret = send(Sci::SCI_GETSELECTIONNCARET, static_cast<unsigned long>(mainIndex));
    const long start = send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(mainIndex));
    const long end = send(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(mainIndex));
    if (send(Sci::SCI_SELECTIONISRECTANGLE)) {
        // A column block gives way to its main piece, which is then searched for.
        send(Sci::SCI_SETSEL, static_cast<unsigned long>(start), end);
        if (start == end)
            return false;
    }
    // With nothing selected, the word at the caret is selected in place (word characters only) and
    // no selection is added; a caret touching no word gives false.
    if (start == end) {
        const long wordStart = send(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1);
        const long wordEnd = send(Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(caret), 1);
        if (wordStart == wordEnd)
            return false;
        send(Sci::SCI_SETSELECTIONNANCHOR, static_cast<unsigned long>(mainIndex), wordStart);
        send(Sci::SCI_SETSELECTIONNCARET, static_cast<unsigned long>(mainIndex), wordEnd);
        return true;
    }
    const auto* data = reinterpret_cast<const char*>(send(Sci::SCI_GETCHARACTERPOINTER));
    const std::string_view text(data, static_cast<size_t>(send(Sci::SCI_GETLENGTH)));
    std::vector<textops::ByteRange> taken;
    // Every selection, the main one included, is passed as taken so the search can pass over text
    // already selected; it starts at the main selection's end.
    for (const auto& [from, to] : selectionPositions())
        taken.emplace_back(from, to);
    const qsizetype at = textops::nextFreeOccurrence(
        text, text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), end, taken);
    if (at < 0)
        return false;
    const long found = static_cast<long>(at);
    // The match gets its caret at its end; SCI_ADDSELECTION makes it the main selection, so the
    // next call searches on from it.
    send(Sci::SCI_ADDSELECTION, static_cast<unsigned long>(found + (end - start)), found);
    send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(found), found + (end - start));
    return true;
}

QStringList Editor::selectedTexts() const
{
    if (selectionCount() < 2)
        return { selectedText() };
    const auto* data = reinterpret_cast<const char*>(send(Sci::SCI_GETCHARACTERPOINTER));
    QStringList pieces;
    // Each range's bytes are decoded as UTF-8 in ascending position order; copy joins them with CR
    // LF.
    for (const auto& [start, end] : selectionPositions())
        pieces << QString::fromUtf8(data + start, static_cast<int>(end - start));
    return pieces;
}

void Editor::copy()
{
    if (selectionCount() < 2)
        m_sci->copy();
    else
        QGuiApplication::clipboard()->setText(selectedTexts().join(QStringLiteral("\r\n")));
}

void Editor::cut()
{
    if (selectionCount() < 2) {
        m_sci->cut();
        return;
    }
    // Read-only is checked before copy, so a refused cut copies nothing either.
    if (isReadOnly())
        return;
    copy();
    replaceSelection(QString());
}

void Editor::paste()
{
    const int carets = selectionCount();
    if (carets > 1) {
        const QString text = QGuiApplication::clipboard()->text();
        if (isReadOnly() || text.isEmpty())
            return;
        // carets is the count of distinct ranges, the number replaceSelections checks the lines
        // against; when no split is given, the whole text, with CR LF breaks, goes to
        // replaceSelection.
        if (const std::optional<QStringList> lines = textops::linesForCarets(text, carets))
            replaceSelections(*lines);
        else
            replaceSelection(withCrLf(text));
        return;
    }
    m_sci->paste();
}

} // namespace kalmo
