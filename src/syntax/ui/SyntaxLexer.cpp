#include "syntax/ui/SyntaxLexer.h"

#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "syntax/SyntaxRepository.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <algorithm>
#include <tuple>

namespace kalmo::syntax
{

namespace
{

// Requests that reach further than this above the shown page style only the page.
constexpr int kMaxSpan = 1500;
// Lines styled from a fresh state above a page far ahead of the background pass.
constexpr int kLookBehind = 300;
// A gap this small between the exact states and a request is filled exactly at once.
constexpr int kCatchUp = 3000;
constexpr int kSliceMs = 12;
// Quality bit: a long line all in the default style. Text typed into it comes in that style, so
// while it stays long only what follows the first unstyled position needs styling again.
constexpr quint8 kPlainLong = 4;
constexpr quint8 kQualityMask = 3;
// A stretch this long left to the background pass is shared with worker threads.
constexpr int kPassLines = 20000;
constexpr quint16 kBaseLevel = QsciScintillaBase::SC_FOLDLEVELBASE;

bool isReservedStyle(int style)
{
    return style >= QsciScintillaBase::STYLE_DEFAULT && style <= QsciScintillaBase::STYLE_LASTPREDEFINED;
}

} // namespace

SyntaxLexer::SyntaxLexer(
    const ComponentStyles& styles, const QFont& font, const QColor& text, const QColor& paper, QObject* parent)
    : QsciLexerCustom(parent)
    , m_styles(styles)
    , m_language(styles.component().toLatin1())
    , m_base(font)
    , m_text(text)
    , m_paper(paper)
    , m_styler(std::make_unique<LineStyler>(m_styles))
    , m_background(new QTimer(this))
{
    // Style 0 is plain text; elements that look alike share a style, so any definition fits.
    m_styleBits = { 0 };
    m_styleText = { m_text };
    m_stylePaper = { m_paper };
    m_styleSpell = { false };
    QMap<std::tuple<qint32, qint32, int, bool>, int> byLook;
    byLook.insert({ kColourNone, kColourNone, 0, false }, 0);
    for (const Element& e : m_styles.elements()) {
        // Spell checking reads the style bytes, so text it checks gets styles of its own.
        const bool spell = m_styles.isSpellChecked(static_cast<int>(m_elementStyle.size()));
        const auto look = std::make_tuple(e.foreground, e.background, e.style, spell);
        int style = byLook.value(look, -1);
        if (style < 0) {
            const QColor fg = colourFromCode(e.foreground);
            const QColor bg = colourFromCode(e.background);
            style = addStyle(e.style, fg.isValid() ? fg : m_text, bg.isValid() ? bg : m_paper, spell);
            byLook.insert(look, style);
        }
        m_elementStyle.push_back(style);
    }
    // Plain text again under another number. The control measures text in pieces of one style, and
    // remembers the widths of short pieces; a very long line cut into words this way is laid out
    // from that memory after each key instead of being measured anew.
    m_plainTwin = addStyle(0, m_text, m_paper);
    if (m_styles.definition().isValid())
        m_baseState = baseState(m_styles.definition());
    m_background->setInterval(1);
    connect(m_background, &QTimer::timeout, this, &SyntaxLexer::runBackgroundSlice);
}

int SyntaxLexer::addStyle(int bits, const QColor& text, const QColor& paper, bool spellChecked)
{
    int style = static_cast<int>(m_styleBits.size());
    while (isReservedStyle(style))
        ++style;
    if (style > QsciScintillaBase::STYLE_MAX)
        return 0;
    m_styleBits.resize(static_cast<size_t>(style) + 1, 0);
    m_styleText.resize(static_cast<size_t>(style) + 1, m_text);
    m_stylePaper.resize(static_cast<size_t>(style) + 1, m_paper);
    m_styleSpell.resize(static_cast<size_t>(style) + 1, false);
    m_styleSpell[static_cast<size_t>(style)] = spellChecked;
    m_styleBits[static_cast<size_t>(style)] = bits;
    m_styleText[static_cast<size_t>(style)] = text;
    m_stylePaper[static_cast<size_t>(style)] = paper;
    return style;
}

SyntaxLexer::~SyntaxLexer()
{
    stopPass();
}

void SyntaxLexer::setPaperLook(const ComponentStyles& stored, const QColor& text, const QColor& paper)
{
    m_paperLook.assign(m_styleBits.size(), { text, paper });
    std::vector<bool> set(m_styleBits.size(), false);
    const auto& elements = stored.elements();
    for (size_t i = 0; i < elements.size() && i < m_elementStyle.size(); ++i) {
        const auto style = static_cast<size_t>(m_elementStyle[i]);
        // Elements sharing a look on screen share it on paper: the first one gives it.
        if (style == 0 || style >= set.size() || set[style])
            continue;
        set[style] = true;
        const QColor fg = colourFromCode(elements[i].foreground);
        const QColor bg = colourFromCode(elements[i].background);
        m_paperLook[style] = { fg.isValid() ? fg : text, bg.isValid() ? bg : paper };
    }
}

std::optional<std::pair<QColor, QColor>> SyntaxLexer::paperLook(int style) const
{
    if (style < 0 || style >= static_cast<int>(m_paperLook.size()))
        return std::nullopt;
    return m_paperLook[static_cast<size_t>(style)];
}

int SyntaxLexer::lineQuality(int line) const
{
    return line >= 0 && line < lineCount() ? m_quality[static_cast<size_t>(line)] & kQualityMask : 0;
}

int SyntaxLexer::styleOfElement(int element) const
{
    return element >= 0 && element < static_cast<int>(m_elementStyle.size())
        ? m_elementStyle[static_cast<size_t>(element)]
        : 0;
}

QString SyntaxLexer::description(int style) const
{
    // The control only applies styles with a description; 32-39 are its own (default, margins, braces).
    if (isReservedStyle(style) || style < 0 || style >= static_cast<int>(m_styleBits.size()))
        return {};
    return QStringLiteral("Style %1").arg(style);
}

QColor SyntaxLexer::defaultColor(int style) const
{
    return style >= 0 && style < static_cast<int>(m_styleText.size()) ? m_styleText[static_cast<size_t>(style)]
                                                                      : m_text;
}

QColor SyntaxLexer::defaultPaper(int style) const
{
    return style >= 0 && style < static_cast<int>(m_stylePaper.size()) ? m_stylePaper[static_cast<size_t>(style)]
                                                                       : m_paper;
}

QFont SyntaxLexer::defaultFont(int style) const
{
    QFont f = m_base;
    const int bits
        = style >= 0 && style < static_cast<int>(m_styleBits.size()) ? m_styleBits[static_cast<size_t>(style)] : 0;
    f.setBold(bits & StyleBold);
    f.setItalic(bits & StyleItalic);
    f.setUnderline(bits & StyleUnderline);
    f.setStrikeOut(bits & StyleStrikeOut);
    return f;
}

bool SyntaxLexer::defaultEolFill(int) const
{
    return false;
}

void SyntaxLexer::setFont(const QFont& font, int style)
{
    if (style >= 0) {
        QsciLexerCustom::setFont(font, style);
        return;
    }
    m_base = font;
    for (int s = 0; s < static_cast<int>(m_styleBits.size()); ++s)
        if (!isReservedStyle(s))
            QsciLexerCustom::setFont(defaultFont(s), s);
}

long SyntaxLexer::send(unsigned msg, unsigned long w, long l) const
{
    return editor()->SendScintilla(msg, w, l);
}

void SyntaxLexer::setEditor(QsciScintilla* sci)
{
    disconnect(m_modified);
    disconnect(m_updated);
    QsciLexerCustom::setEditor(sci);
    m_states.clear();
    m_depth.clear();
    m_levels.clear();
    m_quality.clear();
    m_exact = m_staleUntil = 0;
    m_pending.reset();
    m_background->stop();
    stopPass();
    if (!sci)
        return;
    const KSyntaxHighlighting::Definition& definition = m_styles.definition();
    m_folding = m_lineLocal || !definition.isValid() ? Folding::None
        : definition.indentationBasedFoldingEnabled()  ? Folding::Indentation
        : definition.foldingEnabled()                  ? Folding::Regions
                                                       : Folding::None;
    m_modified = connect(sci, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int, int, int, int, int, int, int) { onModified(position, type); });
    m_updated = connect(sci, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { refreshShownLines(); });
    syncLineCount();
    m_background->start();
}

