#pragma once
// The editor control's lexer for one highlighter component. It colours lazily through the
// styled-runs bridge: only what the control asks for or shows, keeping one engine state per line.
// After an edit it restyles from the first changed line until a line ends in the state it had
// before. A background pass computes the exact states from the top: over a long stretch, worker
// threads highlight a copy of the text and tell which lines end in the base state, so the window
// thread only highlights the lines that end elsewhere; short stretches it does alone in time
// slices. A jump far ahead of that pass styles the shown page at once from a fresh state a few
// hundred lines above it, corrected when the pass arrives. Owned by the syntax controller.
// Fold levels come from the same pass: each line whose state becomes exact gets its level from
// the definition's folding regions (or from indentation, for definitions that fold that way).

#include "syntax/ComponentStyles.h"
#include "syntax/StatePass.h"
#include "syntax/StyledRuns.h"

#include <KSyntaxHighlighting/State>
#include <Qsci/qscilexercustom.h>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace kalmo::syntax
{

class SyntaxLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    /// `font`, `text` and `paper` are the editor's: elements without a colour of their own use them.
    SyntaxLexer(const ComponentStyles& styles, const QFont& font, const QColor& text, const QColor& paper,
        QObject* parent = nullptr);
    ~SyntaxLexer() override;

    const char* language() const override { return m_language.constData(); }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
    /// A font for every style (-1) keeps each style's bold, italic, underline and strike-out.
    void setFont(const QFont& font, int style = -1) override;
    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

    const ComponentStyles& styles() const { return m_styles; }
    /// The control style an element is drawn with (elements that look alike share one).
    int styleOfElement(int element) const;
    /// The style that looks like plain text and marks the gaps between words of very long lines
    /// (0 when the definition leaves no style number free).
    int plainTwin() const { return m_plainTwin; }
    /// Whether the character at a control position is program text to the highlighter (not inside
    /// a comment or a literal); styles the position's line from its stored state.
    bool isCodeAt(long position) const;
    /// How a line's style bytes were set: 0 not yet, 1 from an approximate state, 2 exactly.
    int lineQuality(int line) const;
    /// Whether the definition marks text of a control style for spell checking. Elements that
    /// differ in this never share a style.
    bool isSpellCheckedStyle(int style) const
    {
        return style >= 0 && style < static_cast<int>(m_styleSpell.size()) && m_styleSpell[static_cast<size_t>(style)];
    }
    /// Whether the background pass has reached the end of the document.
    bool backgroundDone() const;
    /// Lines from the top whose engine state is exact.
    int exactLines() const { return m_exact; }
    /// For definitions whose state never crosses a line break (one context that stays at the line
    /// end): every line is styled exactly on its own, and no background pass runs. Set before the
    /// lexer is given to the control.
    void setLineLocal(bool lineLocal) { m_lineLocal = lineLocal; }
    /// Whether lines get fold levels: from regions, from indentation, or not at all.
    enum class Folding { None, Regions, Indentation };
    Folding folding() const { return m_folding; }
    /// Shows every folded line and gives every line the base fold level, before the lexer leaves
    /// the control.
    void clearFolds();
    /// Tells the control every line's fold level; before anything that folds or unfolds.
    void pushFoldLevels() const;
    /// How each style looks on paper: the colours of `stored` (the elements before the screen's
    /// scheme changed them), `text` and `paper` standing in where an element has none.
    void setPaperLook(const ComponentStyles& stored, const QColor& text, const QColor& paper);
    /// A style's text and background on paper; nullopt when no paper look was set.
    std::optional<std::pair<QColor, QColor>> paperLook(int style) const;

Q_SIGNALS:
    /// Lines were given their style bytes (again): what they show may have changed.
    void linesStyled(int first, int last);

private:
    void onModified(int position, int type);
    void syncLineCount();
    void styleLines(int first, int last);
    void stylePlainLong(long from, long to);
    // The next free style number with this look; 0 (plain text) when none is left.
    int addStyle(int bits, const QColor& text, const QColor& paper, bool spellChecked = false);
    void refreshShownLines();
    void runBackgroundSlice();
    void startPass();
    void stopPass();
    /// Sets the exact end state of line `l`, the frontier, and moves the frontier on.
    void settleLine(int l, const KSyntaxHighlighting::State& next, LineFold fold);
    /// Sets the fold level of line l from its folding and the depth the line before ends at;
    /// whether its end depth is the one stored before.
    bool setRegionLevel(int l, LineFold fold);
    /// Sets the fold levels of line l and the blank lines and the lines next to it by indentation.
    void setIndentLevels(int l);
    void setLevel(int line, int depth, int flags);
    void pushLevel(int line) const;
    /// The lines around the shown page, whose levels the control gets at once.
    void findShownLines();
    int lineCount() const { return static_cast<int>(m_quality.size()); }
    KSyntaxHighlighting::State stateBefore(int line) const;
    QString lineText(int line, QByteArray* bytes) const;
    /// The end state of a line from the state before it, without its runs.
    KSyntaxHighlighting::State traceLine(
        int line, const KSyntaxHighlighting::State& before, LineFold* fold = nullptr) const;
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;

    ComponentStyles m_styles;
    QByteArray m_language;
    QFont m_base;
    QColor m_text;
    QColor m_paper;
    std::vector<int> m_elementStyle; // element -> control style
    std::vector<int> m_styleBits; // control style -> ElementStyleBit set
    std::vector<QColor> m_styleText, m_stylePaper;
    std::vector<std::pair<QColor, QColor>> m_paperLook; // control style -> text and background on paper
    std::vector<bool> m_styleSpell; // control style -> marked for spell checking
    int m_plainTwin = 0; // looks like style 0; marks the gaps between words of very long lines
    std::unique_ptr<LineStyler> m_styler;
    std::vector<KSyntaxHighlighting::State> m_states; // engine state at the end of each line; none when line-local
    std::vector<qint16> m_depth; // fold depth at the end of each line (folding by regions)
    std::vector<quint16> m_levels; // each line's fold level as the control takes it (flags included)
    int m_shownFirst = 0, m_shownLast = -1;
    Folding m_folding = Folding::None;
    bool m_foldsSet = false;
    std::vector<quint8> m_quality; // per line: 0 unstyled, 1 approximate, 2 exact; kPlainLong bit
    int m_exact = 0; // lines [0, m_exact) have exact end states
    int m_staleUntil = 0; // lines [m_exact, m_staleUntil) keep states from before the last edit
    struct PendingEdit {
        int line; // first line the edit touches
        int linesBefore; // the document's line count before it
        int frontier; // how far states were known before it
    };
    std::optional<PendingEdit> m_pending;
    bool m_lineLocal = false;
    std::vector<StyledRun> m_runs;
    KSyntaxHighlighting::State m_baseState; // the state after an empty first line
    std::shared_ptr<StatePass> m_pass;
    long m_passDocument = 0; // the control's document the pass copied
    std::vector<std::optional<KSyntaxHighlighting::State>> m_passStates; // the pass's numbers -> our states
    QTimer* m_background;
    QMetaObject::Connection m_modified, m_updated;
};

} // namespace kalmo::syntax
