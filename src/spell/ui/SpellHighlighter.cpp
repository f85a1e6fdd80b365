/*
 * Underlines misspelt words in the editor with a squiggle indicator, checking line by line as text
 * is shown and edited. A SpellChecker is built and preloaded on a worker thread and handed over
 * with a generation number, so a result for an earlier choice is dropped. m_marks holds one entry
 * per document line: zero means unchecked, otherwise the quality the line was checked at. Edits,
 * restyling and dictionary changes reset entries. checkShown refills the visible lines after each
 * UI update, and a timed background pass walks m_cursor through the rest, paused while the user
 * types or moves the caret.
 */
#include "spell/ui/SpellHighlighter.h"

#include "app/Editor.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace kalmo::spell
{

namespace
{

// Each background slice stops taking new batches once this many milliseconds have passed, so the
// event loop keeps running.
constexpr int kSliceMs = 5;
// After a key or a caret move the background pass waits this long.
constexpr int kQuietMs = 250;
// The mark a line wants when the editor has no syntax lexer.
constexpr quint8 kPlainMark = 3;

long scintillaColour(const QColor& c)
{
    // Scintilla takes colours as 0xBBGGRR: red 255, green 128, blue 0 gives 0x0080FF.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

SpellHighlighter::SpellHighlighter(Editor& editor, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_shown(new QTimer(this))
    , m_background(new QTimer(this))
    , m_resume(new QTimer(this))
    , m_loadSoon(new QTimer(this))
{
    setObjectName(QStringLiteral("SpellHighlighter"));
    m_personal.load();
    m_shown->setSingleShot(true);
    connect(m_shown, &QTimer::timeout, this, &SpellHighlighter::checkShown);
    // A 1 ms interval runs the slices almost back to back; each slice limits itself to kSliceMs.
    m_background->setInterval(1);
    connect(m_background, &QTimer::timeout, this, &SpellHighlighter::runBackgroundSlice);
    m_resume->setSingleShot(true);
    m_resume->setInterval(kQuietMs);
    connect(m_resume, &QTimer::timeout, this, &SpellHighlighter::resumeBackground);
    m_loadSoon->setSingleShot(true);
    // A zero-delay single shot defers loading to the event loop, so several requests in one turn
    // start at most one load.
    m_loadSoon->setInterval(0);
    connect(m_loadSoon, &QTimer::timeout, this, [this] {
        if (m_loading)
            return; // loadFinished asks again
        // An empty document has nothing to check: the dictionaries (tens of megabytes) wait for
        // the first text, so an empty start-up stays as small as it was.
        if (m_enabled && !m_checker && m_editor.length() > 0)
            startLoading();
    });

    send(QsciScintillaBase::SCI_INDICSETSTYLE, kIndicator, QsciScintillaBase::INDIC_SQUIGGLE);
    send(QsciScintillaBase::SCI_INDICSETUNDER, kIndicator, 1);
    setColour(m_colour);

    QsciScintilla* sci = m_editor.widget();
    connect(sci, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int, int, int, int, int, int, int) {
            // Only before-change notifications are used: the line and the line count are recorded
            // while they still describe the old text, and settle applies them once the change is
            // done.
            if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
                onBeforeChange(position);
        });
    // Any UI update, scrolling included, rechecks the shown lines on the next turn; lines already
    // marked at their wanted quality cost only a lookup.
    connect(sci, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { scheduleShown(0); });
    connect(&m_editor, &Editor::textChanged, this, [this] {
        if (m_enabled && !m_checker && !m_loader && !m_loading)
            loadSoon();
        scheduleShown(0);
    });
    connect(&m_editor, &Editor::caretMoved, this, &SpellHighlighter::pauseBackground);
    connect(&m_editor, &Editor::loadStarted, this, [this] {
        // While a document loads nothing is checked: restart, syncDocument and onBeforeChange
        // return early until loadFinished clears the flag.
        m_loading = true;
        m_pending.reset();
        stopBackground();
        // "Ignoruj wszystkie" holds for the document it was chosen in.
        m_ignored.clear();
        if (m_checker)
            m_checker->clearIgnored();
    });
    connect(&m_editor, &Editor::loadFinished, this, [this] {
        m_loading = false;
        if (m_enabled && !m_checker && !m_loader)
            loadSoon();
        restart();
    });
}

SpellHighlighter::~SpellHighlighter()
{
    // The loader is this object's child, and a running QThread must not be destroyed, so a load
    // still under way is waited for; its result is never installed.
    if (m_loader)
        m_loader->wait();
}

SpellHighlighter* SpellHighlighter::of(const QObject* window)
{
    // Only a direct child with the name the constructor sets counts.
    return window ? window->findChild<SpellHighlighter*>(QStringLiteral("SpellHighlighter"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

long SpellHighlighter::send(unsigned msg, unsigned long w, long l) const
{
    return m_editor.widget()->SendScintilla(msg, w, l);
}

void SpellHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Switching off clears marks and underlines. Switching on either schedules a load or, with a
    // checker kept from before, checks everything again.
    if (!enabled) {
        m_shown->stop();
        stopBackground();
        m_marks.clear();
        clearAll();
    } else if (!m_checker) {
        loadSoon();
    } else {
        restart();
    }
}

void SpellHighlighter::setLanguage(const QString& language)
{
    const QString chosen = language.isEmpty() ? kDefaultLanguage : language;
    if (chosen == m_language)
        return;
    m_language = chosen;
    // A checker serves one language, so it is dropped; the next load builds one for the new
    // choice.
    m_checker.reset();
    m_marks.clear();
    stopBackground();
    clearAll();
    if (m_enabled)
        loadSoon();
}

void SpellHighlighter::setColour(const QColor& colour)
{
    m_colour = colour.isValid() ? colour : QColor(Qt::red);
    send(QsciScintillaBase::SCI_INDICSETFORE, kIndicator, scintillaColour(m_colour));
}

bool SpellHighlighter::hasDictionary() const
{
    // With a checker, its own answer. Before loading, the installed list decides: any entry will
    // do for auto, otherwise the exact language must be listed.
    if (m_checker)
        return m_checker->isAvailable();
    const QStringList installed = installedLanguages();
    return m_language == kAutoLanguage ? !installed.isEmpty() : installed.contains(m_language);
}

void SpellHighlighter::loadSoon()
{
    m_loadSoon->start();
}

void SpellHighlighter::startLoading()
{
    // Each load gets a new generation; only the finished handler of the latest one installs its
    // checker.
    const int generation = ++m_generation;
    if (m_loader) {
        // The loader running for an earlier choice finishes unheard.
        m_loader->wait();
    }
    // The result sits in a shared_ptr held by both the thread function and the finished handler,
    // so it lives until both are done.
    auto result = std::make_shared<std::unique_ptr<SpellChecker>>();
    // Copied, so the thread never reads m_language while the UI thread may change it.
    const QString language = m_language;
    m_loader = QThread::create([result, language] {
        auto checker = std::make_unique<SpellChecker>(language);
        checker->preload();
        *result = std::move(checker);
    });
    m_loader->setParent(this);
    QThread* loader = m_loader;
    // The handler runs on this object's thread, since the receiver lives there; it clears m_loader
    // only if no newer loader has replaced it.
    connect(loader, &QThread::finished, this, [this, loader, result, generation] {
        if (m_loader == loader)
            m_loader = nullptr;
        loader->deleteLater();
        // A load whose generation is stale, or that produced no checker, is dropped.
        if (generation == m_generation && *result)
            onLoaded(std::move(*result));
    });
    loader->start(QThread::LowPriority);
}

void SpellHighlighter::onLoaded(std::unique_ptr<SpellChecker> checker)
{
    m_checker = std::move(checker);
    // The checker was built without personal or ignored words; both are handed over here,
    // including words ignored while it was loading.
    m_checker->setPersonalDictionary(&m_personal);
    for (const QString& w : std::as_const(m_ignored))
        m_checker->ignore(w);
    Q_EMIT ready();
    restart();
}

void SpellHighlighter::clearAll()
{
    send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    // Clears the indicator from the whole document, byte 0 to its length.
    send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, send(QsciScintillaBase::SCI_GETLENGTH));
}

void SpellHighlighter::restart()
{
    m_pending.reset();
    m_marks.clear();
    clearAll();
    if (!m_enabled || !m_checker || m_loading)
        return;
    // One zero mark per line: every line starts unchecked.
    m_marks.assign(static_cast<size_t>(send(QsciScintillaBase::SCI_GETLINECOUNT)), 0);
    // The document and the lexer are remembered so that syncDocument notices when either changes.
    m_document
        = reinterpret_cast<void*>(m_editor.widget()->SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER));
    m_lexer = m_editor.widget()->lexer();
    // Drops the link to the previous lexer before linking the current one, so restyles of an old
    // lexer no longer reach onRestyled.
    disconnect(m_restyled);
    if (auto* lexer = qobject_cast<syntax::SyntaxLexer*>(m_editor.widget()->lexer()))
        m_restyled = connect(lexer, &syntax::SyntaxLexer::linesStyled, this, &SpellHighlighter::onRestyled);
    m_cursor = 0;
    scheduleShown(0);
    startBackground();
}

void SpellHighlighter::onBeforeChange(int position)
{
    if (m_loading || m_marks.empty())
        return;
    // Only one pending edit is held, so an earlier one is applied before this one is recorded.
    settle();
    const int line
        = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    m_pending = PendingEdit { line, static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT)) };
    pauseBackground();
}

void SpellHighlighter::settle()
{
    if (!m_pending)
        return;
    const PendingEdit edit = *m_pending;
    m_pending.reset();
    const int lines = static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT));
    // If the marks were already out of step before the edit, or the edited line lies past them,
    // the local update cannot be applied: every line is reset and walked from the start.
    if (static_cast<int>(m_marks.size()) != edit.linesBefore || edit.line >= edit.linesBefore) {
        m_marks.assign(static_cast<size_t>(lines), 0);
        m_cursor = 0;
        startBackground();
        return;
    }
    // The edited line and the lines the change added are new text; lines it removed go.
    const int delta = lines - edit.linesBefore;
    const auto after = m_marks.begin() + edit.line + 1;
    if (delta > 0)
        m_marks.insert(after, static_cast<size_t>(delta), 0);
    else if (delta < 0)
        m_marks.erase(after, after - delta);
    m_marks[static_cast<size_t>(edit.line)] = 0;
    // The background pass only needs to go back when its cursor has already passed the edit and
    // the changed lines are not on screen; on-screen lines are rechecked by checkShown.
    if (m_cursor > edit.line && !onScreen(edit.line, edit.line + std::max(delta, 0))) {
        // Off-screen edits (replace all, an undo far away) are the background pass's again; the
        // check of the shown lines takes those on screen, typing among them walks nothing.
        m_cursor = edit.line;
        startBackground();
    }
}

