#pragma once
// Windows-1250, decoded and encoded by our own table. The five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) stand for U+0081, U+0083, U+0088, U+0090 and U+0098,
// so every byte sequence decodes and encodes back exactly.

#include <QByteArray>
#include <QString>
#include <optional>

namespace kalmo::Cp1250 {

QChar toUnicode(unsigned char byte);
/// The byte of a character, or nullopt when the code page has none.
std::optional<unsigned char> fromUnicode(QChar c);
QString decode(const QByteArray& bytes);
QString decode(const char* data, int size);
/// Decodes `size` bytes into `out`, which has room for as many characters.
void decodeInto(const char* data, qsizetype size, QChar* out);
/// Encodes text; returns nullopt when a character has no byte, and sets *badIndex to its index.
std::optional<QByteArray> encode(const QString& text, int* badIndex = nullptr);
bool canEncode(QChar c);

/// A byte's character as UTF-8 (one to three bytes), for converting without a 2-byte detour.
struct Utf8Form {
    unsigned char size;
    char bytes[3];
};
const Utf8Form& toUtf8(unsigned char byte);
/// The byte of a code point, or -1 when the code page has none.
int fromCodePoint(char32_t codePoint);

}  // namespace kalmo::Cp1250