void SyntaxLexer::onModified(int position, int type)
{
    if (!editor() || !(type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE)))
        return;
    // The control tells us before a change, without the text; the change's line count is known
    // once it is done, at the next look at the document. The workers' copy is out of date.
    stopPass();
    syncLineCount();
    const int line
        = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    m_pending = PendingEdit { line, lineCount(), std::max(m_exact, m_staleUntil) };
    m_quality[static_cast<size_t>(line)] &= kPlainLong;
    m_exact = std::min(m_exact, line);
    if (m_lineLocal)
        m_exact = m_staleUntil = lineCount();
    else
        m_background->start();
}

void SyntaxLexer::syncLineCount()
{
    const int lines = static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT));
    if (m_pending) {
        const PendingEdit edit = *m_pending;
        m_pending.reset();
        const int delta = lines - edit.linesBefore;
        int frontier = edit.frontier;
        if (lineCount() == edit.linesBefore) {
            // The edited line's old end state belongs to the last line the edit leaves there (the
            // old line's tail ends it), so lines are added or removed before it.
            const auto at = static_cast<std::ptrdiff_t>(edit.line);
            if (delta > 0) {
                if (!m_lineLocal) {
                    m_states.insert(m_states.begin() + at, static_cast<size_t>(delta), KSyntaxHighlighting::State());
                    m_depth.insert(m_depth.begin() + at, static_cast<size_t>(delta), qint16(-1));
                    m_levels.insert(m_levels.begin() + at, static_cast<size_t>(delta), kBaseLevel);
                }
                m_quality.insert(m_quality.begin() + at, static_cast<size_t>(delta), 0);
                if (frontier > edit.line)
                    frontier += delta;
            } else if (delta < 0) {
                if (!m_lineLocal) {
                    m_states.erase(m_states.begin() + at, m_states.begin() + at - delta);
                    m_depth.erase(m_depth.begin() + at, m_depth.begin() + at - delta);
                    m_levels.erase(m_levels.begin() + at, m_levels.begin() + at - delta);
                }
                m_quality.erase(m_quality.begin() + at, m_quality.begin() + at - delta);
                if (frontier > edit.line - delta)
                    frontier += delta;
                else if (frontier > edit.line)
                    frontier = edit.line;
                m_quality[static_cast<size_t>(edit.line)] = 0;
            }
            m_staleUntil = std::max(frontier, m_exact);
        }
    }
    if (lineCount() != lines) {
        // Out of step (a lexer attached to a changed document): keep only what is certainly right.
        const int keep = std::min(lineCount(), lines) - 1;
        if (!m_lineLocal) {
            m_states.resize(static_cast<size_t>(lines));
            m_depth.resize(static_cast<size_t>(lines), qint16(-1));
            m_levels.resize(static_cast<size_t>(lines), kBaseLevel);
        }
        m_quality.resize(static_cast<size_t>(lines), 0);
        m_exact = std::clamp(std::min(m_exact, keep), 0, lines);
        m_staleUntil = m_exact;
    }
    if (m_lineLocal)
        m_exact = m_staleUntil = lines;
}

