#pragma once
// The character tables of the conversions. Case pairs, word letters and the diacritics are defined
// on Windows-1250 bytes and apply to the characters those bytes stand for; a character the code
// page cannot hold (UTF-8 documents) takes Unicode's simple case mapping and is no word letter.

#include <QChar>
#include <QString>
#include <array>
#include <span>

namespace kalmo::textops {

/// A case pair of the code page: capital byte and small byte.
struct BytePair {
    unsigned char upper;
    unsigned char lower;
};
/// Every case pair beyond ASCII (A-Z/a-z are pairs as well).
std::span<const BytePair> accentedCasePairs();

/// A row of the diacritics table: byte of the letter and its plain replacement.
struct DiacriticRow {
    unsigned char byte;
    char plain;
};
std::span<const DiacriticRow> diacriticsTable();

/// The eighteen Polish letters that count as word letters besides A-Z and a-z.
std::span<const unsigned char> polishLetterBytes();
/// The punctuation removed by "Usuń znaki interpunkcji".
std::span<const char> punctuationSet();

// Character rules, for code points (surrogate pairs are combined by the callers).
char32_t toUpperChar(char32_t c);
char32_t toLowerChar(char32_t c);
bool isWordLetter(char32_t c);
bool isPunctuation(char32_t c);
inline bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
/// The plain letter of a Polish letter with a diacritic; the character itself otherwise.
char32_t withoutDiacritic(char32_t c);

}  // namespace kalmo::textops
