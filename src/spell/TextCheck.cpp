/*
 * Checks a whole text line by line and reports each misspelt word with its line, column, text and
 * language. checkText splits the text at CR LF, LF or CR. With a valid colouring definition, it
 * styles each line with one LineStyler, carrying the highlighting state from line to line.
 * checkedPieces turns the styled runs into the pieces handed to the checker; without a definition
 * the checker sees the whole line. Columns count characters, so a surrogate pair advances them by
 * one.
 */
#include "spell/TextCheck.h"

#include "syntax/ComponentStyles.h"

namespace kalmo::spell
{

// A run that starts exactly where the last piece ends extends that piece, so checked runs at 0–4
// and 4–9 become one piece 0–9 and a word spanning both is seen whole; an unchecked run between
// them starts a new piece.
void checkedPieces(
    const std::vector<syntax::StyledRun>& runs, const syntax::ComponentStyles& styles, std::vector<WordSpan>& out)
{
    for (const syntax::StyledRun& r : runs) {
        if (!styles.isSpellChecked(r.element))
            continue;
        if (!out.empty() && out.back().offset + out.back().length == r.offset)
            out.back().length += r.length;
        else
            out.push_back({ r.offset, r.length });
    }
}

void checkText(QStringView text, const syntax::ComponentStyles* styles, SpellChecker& checker,
    const std::function<void(const Misspelling&)>& report)
{
    // A definition that is not valid colours nothing, so the text is treated as plain and every
    // word is checked.
    const bool coloured = styles && styles->definition().isValid();
    std::unique_ptr<syntax::LineStyler> styler;
    if (coloured)
        styler = std::make_unique<syntax::LineStyler>(*styles);
    // The state returned for one line is passed in for the next, so a construct begun on an
    // earlier line colours the later ones; lines must be styled in order, as the loop does.
    KSyntaxHighlighting::State state;
    std::vector<syntax::StyledRun> runs;
    std::vector<WordSpan> pieces, wrong;
    const qsizetype n = text.size();
    qsizetype start = 0;
    int lineNumber = 1;
    // The test is <= n so that an empty text, or an empty line after a final break, is still
    // visited once; the break below ends the loop after the last line.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        const QStringView line = text.mid(start, end - start);
        wrong.clear();
        if (coloured) {
            runs.clear();
            pieces.clear();
            state = styler->styleLine(line, state, &runs);
            checkedPieces(runs, *styles, pieces);
            checker.checkLine(line, pieces, wrong);
        } else {
            checker.checkLine(line, wrong);
        }
        int column = 1;
        int counted = 0;
        // counted and column only move forward from word to word. Example: for a surrogate pair at
        // units 0–1, a space at 2 and a word at 3, unit 0 gives column 2, unit 1 is a low
        // surrogate and is skipped, unit 2 gives 3.
        for (size_t i = 0; i < wrong.size(); ++i) {
            const WordSpan& w = wrong[i];
            for (; counted < w.offset; ++counted)
                if (!line.at(counted).isLowSurrogate())
                    ++column;
            // wrong was cleared before this line's check, so index i lines up with lastLanguages;
            // value() gives an empty language if that list is shorter.
            report({ lineNumber, column, line.mid(w.offset, w.length).toString(),
                checker.lastLanguages().value(static_cast<int>(i)) });
        }
        if (end >= n)
            break;
        // CR followed by LF is one break of two units; a lone CR or LF is one unit.
        start = end
            + ((text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n')) ? 2 : 1);
        ++lineNumber;
    }
}

} // namespace kalmo::spell