KSyntaxHighlighting::State SyntaxLexer::stateBefore(int line) const
{
    // Lines of a line-local definition all start from the initial state; none is kept.
    return line <= 0 || m_lineLocal ? KSyntaxHighlighting::State() : m_states[static_cast<size_t>(line) - 1];
}

bool SyntaxLexer::isCodeAt(long position) const
{
    if (!editor())
        return false;
    const int line
        = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    if (line >= lineCount() + 1)
        return false;
    const long lineBytes = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line))
        - send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (isLongLineBytes(lineBytes))
        return true; // left unformatted
    QByteArray bytes;
    const QString text = lineText(line, &bytes);
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const int offset = QString::fromUtf8(bytes.left(static_cast<int>(position - start))).size();
    LineStyler styler(m_styles);
    std::vector<StyledRun> runs;
    styler.styleLine(text, stateBefore(line), &runs);
    for (const StyledRun& r : runs)
        if (offset >= r.offset && offset < r.offset + r.length)
            return m_styles.isCode(r.element);
    return true; // text the definition leaves unformatted is ordinary program text
}

QString SyntaxLexer::lineText(int line, QByteArray* bytes) const
{
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const auto* data = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    if (bytes)
        *bytes = QByteArray::fromRawData(data, static_cast<int>(end - start));
    return QString::fromUtf8(data, static_cast<int>(end - start));
}

