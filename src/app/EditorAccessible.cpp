/*
 * Lets screen readers read and edit the editor control through Qt's accessibility interfaces, in
 * Qt's terms of UTF-16 offsets, while the control counts in UTF-8 byte positions. EditorTextIndex
 * converts between the two using the control's per-line UTF-16 index and cuts text out by
 * position. EditorAccessible answers Qt's text and editable-text questions through that index, and
 * a factory installed once hands it out for each QsciScintilla. EditorAccessibleEvents gathers the
 * control's change notifications during one event-loop turn and, on a zero-interval timer, reports
 * them as insert and remove events, followed by any selection change and the caret.
 */
#include "app/EditorAccessible.h"

#include "app/Editor.h"
#include "core/LineBreaks.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace kalmo
{

namespace
{

using Sci = QsciScintillaBase;

// Qt's conventions for offsets a client may pass instead of a number.
constexpr int EndOfText = -1;
constexpr int AtCaret = -2;

// Changes gathered in one turn of the event loop beyond which they are not told one by one: a
// screen reader speaks each change it hears, and a command replacing thousands of words would
// keep it talking for minutes. The caret's event still follows.
constexpr int MostChangesTold = 100;

} // namespace

// ---------------------------------------------------------------------------------------------
// Offsets

long EditorTextIndex::send(unsigned msg, unsigned long w, long l) const
{
    return m_sci->SendScintilla(msg, w, l);
}

void EditorTextIndex::ensureIndex() const
{
    // Built on first use, so a document nobody reads this way never pays for it; the control
    // keeps it up to date through every change after that. A replaced document starts without.
    if (!(send(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF16))
        send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
}

long EditorTextIndex::lineCount() const
{
    return send(Sci::SCI_GETLINECOUNT);
}

long EditorTextIndex::lineOfPosition(long position) const
{
    // A negative position is raised to 0 before the cast; otherwise it would become a huge
    // unsigned value.
    return send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::max(0L, position)));
}

// Any line at or past the count starts at the document's end, so lineStart(line + 1) on the last
// line gives the end. lineText and positionOf rely on this.
long EditorTextIndex::lineStart(long line) const
{
    if (line >= lineCount())
        return send(Sci::SCI_GETLENGTH);
    return send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

int EditorTextIndex::lineStartOffset(long line) const
{
    ensureIndex();
    const long lines = lineCount();
    if (line < lines)
        return static_cast<int>(
            send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Sci::SC_LINECHARACTERINDEX_UTF16));
    const long last = lines - 1;
    const long start = lineStart(last);
    return lineStartOffset(last)
        + static_cast<int>(send(Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), send(Sci::SCI_GETLENGTH)));
}

// The whole document's length in UTF-16 units, with each CR LF counting two.
int EditorTextIndex::count() const
{
    return lineStartOffset(lineCount());
}

int EditorTextIndex::offsetOf(long position) const
{
    position = std::clamp(position, 0L, send(Sci::SCI_GETLENGTH));
    const long line = lineOfPosition(position);
    const long start = lineStart(line);
    return lineStartOffset(line)
        + static_cast<int>(send(Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), position));
}

// Offsets at or below 0 map to the start, and offsets at or past count() map to the end. Any other
// offset finds its line through the index and then steps forward by its units within that line.
long EditorTextIndex::positionOf(int offset) const
{
    ensureIndex();
    if (offset <= 0)
        return 0;
    if (offset >= count())
        return send(Sci::SCI_GETLENGTH);
    const long line
        = send(Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset), Sci::SC_LINECHARACTERINDEX_UTF16);
    const long start = lineStart(line);
    const int within = offset - lineStartOffset(line);
    if (within <= 0)
        return start;
    long position = send(Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(start), within);
    // The control answers 0 for a place it cannot reach: between the halves of a pair, whose
    // end is one unit further.
    if (position <= start)
        position = send(Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(start), within + 1);
    // When neither step gets past the line's start, the next line's start is used.
    return position > start ? position : lineStart(line + 1);
}

