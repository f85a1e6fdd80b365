#include "app/Editor.h"

#include "app/EditorAccessible.h"
#include "app/MouseSelection.h"
#include "core/EditorZoom.h"
#include "syntax/StyledRuns.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace kalmo {

namespace {

// Keys the program takes away from the control (the menus own them or they are not wanted).
QList<int> removedKeys()
{
    constexpr int C = Qt::CTRL, S = Qt::SHIFT, A = Qt::ALT;
    QList<int> keys = {
        S | Qt::Key_Backspace, A | Qt::Key_Backspace, S | A | Qt::Key_Backspace, S | Qt::Key_Return,
        S | Qt::Key_Enter,     S | Qt::Key_Tab,       S | Qt::Key_Backtab,       Qt::Key_F1,
        C | Qt::Key_A,         C | Qt::Key_C,         C | Qt::Key_V,             C | Qt::Key_X,
        C | S | Qt::Key_I,     C | S | Qt::Key_U,     C | Qt::Key_M,             C | Qt::Key_N,
        C | Qt::Key_Y,         C | S | Qt::Key_Y,     C | Qt::Key_Z,             C | S | Qt::Key_Z,
        C | S | Qt::Key_N,     C | S | Qt::Key_C,     C | S | Qt::Key_L,         C | S | Qt::Key_B,
        // Bindings of the control that clash with menu shortcuts.
        C | Qt::Key_L,         C | Qt::Key_D,         C | Qt::Key_T,             C | S | Qt::Key_T,
        C | Qt::Key_U,         C | Qt::Key_Insert,    S | Qt::Key_Insert,        S | Qt::Key_Delete,
    };
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys << (C | k) << (C | S | k);
    return keys;
}

bool g_columnMode = false;

bool tracing()
{
    static const bool on = qEnvironmentVariableIsSet("KALMO_TRACE_IDLE");
    return on;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// A key going down in the editor, as soon as it is known: a menu shortcut never arrives as a key
// press, only as the question whether the editor wants it. A modifier alone acts on nothing.
bool isKeyDown(QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
           !isModifierKey(static_cast<QKeyEvent*>(event)->key());
}

bool isTyping(const QKeyEvent& key)
{
    return !key.text().isEmpty() && key.text().at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

// Keys and paints of the editor, for the trace.
class TraceFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (isKeyDown(event))
            traceEvent("key");
        else if (event->type() == QEvent::Paint)
            traceEvent("paint");
        return false;
    }
};

// Shows the caret now and blinks it from here.
void restartCaretBlink(QsciScintilla* sci)
{
    const long period = sci->SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD);
    if (period > 0) {
        sci->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0UL);
        sci->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, static_cast<unsigned long>(period));
    }
}

// The caret shows at once where a key or a click puts it and blinks from there. The control keeps
// its own rhythm across moves: the caret could vanish right after it moved, and a blink repaint
// followed every key within a fraction of a second. Restarted before the control acts, so the
// caret's redraw joins the one the key causes.
class CaretBlinkRestart : public QObject {
public:
    explicit CaretBlinkRestart(QsciScintilla* sci) : QObject(sci), m_sci(sci)
    {
        sci->installEventFilter(this);
        // Clicks go to the view inside the control.
        sci->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Typing shows the caret again by itself.
        const bool typing = isKeyDown(event) && isTyping(*static_cast<QKeyEvent*>(event));
        if ((isKeyDown(event) && !typing) || event->type() == QEvent::MouseButtonPress)
            restartCaretBlink(m_sci);
        return false;
    }

private:
    QsciScintilla* m_sci;
};

// The text about to be painted is styled before the control paints it. Left to the paint, the
// styling moves the control's styling clock, and the paint then compares every cached line layout
// character by character with the document (a line of megabytes, after every key) even where
// nothing changed.
class StyleBeforePaint : public QObject {
public:
    StyleBeforePaint(QsciScintilla* sci, std::function<void()> style) : QObject(sci), m_style(std::move(style))
    {
        sci->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_style();
        return false;
    }

private:
    std::function<void()> m_style;
};

// Typing on a very long line: the control would lay the whole line out to show the caret before
// the new character is styled, and again in the paint once the styling has changed it (a space
// between words does). Inserted, styled and then shown, the line is laid out once.
class LongLineTyping : public QObject {
public:
    LongLineTyping(QsciScintilla* sci, std::function<bool(const QString&)> type)
        : QObject(sci), m_type(std::move(type))
    {
        sci->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt and AltGr combinations may be the control's own commands; those keep its path.
        if (!isTyping(*key) || (key->modifiers() & Qt::AltModifier) || !m_type(key->text()))
            return false;
        key->accept();
        return true;
    }

private:
    std::function<bool(const QString&)> m_type;
};

void installTrace(QsciScintilla* sci)
{
    static bool loopTraced = false;
    if (!loopTraced) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { traceEvent("block"); });
            QObject::connect(d, &QAbstractEventDispatcher::awake, [] { traceEvent("wake"); });
            loopTraced = true;
        }
    }
    auto* filter = new TraceFilter(sci);
    sci->installEventFilter(filter);
    sci->viewport()->installEventFilter(filter);
}

}  // namespace