KSyntaxHighlighting::State SyntaxLexer::traceLine(
    int line, const KSyntaxHighlighting::State& before, LineFold* fold) const
{
    if (fold)
        *fold = {};
    const long bytes = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line))
        - send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (isLongLineBytes(bytes))
        return before;
    const KSyntaxHighlighting::State next = m_styler->styleLine(lineText(line, nullptr), before, nullptr);
    if (fold)
        *fold = m_styler->lastFold();
    return next;
}

void SyntaxLexer::styleText(int start, int end)
{
    if (!editor())
        return;
    syncLineCount();
    int first = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    int last = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    const int shownTop = static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE))));
    if (last - first > kMaxSpan) {
        // A jump: the lines between are styled when they come into view or the background pass
        // gets there. A request reaching the page starts just above it; one ending above the page
        // (a caller's own range) gets its last stretch.
        const int from = last >= shownTop ? std::max(first, shownTop - 10) : std::max(first, last - kMaxSpan);
        std::fill(m_quality.begin() + first, m_quality.begin() + from, 0);
        first = from;
        // So is a request reaching far below the page: the whole text, when colouring comes to a
        // loaded document.
        const int shownBottom = shownTop + static_cast<int>(send(QsciScintillaBase::SCI_LINESONSCREEN));
        last = std::min(last, std::max(first, shownBottom) + kMaxSpan);
    }
    styleLines(first, last);
}

void SyntaxLexer::styleLines(int first, int last)
{
    const int lines = lineCount();
    first = std::max(first, 0);
    last = std::min(last, lines - 1);
    if (first > last)
        return;
    if (m_folding != Folding::None)
        findShownLines();

    KSyntaxHighlighting::State state;
    bool exact = true;
    if (first > m_exact && first - m_exact <= kCatchUp) {
        LineFold fold;
        while (m_exact < first) {
            const KSyntaxHighlighting::State next = traceLine(m_exact, stateBefore(m_exact), &fold);
            settleLine(m_exact, next, fold);
        }
    }
    if (first <= m_exact) {
        state = stateBefore(first);
    } else {
        exact = false;
        for (int l = std::max(m_exact, first - kLookBehind); l < first; ++l)
            state = traceLine(l, l == m_exact ? stateBefore(l) : state);
    }

    // Styles go to the control in one piece per stretch of ordinary lines.
    const long endStyled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    long pendingFrom = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    QByteArray styles;
    const auto flush = [&](long next) {
        if (!styles.isEmpty()) {
            send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(pendingFrom), 0);
            editor()->SendScintilla(
                QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
            styles.clear();
        }
        pendingFrom = next;
    };
    std::vector<int> offsets;
    QByteArray bytes;
    for (int l = first; l <= last; ++l) {
        const long lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(l));
        const long lineEnd = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(l));
        const long nextStart = l + 1 < lines
            ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(l) + 1)
            : send(QsciScintillaBase::SCI_GETLENGTH);
        const quint8 quality = exact ? 2 : 1;
        bool longLine = isLongLineBytes(lineEnd - lineStart);
        QString text;
        if (!longLine) {
            text = lineText(l, &bytes);
            longLine = isLongLine(text);
        }
        if (longLine) {
            // Left uncoloured, and the state goes on unchanged; not highlighted.
            flush(nextStart);
            const long from
                = m_quality[static_cast<size_t>(l)] & kPlainLong ? std::max(lineStart, endStyled) : lineStart;
            if (from < nextStart)
                stylePlainLong(from, nextStart);
            if (exact && l >= m_exact)
                settleLine(l, state, {});
            m_quality[static_cast<size_t>(l)] = quality | kPlainLong;
            continue;
        }
        m_runs.clear();
        const KSyntaxHighlighting::State next = m_styler->styleLine(text, state, &m_runs);
        const bool ascii = bytes.size() == text.size();
        if (!ascii)
            utf8Offsets(text, offsets);
        const int at = static_cast<int>(styles.size());
        styles.append(static_cast<int>(nextStart - lineStart), '\0');
        char* out = styles.data() + at;
        for (const StyledRun& r : m_runs) {
            const int style = styleOfElement(r.element);
            if (style == 0)
                continue;
            int from = r.offset, to = r.offset + r.length;
            if (!ascii) {
                from = offsets[static_cast<size_t>(from)];
                to = offsets[static_cast<size_t>(to)];
            }
            to = std::min(to, static_cast<int>(bytes.size()));
            if (from < to)
                std::fill(out + from, out + to, static_cast<char>(style));
        }
        if (exact && l >= m_exact)
            settleLine(l, next, m_styler->lastFold());
        m_quality[static_cast<size_t>(l)] = quality;
        state = next;
    }
    flush(0);
    Q_EMIT linesStyled(first, last);
    if (m_exact < lines && !m_background->isActive())
        m_background->start();
}

