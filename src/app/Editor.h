#pragma once
// The adapter over the editor control. It gives the rest of the program the document in the terms
// the text tools use: whole text as lines joined by CR LF, lines and columns counted from 1,
// character offsets in which a line break counts as two, and replace-selection as one undo step.
// Nothing else talks to QScintilla directly, except the lexer adapter through widget().

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QColor>
#include <QFont>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "documents/TextFile.h"

class QIODevice;
class QsciScintilla;
class QTimer;
class QWidget;

namespace kalmo {

struct GutterOptions {
    bool visible = true;
    bool showLineNumbers = false;
    int width = 30;
    int digitCount = 4;
    bool leadingZeros = false;
    bool zeroStart = false;
    int leftOffset = 16;
    QColor background;
    QColor border;
    QFont font;
    QColor fontColour;
};

/// With KALMO_TRACE_IDLE set, prints "<event> <milliseconds since the epoch>" to stderr, for the
/// editor benchmark: the event loop going to sleep and waking, keys, paints, loads.
void traceEvent(const char* event);

/// One selection as character offsets (a line break counts as two); an empty one is a caret.
struct SelectionSpan {
    int start = 0;
    int length = 0;
    bool operator==(const SelectionSpan& other) const { return start == other.start && length == other.length; }
};

enum class CaretShape { VerticalLine = 1, HorizontalLine = 2, Block = 3, HalfBlock = 4 };

class Editor : public QObject {
    Q_OBJECT
public:
    explicit Editor(QWidget* parent);
    ~Editor() override;

    QsciScintilla* widget() const { return m_sci; }

    // Whole document.
    QString text() const;
    /// The whole document as the control holds it: UTF-8, lines joined by CR LF. A plain copy of
    /// its bytes, much cheaper than text() for big documents.
    QByteArray utf8Text() const;
    /// Replaces the whole document as one undo step (lines are joined by CR LF by the caller).
    void setText(const QString& text);
    /// Loads a document: no undo history, not modified. NUL characters are kept.
    void loadText(const QString& text);
    /// Loads a file's text as loadText does, converted straight into the control piece by piece;
    /// the file's format, or nullopt when it cannot be read. The file is read through once before
    /// anything changes: `beforeReplace` runs when it has been, right before the document is
    /// replaced, and a file that fails that first reading leaves the document as it was. A
    /// failure after it (the disk failing midway) leaves an empty document.
    std::optional<TextFormat> loadFile(QIODevice& file, EncodingChoice choice = EncodingChoice::Auto,
                                       const std::function<void()>& beforeReplace = {});
    /// Asked when a big text is loaded: whether a lexer will be attached once the load is done
    /// (without it, whether one is attached now). A big text that will not be coloured is kept
    /// without style bytes, which halves its memory.
    void setColouringExpected(std::function<bool()> expected) { m_colouringExpected = std::move(expected); }
    /// A lexer needs style bytes: a document kept without them is moved into one that has them. The
    /// text, caret, selection, scroll position and modified flag stay; its undo history is lost.
    void ensureStyles();
    bool hasStyles() const;
    QStringList lines() const;
    QString line(int lineNumber) const;  // from 1, without its line break
    int lineCount() const;
    int length() const;  // in characters (UTF-16 units), line breaks counting two
    qint64 utf8Size() const;  // the bytes of utf8Text(), without copying them
    bool isEmpty() const;

    // Caret, counted from 1.
    int caretLine() const;
    int caretColumn() const;
    void setCaret(int line, int column);
    int caretOffset() const;
    void setCaretOffset(int offset);

    // Selection, as character offsets.
    bool hasSelection() const;
    int selectionStart() const;
    int selectionEnd() const;
    int selectionLength() const;
    QString selectedText() const;
    void setSelection(int start, int length);
    void selectAll();
    void clearSelection();
    /// Replaces the selection (or inserts at the caret) as one undo step; the caret ends after it.
    void replaceSelection(const QString& text);

    // Several selections: Ctrl+click adds a caret, selectNextOccurrence() a selection, Esc keeps
    // the main one. Typing, deleting, replaceSelection() and paste() act at each of them. A column
    // block counts as one selection.
    int selectionCount() const;
    /// Every selection in document order (a column block gives its piece of each line).
    QVector<SelectionSpan> selections() const;
    /// Selects the spans (clamped to the text); the first becomes the main selection.
    void setSelections(const QVector<SelectionSpan>& spans);
    /// The selections as control positions [start, end), in document order.
    std::vector<std::pair<long, long>> selectionPositions() const;
    /// The text of each selection in document order (a column block gives one text, as
    /// selectedText() does).
    QStringList selectedTexts() const;
    /// Replaces the selections, in document order, by one text each, as one undo step; a caret
    /// then stands after each text. Nothing happens when the counts differ.
    void replaceSelections(const QStringList& texts);
    /// Selects the word at the caret when nothing is selected, otherwise adds the next occurrence
    /// of the main selection (exact letters, going on from the start after the end) that no
    /// selection holds yet. Returns false when there was nothing to select or add.
    bool selectNextOccurrence();
    /// Clipboard commands that know several selections: they are copied as lines in document
    /// order, and a clipboard of as many lines as carets gives one line to each.
    void copy();
    void cut();
    void paste();

