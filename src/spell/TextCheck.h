#pragma once
// Spell checking of a whole text without an editor (kalmo-text spell), and the rule both the
// editor and this share for coloured text: only what the colouring definition marks for checking.
#include "spell/SpellChecker.h"
#include "syntax/StyledRuns.h"

#include <QString>
#include <functional>
#include <vector>

namespace kalmo::syntax
{
class ComponentStyles;
}

namespace kalmo::spell
{

/// The pieces of a line to check, from its styled runs: the runs of elements marked for spell
/// checking, neighbours merged. Appended to `out` in order.
void checkedPieces(
    const std::vector<syntax::StyledRun>& runs, const syntax::ComponentStyles& styles, std::vector<WordSpan>& out);

struct Misspelling {
    int line; // from 1
    int column; // from 1, in characters
    QString word;
    QString language; // the language it was checked in
};

/// Reports every misspelt word of `text` (lines end at CR LF, LF or CR) in order. With `styles`
/// of a definition, only what it marks for checking is checked; without, every word.
void checkText(QStringView text, const syntax::ComponentStyles* styles, SpellChecker& checker,
    const std::function<void(const Misspelling&)>& report);

} // namespace kalmo::spell