bool SpellHighlighter::onScreen(int first, int last) const
{
    const long firstShown = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long top = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown));
    // The bottom is looked up one line past the number of lines on screen, so a partly shown last
    // line counts as shown.
    const long bottom = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(firstShown + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1));
    return first >= top && last <= bottom;
}

bool SpellHighlighter::syncDocument()
{
    if (!m_enabled || !m_checker || m_loading)
        return false;
    settle();
    QsciScintilla* sci = m_editor.widget();
    void* document = reinterpret_cast<void*>(sci->SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER));
    const int lines = static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT));
    // Another document (moved to one with styles), another colouring, or out of step: start over.
    if (document != m_document || sci->lexer() != m_lexer || static_cast<int>(m_marks.size()) != lines)
        restart();
    return true;
}

void SpellHighlighter::startBackground()
{
    // The wish is kept apart from the timer, so a pause keeps it and resumeBackground restarts the
    // pass; while a pause is counting down, starting waits for it.
    m_backgroundWanted = true;
    if (!m_resume->isActive())
        m_background->start();
}

void SpellHighlighter::stopBackground()
{
    m_backgroundWanted = false;
    m_background->stop();
    m_resume->stop();
}

void SpellHighlighter::pauseBackground()
{
    if (!m_backgroundWanted)
        return;
    // Each key or caret move restarts the kQuietMs countdown, so the pass resumes only after 250
    // ms without either.
    m_background->stop();
    m_resume->start();
}

