#pragma once
// The 8-bit encodings read and written by table: Windows-1250 and the other Polish code pages of
// Linux and DOS (ISO-8859-2, CP852), and the Western pair (Windows-1252, ISO-8859-1). Bytes a code
// page leaves undefined stand for the C1 control of the same number, so every byte sequence
// decodes and encodes back exactly.

#include "core/Cp1250.h"

#include <QString>
#include <array>
#include <optional>

namespace kalmo
{

enum class ByteCodecId { Cp1250, Iso8859_2, Cp852, Cp1252, Iso8859_1 };

class ByteCodec
{
public:
    /// A byte's character as UTF-8 (one to three bytes).
    using Utf8Form = Cp1250::Utf8Form;

    explicit ByteCodec(const std::array<char16_t, 128>& high);

    QChar toUnicode(unsigned char byte) const { return QChar(m_all[byte]); }
    const Utf8Form& toUtf8(unsigned char byte) const { return m_utf8[byte]; }
    /// The byte of a code point, or -1 when the code page has none.
    int fromCodePoint(char32_t codePoint) const
    {
        if (codePoint < 0x80)
            return static_cast<int>(codePoint);
        if (codePoint < kReverseLimit && m_reverse[codePoint] != 0)
            return m_reverse[codePoint];
        return -1;
    }
    bool canEncode(QChar c) const { return fromCodePoint(c.unicode()) >= 0; }
    QString decode(const char* data, qsizetype size) const;
    /// Encodes text; nullopt when a character has no byte, with its index in *badIndex.
    std::optional<QByteArray> encode(const QString& text, int* badIndex = nullptr) const;
    /// Bit (byte - 0x80) set for each byte 0x80..0x9F whose UTF-8 form has three bytes.
    quint32 threeByteLowMask() const { return m_threeByteLow; }
    /// Whether bytes 0xA0..0xFF all take two bytes in UTF-8, so the mask above gives exact sizes.
    bool upperHalfTwoBytes() const { return m_upperTwo; }

private:
    // Every code point of these tables lies below U+2600 (the box drawing of CP852 included).
    static constexpr char32_t kReverseLimit = 0x2600;
    std::array<char16_t, 256> m_all {};
    std::array<Utf8Form, 256> m_utf8 {};
    std::array<unsigned char, kReverseLimit> m_reverse {};
    quint32 m_threeByteLow = 0;
    bool m_upperTwo = true;
};

const ByteCodec& byteCodec(ByteCodecId id);

/// The UTF-8 form of a character of the Basic Multilingual Plane.
constexpr Cp1250::Utf8Form utf8FormOf(char16_t u)
{
    if (u < 0x80)
        return { 1, { static_cast<char>(u), 0, 0 } };
    if (u < 0x800)
        return { 2, { static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0 } };
    return { 3,
        { static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
            static_cast<char>(0x80 | (u & 0x3F)) } };
}

} // namespace kalmo
