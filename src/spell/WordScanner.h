#pragma once
// Finds the words of a piece of text that spell checking looks at. Whole whitespace-separated
// chunks that are addresses (URLs, e-mail), paths or file names are passed over; inside the rest a
// word is a run of letters, joined across a hyphen or an apostrophe that stands between letters.
// Words holding digits or underscores (names from code) and abbreviations (all capitals, up to
// five letters) are left out. Used by the checker for the editor and for kalmo-text alike.
#include <QStringView>
#include <vector>

namespace kalmo::spell
{

struct WordSpan {
    int offset; // UTF-16 units from the start of the scanned text
    int length;
    bool operator==(const WordSpan&) const = default;
};

/// Appends the words of `text` to `out`; offsets are shifted by `base`.
void scanWords(QStringView text, std::vector<WordSpan>& out, int base = 0);

/// Whether a word is an abbreviation: no lower-case letter and at most five letters.
bool isAbbreviation(QStringView word);

/// Whether a character joins the letters on its two sides into one word (hyphen, apostrophes).
inline bool isJoiner(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019);
}

} // namespace kalmo::spell