void SyntaxLexer::stylePlainLong(long from, long to)
{
    // Words in style 0, the spaces and ASCII punctuation between them in its twin.
    const auto* text = reinterpret_cast<const unsigned char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    QByteArray styles(static_cast<int>(to - from), '\0');
    if (m_plainTwin != 0 && text)
        splitLongLine(text, to - from, static_cast<char>(m_plainTwin), styles.data());
    send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0);
    editor()->SendScintilla(
        QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
}

void SyntaxLexer::refreshShownLines()
{
    if (!editor())
        return;
    syncLineCount();
    const int lines = lineCount();
    if (m_folding != Folding::None) {
        findShownLines();
        for (int l = m_shownFirst; l <= m_shownLast && l < static_cast<int>(m_levels.size()); ++l)
            pushLevel(l);
    }
    const long firstShown = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const int top
        = static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown)));
    const int bottom = std::min(lines - 1,
        static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
            static_cast<unsigned long>(firstShown + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1))));
    // Lines the control has not reached yet are styled when it asks for them.
    const int styledEnd = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION,
        static_cast<unsigned long>(send(QsciScintillaBase::SCI_GETENDSTYLED))));
    for (int l = top; l <= bottom && l < styledEnd; ++l) {
        const quint8 q = m_quality[static_cast<size_t>(l)] & kQualityMask;
        if (q == 0 || (q == 1 && l <= m_exact)) {
            styleLines(top, bottom);
            return;
        }
    }
}