namespace {

// The control would draw "CR" and "LF" after every line of its CR LF text and cannot be told
// otherwise (its representations do not reach line ends). For LF and CR documents its marks are
// off and the document's own mark is painted here, after the control's painting, for the lines
// in the painted area only.
class LineBreakMarks : public QObject {
public:
    LineBreakMarks(QsciScintilla* sci, QObject* parent) : QObject(parent), m_sci(sci) {}

    void setMark(const QString& mark)
    {
        if (mark == m_mark)
            return;
        m_mark = mark;
        if (mark.isEmpty())
            m_sci->viewport()->removeEventFilter(this);
        else
            m_sci->viewport()->installEventFilter(this);
        m_sci->viewport()->update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_painting)
            return false;
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        paintMarks(static_cast<QPaintEvent*>(event)->rect());
        return true;
    }

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const { return m_sci->SendScintilla(msg, w, l); }

    void paintMarks(const QRect& area)
    {
        QWidget* view = m_sci->viewport();
        QPainter painter(view);
        painter.setClipRect(area);
        const QFont font = m_sci->lexer() ? m_sci->lexer()->font(0) : m_sci->font();
        QFont small = font;
        small.setPointSizeF(qMax(1.0, font.pointSizeF() * 0.8));
        painter.setFont(small);
        const QFontMetrics fm(small);
        const int lineHeight = static_cast<int>(send(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
        const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
        const long firstVisible = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        const long onScreen = send(QsciScintillaBase::SCI_LINESONSCREEN) + 2;
        // A lexer keeps the text's colours of its own.
        const QsciLexer* lexer = m_sci->lexer();
        const QColor fore = lexer ? lexer->color(0) : m_sci->color();
        const QColor back = lexer ? lexer->paper(0) : m_sci->paper();
        for (long v = firstVisible; v < firstVisible + onScreen; ++v) {
            const long line = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(v));
            if (line >= lines - 1)
                break;  // the last line has no break
            const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
            const int x = static_cast<int>(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end));
            const int y = static_cast<int>(send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, end));
            const QRect blob(x + 1, y + 1, fm.horizontalAdvance(m_mark) + 4, lineHeight - 2);
            if (!blob.intersects(area))
                continue;
            painter.setPen(Qt::NoPen);
            painter.setBrush(fore);
            painter.drawRoundedRect(blob, 2, 2);
            painter.setPen(back);
            painter.drawText(blob, Qt::AlignCenter, m_mark);
        }
    }

    QsciScintilla* m_sci;
    QString m_mark;
    bool m_painting = false;
};

}  // namespace

void traceEvent(const char* event)
{
    if (tracing())
        std::fprintf(stderr, "%s %lld\n", event, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

namespace {
// A caret or a found text inside a folded block unfolds it.
void revealLineOf(QsciScintilla* sci, long position)
{
    const long line = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    if (!sci->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)))
        sci->SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
}

void freeControlKey(QsciScintilla* sci, int key)
{
    QsciCommandSet* set = sci->standardCommands();
    while (QsciCommand* cmd = set->boundTo(key)) {
        if (cmd->key() == key)
            cmd->setKey(0);
        else
            cmd->setAlternateKey(0);
    }
}
}  // namespace

void Editor::dropStrayByteMarks()
{
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char mark[2] = {static_cast<char>(byte), 0};
        m_sci->SendScintilla(QsciScintillaBase::SCI_CLEARREPRESENTATION, reinterpret_cast<unsigned long>(mark), 0L);
    }
}

void Editor::freeKey(int key)
{
    freeControlKey(m_sci, key);
}