// from is clamped to the document and to is clamped between from and the end. An empty range
// returns before asking the control.
QString EditorTextIndex::textBetween(long from, long to) const
{
    const long length = send(Sci::SCI_GETLENGTH);
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    if (from == to)
        return {};
    // A copy of the range: asking for a pointer into the control's buffer may move its gap,
    // which on a big document costs far more than the range.
    QByteArray bytes(static_cast<int>(to - from + 1), Qt::Uninitialized);
    m_sci->SendScintilla(Sci::SCI_GETTEXTRANGE, from, to, bytes.data());
    return QString::fromUtf8(bytes.constData(), static_cast<int>(to - from));
}

// Runs to the next line's start, so the text includes the line's break.
QString EditorTextIndex::lineText(long line) const
{
    return textBetween(lineStart(line), lineStart(line + 1));
}

// ---------------------------------------------------------------------------------------------
// The interface

EditorAccessible::EditorAccessible(QsciScintilla* sci)
    : QAccessibleWidget(sci, QAccessible::EditableText)
    , m_index(sci)
{
}

// The widget given to QAccessibleWidget in the constructor is the control itself.
QsciScintilla* EditorAccessible::sci() const
{
    return static_cast<QsciScintilla*>(widget());
}

long EditorAccessible::send(unsigned msg, unsigned long w, long l) const
{
    return sci()->SendScintilla(msg, w, l);
}

// Qt reaches the text and editable-text interfaces through this cast. Every other type is left to
// the base class.
void* EditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The Value is the caret's line up to its end position, without its break. Every other text type
// is left to the base class.
QString EditorAccessible::text(QAccessible::Text type) const
{
    if (type != QAccessible::Value)
        return QAccessibleWidget::text(type);
    const long line = m_index.lineOfPosition(send(Sci::SCI_GETCURRENTPOS));
    return m_index.textBetween(
        m_index.lineStart(line), send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
}

// readOnly and editable are read from the control each time, so they follow a read-only switch
// without any event.
QAccessible::State EditorAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool readOnly = send(Sci::SCI_GETREADONLY) != 0;
    state.readOnly = readOnly;
    state.editable = !readOnly;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

// Only non-empty selections are kept, as control positions; bare carets are left out. Indices
// given to clients count these ranges, which is why removeSelection and setSelection skip empty
// ones when mapping back.
QVector<QPair<long, long>> EditorAccessible::selections() const
{
    QVector<QPair<long, long>> ranges;
    const long count = send(Sci::SCI_GETSELECTIONS);
    for (long i = 0; i < count; ++i) {
        const long start = send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i));
        const long end = send(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i));
        if (start < end)
            ranges.append({ start, end });
    }
    return ranges;
}

// An index out of range leaves both offsets at 0.
void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const auto ranges = selections();
    if (selectionIndex < 0 || selectionIndex >= ranges.size())
        return;
    *startOffset = m_index.offsetOf(ranges[selectionIndex].first);
    *endOffset = m_index.offsetOf(ranges[selectionIndex].second);
}

int EditorAccessible::selectionCount() const
{
    return selections().size();
}

// With no range yet, SCI_SETSEL replaces whatever is selected, taking the anchor first. Otherwise
// SCI_ADDSELECTION adds one, taking the caret first.
void EditorAccessible::addSelection(int startOffset, int endOffset)
{
    const long anchor = m_index.positionOf(startOffset);
    const long caret = m_index.positionOf(endOffset);
    if (selections().isEmpty())
        send(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    else
        send(Sci::SCI_ADDSELECTION, static_cast<unsigned long>(caret), anchor);
}

// When the control holds a single selection, it collapses to a caret at the current position
// instead of being dropped.
void EditorAccessible::removeSelection(int selectionIndex)
{
    const auto ranges = selections();
    if (selectionIndex < 0 || selectionIndex >= ranges.size())
        return;
    const long count = send(Sci::SCI_GETSELECTIONS);
    if (count == 1) {
        send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
        return;
    }
    // The control's own index of the chosen range, counting empty carets too.
    for (long i = 0, nonEmpty = 0; i < count; ++i) {
        if (send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i))
            < send(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i))) {
            if (nonEmpty++ == selectionIndex) {
                send(Sci::SCI_DROPSELECTIONN, static_cast<unsigned long>(i));
                return;
            }
        }
    }
}

