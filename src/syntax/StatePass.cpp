/*
 * Runs the state pass: start splits the copied text into pieces and queues one task per piece on a
 * pool that keeps its threads. Each task traces its piece and numbers the distinct states in the
 * order it meets them. It reuses the results for a line already seen in the same numbered state,
 * and publishes its progress through its piece's done counter; endState and startState read the
 * per-line arrays only below that count.
 */
#include "syntax/StatePass.h"

#include "syntax/StyledRuns.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace kalmo::syntax
{

namespace
{

// States only: the formats are not wanted, so nothing is collected.
class StateTracer : public KSyntaxHighlighting::AbstractHighlighter
{
public:
    explicit StateTracer(const KSyntaxHighlighting::Definition& definition) { setDefinition(definition); }
    KSyntaxHighlighting::State next(QStringView line, const KSyntaxHighlighting::State& state)
    {
        // Reset before every line so fold() reports only this line, and an empty fold for a long
        // line that is skipped.
        m_fold.reset();
        return isLongLine(line) ? state : highlightLine(line, state);
    }
    /// The folding of the line traced last.
    LineFold fold() const { return m_fold.fold(); }

protected:
    void applyFormat(int, int, const KSyntaxHighlighting::Format&) override { }
    void applyFolding(int, int, KSyntaxHighlighting::FoldingRegion region) override { m_fold.add(region); }

private:
    FoldCounter m_fold;
};

// Worker threads stay, each with the repository it built on first use: building one reads every
// definition's header.
Q_GLOBAL_STATIC(QThreadPool, passThreads)

KSyntaxHighlighting::Repository& threadRepository(const QString& searchPath)
{
    // One repository per worker thread, rebuilt only when a pass asks for a different search path
    // than the last one used on this thread.
    thread_local std::unique_ptr<KSyntaxHighlighting::Repository> repository;
    thread_local QString path;
    if (!repository || path != searchPath) {
        repository = std::make_unique<KSyntaxHighlighting::Repository>();
        repository->addCustomSearchPath(searchPath);
        path = searchPath;
    }
    return *repository;
}

// Most lines of program text are ASCII: widen them into the same buffer instead of allocating one
// string per line.
void decodeInto(QString& out, const char* data, qsizetype size)
{
    out.resize(static_cast<int>(size));
    QChar* to = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<uchar>(data[i]);
        // At the first non-ASCII byte the whole line is decoded again from UTF-8, replacing what
        // was widened so far: the bytes 'a', 'b', 0xC3, 0xA9 stop at index 2 and yield the three
        // units of "abé".
        if (c >= 0x80) {
            out = QString::fromUtf8(data, static_cast<int>(size));
            return;
        }
        to[i] = QChar(c);
    }
}

// End states (and folding) of lines already highlighted, by their text and the number of the state before them.
// Highlighting depends on nothing else, and programs repeat many lines (braces, blank lines,
// licence headers, generated code): a lookup costs far less than highlighting the line again.
class SeenLines
{
public:
    // Lines over 256 bytes are neither looked up nor stored, and the table stops growing at 65536
    // entries, which bounds what one worker spends on it.
    static constexpr qsizetype kLongest = 256;
    static constexpr size_t kMostLines = size_t(1) << 16;

    struct End {
        int state;
        LineFold fold;
    };
    /// The end state's number (-1 when the line has not been seen in that state) and folding.
    End find(std::string_view text, int state) const
    {
        if (text.size() > kLongest)
            return { -1, {} };
        const auto found = m_ends.find(Key { text, state });
        return found == m_ends.end() ? End { -1, {} } : found->second;
    }
    void add(std::string_view text, int state, End end)
    {
        if (text.size() <= kLongest && m_ends.size() < kMostLines)
            m_ends.emplace(Key { text, state }, end);
    }

private:
    struct Key {
        std::string_view text; // in the pass's copy of the document, which outlives this
        int state;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const { return std::hash<std::string_view>()(k.text) * 31 + size_t(k.state); }
    };
    std::unordered_map<Key, End, Hash> m_ends;
};

} // namespace

KSyntaxHighlighting::State baseState(const KSyntaxHighlighting::Definition& definition)
{
    // Traces an empty line from the default state; run computes the same base again on its own
    // tracer, because each worker's repository is separate.
    return StateTracer(definition).next(QStringView(), KSyntaxHighlighting::State());
}

int StatePass::pieceCount()
{
    // One piece per core, but never fewer than 1 or more than 4: 8 ideal threads give 4 pieces, a
    // reported 0 gives 1.
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

std::shared_ptr<StatePass> StatePass::start(const QString& definition, const QString& searchPath, QByteArray text,
    int firstLine, int lineCount, const std::vector<int>& pieceStarts, const std::vector<qsizetype>& pieceBytes)
{
    std::shared_ptr<StatePass> pass(new StatePass);
    pass->m_definition = definition;
    pass->m_text = std::move(text);
    pass->m_first = firstLine;
    pass->m_count = lineCount;
    pass->m_pieceCount = pieceStarts.size();
    pass->m_pieces = std::make_unique<Piece[]>(pass->m_pieceCount);
    for (size_t i = 0; i < pass->m_pieceCount; ++i) {
        Piece& p = pass->m_pieces[i];
        p.first = pieceStarts[i];
        // A piece runs up to the next piece's first line, the last one up to the end of the pass:
        // firstLine 100, lineCount 300 and starts {100, 250} give counts 150 and 150.
        p.count = (i + 1 < pass->m_pieceCount ? pieceStarts[i + 1] : firstLine + lineCount) - p.first;
        p.byte = pieceBytes[i];
    }
    pass->m_ends.assign(static_cast<size_t>(lineCount), 0);
    pass->m_folds.assign(static_cast<size_t>(lineCount), LineFold {});
    QThreadPool* pool = passThreads();
    // Threads never expire, so a thread-local repository built for one pass serves the next; the
    // thread limit only grows, to at least one per piece so all pieces can run at once.
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), static_cast<int>(pass->m_pieceCount)));
    for (size_t i = 0; i < pass->m_pieceCount; ++i)
        pool->start([pass, i, searchPath] { pass->run(i, searchPath); });
    return pass;
}