Editor::Editor(QWidget* parent) : QObject(parent)
{
    installEditorAccessible();
    m_sci = new QsciScintilla(parent);
    m_sci->setObjectName(QStringLiteral("SynEditor"));
    m_sci->setUtf8(true);
    dropStrayByteMarks();
    m_sci->setEolMode(QsciScintilla::EolWindows);
    m_sci->setAutoIndent(true);
    m_sci->setIndentationsUseTabs(false);
    m_sci->setTabIndents(true);
    m_sci->setBackspaceUnindents(true);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    // Room for the widths of many short pieces of text: a very long line is laid out again after
    // each key, word by word from this cache (the default holds 1024).
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETPOSITIONCACHE, 16384);
    // Only the "before" notifications: the "after" ones cost time proportional to the document.
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                         QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE);

    // Ctrl+click adds a caret (Alt+drag still selects a column); typing and pasting go to each.
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETMULTIPLESELECTION, 1);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETADDITIONALSELECTIONTYPING, 1);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETMULTIPASTE, QsciScintillaBase::SC_MULTIPASTE_EACH);

    for (int key : removedKeys())
        freeControlKey(m_sci, key);
    // Ctrl+B inserts a line break.
    if (QsciCommand* newline = m_sci->standardCommands()->find(QsciCommand::Newline))
        newline->setAlternateKey(int(Qt::CTRL) | Qt::Key_B);

    m_changeTimer = new QTimer(this);
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(0);
    connect(m_changeTimer, &QTimer::timeout, this, &Editor::textChanged);
    // The length in UTF-16 units follows each change from the changed text alone; the control's
    // own per-line index would cost more than the whole load of a big file. The control tells us
    // before an insert, so the inserted text is counted at the next look.
    connect(m_sci, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                settleLength();
                if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
                    // A load counts its pieces as it reads them.
                    if (!m_loading)
                        m_pendingInsert = {position, length};
                } else if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE) {
                    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
                    m_units -= position == 0 && length >= size ? m_units : unitsBetween(position, position + length);
                }
                if (position < m_column.position)
                    m_column = {};
                m_changeTimer->start();
            });
    // The control's own caret signal counts the caret's column from the start of its line at every
    // move, which on a line of megabytes costs more than the key itself; the caret's position alone
    // tells whether it moved, and the column is counted where it is shown.
    QObject::disconnect(m_sci, SIGNAL(SCN_UPDATEUI(int)), m_sci, SLOT(handleUpdateUI(int)));
    // The control zooms itself on Ctrl+wheel and its own zoom keys: every way ends here.
    connect(m_sci, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        const int zoom = static_cast<int>(send(QsciScintillaBase::SCI_GETZOOM));
        const int bounded = boundedZoom(zoom, m_font.pointSizeF());
        if (bounded != zoom) {
            send(QsciScintillaBase::SCI_SETZOOM, static_cast<unsigned long>(bounded));
            return;
        }
        refreshLineNumbers();
        Q_EMIT zoomChanged(zoom);
    });
    connect(m_sci, &QsciScintilla::modificationChanged, this, &Editor::modificationChanged);
    connect(m_sci, &QsciScintillaBase::SCN_STYLENEEDED, this, &Editor::stylePlainText);
    connect(m_sci, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        if (const long caret = send(QsciScintillaBase::SCI_GETCURRENTPOS); caret != m_caret) {
            m_caret = caret;
            Q_EMIT caretMoved();
        }
        const bool over = send(QsciScintillaBase::SCI_GETOVERTYPE) != 0;
        if (over != m_overwrite) {
            m_overwrite = over;
            applyCaretShape();
            Q_EMIT overwriteModeChanged(over);
        }
        refreshLineNumbers();
    });
    new CaretBlinkRestart(m_sci);
    new StyleBeforePaint(m_sci, [this] { styleView(); });
    new LongLineTyping(m_sci, [this](const QString& text) { return typeOnLongLine(text); });
    installMouseSelection(m_sci, &g_columnMode);
    new EditorAccessibleEvents(this);
    applyCaretShape();
    if (tracing())
        installTrace(m_sci);
}

Editor::~Editor() = default;

long Editor::send(unsigned msg, unsigned long w, long l) const
{
    return m_sci->SendScintilla(msg, w, l);
}

QString Editor::text() const
{
    const auto* data = reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long len = send(QsciScintillaBase::SCI_GETLENGTH);
    return editorTextFromUtf8(data, len);
}

QByteArray Editor::utf8Text() const
{
    const auto* data = reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long len = send(QsciScintillaBase::SCI_GETLENGTH);
    return QByteArray(data, static_cast<int>(len));
}

void Editor::setText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const bool ro = isReadOnly();
    send(QsciScintillaBase::SCI_SETREADONLY, 0);
    send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    send(QsciScintillaBase::SCI_TARGETWHOLEDOCUMENT);
    m_sci->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
    send(QsciScintillaBase::SCI_ENDUNDOACTION);
    send(QsciScintillaBase::SCI_SETREADONLY, ro);
}

namespace {

// Texts from this size on are kept without style bytes when nothing will colour them.
constexpr qint64 kPlainDocumentBytes = qint64(32) << 20;

// Room for a text of this size: growing the buffer piece by piece copies it each time. Some room
// to spare as well, or the first key after a load copies the whole text and its styles into
// buffers grown by a sixth.
qint64 roomFor(qint64 size)
{
    return size + qBound<qint64>(qint64(64) << 10, size / 256, qint64(8) << 20);
}

}  // namespace

