/*
 * Converts between Windows-1250 bytes and Unicode using one table for the upper half, while bytes
 * below 0x80 pass through unchanged. Tables built from it at compile time serve each direction: a
 * 256-entry table for decoding, a reverse array indexed by code point for encoding, and a UTF-8
 * form for each byte. A character with no byte yields nullopt or -1, and encode stops at the first
 * such character.
 */
#include "core/Cp1250.h"

#include "core/ByteCodec.h"

#include <array>

namespace kalmo::Cp1250 {

namespace {
// Code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Reverse lookup for the characters above U+007F: one table over the whole BMP would be 64 KiB;
// the code points used all lie below U+2200, so a table of that size suffices.
constexpr char16_t kReverseLimit = 0x2200;
// Maps each code point below kReverseLimit to its byte, with 0 meaning no byte. That marker cannot
// clash with a real entry, because every stored byte is 0x80 plus an index and ASCII is handled
// before the lookup. Every kHigh entry must stay below kReverseLimit, or the constructor indexes
// past the array.
struct Reverse {
    std::array<unsigned char, kReverseLimit> bytes{};
    constexpr Reverse()
    {
        for (int i = 0; i < 128; ++i)
            bytes[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    }
};
constexpr Reverse kReverse;

struct Utf8Table {
    std::array<Utf8Form, 256> forms{};
    constexpr Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            // Byte 0x41 keeps code point 0x41, and byte 0x80 takes kHigh[0].
            const char16_t u = b < 0x80 ? static_cast<char16_t>(b) : kHigh[b - 0x80];
            forms[b] = utf8FormOf(u);
        }
    }
};
constexpr Utf8Table kUtf8;
}  // namespace

const Utf8Form& toUtf8(unsigned char byte)
{
    return kUtf8.forms[byte];
}

int fromCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    // Code points at or above kReverseLimit, including everything outside the BMP, have no byte.
    if (codePoint < kReverseLimit && kReverse.bytes[codePoint] != 0)
        return kReverse.bytes[codePoint];
    return -1;
}

namespace {
// Every byte's code point in one table: bulk decoding looks each byte up with no branch, which
// text with many Polish letters would mispredict.
constexpr std::array<char16_t, 256> kAll = [] {
    std::array<char16_t, 256> all {};
    for (int b = 0; b < 256; ++b)
        all[static_cast<size_t>(b)] = b < 0x80 ? static_cast<char16_t>(b) : kHigh[static_cast<size_t>(b - 0x80)];
    return all;
}();

inline QChar characterOf(unsigned char byte)
{
    return QChar(kAll[byte]);
}
}  // namespace

QChar toUnicode(unsigned char byte)
{
    return characterOf(byte);
}

std::optional<unsigned char> fromUnicode(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return static_cast<unsigned char>(u);
    // Surrogate halves lie above kReverseLimit, so a character outside the BMP fails here on its
    // first half.
    if (u < kReverseLimit && kReverse.bytes[u] != 0)
        return kReverse.bytes[u];
    return std::nullopt;
}

bool canEncode(QChar c)
{
    return fromUnicode(c).has_value();
}

void decodeInto(const char* data, qsizetype size, QChar* out)
{
    for (qsizetype i = 0; i < size; ++i)
        out[i] = characterOf(static_cast<unsigned char>(data[i]));
}

QString decode(const char* data, int size)
{
    // Each byte becomes one character, so the string is sized once and filled in place without
    // first being zeroed.
    QString out(size, Qt::Uninitialized);
    decodeInto(data, size, out.data());
    return out;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

std::optional<QByteArray> encode(const QString& text, int* badIndex)
{
    // The output has the text's length, since each accepted character becomes one byte. On failure
    // the partly filled array is dropped.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const QChar* src = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const auto b = fromUnicode(src[i]);
        if (!b) {
            // badIndex counts UTF-16 units, not code points, and is left untouched on success.
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        dst[i] = static_cast<char>(*b);
    }
    return out;
}

}  // namespace kalmo::Cp1250
