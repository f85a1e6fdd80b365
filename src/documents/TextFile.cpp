#include "documents/TextFile.h"

#include "core/Cp1250.h"

namespace kalmo {

namespace {

bool hasMultibyte(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Strict UTF-8: Qt's decoder replaces anything invalid, so a text that re-encodes to the same
// bytes was valid.
std::optional<QString> strictUtf8(const char* data, int size)
{
    const QByteArray raw = QByteArray::fromRawData(data, size);
    QString s = QString::fromUtf8(raw);
    if (s.toUtf8() != raw)
        return std::nullopt;
    return s;
}

std::optional<QString> utf16(const char* data, int size, bool littleEndian)
{
    if (size % 2 != 0)
        return std::nullopt;
    QString s(static_cast<int>(size / 2), Qt::Uninitialized);
    QChar* dst = s.data();
    for (int i = 0; i < size / 2; ++i) {
        const auto lo = static_cast<unsigned char>(data[2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(data[2 * i + (littleEndian ? 1 : 0)]);
        dst[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    // Lone surrogates could not be kept in the editor; such a file is read byte for byte instead.
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return std::nullopt;
            ++i;
        } else if (s.at(i).isLowSurrogate()) {
            return std::nullopt;
        }
    }
    return s;
}

QByteArray toUtf16(const QString& s, bool littleEndian)
{
    QByteArray out(s.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        out[2 * i + (littleEndian ? 0 : 1)] = static_cast<char>(u & 0xFF);
        out[2 * i + (littleEndian ? 1 : 0)] = static_cast<char>(u >> 8);
    }
    return out;
}

}  // namespace

QString lineBreakText(LineBreak style)
{
    switch (style) {
    case LineBreak::CrLf: return QStringLiteral("\r\n");
    case LineBreak::Lf: return QStringLiteral("\n");
    case LineBreak::Cr: return QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Cp1250: return QStringLiteral("CP1250");
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom: return QStringLiteral("UTF-8 BOM");
    case TextEncoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    }
    return {};
}

namespace {

QString decodeCharacters(const QByteArray& bytes, EncodingChoice choice, TextEncoding& encoding)
{
    const char* data = bytes.constData();
    const int size = bytes.size();
    if (choice != EncodingChoice::Cp1250) {
        if (size >= 3 && bytes.startsWith("\xEF\xBB\xBF")) {
            if (auto s = strictUtf8(data + 3, size - 3)) {
                encoding = TextEncoding::Utf8Bom;
                return *s;
            }
        } else if (choice == EncodingChoice::Auto && size >= 2 && bytes.startsWith("\xFF\xFE")) {
            if (auto s = utf16(data + 2, size - 2, true)) {
                encoding = TextEncoding::Utf16LE;
                return *s;
            }
        } else if (choice == EncodingChoice::Auto && size >= 2 && bytes.startsWith("\xFE\xFF")) {
            if (auto s = utf16(data + 2, size - 2, false)) {
                encoding = TextEncoding::Utf16BE;
                return *s;
            }
        }
        if (choice == EncodingChoice::Utf8 || hasMultibyte(bytes)) {
            if (auto s = strictUtf8(data, size)) {
                encoding = TextEncoding::Utf8;
                return *s;
            }
        }
    }
    encoding = TextEncoding::Cp1250;
    return Cp1250::decode(bytes);
}

// The first line break decides the style; CR LF when there is none.
LineBreak detectLineBreak(const QString& text)
{
    const QChar* p = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (p[i] == QLatin1Char('\n'))
            return LineBreak::Lf;
        if (p[i] == QLatin1Char('\r'))
            return i + 1 < n && p[i + 1] == QLatin1Char('\n') ? LineBreak::CrLf : LineBreak::Cr;
    }
    return LineBreak::CrLf;
}

}  // namespace

DecodedText decodeText(const QByteArray& bytes, EncodingChoice choice)
{
    DecodedText result;
    const QString text = decodeCharacters(bytes, choice, result.format.encoding);
    result.format.lineBreak = detectLineBreak(text);
    result.lines = text.split(lineBreakText(result.format.lineBreak));
    if (result.lines.size() > 1 && result.lines.last().isEmpty()) {
        result.lines.removeLast();
        result.format.finalLineBreak = true;
    }
    return result;
}

DecodedEditorText decodeEditorText(const QByteArray& bytes, EncodingChoice choice)
{
    DecodedEditorText result;
    result.text = decodeCharacters(bytes, choice, result.format.encoding);
    result.format.lineBreak = detectLineBreak(result.text);
    const QString separator = lineBreakText(result.format.lineBreak);
    if (result.text.endsWith(separator)) {
        result.text.chop(separator.size());
        result.format.finalLineBreak = true;
    }
    if (result.format.lineBreak != LineBreak::CrLf)
        result.text.replace(separator, QStringLiteral("\r\n"));
    return result;
}

EncodeResult encodeEditorText(const QString& text, const TextFormat& format)
{
    if (format.encoding == TextEncoding::Cp1250) {
        // Report the first character the code page cannot hold by its place in the editor's text.
        const QChar* p = text.constData();
        for (int i = 0; i < text.size(); ++i)
            if (p[i].unicode() >= 0x80 && !Cp1250::canEncode(p[i])) {
                EncodeResult bad;
                bad.unencodableAt = i;
                return bad;
            }
    }
    QString out = text;
    if (format.lineBreak != LineBreak::CrLf)
        out.replace(QStringLiteral("\r\n"), lineBreakText(format.lineBreak));
    if (format.finalLineBreak)
        out += lineBreakText(format.lineBreak);
    TextFormat joined = format;
    joined.finalLineBreak = false;
    return encodeText(QStringList{out}, joined);
}

QStringList splitEditorText(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

EncodeResult encodeText(const QStringList& lines, const TextFormat& format)
{
    QString text = lines.join(lineBreakText(format.lineBreak));
    if (format.finalLineBreak)
        text += lineBreakText(format.lineBreak);
    EncodeResult result;
    switch (format.encoding) {
    case TextEncoding::Cp1250: {
        int bad = -1;
        if (auto b = Cp1250::encode(text, &bad))
            result.bytes = *b;
        else
            result.unencodableAt = bad;
        break;
    }
    case TextEncoding::Utf8:
        result.bytes = text.toUtf8();
        break;
    case TextEncoding::Utf8Bom:
        result.bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case TextEncoding::Utf16LE:
        result.bytes = QByteArray("\xFF\xFE") + toUtf16(text, true);
        break;
    case TextEncoding::Utf16BE:
        result.bytes = QByteArray("\xFE\xFF") + toUtf16(text, false);
        break;
    }
    return result;
}

}  // namespace kalmo