bool Editor::hasStyles() const
{
    return (send(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE) == 0;
}

void Editor::replaceDocument(bool styles, qint64 room)
{
    // What the control keeps per document rather than per view: how to read it, how to set it.
    const std::pair<unsigned, unsigned> kept[] = {
        {QsciScintillaBase::SCI_GETCODEPAGE, QsciScintillaBase::SCI_SETCODEPAGE},
        {QsciScintillaBase::SCI_GETEOLMODE, QsciScintillaBase::SCI_SETEOLMODE},
        {QsciScintillaBase::SCI_GETTABWIDTH, QsciScintillaBase::SCI_SETTABWIDTH},
        {QsciScintillaBase::SCI_GETINDENT, QsciScintillaBase::SCI_SETINDENT},
        {QsciScintillaBase::SCI_GETUSETABS, QsciScintillaBase::SCI_SETUSETABS},
        {QsciScintillaBase::SCI_GETTABINDENTS, QsciScintillaBase::SCI_SETTABINDENTS},
        {QsciScintillaBase::SCI_GETBACKSPACEUNINDENTS, QsciScintillaBase::SCI_SETBACKSPACEUNINDENTS},
        {QsciScintillaBase::SCI_GETUNDOCOLLECTION, QsciScintillaBase::SCI_SETUNDOCOLLECTION},
        {QsciScintillaBase::SCI_GETREADONLY, QsciScintillaBase::SCI_SETREADONLY},
    };
    long values[std::size(kept)];
    for (size_t i = 0; i < std::size(kept); ++i)
        values[i] = send(kept[i].first);
    const long options = styles ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE;
    // The new document comes with one reference, which the control takes over.
    auto* document = reinterpret_cast<void*>(
        send(QsciScintillaBase::SCI_CREATEDOCUMENT, static_cast<unsigned long>(room), options));
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
    m_sci->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
    for (size_t i = 0; i < std::size(kept); ++i)
        send(kept[i].second, static_cast<unsigned long>(values[i]));
    dropStrayByteMarks();
    m_units = 0;
    m_pendingInsert = {};
    m_column = {};
    m_marginTextSet = false;
}

void Editor::beginLoad(qint64 size)
{
    Q_EMIT loadStarted();
    send(QsciScintillaBase::SCI_SETREADONLY, 0);
    send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    send(QsciScintillaBase::SCI_CLEARALL);
    clearMarginText();
    const bool styles =
        size < kPlainDocumentBytes || (m_colouringExpected ? m_colouringExpected() : m_sci->lexer() != nullptr);
    if (styles != hasStyles())
        replaceDocument(styles, roomFor(size));
    else
        send(QsciScintillaBase::SCI_ALLOCATE, static_cast<unsigned long>(roomFor(size)));
}

void Editor::ensureStyles()
{
    if (hasStyles())
        return;
    const bool modified = isModified();
    const long anchor = send(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = send(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long rectangular = send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE);
    const long firstLine = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = send(QsciScintillaBase::SCI_GETXOFFSET);
    const long units = length();
    // The old document lives on until its text is copied. The move is not a change to anyone
    // watching the control.
    auto* old = reinterpret_cast<void*>(m_sci->SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER));
    m_sci->SendScintilla(QsciScintillaBase::SCI_ADDREFDOCUMENT, 0UL, old);
    const auto* text = reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    {
        const QSignalBlocker quiet(m_sci);
        const long readOnly = send(QsciScintillaBase::SCI_GETREADONLY);
        const long undo = send(QsciScintillaBase::SCI_GETUNDOCOLLECTION);
        replaceDocument(true, roomFor(size));
        send(QsciScintillaBase::SCI_SETREADONLY, 0);
        send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
        m_sci->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(size), text);
        m_sci->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, old);
        send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(undo));
        send(QsciScintillaBase::SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
        send(QsciScintillaBase::SCI_SETSAVEPOINT);
    }
    m_units = units;
    // No longer the saved text with a way back to it: stays modified until saved.
    if (modified)
        setProperty("forcedModified", true);
    if (rectangular) {
        send(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, static_cast<unsigned long>(anchor));
        send(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, static_cast<unsigned long>(caret));
    } else {
        send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    }
    send(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    send(QsciScintillaBase::SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
    refreshLineNumbers();
}

void Editor::endLoad()
{
    send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The caret at the start and the view at the top, without asking where the caret is drawn:
    // that would lay out the whole first line, seconds for a line of megabytes before its colouring
    // has cut it into pieces whose widths the control remembers.
    send(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0);
    send(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0);
    send(QsciScintillaBase::SCI_SETXOFFSET, 0);
    send(QsciScintillaBase::SCI_SETSAVEPOINT);
    m_changeTimer->start();
    Q_EMIT loadFinished();
}

void Editor::loadText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const bool ro = isReadOnly();
    beginLoad(bytes.size());
    m_sci->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
    endLoad();
    send(QsciScintillaBase::SCI_SETREADONLY, ro);
    setLineBreakStyle(LineBreak::CrLf);
}

std::optional<TextFormat> Editor::loadFile(QIODevice& file, EncodingChoice choice,
                                          const std::function<void()>& beforeReplace)
{
    bool replacing = false;
    bool ro = isReadOnly();
    EditorTextSink sink;
    sink.begin = [&](qint64 size) {
        if (beforeReplace)
            beforeReplace();
        replacing = true;
        ro = isReadOnly();
        beginLoad(size);
    };
    sink.append = [this](const char* data, qsizetype size, qint64 units) {
        m_loading = true;
        m_sci->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(size), data);
        m_loading = false;
        m_units += units;
    };
    const std::optional<TextFormat> format = readEditorText(file, choice, sink);
    if (!replacing)
        return format;
    if (!format) {
        beginLoad(0);
        send(QsciScintillaBase::SCI_CLEARALL);
    }
    endLoad();
    send(QsciScintillaBase::SCI_SETREADONLY, ro);
    setLineBreakStyle(format ? format->lineBreak : LineBreak::CrLf);
    traceEvent("loaded");
    return format;
}

qint64 Editor::utf8Size() const
{
    return send(QsciScintillaBase::SCI_GETLENGTH);
}

QStringList Editor::lines() const
{
    const auto* data = reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const int count = lineCount();
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(i));
        const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(i));
        out << QString::fromUtf8(data + start, static_cast<int>(end - start));
    }
    return out;
}

QString Editor::line(int lineNumber) const
{
    if (lineNumber < 1 || lineNumber > lineCount())
        return {};
    const auto* data = reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lineNumber - 1));
    const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lineNumber - 1));
    return QString::fromUtf8(data + start, static_cast<int>(end - start));
}