// With at most one control selection, only index 0 applies, and it sets the range even when the
// current selection is a bare caret. With several, the non-empty selection at that index gets the
// new anchor and caret.
void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    const long anchor = m_index.positionOf(startOffset);
    const long caret = m_index.positionOf(endOffset);
    const long count = send(Sci::SCI_GETSELECTIONS);
    if (count <= 1) {
        if (selectionIndex == 0)
            send(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
        return;
    }
    for (long i = 0, nonEmpty = 0; i < count; ++i) {
        if (send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i))
            < send(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i))) {
            if (nonEmpty++ == selectionIndex) {
                send(Sci::SCI_SETSELECTIONNANCHOR, static_cast<unsigned long>(i), anchor);
                send(Sci::SCI_SETSELECTIONNCARET, static_cast<unsigned long>(i), caret);
                return;
            }
        }
    }
}

int EditorAccessible::cursorPosition() const
{
    return m_index.offsetOf(send(Sci::SCI_GETCURRENTPOS));
}

// SCI_GOTOPOS moves the caret, drops any selection and scrolls the caret into view.
void EditorAccessible::setCursorPosition(int position)
{
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(m_index.positionOf(position)));
}

// An end of EndOfText stands for the document's end. A negative start or an empty or reversed
// range gives no text.
QString EditorAccessible::text(int startOffset, int endOffset) const
{
    if (endOffset == EndOfText)
        endOffset = characterCount();
    if (startOffset < 0 || endOffset <= startOffset)
        return {};
    return m_index.textBetween(m_index.positionOf(startOffset), m_index.positionOf(endOffset));
}

int EditorAccessible::characterCount() const
{
    return m_index.count();
}

namespace
{

// Where the pieces of one line's text (its break included) begin, from 0 to its length: graphemes
// for characters, words and the runs between them, sentences. A line break ends every one of them,
// as the Unicode rules have it, so looking at one line is enough.
QVector<int> pieceStarts(const QString& line, QAccessible::TextBoundaryType type)
{
    // The list always begins with 0 and ends with the line's size, so piece i runs from starts[i]
    // to starts[i + 1], and there are size() - 1 pieces.
    QVector<int> starts { 0 };
    if (line.isEmpty())
        return starts;
    const auto kind = type == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
        : type == QAccessible::WordBoundary             ? QTextBoundaryFinder::Word
                                                        : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, line);
    // toNextBoundary answers -1 once no boundary is left, which ends the loop.
    while (finder.toNextBoundary() > 0) {
        const int at = finder.position();
        // The line's end is appended after the loop, so stopping here keeps it from appearing
        // twice.
        if (at >= line.size())
            break;
        // Words and the runs between them; a boundary inside a run of spaces or signs is none.
        if (kind == QTextBoundaryFinder::Word
            && !(finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
            continue;
        starts.append(at);
    }
    starts.append(line.size());
    return starts;
}

} // namespace

// Finds the character, word, sentence or line at, before or after an offset (direction 0, -1 or
// 1). It sets both out-offsets to -1 when there is none.
QString EditorAccessible::segment(
    int offset, QAccessible::TextBoundaryType boundaryType, int direction, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int total = characterCount();
    // Qt's special offsets are resolved first; anything outside 0..total then gets no answer.
    if (offset == EndOfText)
        offset = total;
    else if (offset == AtCaret)
        offset = cursorPosition();
    if (offset < 0 || offset > total)
        return {};

    // Every answer sets the out-offsets and returns the text between them.
    auto answer = [&](int from, int to) {
        *startOffset = from;
        *endOffset = to;
        return text(from, to);
    };

    if (boundaryType == QAccessible::NoBoundary)
        return direction == 0 ? answer(0, total) : QString();

    const long lines = m_index.lineCount();
    long line = m_index.lineOfPosition(m_index.positionOf(offset));
    // Lines and paragraphs both run from one line's start to the next, break included. The
    // neighbour is simply the line index moved by direction.
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        line += direction;
        if (line < 0 || line >= lines)
            return {};
        return answer(m_index.lineStartOffset(line), m_index.lineStartOffset(line + 1));
    }