    // Undo.
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void beginUndoStep();
    void endUndoStep();
    void clearUndoHistory();

    // Flags and modes.
    bool isModified() const;
    void setModified(bool modified);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool overwriteMode() const;
    void setOverwriteMode(bool overwrite);
    bool columnSelection() const;
    void setColumnSelection(bool column);

    // Appearance.
    void setColours(const QColor& background, const QColor& text, const QColor& selectionBackground,
                    const QColor& selectionText);
    void setActiveLineColour(const QColor& colour);  // invalid = off
    /// The background and text colours last given (the control keeps a lexer's own instead).
    QColor paper() const { return m_paper; }
    QColor textColour() const { return m_text; }
    void setGutter(const GutterOptions& options);
    const GutterOptions& gutter() const { return m_gutter; }
    void setGutterVisible(bool visible);
    void setCaretShapes(CaretShape insert, CaretShape overwrite);
    void setRightEdge(int column, const QColor& colour);
    void setExtraLineSpacing(int pixels);
    void setMaxScrollWidth(int characters);
    void setWordWrap(bool wrap);
    bool wordWrap() const;
    void setShowSpecialChars(bool show);
    bool showSpecialChars() const { return m_showSpecial; }
    /// The line-break style whose marks "show special characters" draws: the loaded file's (the
    /// control itself always holds CR LF). loadFile sets it, loadText resets it to CR LF.
    void setLineBreakStyle(LineBreak style);
    LineBreak lineBreakStyle() const { return m_breakStyle; }
    void setScrollBarsVisible(bool visible);
    void setEditorFont(const QFont& font, const QColor& colour);
    QFont editorFont() const { return m_font; }
    /// The session's zoom in points added to every font size (0: none); the stored fonts stay.
    int zoom() const;
    void setZoom(int zoom);
    /// The zoomed text size in percent of the editor font's.
    int zoomPercentage() const;
    /// Undo depth from the settings; the control keeps an unlimited history, so this is recorded only.
    void setMaxUndo(int depth) { m_maxUndo = depth; }
    int maxUndo() const { return m_maxUndo; }

    /// Takes a key away from the control so that a menu shortcut receives it.
    void freeKey(int key);

    // Character offset <-> control position.
    int offsetOfPosition(long position) const;
    long positionOfOffset(int offset) const;

Q_SIGNALS:
    /// The text changed (emitted once per event-loop turn, after the change).
    void textChanged();
    void caretMoved();
    void modificationChanged(bool modified);
    void overwriteModeChanged(bool overwrite);
    /// A load replaces the whole text; its pieces go in as inserts until loadFinished.
    void loadStarted();
    void loadFinished();
    /// The zoom changed, by a command, the wheel or the control's own keys.
    void zoomChanged(int zoom);

private:
    void dropStrayByteMarks();
    void applyCaretShape();
    void refreshLineNumbers();
    void clearMarginText();
    void beginLoad(qint64 size);
    void endLoad();
    void replaceDocument(bool styles, qint64 room);
    void applyLineBreakMarks();
    void stylePlainText(int position);
    void styleView(long atLeast = 0);
    bool typeOnLongLine(const QString& text);
    void copyPlainTwin();
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;

    QsciScintilla* m_sci;
    QTimer* m_changeTimer;
    GutterOptions m_gutter;
    // Clearing margin text notifies once per line, which on a big file costs more than loading it.
    bool m_marginTextSet = false;
    QFont m_font;
    QColor m_paper = Qt::white;
    QColor m_text = Qt::black;
    CaretShape m_insertCaret = CaretShape::VerticalLine;
    CaretShape m_overwriteCaret = CaretShape::Block;
    bool m_overwrite = false;
    QObject* m_breakMarks = nullptr;
    LineBreak m_breakStyle = LineBreak::CrLf;
    bool m_showSpecial = false;
    int m_maxUndo = 1024;
    long unitsBetween(long from, long to) const;
    void settleLength() const;
    mutable long m_units = 0;  // the document's length in UTF-16 units
    bool m_loading = false;    // a loaded piece is going in, already counted
    struct PendingInsert {
        long position = 0;
        long length = 0;
    };
    mutable PendingInsert m_pendingInsert;
    struct ColumnMark {
        long line = -1;
        long position = -1;
        long units = 0;  // UTF-16 units from the line's start to position
    };
    mutable ColumnMark m_column;
    long m_caret = -1;  // the caret's position at the last caretMoved
    int m_undoDepth = 0;
    std::function<bool()> m_colouringExpected;
};

}  // namespace kalmo