int Editor::lineCount() const
{
    return static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT));
}

int Editor::length() const
{
    settleLength();
    return static_cast<int>(m_units);
}

bool Editor::isEmpty() const
{
    return send(QsciScintillaBase::SCI_GETLENGTH) == 0;
}

long Editor::unitsBetween(long from, long to) const
{
    if (to <= from)
        return 0;
    const auto* data = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return editorTextUnits(data, to - from);
}

void Editor::settleLength() const
{
    if (m_pendingInsert.length > 0)
        m_units += unitsBetween(m_pendingInsert.position, m_pendingInsert.position + m_pendingInsert.length);
    m_pendingInsert = {};
}

int Editor::offsetOfPosition(long position) const
{
    settleLength();
    const long len = send(QsciScintillaBase::SCI_GETLENGTH);
    position = qBound(0L, position, len);
    // Counting is linear in the distance: count from the nearer end of the document.
    if (position <= len - position)
        return static_cast<int>(unitsBetween(0, position));
    return static_cast<int>(m_units - unitsBetween(position, len));
}

long Editor::positionOfOffset(int offset) const
{
    settleLength();
    if (offset <= 0)
        return 0;
    const long len = send(QsciScintillaBase::SCI_GETLENGTH);
    if (offset >= m_units)
        return len;
    // The control answers 0 for an offset between the halves of a pair, which it cannot stop at:
    // the pair's end is one unit further.
    if (offset <= m_units - offset) {
        long pos = send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, 0, offset);
        if (pos == 0)
            pos = send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, 0, offset + 1);
        return (pos == 0 || pos > len) ? len : pos;
    }
    long pos = send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(len),
                    offset - m_units);
    if (pos == 0)
        pos = send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(len),
                   offset + 1 - m_units);
    return pos == 0 ? len : pos;
}

int Editor::caretLine() const
{
    return static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                 static_cast<unsigned long>(send(QsciScintillaBase::SCI_GETCURRENTPOS)))) + 1;
}

int Editor::caretColumn() const
{
    const long pos = send(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // On a long line the last answer is the starting point: typing at its end counts the new
    // characters only.
    if (m_column.line != line || m_column.position > pos) {
        m_column = {line, start, 0};
    }
    m_column.units += unitsBetween(m_column.position, pos);
    m_column.position = pos;
    return static_cast<int>(m_column.units) + 1;
}

void Editor::setCaret(int line, int column)
{
    line = qBound(1, line, lineCount());
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
    long pos = send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(start),
                    qMax(0, column - 1));
    if (pos == 0 && column > 1)
        pos = end;
    pos = qBound(start, pos, end);
    revealLineOf(m_sci, pos);
    send(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos));
}