void SpellHighlighter::resumeBackground()
{
    if (m_backgroundWanted)
        m_background->start();
}

void SpellHighlighter::scheduleShown(int delay)
{
    // A pending check is not pushed back, so many updates in one turn cause a single check.
    if (m_enabled && m_checker && !m_shown->isActive())
        m_shown->start(delay);
}

int SpellHighlighter::wantedMark(int line) const
{
    const auto* lexer = qobject_cast<const syntax::SyntaxLexer*>(m_editor.widget()->lexer());
    // The mark stores the quality a line was checked at, so a line is checked again whenever its
    // lexer reports a different quality.
    return lexer ? lexer->lineQuality(line) : kPlainMark;
}

void SpellHighlighter::checkShown()
{
    if (!syncDocument())
        return;
    const long firstShown = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const int lines = static_cast<int>(m_marks.size());
    const int top
        = static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown)));
    // Clamped to the last line in m_marks, so checkLine never indexes past it.
    const int bottom = std::min(lines - 1,
        static_cast<int>(send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
            static_cast<unsigned long>(firstShown + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1))));
    for (int l = top; l <= bottom; ++l)
        checkLine(l);
}

void SpellHighlighter::onRestyled(int first, int last)
{
    if (m_loading || m_marks.empty())
        return;
    settle();
    // Lines the lexer reports past the end of m_marks are cut off.
    last = std::min(last, static_cast<int>(m_marks.size()) - 1);
    for (int l = std::max(first, 0); l <= last; ++l)
        m_marks[static_cast<size_t>(l)] = 0;
    scheduleShown(0);
    // Restyled lines the background cursor has already passed are walked again from the first of
    // them.
    if (first < m_cursor) {
        m_cursor = first;
        startBackground();
    }
}