void SyntaxLexer::runBackgroundSlice()
{
    if (!editor()) {
        m_background->stop();
        return;
    }
    syncLineCount();
    const int lines = lineCount();
    if (m_folding != Folding::None)
        findShownLines();
    if (m_pass
        && (m_pass->failed() || m_exact < m_pass->firstLine() || m_pass->firstLine() + m_pass->lineCount() != lines
            || send(QsciScintillaBase::SCI_GETDOCPOINTER) != m_passDocument))
        stopPass();
    QElapsedTimer clock;
    clock.start();
    const int before = m_exact;
    bool waiting = false;
    while (m_exact < lines && !waiting && clock.elapsed() < kSliceMs) {
        for (int n = 0; n < 256 && m_exact < lines; ++n) {
            const int l = m_exact;
            int ends = StatePass::kUntracked;
            if (m_pass) {
                // Where the workers' state before the line stands for this thread's exact one,
                // their number for its end state is exact too; a number met before needs no work.
                const int starts = m_pass->startState(l);
                ends = m_pass->endState(l);
                if (starts == StatePass::kNotYet || (ends == StatePass::kNotYet && starts >= 0)) {
                    waiting = true;
                    break;
                }
                const bool trusted = starts >= 0 && m_passStates[static_cast<size_t>(starts)]
                    && stateBefore(l) == *m_passStates[static_cast<size_t>(starts)];
                if (!trusted)
                    ends = StatePass::kUntracked;
                else if (ends >= 0 && m_passStates[static_cast<size_t>(ends)]) {
                    settleLine(l, *m_passStates[static_cast<size_t>(ends)], m_pass->fold(l));
                    continue;
                }
            }
            LineFold fold;
            const KSyntaxHighlighting::State next = traceLine(l, stateBefore(l), &fold);
            if (ends >= 0)
                m_passStates[static_cast<size_t>(ends)] = next;
            settleLine(l, next, fold);
        }
    }
    if (m_exact >= lines) {
        m_background->stop();
        stopPass();
    } else if (!m_pass && lines - m_exact >= kPassLines) {
        // Started only after a slice of its own: after an edit the old states usually match again
        // within a few lines, and copying the text would be the larger part of the work.
        startPass();
    }
    if (m_exact != before)
        refreshShownLines();
}

void SyntaxLexer::settleLine(int l, const KSyntaxHighlighting::State& next, LineFold fold)
{
    // Lines below keep their levels only when both the state and the depth are as before: a
    // brace typed changes the depth of every line after it but not the engine's state.
    bool sameDepth = true;
    if (m_folding == Folding::Regions)
        sameDepth = setRegionLevel(l, fold);
    else if (m_folding == Folding::Indentation)
        setIndentLevels(l);
    const bool same
        = m_lineLocal || (l < m_staleUntil && sameDepth && m_states[static_cast<size_t>(l)] == next);
    if (!m_lineLocal)
        m_states[static_cast<size_t>(l)] = next;
    m_exact = same ? m_staleUntil : l + 1;
}

namespace
{
constexpr int kMostDepth = QsciScintillaBase::SC_FOLDLEVELNUMBERMASK - QsciScintillaBase::SC_FOLDLEVELBASE;
// Lines looked at past a line for the next one that is not blank (folding by indentation).
constexpr int kBlankScan = 500;
} // namespace

bool SyntaxLexer::setRegionLevel(int l, LineFold fold)
{
    const int start = l > 0 ? std::max(0, static_cast<int>(m_depth[static_cast<size_t>(l) - 1])) : 0;
    const int end = std::min(fold.endDepth(start), kMostDepth);
    const bool same = m_depth[static_cast<size_t>(l)] == end;
    m_depth[static_cast<size_t>(l)] = static_cast<qint16>(end);
    setLevel(l, std::min(fold.level(start), kMostDepth), fold.opens(start) ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0);
    return same;
}

void SyntaxLexer::setIndentLevels(int l)
{
    const int lines = lineCount();
    const auto blank = [this](int line) {
        return send(QsciScintillaBase::SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(line))
            == send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    };
    const auto indent = [this](int line) {
        return std::min(kMostDepth,
            static_cast<int>(send(QsciScintillaBase::SCI_GETLINEINDENTATION, static_cast<unsigned long>(line))));
    };
    if (blank(l)) {
        // Until a line with text follows, a blank line belongs where the line before it is.
        const int before = l > 0 ? m_levels[static_cast<size_t>(l) - 1] & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK
                                 : QsciScintillaBase::SC_FOLDLEVELBASE;
        setLevel(l, before - QsciScintillaBase::SC_FOLDLEVELBASE, QsciScintillaBase::SC_FOLDLEVELWHITEFLAG);
        return;
    }
    // Blank lines take the depth of the line with text after them, so a block ends before the
    // blank lines that follow it; a line opens a block when the next line with text is deeper.
    const int own = indent(l);
    int next = l + 1;
    while (next < lines && next - l <= kBlankScan && blank(next))
        ++next;
    const bool nextFound = next < lines && !blank(next);
    const bool opens = nextFound && indent(next) > own;
    setLevel(l, own, opens ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0);
    for (int b = l + 1; b < next; ++b)
        setLevel(b, nextFound ? indent(next) : own, QsciScintillaBase::SC_FOLDLEVELWHITEFLAG);
    int previous = l - 1;
    while (previous >= 0 && l - previous <= kBlankScan && blank(previous))
        setLevel(previous--, own, QsciScintillaBase::SC_FOLDLEVELWHITEFLAG);
    if (previous >= 0 && !blank(previous)) {
        const int theirs = indent(previous);
        setLevel(previous, theirs, own > theirs ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0);
    }
}

