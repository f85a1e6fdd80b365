// The worker threads' numbers for line end states mean what the window thread's own states mean.

#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"
#include "syntax/StatePass.h"
#include "syntax/StyledRuns.h"
#include "syntax/SyntaxRepository.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

using namespace kalmo;
using namespace kalmo::syntax;
using KSyntaxHighlighting::State;

namespace
{

// The lines of `text`, split where a pass splits them (LF, CR LF, CR).
QStringList linesOf(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

void waitUntilAnswered(const StatePass& pass)
{
    QElapsedTimer t;
    t.start();
    std::vector<int> starts = pass.pieceStarts();
    starts.push_back(pass.firstLine() + pass.lineCount());
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        while (pass.endState(starts[i + 1] - 1) == StatePass::kNotYet && t.elapsed() < 30000)
            QThread::msleep(1);
}

} // namespace

TEST(StatePass, EqualNumbersStandForEqualStatesWithinAPiece)
{
    HighlighterSet set;
    const struct {
        const char* component;
        QByteArray text;
    } cases[] = {
        // Block comments and strings across lines, LF and CR LF mixed.
        { "SynCppSyn1",
            QByteArray("/* open\r\n  still */ int a;\n#if 0\nhidden\n#endif\rR\"x(raw\n)x\";\n").repeated(400) },
        // The same lines in different states, again and again: each must end in the state its
        // own start state leads to, never in one remembered from another start.
        { "SynCppSyn1", QByteArray("/* open\nword\nclose */\nword\n#if 0\nword\n#endif\n\"\\\nword\n\";\n").repeated(300) },
        // A here-document per marker: more distinct states than a piece numbers, so later ones
        // are reported as not numbered.
        { "SynUNIXShellScriptSyn1",
            [] {
                QByteArray out;
                for (int i = 0; i < 600; ++i)
                    out += QStringLiteral("cat <<M%1\nbody %1\nM%1\necho \"a\nb\"\n").arg(i).toUtf8();
                return out;
            }() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const ComponentStyles& styles = set.styles(QString::fromLatin1(c.component));
        const QStringList lines = linesOf(c.text);
        const int count = static_cast<int>(lines.size());
        // Two pieces, the second starting at a line whose real state is not the base one.
        const int second = count / 2 + 1;
        qsizetype secondByte = 0;
        for (int line = 0; line < second; ++secondByte) {
            const char ch = c.text[static_cast<int>(secondByte)];
            if (ch == '\r' && c.text[static_cast<int>(secondByte) + 1] == '\n')
                continue; // the LF ends the line
            if (ch == '\r' || ch == '\n')
                ++line;
        }
        const std::shared_ptr<StatePass> pass = StatePass::start(
            styles.definition().name(), repositorySearchPath(), c.text, 0, count, { 0, second }, { 0, secondByte });
        waitUntilAnswered(*pass);
        ASSERT_FALSE(pass->failed());

        // What each piece's worker computed, redone here from the same starting guess.
        LineStyler styler(styles);
        const State base = baseState(styles.definition());
        std::map<int, State> meaning;
        int untracked = 0;
        for (int piece = 0; piece < 2; ++piece) {
            const int first = piece == 0 ? 0 : second;
            const int end = piece == 0 ? second : count;
            State state = piece == 0 ? State() : base;
            meaning[piece * StatePass::kStates] = state;
            for (int l = first; l < end; ++l) {
                EXPECT_EQ(pass->startState(l), l == first ? piece * StatePass::kStates : pass->endState(l - 1));
                state = styler.styleLine(lines[l], state, nullptr);
                const int number = pass->endState(l);
                ASSERT_NE(number, StatePass::kNotYet);
                // Folding too, also for lines the worker took from the lines it had seen.
                EXPECT_EQ(pass->fold(l), styler.lastFold()) << "line " << l;
                if (number == StatePass::kUntracked) {
                    ++untracked;
                    continue;
                }
                ASSERT_GE(number, piece * StatePass::kStates);
                ASSERT_LT(number, (piece + 1) * StatePass::kStates);
                const auto [it, added] = meaning.emplace(number, state);
                EXPECT_TRUE(it->second == state) << "line " << l;
                if (!added)
                    continue;
                for (const auto& [other, otherState] : meaning) {
                    if (other != number && other / StatePass::kStates == piece) {
                        EXPECT_FALSE(otherState == state) << "line " << l;
                    }
                }
            }
        }
        EXPECT_EQ(untracked > 0, QByteArray(c.component) == "SynUNIXShellScriptSyn1");
    }
}