    // Every other piece kind is looked for within the offset's own line only, since a break ends
    // each of them.
    int base = m_index.lineStartOffset(line);
    QString lineText = m_index.lineText(line);
    QVector<int> starts = pieceStarts(lineText, boundaryType);
    const int within = offset - base;
    // The piece holding the offset; at the end of the document there is none, the one before it
    // is the last piece.
    int piece = int(std::upper_bound(starts.begin(), starts.end(), within) - starts.begin()) - 1;
    const int pieces = starts.size() - 1;
    // Only possible on a last line without a break: the offset is past every piece.
    if (within >= lineText.size())
        piece = pieces;
    // At the document's end, there is no character there, but a word or sentence is taken to be
    // the last one.
    if (direction == 0) {
        if (piece == pieces) {
            if (boundaryType == QAccessible::CharBoundary || pieces == 0)
                return {};
            piece = pieces - 1;
        }
        return answer(base + starts[piece], base + starts[piece + 1]);
    }
    // Before the end, direction -1 moves from piece == pieces to pieces - 1, the line's last
    // piece.
    piece += direction;
    if (piece < 0 || piece >= pieces) {
        // The neighbouring line's last or first piece.
        line += direction;
        if (line < 0 || line >= lines)
            return {};
        base = m_index.lineStartOffset(line);
        lineText = m_index.lineText(line);
        if (lineText.isEmpty())
            return {};
        starts = pieceStarts(lineText, boundaryType);
        // The neighbour's last piece is the one before its final start; going forward takes its
        // first piece.
        piece = direction < 0 ? starts.size() - 2 : 0;
    }
    return answer(base + starts[piece], base + starts[piece + 1]);
}

QString EditorAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return segment(offset, boundaryType, -1, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return segment(offset, boundaryType, 1, startOffset, endOffset);
}

QString EditorAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return segment(offset, boundaryType, 0, startOffset, endOffset);
}

// Returns a screen rectangle. Its width reaches the next character's x on the same line; at a
// line's end, or when that gives no width, it is a space's width in the default style, and never
// less than 1.
QRect EditorAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset > characterCount())
        return {};
    const long position = m_index.positionOf(offset);
    const long line = m_index.lineOfPosition(position);
    const int x = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, position));
    const int height = static_cast<int>(send(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const long next = send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    const long lineEnd = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    int width = 0;
    if (next > position && position < lineEnd)
        width = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, next)) - x;
    if (width <= 0) // a line's end: as wide as a space
        width = static_cast<int>(sci()->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, " "));
    const QPoint topLeft = sci()->viewport()->mapToGlobal(QPoint(x, y));
    return { topLeft, QSize(std::max(1, width), height) };
}

// The global point is mapped into the viewport. SCI_POSITIONFROMPOINTCLOSE answers -1 away from
// text, and points left of the viewport also give -1.
int EditorAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = sci()->viewport()->mapFromGlobal(point);
    const long position
        = send(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(std::max(0, local.x())), local.y());
    if (local.x() < 0 || position < 0)
        return -1;
    return m_index.offsetOf(position);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // SCI_SCROLLRANGE takes the secondary position first, so the start, passed second, is the one
    // kept in view first.
    send(
        Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(m_index.positionOf(endIndex)), m_index.positionOf(startIndex));
}

// Out of range gives -1 for both offsets; otherwise the run is the offset's whole line, break
// included.
QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // Plain text: one run without attributes, told line by line.
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount())
        return {};
    const long line = m_index.lineOfPosition(m_index.positionOf(offset));
    *startOffset = m_index.lineStartOffset(line);
    *endOffset = m_index.lineStartOffset(line + 1);
    return {};
}

