#include "textops/ui/WordCompletion.h"

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "core/DataPaths.h"
#include "settings/Catalogue.h"
#include "sidepanel/ClipLibraries.h"
#include "syntax/HighlighterTable.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <KSyntaxHighlighting/Definition>
#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

namespace kalmo
{

namespace
{

const QString kObjectName = QStringLiteral("WordCompletion");
constexpr int kSliceMs = 8;
constexpr int kLinesPerRead = 2000;
// Lines above and below the caret read when a list is made (the background index may not have
// reached them, or may hold them as they were).
constexpr long kAroundCaret = 200;
// Documents up to this size are indexed again after a pause in editing; bigger ones only when
// loaded, so that typing into them does not keep a walk over the whole text going.
constexpr qint64 kWalkAgainBytes = 20 * 1024 * 1024;
constexpr int kPauseMs = 1500;
constexpr long kListRows = 10;
// The most of one line that is read around the caret for a list, and before the caret for the
// word typed: a line of megabytes would otherwise be converted at every key.
constexpr long kNearbyLineBytes = 64 * 1024;
constexpr long kBeforeCaretBytes = 1024;

// The text of [from, to) of the control; ends inside a character move to its start.
QString utf8Range(QsciScintilla* sci, long from, long to)
{
    const auto byteAt = [sci](long p) {
        return static_cast<unsigned char>(sci->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(p)));
    };
    while (from < to && (byteAt(from) & 0xC0) == 0x80)
        ++from;
    const long length = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    while (to > from && to < length && (byteAt(to) & 0xC0) == 0x80)
        --to;
    if (to <= from)
        return {};
    const auto* data = reinterpret_cast<const char*>(
        sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return QString::fromUtf8(data, static_cast<int>(to - from));
}

// Where the first character that belongs to no word is (the text's length when none does).
int firstNonWord(const QString& text)
{
    int i = 0;
    while (i < text.size() && isWordCharacter(text.at(i)))
        ++i;
    return i;
}

} // namespace

WordCompletion::WordCompletion(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_collator(polishCollator())
    , m_slices(new QTimer(this))
    , m_again(new QTimer(this))
{
    setObjectName(kObjectName);
    QsciScintilla* sci = window.editor().widget();
    connect(sci, &QsciScintillaBase::SCN_CHARADDED, this, &WordCompletion::onCharAdded);
    sci->installEventFilter(this);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &WordCompletion::indexSlice);
    m_again->setSingleShot(true);
    m_again->setInterval(kPauseMs);
    connect(m_again, &QTimer::timeout, this, [this] {
        if (!m_indexed || m_window.editor().utf8Size() <= kWalkAgainBytes)
            startIndex();
    });
    connect(&window.editor(), &Editor::textChanged, this, [this] {
        if ((m_indexed || m_walkWanted) && !m_slices->isActive())
            m_again->start();
    });
    // A new document forgets the old one's words; the walk starts again with the next completion.
    connect(&window.editor(), &Editor::loadStarted, this, [this] {
        m_slices->stop();
        m_again->stop();
        m_index.clear();
        m_indexed = false;
        m_walkWanted = false;
        m_nextLine = -1;
    });
}

WordCompletion* WordCompletion::of(const QObject* window)
{
    return window ? window->findChild<WordCompletion*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

QString WordCompletion::lineText(long line) const
{
    QsciScintilla* sci = m_window.editor().widget();
    const long lineStart
        = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd
        = sci->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // Of a very long line only the stretch around the caret (or its start) is near.
    long start = lineStart;
    long end = lineEnd;
    if (end - start > kNearbyLineBytes) {
        const long caret = sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        if (caret >= lineStart && caret <= lineEnd)
            start = std::clamp(caret - kNearbyLineBytes / 2, lineStart, lineEnd - kNearbyLineBytes);
        end = start + kNearbyLineBytes;
    }
    QString text = utf8Range(sci, start, end);
    // A word cut by the stretch's ends is not a word of the text.
    if (start > lineStart)
        text.remove(0, firstNonWord(text));
    if (end < lineEnd)
        text.chop(wordBefore(text, static_cast<int>(text.size())).size());
    return text;
}

QString WordCompletion::textBeforeCaret() const
{
    QsciScintilla* sci = m_window.editor().widget();
    const long caret = sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long lineStart = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
        static_cast<unsigned long>(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
            static_cast<unsigned long>(caret))));
    // A word is what is typed before the caret: the rest of a long line is not read.
    return utf8Range(sci, std::max(lineStart, caret - kBeforeCaretBytes), caret);
}

void WordCompletion::startIndex()
{
    m_walkWanted = false;
    m_indexed = true;
    m_nextLine = 0;
    m_again->stop();
    m_slices->start();
}

void WordCompletion::indexSlice()
{
    QsciScintilla* sci = m_window.editor().widget();
    const long lines = sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    // The caret's line holds the word being typed, a piece of a word rather than a word.
    const long caretLine = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
        static_cast<unsigned long>(sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
    const auto read = [sci](long from, long to) -> QString {
        if (from >= to)
            return {};
        const long start
            = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(from));
        const long end = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(to));
        const long stop = end < 0 ? sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) : end;
        const auto* data = reinterpret_cast<const char*>(sci->SendScintilla(
            QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), stop - start));
        return QString::fromUtf8(data, static_cast<int>(stop - start));
    };
    QElapsedTimer clock;
    clock.start();
    while (m_nextLine >= 0 && m_nextLine < lines && clock.elapsed() < kSliceMs) {
        const long to = std::min(lines, m_nextLine + kLinesPerRead);
        if (caretLine >= m_nextLine && caretLine < to) {
            m_index.addText(read(m_nextLine, caretLine));
            m_index.addText(read(caretLine + 1, to));
        } else {
            m_index.addText(read(m_nextLine, to));
        }
        m_nextLine = to;
    }
    if (m_nextLine >= lines) {
        m_nextLine = -1;
        m_slices->stop();
    }
}

