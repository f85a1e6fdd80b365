#pragma once
// Highlights a copy of a document's lines on worker threads. Each worker has its own repository,
// so its states cannot be handed over; instead it numbers the distinct states it meets and reports
// each line's end state by number. The text is split into pieces, one per core; every piece but one
// starting at line 0 starts speculatively from the base state (after an empty first line). The
// window thread learns which of its own states a number stands for where it can trust a piece (its
// exact state before a line is the one the piece's number before that line stands for), and from
// then on takes lines ending in a known number without highlighting them itself.
// Created and read by the window thread; the workers only write the answers.

#include "syntax/StyledRuns.h"

#include <KSyntaxHighlighting/State>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <atomic>
#include <memory>
#include <vector>

namespace KSyntaxHighlighting
{
class Definition;
}

namespace kalmo::syntax
{

/// The state a definition is in after an empty first line: the base the pieces start from.
KSyntaxHighlighting::State baseState(const KSyntaxHighlighting::Definition& definition);

class StatePass
{
public:
    /// An answer not there yet; a state the worker stopped numbering (too many distinct ones).
    static constexpr int kNotYet = -1;
    static constexpr int kUntracked = -2;
    /// Numbers a piece may give its states; number piece * kStates is its start state.
    static constexpr int kStates = 255;

    /// Starts the workers on `text`, the UTF-8 bytes of lines [firstLine, firstLine + lineCount)
    /// (line breaks LF, CR LF or CR; the last line ends with the text). `pieceStarts` are the first
    /// lines of the pieces (the first one is firstLine) and `pieceBytes` their offsets into text.
    /// `definition` is a definition's name; `searchPath` the repository's custom search path.
    static std::shared_ptr<StatePass> start(const QString& definition, const QString& searchPath, QByteArray text,
        int firstLine, int lineCount, const std::vector<int>& pieceStarts, const std::vector<qsizetype>& pieceBytes);

    /// How many pieces a pass uses on this machine.
    static int pieceCount();

    ~StatePass();

    /// The number of the state a line ends in, once its piece's worker has got there.
    int endState(int line) const;
    /// What a line does to the folding depth; valid once endState(line) is not kNotYet.
    LineFold fold(int line) const { return m_folds[static_cast<size_t>(line - m_first)]; }
    /// The number of the worker's state before a line: its piece's start state (number
    /// piece * kStates: the initial state for line 0, else the base state) or the line before's end
    /// state. kUntracked for a line outside the pass.
    int startState(int line) const;
    /// The first line of each piece.
    std::vector<int> pieceStarts() const;
    /// Whether a worker gave up (the definition is missing in its repository).
    bool failed() const { return m_failed.load(std::memory_order_acquire); }
    /// Stops the workers at their next line; answers already given stay.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    int firstLine() const { return m_first; }
    int lineCount() const { return m_count; }

    StatePass(const StatePass&) = delete;
    StatePass& operator=(const StatePass&) = delete;

private:
    struct Piece {
        int first; // document line
        int count;
        qsizetype byte; // offset into the text
        std::atomic<int> done { 0 }; // lines answered, from first on
    };

    StatePass() = default;
    void run(size_t piece, const QString& searchPath);
    const Piece* pieceOf(int line) const;

    QString m_definition;
    QByteArray m_text;
    int m_first = 0;
    int m_count = 0;
    std::unique_ptr<Piece[]> m_pieces;
    size_t m_pieceCount = 0;
    std::vector<quint8> m_ends; // per line of the pass: its end state's number within its piece
    std::vector<LineFold> m_folds; // per line of the pass
    std::atomic<bool> m_cancel { false };
    std::atomic<bool> m_failed { false };
};

} // namespace kalmo::syntax