StatePass::~StatePass() = default;

void StatePass::run(size_t index, const QString& searchPath)
{
    Piece& piece = m_pieces[index];
    if (m_cancel.load(std::memory_order_relaxed))
        return;
    const KSyntaxHighlighting::Definition definition = threadRepository(searchPath).definitionForName(m_definition);
    // Only an exact name match is accepted; otherwise the pass is marked failed and this piece's
    // done count stays 0, so its lines keep answering kNotYet.
    if (!definition.isValid() || definition.name() != m_definition) {
        m_failed.store(true, std::memory_order_release);
        return;
    }
    StateTracer tracer(definition);
    const KSyntaxHighlighting::State base = tracer.next(QStringView(), KSyntaxHighlighting::State());
    KSyntaxHighlighting::State state = piece.first == 0 ? KSyntaxHighlighting::State() : base;
    // Distinct states in order of appearance; the index is the number reported.
    std::vector<KSyntaxHighlighting::State> known { state };
    size_t last = 0;
    bool numbered = true; // whether `state` is known[last]
    SeenLines seen;
    const char* data = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype at = piece.byte;
    quint8* out = m_ends.data() + (piece.first - m_first);
    LineFold* folds = m_folds.data() + (piece.first - m_first);
    QString line;
    for (int i = 0; i < piece.count; ++i) {
        if (m_cancel.load(std::memory_order_relaxed))
            return;
        qsizetype end = at;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        const std::string_view text(data + at, static_cast<size_t>(end - at));
        const int before = numbered ? static_cast<int>(last) : -1;
        const SeenLines::End seenEnd = numbered ? seen.find(text, before) : SeenLines::End { -1, {} };
        LineFold fold;
        if (seenEnd.state >= 0) {
            last = static_cast<size_t>(seenEnd.state);
            state = known[last];
            fold = seenEnd.fold;
        } else if (!isLongLineBytes(end - at)) {
            decodeInto(line, data + at, end - at);
            state = tracer.next(line, state);
            fold = tracer.fold();
        }
        // A traced line whose end state differs from the current numbered one is searched for
        // among the known states and appended if there is room; once 255 are known, a new state
        // leaves last equal to known.size(), which means unnumbered.
        if (seenEnd.state < 0 && !(state == known[last])) {
            last = 0;
            while (last < known.size() && !(state == known[last]))
                ++last;
            if (last == known.size() && known.size() < kStates)
                known.push_back(state);
        }
        numbered = last < known.size();
        // Stored only when the states before and after both have numbers, so a later hit always
        // yields a valid index into known.
        if (seenEnd.state < 0 && before >= 0 && numbered)
            seen.add(text, before, { static_cast<int>(last), fold });
        folds[i] = fold;
        // kStates itself stands for a state not numbered.
        out[i] = static_cast<quint8>(std::min(last, static_cast<size_t>(kStates)));
        // Put back in range so the comparison with known[last] on the next line stays valid;
        // numbered already records that this state had no number.
        if (last >= known.size())
            last = 0;
        // Progress is published every 256 lines (after line index 255, done becomes 256); release
        // ordering makes the ends and folds written so far visible to a reader that acquires done.
        if ((i & 255) == 255)
            piece.done.store(i + 1, std::memory_order_release);
        at = end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? end + 2 : end + 1;
    }
    piece.done.store(piece.count, std::memory_order_release);
}

const StatePass::Piece* StatePass::pieceOf(int line) const
{
    if (line < m_first || line >= m_first + m_count)
        return nullptr;
    size_t i = m_pieceCount;
    while (i > 0 && m_pieces[i - 1].first > line)
        --i;
    return i > 0 ? &m_pieces[i - 1] : nullptr;
}

int StatePass::endState(int line) const
{
    const Piece* piece = pieceOf(line);
    if (!piece || line - piece->first >= piece->done.load(std::memory_order_acquire))
        return kNotYet;
    const int local = m_ends[static_cast<size_t>(line - m_first)];
    // Local numbers are made unique across pieces: local 3 in piece 1 becomes 1 * 255 + 3 = 258,
    // while local 255 marks a state that had no number.
    return local == kStates ? kUntracked : static_cast<int>(piece - m_pieces.get()) * kStates + local;
}

int StatePass::startState(int line) const
{
    const Piece* piece = pieceOf(line);
    if (!piece)
        return kUntracked;
    // Away from a piece's first line this is the previous line's end state, so it can still be
    // kNotYet or kUntracked.
    return line == piece->first ? static_cast<int>(piece - m_pieces.get()) * kStates : endState(line - 1);
}

std::vector<int> StatePass::pieceStarts() const
{
    std::vector<int> out;
    for (size_t i = 0; i < m_pieceCount; ++i)
        out.push_back(m_pieces[i].first);
    return out;
}

} // namespace kalmo::syntax