int Editor::caretOffset() const
{
    return offsetOfPosition(send(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void Editor::setCaretOffset(int offset)
{
    const long position = positionOfOffset(offset);
    revealLineOf(m_sci, position);
    send(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

bool Editor::hasSelection() const
{
    return send(QsciScintillaBase::SCI_GETSELECTIONEMPTY) == 0;
}

int Editor::selectionStart() const
{
    return offsetOfPosition(send(QsciScintillaBase::SCI_GETSELECTIONSTART));
}

int Editor::selectionEnd() const
{
    return offsetOfPosition(send(QsciScintillaBase::SCI_GETSELECTIONEND));
}

int Editor::selectionLength() const
{
    return selectedText().size();
}

QString Editor::selectedText() const
{
    if (!hasSelection())
        return {};
    if (send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE)) {
        const long size = send(QsciScintillaBase::SCI_GETSELTEXT, 0, 0);
        QByteArray buffer(static_cast<int>(size) + 1, '\0');
        m_sci->SendScintilla(QsciScintillaBase::SCI_GETSELTEXT, 0UL, buffer.data());
        // Older controls count the terminating NUL in the size.
        buffer.truncate(static_cast<int>(size));
        if (buffer.endsWith('\0'))
            buffer.chop(1);
        return QString::fromUtf8(buffer);
    }
    const long start = send(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = send(QsciScintillaBase::SCI_GETSELECTIONEND);
    const auto* data = reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(data + start, static_cast<int>(end - start));
}

void Editor::setSelection(int start, int length)
{
    const long a = positionOfOffset(start);
    const long b = positionOfOffset(start + length);
    // Only the ends: a selection around a folded block leaves it folded.
    revealLineOf(m_sci, a);
    revealLineOf(m_sci, b);
    send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(a), b);
}

void Editor::selectAll()
{
    send(QsciScintillaBase::SCI_SELECTALL);
}

void Editor::clearSelection()
{
    send(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(QsciScintillaBase::SCI_GETCURRENTPOS)));
}

void Editor::replaceSelection(const QString& text)
{
    if (const int count = selectionCount(); count > 1) {
        QStringList texts;
        texts.reserve(count);
        for (int i = 0; i < count; ++i)
            texts << text;
        replaceSelections(texts);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    if (send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE) && hasSelection()) {
        // A rectangle is cleared first; the text then goes in at its top-left corner.
        send(QsciScintillaBase::SCI_CLEAR);
        const long pos = send(QsciScintillaBase::SCI_GETCURRENTPOS);
        send(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
    }
    send(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    const long start = send(QsciScintillaBase::SCI_GETTARGETSTART);
    m_sci->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
    send(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
    send(QsciScintillaBase::SCI_ENDUNDOACTION);
}

void Editor::undo()
{
    send(QsciScintillaBase::SCI_UNDO);
}

void Editor::redo()
{
    send(QsciScintillaBase::SCI_REDO);
}

bool Editor::canUndo() const
{
    return send(QsciScintillaBase::SCI_CANUNDO) != 0;
}

bool Editor::canRedo() const
{
    return send(QsciScintillaBase::SCI_CANREDO) != 0;
}

void Editor::beginUndoStep()
{
    send(QsciScintillaBase::SCI_BEGINUNDOACTION);
}

void Editor::endUndoStep()
{
    send(QsciScintillaBase::SCI_ENDUNDOACTION);
}

void Editor::clearUndoHistory()
{
    send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

bool Editor::isModified() const
{
    return send(QsciScintillaBase::SCI_GETMODIFY) != 0 || property("forcedModified").toBool();
}

void Editor::setModified(bool modified)
{
    const bool before = isModified();
    if (modified) {
        setProperty("forcedModified", true);
    } else {
        setProperty("forcedModified", false);
        send(QsciScintillaBase::SCI_SETSAVEPOINT);
    }
    if (before != modified)
        Q_EMIT modificationChanged(modified);
}

bool Editor::isReadOnly() const
{
    return send(QsciScintillaBase::SCI_GETREADONLY) != 0;
}

void Editor::setReadOnly(bool readOnly)
{
    send(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1 : 0);
}

bool Editor::overwriteMode() const
{
    return send(QsciScintillaBase::SCI_GETOVERTYPE) != 0;
}

void Editor::setOverwriteMode(bool overwrite)
{
    send(QsciScintillaBase::SCI_SETOVERTYPE, overwrite ? 1 : 0);
    if (m_overwrite != overwrite) {
        m_overwrite = overwrite;
        Q_EMIT overwriteModeChanged(overwrite);
    }
    applyCaretShape();
}

bool Editor::columnSelection() const
{
    return g_columnMode;
}

void Editor::setColumnSelection(bool column)
{
    g_columnMode = column;
}

namespace
{
// Plain text under another style number, for very long lines without a colouring.
constexpr unsigned long kPlainTwin = 1;
} // namespace

void Editor::stylePlainText(int position)
{
    // A colouring styles its own text; a big document kept without style bytes has none to set.
    if (m_sci->lexer() || !hasStyles())
        return;
    // Without a colouring every line stays in style 0, and the control measures a very long line
    // whole after every key (seconds for megabytes). Cut into words as the colouring cuts its
    // long lines, it is laid out from the widths the control remembers.
    using Sci = QsciScintillaBase;
    const long endStyled = send(Sci::SCI_GETENDSTYLED);
    if (position <= endStyled)
        return;
    const long lines = send(Sci::SCI_GETLINECOUNT);
    const long firstLine = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(endStyled));
    const long lastLine = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long end = lastLine + 1 < lines ? send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine) + 1)
                                          : send(Sci::SCI_GETLENGTH);
    long from = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    // Within a long line only what follows the change is styled again.
    const long firstEnd = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(firstLine));
    const bool firstLong = syntax::isLongLineBytes(firstEnd - from);
    if (firstLong)
        from = endStyled;
    if (end <= from)
        return;
    const auto* text = reinterpret_cast<const char*>(
        send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), end - from));
    if (!text)
        return;
    auto longs = syntax::longLines(text, end - from);
    if (firstLong && (longs.empty() || longs.front().first != 0))
        longs.insert(longs.begin(), {0, firstEnd - from});
    if (!longs.empty())
        copyPlainTwin();
    send(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0);
    QByteArray styles;
    long at = 0;
    for (const auto& [b, e] : longs) {
        if (b > at)
            send(Sci::SCI_SETSTYLING, static_cast<unsigned long>(b - at), 0);
        styles.resize(static_cast<int>(e - b));
        syntax::splitLongLine(reinterpret_cast<const unsigned char*>(text) + b, e - b,
                              static_cast<char>(kPlainTwin), styles.data());
        m_sci->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
        at = e;
    }
    if (end - from > at)
        send(Sci::SCI_SETSTYLING, static_cast<unsigned long>(end - from - at), 0);
}

void Editor::styleView(long atLeast)
{
    if (!hasStyles())
        return;
    using Sci = QsciScintillaBase;
    // As far as the paint asks: up to the start of the line after the one below the view.
    const long displayLine = send(Sci::SCI_GETFIRSTVISIBLELINE) + send(Sci::SCI_LINESONSCREEN) + 1;
    const long docLine = send(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(displayLine));
    const long lines = send(Sci::SCI_GETLINECOUNT);
    const long end = std::max(atLeast, docLine + 1 < lines
                                           ? send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(docLine) + 1)
                                           : send(Sci::SCI_GETLENGTH));
    if (end > send(Sci::SCI_GETENDSTYLED))
        Q_EMIT m_sci->SCN_STYLENEEDED(static_cast<int>(end));
}