void SyntaxLexer::setLevel(int line, int depth, int flags)
{
    const int level = (QsciScintillaBase::SC_FOLDLEVELBASE + depth) | flags;
    m_levels[static_cast<size_t>(line)] = static_cast<quint16>(level);
    if (flags & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
        m_foldsSet = true;
    // Every level the control is told of redraws the whole window, so a pass over a big text
    // tells it only the shown lines' levels; the rest wait for a fold command (pushFoldLevels),
    // unless lines are folded away, when the control must know where each block ends.
    if ((line >= m_shownFirst && line <= m_shownLast)
        || !send(QsciScintillaBase::SCI_GETALLLINESVISIBLE))
        pushLevel(line);
}

void SyntaxLexer::pushLevel(int line) const
{
    const int level = m_levels[static_cast<size_t>(line)];
    if (send(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) != level)
        send(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), level);
}

void SyntaxLexer::pushFoldLevels() const
{
    if (!editor() || m_folding == Folding::None)
        return;
    const int lines = std::min(static_cast<int>(m_levels.size()), static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT)));
    for (int l = 0; l < lines; ++l)
        pushLevel(l);
}

void SyntaxLexer::findShownLines()
{
    // A few lines past the page: the margin draws a block's end from the line after it.
    const long firstShown = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    m_shownFirst = std::max(0, static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                   static_cast<unsigned long>(firstShown))) - 2);
    m_shownLast = std::min(lineCount() - 1,
        static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
            static_cast<unsigned long>(firstShown + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1))) + 2);
}

void SyntaxLexer::clearFolds()
{
    if (!editor() || !m_foldsSet)
        return;
    m_foldsSet = false;
    send(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_EXPAND);
    const int lines = static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT));
    for (int l = 0; l < lines; ++l)
        if (send(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(l))
            != QsciScintillaBase::SC_FOLDLEVELBASE)
            send(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(l),
                QsciScintillaBase::SC_FOLDLEVELBASE);
}

void SyntaxLexer::startPass()
{
    const KSyntaxHighlighting::Definition& definition = m_styles.definition();
    const int lines = lineCount();
    const int pieces = StatePass::pieceCount();
    if (pieces < 2 || !definition.isValid())
        return;
    const int first = m_exact;
    const long from = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    const auto* data = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length - from));
    std::vector<int> starts;
    std::vector<qsizetype> offsets;
    for (int i = 0; i < pieces; ++i) {
        const int line = first + static_cast<int>(static_cast<qint64>(lines - first) * i / pieces);
        starts.push_back(line);
        offsets.push_back(send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) - from);
    }
    m_pass = StatePass::start(definition.name(), repositorySearchPath(),
        QByteArray(data, static_cast<int>(length - from)), first, lines - first, starts, offsets);
    m_passDocument = send(QsciScintillaBase::SCI_GETDOCPOINTER);
    m_passStates.assign(static_cast<size_t>(pieces * StatePass::kStates), std::nullopt);
    for (int i = 0; i < pieces; ++i)
        m_passStates[static_cast<size_t>(i * StatePass::kStates)]
            = starts[static_cast<size_t>(i)] == 0 ? KSyntaxHighlighting::State() : m_baseState;
}

void SyntaxLexer::stopPass()
{
    if (m_pass)
        m_pass->cancel();
    m_pass.reset();
    m_passStates.clear();
}

bool SyntaxLexer::backgroundDone() const
{
    return !m_background->isActive() && m_exact >= lineCount();
}

} // namespace kalmo::syntax