// Does nothing on a read-only control. EndOfText and out-of-range offsets are clamped, and a
// reversed range is swapped.
void EditorAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (send(Sci::SCI_GETREADONLY))
        return;
    const int total = characterCount();
    if (endOffset == EndOfText)
        endOffset = total;
    startOffset = std::clamp(startOffset, 0, total);
    endOffset = std::clamp(endOffset, 0, total);
    if (endOffset < startOffset)
        std::swap(startOffset, endOffset);
    const long from = m_index.positionOf(startOffset);
    const long to = m_index.positionOf(endOffset);
    // The document keeps CR LF between lines whatever breaks the client sends.
    bool finalBreak = false;
    // The text's lines are rejoined with CR LF, and a final break is kept as one more CR LF.
    // Example: "a\nb" becomes "a\r\nb", 4 bytes.
    const QStringList lines = splitAtAnyBreak(text, &finalBreak);
    QString normal = lines.join(QStringLiteral("\r\n"));
    if (finalBreak)
        normal += QStringLiteral("\r\n");
    const QByteArray bytes = normal.toUtf8();
    // An empty insert into an empty range would only add an empty undo step.
    if (from == to && bytes.isEmpty())
        return;
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    sci()->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    send(Sci::SCI_ENDUNDOACTION);
    // The caret ends after the new text, as after typing it.
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(from + bytes.size()));
}

void EditorAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void EditorAccessible::insertText(int offset, const QString& text)
{
    if (offset == EndOfText)
        offset = characterCount();
    // EndOfText appends at the document's end.
    replaceText(offset, offset, text);
}