bool Editor::typeOnLongLine(const QString& text)
{
    using Sci = QsciScintillaBase;
    // Only a plain insert at one caret; everything else takes the control's own way.
    if (!hasStyles() || send(Sci::SCI_GETSELECTIONS) != 1 || !send(Sci::SCI_GETSELECTIONEMPTY)
        || send(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0) > 0 || send(Sci::SCI_GETOVERTYPE)
        || send(Sci::SCI_GETREADONLY) || send(Sci::SCI_AUTOCACTIVE) || send(Sci::SCI_GETSELECTIONMODE) != Sci::SC_SEL_STREAM)
        return false;
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineEnd = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (!syntax::isLongLineBytes(lineEnd - send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))))
        return false;
    const QByteArray bytes = text.toUtf8();
    // Joins the undo step of the typing before it, as a typed character does.
    m_sci->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), bytes.constData());
    styleView(lineEnd + bytes.size());
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret + bytes.size()));
    send(Sci::SCI_CHOOSECARETX);
    // As after a key the control handles itself.
    restartCaretBlink(m_sci);
    Q_EMIT m_sci->SCN_CHARADDED(static_cast<int>(text.toUcs4().value(0)));
    return true;
}

void Editor::copyPlainTwin()
{
    // Without a colouring the control's font and colours are set on style 0 alone.
    if (m_sci->lexer())
        return;
    using Sci = QsciScintillaBase;
    static constexpr std::pair<unsigned, unsigned> kLook[] = {
        {Sci::SCI_STYLEGETFORE, Sci::SCI_STYLESETFORE},
        {Sci::SCI_STYLEGETBACK, Sci::SCI_STYLESETBACK},
        {Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::SCI_STYLESETSIZEFRACTIONAL},
        {Sci::SCI_STYLEGETWEIGHT, Sci::SCI_STYLESETWEIGHT},
        {Sci::SCI_STYLEGETITALIC, Sci::SCI_STYLESETITALIC},
        {Sci::SCI_STYLEGETUNDERLINE, Sci::SCI_STYLESETUNDERLINE},
        {Sci::SCI_STYLEGETCHARACTERSET, Sci::SCI_STYLESETCHARACTERSET},
        {Sci::SCI_STYLEGETEOLFILLED, Sci::SCI_STYLESETEOLFILLED},
    };
    // Setting a style, even to what it was, empties the control's memory of text widths, which
    // is what the twin is for: only what differs is set.
    for (const auto& [get, set] : kLook)
        if (const long value = send(get, 0); send(get, kPlainTwin) != value)
            send(set, kPlainTwin, value);
    char font[256] = {};
    char twinFont[256] = {};
    if (m_sci->SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void*>(font)) < 255
        && m_sci->SendScintilla(Sci::SCI_STYLEGETFONT, kPlainTwin, static_cast<void*>(twinFont)) < 255
        && std::strcmp(font, twinFont) != 0)
        m_sci->SendScintilla(Sci::SCI_STYLESETFONT, kPlainTwin, static_cast<void*>(font));
}

void Editor::setColours(const QColor& background, const QColor& text, const QColor& selectionBackground,
                        const QColor& selectionText)
{
    m_paper = background;
    m_text = text;
    m_sci->setPaper(background);
    m_sci->setColor(text);
    m_sci->setSelectionBackgroundColor(selectionBackground);
    m_sci->setSelectionForegroundColor(selectionText);
    // The caret is drawn in the text's colour, so it shows on a dark background too.
    m_sci->setCaretForegroundColor(text);
    copyPlainTwin();
}

void Editor::setActiveLineColour(const QColor& colour)
{
    m_sci->setCaretLineVisible(colour.isValid());
    if (colour.isValid())
        m_sci->setCaretLineBackgroundColor(colour);
}

void Editor::applyCaretShape()
{
    // The control draws a line or a block; in overwrite mode its line caret is a bar under the
    // character, which is the horizontal caret. A half block is drawn as a block.
    const CaretShape shape = m_overwrite ? m_overwriteCaret : m_insertCaret;
    int style = QsciScintillaBase::CARETSTYLE_LINE;
    if (shape == CaretShape::Block || shape == CaretShape::HalfBlock)
        style = QsciScintillaBase::CARETSTYLE_BLOCK;
    send(QsciScintillaBase::SCI_SETCARETSTYLE, static_cast<unsigned long>(style));
    send(QsciScintillaBase::SCI_SETCARETWIDTH, shape == CaretShape::HorizontalLine && !m_overwrite ? 2 : 1);
}

void Editor::setCaretShapes(CaretShape insert, CaretShape overwrite)
{
    m_insertCaret = insert;
    m_overwriteCaret = overwrite;
    applyCaretShape();
}

void Editor::setGutter(const GutterOptions& options)
{
    m_gutter = options;
    m_sci->setMarginType(0, QsciScintilla::TextMarginRightJustified);
    m_sci->setMarginsBackgroundColor(options.background);
    m_sci->setMarginsForegroundColor(options.fontColour);
    // The fold margin has colours of its own (its options), set where folding is.
    m_sci->setMarginsFont(options.font);
    m_sci->setMarginWidth(1, 0);
    refreshLineNumbers();
}