void SpellHighlighter::runBackgroundSlice()
{
    if (!syncDocument()) {
        stopBackground();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int lines = static_cast<int>(m_marks.size());
    // Lines go in batches of 64 between clock reads, so the clock is not read for every line.
    while (m_cursor < lines && clock.elapsed() < kSliceMs) {
        for (int n = 0; n < 64 && m_cursor < lines; ++n, ++m_cursor)
            checkLine(m_cursor);
    }
    if (m_cursor >= lines)
        stopBackground();
}

bool SpellHighlighter::checkLine(int line)
{
    const int want = wantedMark(line);
    // Coloured lines the lexer has not styled yet wait until it has (when they are shown).
    if (want == 0)
        return false;
    quint8& mark = m_marks[static_cast<size_t>(line)];
    // Already checked at this quality: nothing to do, which keeps repeated checks of shown lines
    // cheap.
    if (mark == want)
        return true;
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // Marked before the work is done, so the early returns for over-long lines below count the
    // line as checked, and it is not tried again until its mark is reset.
    mark = static_cast<quint8>(want);
    send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    // Clearing redraws the line even when nothing was marked on it, on a line of megabytes at the
    // cost of a key.
    const bool marked = send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, start) != 0
        || send(QsciScintillaBase::SCI_INDICATOREND, kIndicator, start) < end;
    if (end > start && marked)
        send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start), end - start);
    // Empty lines and lines too long in bytes keep their cleared state and are not checked.
    if (end <= start || syntax::isLongLineBytes(end - start))
        return true;
    const auto* bytes = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    const QString text = QString::fromUtf8(bytes, static_cast<int>(end - start));
    if (text.size() > kLongestCheckedLine)
        return true;
    // m_bytes is indexed by UTF-16 offset and gives the byte offset within the line; the ends of
    // words are looked up in it too.
    syntax::utf8Offsets(text, m_bytes);
    m_wrong.clear();
    if (const auto* lexer = qobject_cast<const syntax::SyntaxLexer*>(m_editor.widget()->lexer())) {
        // The style of each character's first byte says whether the colouring marks it for checking.
        m_styles.resize(static_cast<int>(2 * (end - start) + 2));
        struct {
            long cpMin, cpMax;
            char* text;
        } range { start, end, m_styles.data() };
        send(QsciScintillaBase::SCI_GETSTYLEDTEXT, 0, reinterpret_cast<long>(&range));
        m_pieces.clear();
        for (int u = 0; u < text.size(); ++u) {
            const int b = m_bytes[static_cast<size_t>(u)];
            if (!lexer->isSpellCheckedStyle(static_cast<unsigned char>(m_styles.at(2 * b + 1))))
                continue;
            // Consecutive checked units extend one piece, as in checkedPieces, so the checker gets
            // the same spans the standalone check would build.
            if (!m_pieces.empty() && m_pieces.back().offset + m_pieces.back().length == u)
                ++m_pieces.back().length;
            else
                m_pieces.push_back({ u, 1 });
        }
        m_checker->checkLine(text, m_pieces, m_wrong);
    } else {
        m_checker->checkLine(text, m_wrong);
    }
    for (const WordSpan& w : m_wrong) {
        // The UTF-16 span is turned back into bytes: "żle" at unit 0, length 3, covers bytes 0 to
        // 4, because "ż" takes two bytes.
        const long from = start + m_bytes[static_cast<size_t>(w.offset)];
        const long to = start + m_bytes[static_cast<size_t>(w.offset + w.length)];
        send(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
    }
    return true;
}

