#pragma once

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <cstring>

namespace kalmo {

// Strict UTF-8 (RFC 3629: no overlong forms, surrogates or code points past U+10FFFF), one byte at
// a time. NUL is a character like any other. The state lives in a small value that the scanning
// loops keep in registers: an automaton over a table, one step per byte and no branches. It
// carries a character cut by the end of a piece over to the next piece.
namespace utf8 {
enum : unsigned char {
    Accept,
    Reject,
    Need1,
    Need2,
    Need2AfterE0,
    Need2AfterED,
    Need3,
    Need3AfterF0,
    Need3AfterF4,
    Count
};

struct Table {
    unsigned char next[Count][256];
    constexpr Table()
        : next()
    {
        for (int c = 0; c < 256; ++c) {
            next[Reject][c] = Reject;
            // Continuation bytes: the range each state accepts, and where it leads.
            const auto cont = [&](unsigned char state, int low, int high, unsigned char to) {
                next[state][c] = c >= low && c <= high ? to : static_cast<unsigned char>(Reject);
            };
            cont(Need1, 0x80, 0xBF, Accept);
            cont(Need2, 0x80, 0xBF, Need1);
            cont(Need2AfterE0, 0xA0, 0xBF, Need1);
            cont(Need2AfterED, 0x80, 0x9F, Need1);
            cont(Need3, 0x80, 0xBF, Need2);
            cont(Need3AfterF0, 0x90, 0xBF, Need2);
            cont(Need3AfterF4, 0x80, 0x8F, Need2);
            unsigned char lead = Reject;
            if (c < 0x80)
                lead = Accept;
            else if (c >= 0xC2 && c <= 0xDF)
                lead = Need1;
            else if (c == 0xE0)
                lead = Need2AfterE0;
            else if (c == 0xED)
                lead = Need2AfterED;
            else if (c >= 0xE1 && c <= 0xEF)
                lead = Need2;
            else if (c == 0xF0)
                lead = Need3AfterF0;
            else if (c == 0xF4)
                lead = Need3AfterF4;
            else if (c >= 0xF1 && c <= 0xF3)
                lead = Need3;
            next[Accept][c] = lead;
        }
    }
};
// The same automaton with the whole column of a byte in one word: each state's next state sits
// in six bits at the state's own offset, and a state is kept as that offset. A step is then a
// shift of a word loaded independently of the state, so the bytes' chain of dependent work is a
// single shift each instead of a table lookup.
struct ShiftRows {
    quint64 row[256];
    constexpr ShiftRows()
        : row()
    {
        constexpr Table table {};
        for (int c = 0; c < 256; ++c)
            for (int s = 0; s < Count; ++s)
                row[c] |= quint64(6 * table.next[s][c]) << (6 * s);
    }
};
inline constexpr ShiftRows kRows {};
inline constexpr unsigned char kAccepted = 6 * Accept;
inline constexpr unsigned char kRejected = 6 * Reject;
}  // namespace utf8

struct Utf8State {
    // The state is the low six bits; the rest is left over from the last row. A 64-bit shift
    // uses only the low six bits of its count, so no masking is needed on the chain.
    quint64 state = utf8::kAccepted;

    // One byte; false once the text cannot be UTF-8.
    inline bool step(unsigned char c)
    {
        state = utf8::kRows.row[c] >> (state & 63);
        return ok();
    }
    bool ok() const { return (state & 63) != utf8::kRejected; }
    // Not inside a sequence: the next byte starts a character.
    bool between() const { return (state & 63) == utf8::kAccepted; }
    void reject() { state = utf8::kRejected; }
};

// Eight bytes at a time in a plain word.
inline constexpr quint64 kHighBits = 0x8080808080808080ULL;

inline quint64 loadWord(const unsigned char* p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    return word;
}

// Marks with 1 in a byte's lowest bit each of a word's bytes that equals `byte` (exact: no carries
// between bytes). Summed over at most 255 words, each byte lane holds a count.
inline quint64 matchesInWord(quint64 word, unsigned char byte)
{
    const quint64 v = word ^ (0x0101010101010101ULL * byte);
    const quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    return (~(((v & low7) + low7) | v | low7)) >> 7;
}

// The index of the lowest byte of a word (as loaded from memory) whose top bit is set; the word
// must have one.
inline int lowestMarkedByte(quint64 marks)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_ctzll(marks) >> 3;
    else
        return __builtin_clzll(marks) >> 3;
}

// The sum of the eight byte lanes of a word.
inline qint64 laneSum(quint64 lanes)
{
    const quint64 pairs = (lanes & 0x00FF00FF00FF00FFULL) + ((lanes >> 8) & 0x00FF00FF00FF00FFULL);
    return static_cast<qint64>((pairs * 0x0001000100010001ULL) >> 48);
}

// What one pass over bytes counts besides validating them.
struct ByteCounts {
    qint64 lf = 0;
    qint64 cr = 0;
    qint64 high = 0;  // bytes 0x80 and above
    qint64 marked = 0;  // bytes 0x80..0x9F whose bit (byte - 0x80) is set in the pass's mask
};

inline void countByte(unsigned char c, quint32 marked, ByteCounts& counts)
{
    counts.lf += c == '\n';
    counts.cr += c == '\r';
    counts.high += c >> 7;
    if (c >= 0x80 && c < 0xA0)
        counts.marked += (marked >> (c & 31)) & 1;
}

// The scalar code runs everywhere; the vector code needs AVX2 (x86-64), and asking for it on a
// processor without it runs the scalar code.
enum class ByteScanKernel { Scalar, Vector };

ByteScanKernel bestByteScanKernel();

/// Whether `size` bytes that start and end on character boundaries are whole strict UTF-8
/// characters; a sequence cut short at the end makes them invalid. Adds the bytes to `counts`
/// either way (`marked` picks the bytes 0x80..0x9F counted apart).
bool scanUtf8Region(
    const char* data, size_t size, quint32 marked, ByteCounts& counts, ByteScanKernel kernel = bestByteScanKernel());

/// Only counts, for text already known not to be UTF-8.
void countBytes(
    const char* data, size_t size, quint32 marked, ByteCounts& counts, ByteScanKernel kernel = bestByteScanKernel());

inline bool validUtf8Region(const char* data, size_t size, ByteScanKernel kernel = bestByteScanKernel())
{
    ByteCounts counts;
    return scanUtf8Region(data, size, 0, counts, kernel);
}

}  // namespace kalmo