void Editor::setGutterVisible(bool visible)
{
    m_gutter.visible = visible;
    refreshLineNumbers();
}

void Editor::refreshLineNumbers()
{
    if (!m_gutter.visible) {
        m_sci->setMarginWidth(0, 0);
        return;
    }
    if (!m_gutter.showLineNumbers) {
        m_sci->setMarginWidth(0, m_gutter.width);
        clearMarginText();
        return;
    }
    const int lines = lineCount();
    const int first = m_gutter.zeroStart ? 0 : 1;
    const int last = lines - 1 + first;
    const int digits = qMax(m_gutter.digitCount, static_cast<int>(QString::number(last).size()));
    // The control draws the numbers zoomed with the text.
    QFont numbers = m_gutter.font;
    numbers.setPointSizeF(qMax(kZoomSmallestPoints, numbers.pointSizeF() + zoom()));
    const QFontMetrics fm(numbers);
    const int width = m_gutter.leftOffset + fm.horizontalAdvance(QLatin1Char('0')) * digits + fm.averageCharWidth() / 2;
    m_sci->setMarginWidth(0, qMax(width, m_gutter.width));
    // Only the lines on screen get their numbers: filling every line up front is slow on big files.
    // Shown lines are not consecutive document lines when some are folded away.
    const long firstShown = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = send(QsciScintillaBase::SCI_LINESONSCREEN) + 2;
    long previous = -1;
    for (long shown = firstShown; shown < firstShown + onScreen; ++shown) {
        const long l = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(shown));
        if (l >= lines)
            break;
        if (l == previous)
            continue;
        previous = l;
        QString number = QString::number(l + first);
        if (m_gutter.leadingZeros)
            number = number.rightJustified(digits, QLatin1Char('0'));
        m_sci->setMarginText(static_cast<int>(l), number + QLatin1Char(' '), QsciScintillaBase::STYLE_LINENUMBER);
        m_marginTextSet = true;
    }
}

void Editor::clearMarginText()
{
    if (!m_marginTextSet)
        return;
    send(QsciScintillaBase::SCI_MARGINTEXTCLEARALL);
    m_marginTextSet = false;
}

void Editor::setRightEdge(int column, const QColor& colour)
{
    m_sci->setEdgeMode(column > 0 ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
    m_sci->setEdgeColumn(column);
    m_sci->setEdgeColor(colour);
}

void Editor::setExtraLineSpacing(int pixels)
{
    send(QsciScintillaBase::SCI_SETEXTRAASCENT, static_cast<unsigned long>(pixels / 2));
    send(QsciScintillaBase::SCI_SETEXTRADESCENT, static_cast<unsigned long>(pixels - pixels / 2));
}

void Editor::setMaxScrollWidth(int characters)
{
    const QFontMetrics fm(m_font);
    send(QsciScintillaBase::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(qMax(1, characters) * fm.averageCharWidth()));
    send(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
}

void Editor::setWordWrap(bool wrap)
{
    m_sci->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

bool Editor::wordWrap() const
{
    return m_sci->wrapMode() != QsciScintilla::WrapNone;
}

void Editor::setShowSpecialChars(bool show)
{
    m_sci->setWhitespaceVisibility(show ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    m_showSpecial = show;
    applyLineBreakMarks();
}

void Editor::setLineBreakStyle(LineBreak style)
{
    m_breakStyle = style;
    applyLineBreakMarks();
}

void Editor::applyLineBreakMarks()
{
    m_sci->setEolVisibility(m_showSpecial && m_breakStyle == LineBreak::CrLf);
    if (!m_breakMarks && (!m_showSpecial || m_breakStyle == LineBreak::CrLf))
        return;
    if (!m_breakMarks)
        m_breakMarks = new LineBreakMarks(m_sci, this);
    QString mark;
    if (m_showSpecial && m_breakStyle != LineBreak::CrLf)
        mark = m_breakStyle == LineBreak::Lf ? QStringLiteral("LF") : QStringLiteral("CR");
    static_cast<LineBreakMarks*>(m_breakMarks)->setMark(mark);
}

void Editor::setScrollBarsVisible(bool visible)
{
    send(QsciScintillaBase::SCI_SETHSCROLLBAR, visible ? 1 : 0);
    send(QsciScintillaBase::SCI_SETVSCROLLBAR, visible ? 1 : 0);
}

void Editor::setEditorFont(const QFont& font, const QColor& colour)
{
    m_font = font;
    m_text = colour;
    if (QsciLexer* lexer = m_sci->lexer()) {
        lexer->setFont(font, -1);
        lexer->setDefaultFont(font);
    } else {
        m_sci->setFont(font);
        m_sci->setColor(colour);
        copyPlainTwin();
    }
    refreshLineNumbers();
}

int Editor::zoom() const
{
    return static_cast<int>(send(QsciScintillaBase::SCI_GETZOOM));
}

void Editor::setZoom(int zoom)
{
    send(QsciScintillaBase::SCI_SETZOOM, static_cast<unsigned long>(boundedZoom(zoom, m_font.pointSizeF())));
}

int Editor::zoomPercentage() const
{
    return zoomPercent(zoom(), m_font.pointSizeF());
}

}  // namespace kalmo