QStringList WordCompletion::nearbyWords() const
{
    QsciScintilla* sci = m_window.editor().widget();
    const long lines = sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long caretLine = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
        static_cast<unsigned long>(sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
    const long firstShown = sci->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(sci->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)));
    const long shownEnd = firstShown + sci->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    WordIndex near;
    const auto add = [&](long from, long to) {
        from = std::max(0L, from);
        to = std::min(lines, to);
        for (long l = from; l < to; ++l)
            near.addText(lineText(l));
    };
    add(caretLine - kAroundCaret, caretLine + kAroundCaret + 1);
    if (shownEnd <= caretLine - kAroundCaret || firstShown > caretLine + kAroundCaret)
        add(firstShown, shownEnd);
    return near.startingWith(QString());
}

const QStringList& WordCompletion::keywords()
{
    syntax::SyntaxController* syntax = syntax::SyntaxController::of(&m_window);
    const syntax::SyntaxLexer* lexer = syntax ? syntax->lexer() : nullptr;
    const QString type = lexer && syntax->attached() != syntax::kUrlComponent
        ? lexer->styles().definition().name().section(QLatin1Char('/'), -1)
        : QString();
    if (type != m_keywordsType) {
        m_keywordsType = type;
        m_keywords.clear();
        if (!type.isEmpty())
            if (const auto lines = readLibraryLines(
                    DataPaths::readPath(kKeywordsFolder + QLatin1Char('/') + type + QStringLiteral(".kw"))))
                m_keywords = *lines;
    }
    return m_keywords;
}

bool WordCompletion::automaticForThisDocument() const
{
    const syntax::SyntaxController* syntax = syntax::SyntaxController::of(&m_window);
    const bool coloured = syntax && syntax->lexer() && syntax->attached() != syntax::kUrlComponent;
    return Settings::boolean(
        coloured ? QStringLiteral("Editor.Completion.Coloured") : QStringLiteral("Editor.Completion.PlainText"));
}

QStringList WordCompletion::candidates()
{
    const QString before = textBeforeCaret();
    const QStringView prefix = wordBefore(before, static_cast<int>(before.size()));
    if (prefix.isEmpty())
        return {};
    // The first walk waits for a pause in typing: on a big document it is seconds of work, which
    // the list being shown now cannot use yet anyway.
    if (!m_indexed && !m_walkWanted) {
        m_walkWanted = true;
        m_again->start();
    }
    return completionList(prefix, { m_index.startingWith(prefix), nearbyWords(), keywords() }, m_collator);
}

void WordCompletion::complete(bool onDemand)
{
    Editor& editor = m_window.editor();
    if (editor.isReadOnly())
        return;
    const QString before = textBeforeCaret();
    const QString prefix = wordBefore(before, static_cast<int>(before.size())).toString();
    const QStringList words = candidates();
    if (words.isEmpty())
        return;
    QsciScintilla* sci = editor.widget();
    sci->SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>('\n'));
    sci->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, QsciScintillaBase::SC_ORDER_CUSTOM);
    sci->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1UL);
    sci->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, static_cast<unsigned long>(kListRows));
    sci->SendScintilla(QsciScintillaBase::SCI_AUTOCSETCHOOSESINGLE, onDemand ? 1UL : 0UL);
    const QByteArray list = words.join(QLatin1Char('\n')).toUtf8();
    sci->SendScintilla(
        QsciScintillaBase::SCI_AUTOCSHOW, static_cast<unsigned long>(prefix.toUtf8().size()), list.constData());
}

bool WordCompletion::eventFilter(QObject* watched, QEvent* event)
{
    // Tab is a menu command's key, so the control never sees it; while the list is open it takes
    // the chosen word instead, and Esc closes the list whatever else the key may do.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QsciScintilla* sci = m_window.editor().widget();
    const bool listKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape;
    if (!listKey || key->modifiers() != Qt::NoModifier || !sci->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE))
        return QObject::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        sci->SendScintilla(
            key->key() == Qt::Key_Tab ? QsciScintillaBase::SCI_AUTOCCOMPLETE : QsciScintillaBase::SCI_AUTOCCANCEL);
        return true;
    }
    return false;
}

void WordCompletion::onCharAdded(int character)
{
    if (character < 0x80 && !isWordCharacter(QChar(character)))
        return;
    QsciScintilla* sci = m_window.editor().widget();
    if (sci->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) || !automaticForThisDocument())
        return;
    // Several carets or a column selection type into many places; a list would serve one.
    if (sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) > 1)
        return;
    const QString before = textBeforeCaret();
    if (wordBefore(before, static_cast<int>(before.size())).size()
        >= std::max(1, Settings::integer(QStringLiteral("Editor.Completion.MinLetters"))))
        complete(false);
}

KALMO_FEATURE(WordCompletion, 520)
{
    auto* completion = new WordCompletion(ctx.window);
    ctx.commands.add({ .name = QStringLiteral("Uzupenijsowo1"),
        .caption = QStringLiteral("Uzupełnij słowo"),
        .handler = QStringLiteral("Uzupenijsowo1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Space")),
        .placements = { { QStringLiteral("&Edycja"), 880, {}, {}, true },
            { kContextMenu, 270, {}, QStringLiteral("Uzupenijsowo2") } },
        .run = [completion] { completion->complete(true); },
        .enabled = [&editor = ctx.editor] { return !editor.isReadOnly(); } });
}

} // namespace kalmo