namespace
{

QAccessibleInterface* editorInterface(const QString& className, QObject* object)
{
    // The control gets the full text interface. Any other QsciScintillaBase widget gets a plain
    // accessible widget without text interfaces, and nullptr leaves other classes to Qt's other
    // factories.
    if (className == QLatin1String("QsciScintilla"))
        if (auto* sci = qobject_cast<QsciScintilla*>(object))
            return new EditorAccessible(sci);
    // The control's own bridge costs time proportional to the caret position on every change.
    if (className == QLatin1String("QsciScintillaBase") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

} // namespace

void installEditorAccessible()
{
    // Guards against installing the factory twice when this is called more than once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(editorInterface);
        installed = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Events

EditorAccessibleEvents::EditorAccessibleEvents(Editor* editor)
    : QObject(editor)
    , m_sci(editor->widget())
    , m_index(editor->widget())
    , m_flush(new QTimer(this))
{
    // Zero-interval single shot: flush runs once on the next event-loop turn, after every change
    // made in the current one.
    m_flush->setSingleShot(true);
    m_flush->setInterval(0);
    connect(m_flush, &QTimer::timeout, this, &EditorAccessibleEvents::flush);
    // The editor asks the control for the "before" notifications only: what is deleted is still
    // there to be read, what is inserted is read once it is in.
    connect(m_sci, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            changing(position, type, length);
        });
    // Caret moves, selection changes and scrolling only schedule a flush; flush itself decides
    // whether anything changed.
    connect(m_sci, &QsciScintillaBase::SCN_UPDATEUI, this, &EditorAccessibleEvents::schedule);
    // A load replaces the whole document: its pieces are not news, the caret afterwards is.
    connect(editor, &Editor::loadStarted, this, [this] {
        m_loading = true;
        m_changes.clear();
        m_unread = {};
        m_tooMany = false;
    });
    connect(editor, &Editor::loadFinished, this, [this] {
        m_loading = false;
        // Forgetting the last caret and selection makes the next flush report both anew.
        m_caret = m_selectionStart = m_selectionEnd = -1;
        schedule();
    });
}

// Only the last change can still lack its text: inserts that follow on from one another are merged
// into it, and each new notice reads the pending one first.
void EditorAccessibleEvents::readInserted()
{
    // The control tells of an insert before making it, without its text: the text is read at the
    // next notification or look, when it is in the document.
    if (m_unread.bytes > 0 && !m_changes.isEmpty() && m_changes.last().insert)
        m_changes.last().text += m_index.textBetween(m_unread.position, m_unread.position + m_unread.bytes);
    m_unread = {};
}

// Ignored while loading or while no accessibility client listens. Once too many changes are
// gathered, the rest of the turn only schedules the flush and marks the text edited.
void EditorAccessibleEvents::changing(long position, int type, long length)
{
    if (m_loading || !QAccessible::isActive())
        return;
    m_edited = true;
    schedule();
    if (m_tooMany)
        return;
    readInserted();
    Change* last = m_changes.isEmpty() ? nullptr : &m_changes.last();
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        m_unread = { position, length };
        // An insert starting where the previous insert ended, as when typing, extends it. Its text
        // is read later by readInserted.
        if (last && last->insert && position == last->position + last->bytes) {
            last->bytes += length;
            return;
        }
        if (m_changes.size() < MostChangesTold) {
            // The offset is taken before the insert, in the document as it is at that moment.
            m_changes.append({ true, position, length, m_index.offsetOf(position), {} });
            return;
        }
    } else if (type & Sci::SC_MOD_BEFOREDELETE) {
        // The removed text is read now, while it is still in the document.
        const QString removed = m_index.textBetween(position, position + length);
        if (last && !last->insert && position + length == last->position) {
            // Backspace after backspace.
            last->text.prepend(removed);
            last->position = position;
            last->bytes += length;
            // Example: in "abc", deleting "c" records position 2, offset 2. A backspace over "b"
            // then makes it "bc" at position 1, offset 1, with 2 bytes.
            last->offset -= removed.size();
            return;
        }
        if (last && !last->insert && position == last->position) {
            // Delete after delete.
            last->text += removed;
            last->bytes += length;
            return;
        }
        // Below the cap a new change is recorded. At the cap, control falls through: every
        // gathered change is dropped and, for the rest of the turn, only the caret is told.
        if (m_changes.size() < MostChangesTold) {
            m_changes.append({ false, position, length, m_index.offsetOf(position), removed });
            return;
        }
    } else {
        // Other notifications neither record a change nor count towards the cap.
        return;
    }
    m_changes.clear();
    m_unread = {};
    m_tooMany = true;
}

void EditorAccessibleEvents::schedule()
{
    // A pending flush is not restarted, so many notices in one turn still give a single flush.
    if (!m_loading && QAccessible::isActive() && !m_flush->isActive())
        m_flush->start();
}

void EditorAccessibleEvents::flush()
{
    readInserted();
    // The changes are taken out before any events are sent, and the cap is lifted for the next
    // turn.
    const QVector<Change> changes = std::exchange(m_changes, {});
    m_tooMany = false;
    // Without a listener, or during a load, nothing is told. The caret state is forgotten so that
    // the next flush reports it afresh.
    if (!QAccessible::isActive() || m_loading) {
        m_caret = m_selectionStart = m_selectionEnd = -1;
        m_edited = false;
        return;
    }
    // Changes are told in the order made. Each offset was taken in the document as it was then, so
    // clients can replay them in sequence.
    for (const Change& change : changes) {
        if (change.insert) {
            QAccessibleTextInsertEvent event(m_sci, change.offset, change.text);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextRemoveEvent event(m_sci, change.offset, change.text);
            QAccessible::updateAccessibility(&event);
        }
    }
    const long caretPosition = m_sci->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long anchorPosition = m_sci->SendScintilla(Sci::SCI_GETANCHOR);
    // Scrolling and repainting ask again and again: unchanged places need no counting.
    if (!std::exchange(m_edited, false) && m_caret >= 0 && caretPosition == m_caretPosition
        && anchorPosition == m_anchorPosition)
        return;
    m_caretPosition = caretPosition;
    m_anchorPosition = anchorPosition;
    const int caret = m_index.offsetOf(caretPosition);
    // The anchor is converted only when it differs from the caret, which saves a count for a bare
    // caret.
    const int anchor = anchorPosition == caretPosition ? caret : m_index.offsetOf(anchorPosition);
    const int start = std::min(caret, anchor);
    const int end = std::max(caret, anchor);
    if (start != m_selectionStart || end != m_selectionEnd) {
        // Told when a selection appears, changes or goes away; a bare caret moving is not one.
        if (start != end || m_selectionStart != m_selectionEnd) {
            QAccessibleTextSelectionEvent event(m_sci, start, end);
            QAccessible::updateAccessibility(&event);
        }
        m_selectionStart = start;
        m_selectionEnd = end;
    }
    // The cursor event follows every caret offset change, including the first one after a load.
    if (caret != m_caret) {
        m_caret = caret;
        QAccessibleTextCursorEvent event(m_sci, caret);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace kalmo
