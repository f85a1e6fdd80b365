/*
 * Builds per-character lookup tables over the basic plane (upper case, lower case, the form
 * without a diacritic, and a word-letter flag) by starting from Qt's Unicode mapping and
 * overriding it with the code-page byte tables converted to characters. maps() builds the tables
 * on its first call. The public functions then read them, and code points above the basic plane
 * fall back to QChar or to the character itself. The byte tables themselves are also handed out as
 * spans.
 */
#include "textops/CaseTables.h"

#include "core/Cp1250.h"

#include <memory>

namespace kalmo::textops {

namespace {

constexpr BytePair kAccentedPairs[] = {
    {138, 154}, {140, 156}, {141, 157}, {142, 158}, {143, 159}, {163, 179}, {165, 185},
    {170, 186}, {188, 190}, {175, 191}, {192, 224}, {193, 225}, {194, 226}, {195, 227},
    {196, 228}, {197, 229}, {198, 230}, {199, 231}, {200, 232}, {201, 233}, {202, 234},
    {203, 235}, {204, 236}, {205, 237}, {206, 238}, {207, 239}, {208, 240}, {209, 241},
    {210, 242}, {211, 243}, {212, 244}, {213, 245}, {214, 246}, {216, 248}, {217, 249},
    {218, 250}, {219, 251}, {220, 252}, {221, 253}, {222, 254},
};

constexpr DiacriticRow kDiacritics[] = {
    {185, 'a'}, {165, 'A'}, {230, 'c'}, {198, 'C'}, {234, 'e'}, {202, 'E'},
    {179, 'l'}, {163, 'L'}, {241, 'n'}, {209, 'N'}, {243, 'o'}, {211, 'O'},
    {156, 's'}, {140, 'S'}, {159, 'z'}, {143, 'Z'}, {191, 'z'}, {175, 'Z'},
};

constexpr unsigned char kPolishLetters[] = {165, 198, 202, 163, 209, 211, 140, 143, 175,
                                            185, 230, 234, 179, 241, 243, 156, 159, 191};

constexpr char kPunctuation[] = {'!', '`', ':', ';', '"', ',', '.', '?', '(', ')', '-'};

// Turns a code-page byte into the single UTF-16 unit it stands for, so every byte table below is
// applied by character rather than by byte.
char16_t charOfByte(unsigned char b)
{
    return Cp1250::toUnicode(b).unicode();
}

// One lookup per character over the whole basic plane: the code page's own pairs for the
// characters it holds, Unicode's simple mapping for the rest. Built once, 128 KiB each way.
struct CaseMaps {
    std::array<char16_t, 0x10000> upper;
    std::array<char16_t, 0x10000> lower;
    std::array<char16_t, 0x10000> plain;
    std::array<bool, 0x10000> wordLetter{};

    CaseMaps()
    {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const QChar c(static_cast<char16_t>(u));
            // A character the code page can encode keeps itself here, so its case comes only from
            // the ASCII loop and kAccentedPairs below; a code-page character with no listed pair
            // never changes case.
            const bool inCodePage = !c.isSurrogate() && Cp1250::canEncode(c);
            const char32_t up = QChar::toUpper(u);
            const char32_t low = QChar::toLower(u);
            // A mapping that leaves the basic plane cannot fit one char16_t entry, so the
            // character maps to itself instead.
            upper[u] = static_cast<char16_t>(inCodePage || up > 0xFFFF ? u : up);
            lower[u] = static_cast<char16_t>(inCodePage || low > 0xFFFF ? u : low);
            plain[u] = static_cast<char16_t>(u);
        }
        // ASCII letters were reset to themselves above as code-page characters; they are re-paired
        // by the offset of 32 ('a' 97 -> 'A' 65) and flagged as word letters in both cases.
        for (char16_t u = 'a'; u <= 'z'; ++u) {
            upper[u] = static_cast<char16_t>(u - 32);
            lower[u - 32] = u;
            wordLetter[u] = wordLetter[u - 32] = true;
        }
        for (const BytePair& p : kAccentedPairs) {
            upper[charOfByte(p.lower)] = charOfByte(p.upper);
            lower[charOfByte(p.upper)] = charOfByte(p.lower);
        }
        for (unsigned char b : kPolishLetters)
            wordLetter[charOfByte(b)] = true;
        for (const DiacriticRow& r : kDiacritics)
            plain[charOfByte(r.byte)] = static_cast<char16_t>(r.plain);
    }
};

const CaseMaps& maps()
{
    // The tables take 448 KiB in all (three 128 KiB arrays plus 64 KiB of flags); the
    // function-local static is initialised once, even when first calls run concurrently.
    static const std::unique_ptr<CaseMaps> instance = std::make_unique<CaseMaps>();
    return *instance;
}

}  // namespace

std::span<const BytePair> accentedCasePairs()
{
    return kAccentedPairs;
}

std::span<const DiacriticRow> diacriticsTable()
{
    return kDiacritics;
}

std::span<const unsigned char> polishLetterBytes()
{
    return kPolishLetters;
}

std::span<const char> punctuationSet()
{
    return kPunctuation;
}

char32_t toUpperChar(char32_t c)
{
    return c < 0x10000 ? maps().upper[c] : QChar::toUpper(c);
}

char32_t toLowerChar(char32_t c)
{
    return c < 0x10000 ? maps().lower[c] : QChar::toLower(c);
}

bool isWordLetter(char32_t c)
{
    // Code points above the basic plane are never word letters.
    return c < 0x10000 && maps().wordLetter[c];
}

bool isPunctuation(char32_t c)
{
    // A linear scan over the eleven marks, each widened to a code point before the comparison.
    for (char p : kPunctuation)
        if (c == static_cast<char32_t>(p))
            return true;
    return false;
}

char32_t withoutDiacritic(char32_t c)
{
    return c < 0x10000 ? maps().plain[c] : c;
}

}  // namespace kalmo::textops
