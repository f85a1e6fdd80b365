#pragma once
// The editor control as screen readers and magnifiers see it: its text, caret and selections, and
// editing by them. Offsets count UTF-16 units over the whole document, as Qt's own text widgets
// do, with each line break (the control holds CR LF) counting two. They are converted through the
// control's index of where each line starts and the bytes of one line, so an answer or an event
// costs the length of a line (and of the text asked for), however far into a big document it is.
// The index is built once per document, when an assistive technology first asks.

#include <QAccessibleWidget>
#include <QObject>
#include <QString>
#include <QVector>

class QsciScintilla;
class QTimer;

namespace kalmo
{

class Editor;

/// Character offsets <-> byte positions of the control.
class EditorTextIndex
{
public:
    explicit EditorTextIndex(const QsciScintilla* sci)
        : m_sci(sci)
    {
    }

    /// The document's length in UTF-16 units.
    int count() const;
    int offsetOf(long position) const;
    /// A position inside a character (an offset between the halves of a surrogate pair) moves to
    /// its end.
    long positionOf(int offset) const;
    long lineOfPosition(long position) const;
    long lineCount() const;
    /// Where a line starts, as an offset and as a position; line == lineCount() gives the end.
    int lineStartOffset(long line) const;
    long lineStart(long line) const;
    /// The text between two positions.
    QString textBetween(long from, long to) const;
    /// A line's text with its line break.
    QString lineText(long line) const;

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    void ensureIndex() const;
    const QsciScintilla* m_sci;
};

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface
{
public:
    explicit EditorAccessible(QsciScintilla* sci);

    void* interface_cast(QAccessible::InterfaceType type) override;
    /// The value is the caret's line (without its break): the whole document may be huge.
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editable text: each change is one undo step, refused while the document is read-only.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QsciScintilla* sci() const;
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    /// The non-empty selections' ranges, as positions, in the control's order.
    QVector<QPair<long, long>> selections() const;
    QString segment(
        int offset, QAccessible::TextBoundaryType boundaryType, int direction, int* startOffset, int* endOffset) const;
    EditorTextIndex m_index;
};

/// Gives every editor control the interface above (installed once).
void installEditorAccessible();

/// Tells assistive technologies what changes in the control: inserted and removed text with its
/// offset, caret moves and selection changes. Nothing is computed while none is listening
/// (QAccessible::isActive()); otherwise typing is gathered into one event per event-loop turn.
class EditorAccessibleEvents : public QObject
{
    Q_OBJECT
public:
    explicit EditorAccessibleEvents(Editor* editor);

private:
    void changing(long position, int type, long length);
    void readInserted();
    void schedule();
    void flush();

    struct Change {
        bool insert = true;
        long position = 0; // where it starts, in the document before it
        long bytes = 0;
        int offset = 0;
        QString text;
    };
    QsciScintilla* m_sci;
    EditorTextIndex m_index;
    QTimer* m_flush;
    QVector<Change> m_changes;
    struct {
        long position = 0;
        long bytes = 0;
    } m_unread; // the last insert, not read yet
    bool m_tooMany = false;
    bool m_loading = false;
    bool m_edited = false; // changed since the last look at the caret
    long m_caretPosition = -1;
    long m_anchorPosition = -1;
    int m_caret = -1;
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
};

} // namespace kalmo