std::optional<SpellHighlighter::Word> SpellHighlighter::misspeltAt(long position) const
{
    if (!m_enabled || position < 0)
        return std::nullopt;
    long at = position;
    // A click just past a word's end still means the word.
    if (!send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, at) && at > 0
        && send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, at - 1))
        --at;
    if (!send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, at))
        return std::nullopt;
    const long start = send(QsciScintillaBase::SCI_INDICATORSTART, kIndicator, at);
    const long end = send(QsciScintillaBase::SCI_INDICATOREND, kIndicator, at);
    if (end <= start)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    // The text is the whole indicator run around the position, read straight from the buffer.
    return Word { start, end, QString::fromUtf8(bytes, static_cast<int>(end - start)) };
}

QStringList SpellHighlighter::suggestionsFor(const Word& word)
{
    if (!m_checker)
        return {};
    QString language = m_checker->language();
    // Under auto the language is guessed again from the word's line; the bytes before the word are
    // decoded to find its offset in UTF-16 units.
    if (language == kAutoLanguage) {
        const int line
            = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(word.start)));
        const long lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long lineEnd = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const auto* bytes = reinterpret_cast<const char*>(
            send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(lineStart), lineEnd - lineStart));
        const QByteArray before(bytes, static_cast<int>(word.start - lineStart));
        language = m_checker->languageAt(
            QString::fromUtf8(bytes, static_cast<int>(lineEnd - lineStart)), QString::fromUtf8(before).size());
    }
    return m_checker->suggestions(word.text, language);
}

void SpellHighlighter::replace(const Word& word, const QString& replacement)
{
    // Word positions are Scintilla bytes and are converted into the editor's offsets before
    // selecting.
    const int from = m_editor.offsetOfPosition(word.start);
    m_editor.setSelection(from, m_editor.offsetOfPosition(word.end) - from);
    m_editor.replaceSelection(replacement);
}

QString SpellHighlighter::addToDictionary(const QString& word)
{
    const QString error = m_personal.add(word);
    // Every line is rechecked so that the word's other underlines go too; the error text is
    // returned for the caller to show.
    restart();
    return error;
}

void SpellHighlighter::ignoreAll(const QString& word)
{
    m_ignored.insert(word);
    if (m_checker)
        m_checker->ignore(word);
    // As with adding to the dictionary, every line is rechecked so the word's other underlines
    // disappear.
    restart();
}

void SpellHighlighter::checkEverythingNow()
{
    if (!m_enabled)
        return;
    if (!m_checker && !m_loader)
        startLoading();
    // Blocks until a checker exists: posted events are delivered so the loader's finished handler
    // runs and installs it. A load that produces no checker clears m_loader and ends the loop.
    while (!m_checker && m_loader) {
        m_loader->wait();
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
    if (!syncDocument())
        return;
    if (m_editor.widget()->lexer())
        send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    for (int l = 0; l < static_cast<int>(m_marks.size()); ++l)
        checkLine(l);
    // Every line has just been checked, so the background pass has nothing left to do.
    m_cursor = static_cast<int>(m_marks.size());
    stopBackground();
}

std::vector<std::pair<long, long>> SpellHighlighter::underlined() const
{
    std::vector<std::pair<long, long>> out;
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    long at = 0;
    while (at < length) {
        // INDICATOREND gives the end of the run, set or unset, that contains at, so the loop
        // visits runs in turn and keeps only the set ones; it stops if the end does not advance.
        const long end = send(QsciScintillaBase::SCI_INDICATOREND, kIndicator, at);
        if (send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, at))
            out.emplace_back(at, end);
        if (end <= at)
            break;
        at = end;
    }
    return out;
}

} // namespace kalmo::spell
