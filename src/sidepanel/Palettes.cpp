/*
 * Builds each palette's swatch column as "#" plus six hexadecimal digits. The fixed palettes split
 * a space-separated code table; the others are made by stepping single digits through kHex.
 * swatches() sends a palette name, compared in lower case, to the matching builder. The
 * defined-colour palette derives its column from six digit texts, the random one draws from a
 * generator the caller supplies, and colourOf turns any swatch back into a QColor.
 */
#include "sidepanel/Palettes.h"

#include <algorithm>

namespace kalmo::palettes
{

namespace
{
// The digit alphabet, in upper case. h() indexes it and digitPosition() searches it, so both
// expect upper-case digits.
const QString kHex = QStringLiteral("0123456789ABCDEF");

// n must be 0 to 15; for example h(10) is 'A'.
QChar h(int n)
{
    return kHex.at(n);
}

// The digits are appended as given, so their letter case is kept.
QString swatch(const QString& digits)
{
    return QLatin1Char('#') + digits;
}

// The fixed palettes, as the column shows them.
const char* const kMixed
    = "990033 ff3366 cc0033 ff0033 ff9999 cc3366 ffccff cc3399 993366 660033 cc3399 ff99cc ff66cc ff99ff ff6699 "
      "cc0066 ff0066 ff3399 ff0099 ff33cc ff00cc ff66ff ff33ff FF00FF cc0099 990066 cc66cc cc33cc cc99ff cc66ff "
      "cc33ff 993399 cc00cc cc00ff 9900cc 990099 cc99cc 996699 663366 660099 9933cc 660066 9900ff 9966cc 330033 "
      "663399 6633cc 6600cc 9966ff 330066 6600ff 6633ff ccccff 9999ff 9999cc 6666cc 6666ff 666699 333366 333399 "
      "330099 3300cc 3300ff 3333ff 3333cc 0066ff 0033ff 3366ff 3366cc 000066 000033 0000FF 000099 0033cc 0000cc "
      "336699 0066cc 99ccff 6699ff 003366 6699cc 006699 3399cc 0099cc 66ccff 3399ff 003399 0099ff 33ccff 00ccff "
      "99ffff 66ffff 33ffff 00FFFF 00cccc 009999 669999 99cccc ccffff 33cccc 66cccc 339999 336666 006666 003333 "
      "00ffcc 33ffcc 33cc99 00cc99 66ffcc 99ffcc 00ff99 339966 006633 336633 669966 66cc66 99ff99 66ff66 339933 "
      "99cc99 66ff99 33ff99 33cc66 00cc66 66cc99 009966 009933 33ff66 00ff66 ccffcc ccff99 99ff66 00ff33 33ff33 "
      "00cc33 33cc33 66ff33 00FF00 66cc33 006600 003300 009900 33ff00 66ff00 99ff00 66cc00 00cc00 33cc00 339900 "
      "99cc66 669933 99cc33 336600 669900 99cc00 ccff66 ccff33 ccff00 999900 cccc00 cccc33 333300 666600 999933 "
      "cccc66 666633 999966 cccc99 ffffcc ffff99 ffff33 FFFF00 ffcc00 ffcc66 ffcc33 cc9933 996600 cc9900 ff9900 "
      "cc6600 993300 cc6633 663300 ff9966 ff6633 ff9933 ff6600 cc3300 996633 330000 663333 996666 cc9999 993333 "
      "cc6666 ffcccc ff3333 cc3333 ff6666 660000 990000 cc0000 FF0000 ";
const char* const kGreys2
    = "ffffff fbfbfb f9f9f9 f6f6f6 f3f3f3 f1f1f1 efefef ececec e9e9e9 e6e6e6 e3e3e3 e0e0e0 dedede DCDCDC dadada "
      "d7d7d7 d5d5d5 d2d2d2 cfcfcf cdcdcd cbcbcb c7c7c7 c4c4c4 c2c2c2 C0C0C0 bdbdbd bbbbbb b8b8b8 b5b5b5 b2b2b2 "
      "afafaf adadad aaaaaa a7a7a7 a4a4a4 a1a1a1 9e9e9e 9c9c9c 999999 969696 939393 909090 8d8d8d 8a8a8a 878787 "
      "848484 818181 7e7e7e 7c7c7c 797979 757575 717171 6d6d6d 696969 666666 626262 5f5f5f 5a5a5a 565656 535353 "
      "4f4f4f 4c4c4c 494949 464646 434343 414141 3f3f3f 3d3d3d 3a3a3a 363636 323232 2e2e2e 2a2a2a 262626 1f1f1f "
      "191919 0e0e0e 000000 ";
const char* const kPastels
    = "FFFFFF F8F8FF F5F5F5 FFFAFA F0FFFF F0FFF0 F5FFFA FFFFE0 FFFAF0 FFFFF0 FAF0E6 FDF5E6 FFF5EE FFF0F5 E6E6FA "
      "DCDCDC D3D3D3 C0C0C0 A9A9A9 778899 708090 808080 696969 000000 FFE4C4 F5DEB3 FFE4B5 FFDAB9 FFE4E1 FFC0CB "
      "FFB6C1 BC8F8F FF7F50 FF6347 FF4500 FF0000 DC143C CD5C5C B22222 8B0000 800000 A52A2A 8B4513 A0522D D2691E "
      "FF8C00 FFA500 FFA07A E9967A FA8072 F4A460 FFDEAD FFEBCD FFEFD5 FAEBD7 F5F5DC FFF8DC EEE8AA F0E68C FFFF00 "
      "FFD700 B8860A B8860B CD853F DAA520 D2B48C DEB887 BDB76B 7FFF00 ADFF2F 7CFC00 00FF00 00FF7F 98FB98 00FA9A "
      "32CD32 3CB371 9ACD32 66CDAA 8FBC8F 228B22 008000 2E8B57 808000 6B8E23 006400 2F4F4F 556B2F 7FFFD4 00FFFF "
      "AFEEEE 40E0D0 48D1CC 00CED1 20B2AA 5F9EA0 008080 008B8B 4682B4 00BFFF 87CEFA B0C4DE B0E0E6 87CEEB 6495ED "
      "1E90FF 7B68EE 6A5ACD 4169E1 0000FF 0000CD 483D8B 000080 00008B 191970 4B0082 8A2BE2 9932CC 9400D3 9370DB "
      "DA70D6 BA55D3 FF00FF FF69B4 EE82EE D8BFD8 DDA0DD DB7093 FF1493 C71585 800080 8B008B ";
const char* const kRainbow
    = "ff3300 cc9966 ffcc99 FF0000 00FF00 0000FF FF00FF 00FFFF 70DB93 5c3317 9f5f9f B5A642 D9D919 A62A2A 8C7853 "
      "A67D3D 5F9F9F 5C4033 2F4F2F 4A766E 4F4F2f 9932CD 871F78 6b238E 2F4F4F 97694F 7093DB 855E42 545454 856363 "
      "D19275 8E2323 F5CCB0 238E23 CD7F32 DBDB70 C0C0C0 527F76 93DB70 215E21 4E2F2F 9F9F5F C0D9D9 A8A8A8 8F8FBD "
      "E9C2A6 32CD32 E47833 8E236B 32CD99 3232CD 6B8E23 EAEAAE 9370DB DB7093 A68064 2F2F4F 23238E 4D4DFF FF6EC7 "
      "00009C EBC79E CFB53B FF7F00 FF2400 DB70DB 8FBC8F BC8F8F EAADEA D9D9F3 5959AB 4F2F4F 6F4242 8C1717 6B4226 "
      "8E6B23 E6E8FA 3299CC 007FFF FF1CAE 00FF7F 236B8E 38B0DE DB9370 D8BFD8 ADEAEA ";

// Each table ends with a space; SkipEmptyParts drops the empty piece that space leaves, and each
// code keeps its letter case.
QStringList fixed(const char* codes)
{
    QStringList out;
    for (const QString& code : QString::fromLatin1(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << swatch(code);
    return out;
}

// Eight runs, in each of which one digit steps through 0..F while the other digits stay fixed: 125
// swatches in all (15+16+16+16+16+15+16+15). The three runs that skip 0 do so because their 0 step
// would repeat the swatch that a neighbouring run already gives.
QStringList shades()
{
    QStringList out;
    for (int n = 15; n >= 1; --n)
        out << swatch(QStringLiteral("00") + h(n) + QStringLiteral("0FF"));
    for (int n = 0; n <= 15; ++n)
        out << swatch(h(n) + QStringLiteral("000FF"));
    for (int n = 0; n <= 15; ++n)
        out << swatch(QStringLiteral("FF") + h(n) + QStringLiteral("0FF"));
    for (int n = 15; n >= 0; --n)
        out << swatch(h(n) + QStringLiteral("0FFFF"));
    for (int n = 15; n >= 0; --n)
        out << swatch(QStringLiteral("00FF") + h(n) + QLatin1Char('0'));
    for (int n = 1; n <= 15; ++n)
        out << swatch(h(n) + QStringLiteral("0FF00"));
    for (int n = 15; n >= 0; --n)
        out << swatch(QStringLiteral("FF") + h(n) + QStringLiteral("000"));
    for (int n = 1; n <= 15; ++n)
        out << swatch(QStringLiteral("FF00") + h(n) + QLatin1Char('0'));
    return out;
}

// Sixteen swatches, each one digit repeated six times: #000000, #111111, and so on up to #FFFFFF.
QStringList greys()
{
    QStringList out;
    for (int n = 0; n <= 15; ++n)
        out << swatch(QString(6, h(n)));
    return out;
}

// 51 swatches: 16 with the last two digits stepping up, four fixed codes, 16 with the middle pair
// stepping down, and then 15 with the first pair stepping up from 11.
QStringList basic()
{
    QStringList out;
    for (int n = 0; n <= 15; ++n)
        out << swatch(QStringLiteral("0000") + h(n) + h(n));
    for (const char* code : { "0033FF", "0099FF", "00FFCC", "00FF66" })
        out << swatch(QString::fromLatin1(code));
    for (int n = 15; n >= 0; --n)
        out << swatch(QStringLiteral("00") + h(n) + h(n) + QStringLiteral("00"));
    for (int n = 1; n <= 15; ++n)
        out << swatch(QString(2, h(n)) + QStringLiteral("0000"));
    return out;
}

// "Paleta 1" .. "Paleta 6": red fixed per palette, green and blue falling from FF to 00.
QStringList numbered(int palette)
{
    static const char* const pairs[] = { "FF", "CC", "99", "66", "33", "00" };
    // Palette 1 takes pairs[5] ("00") and palette 6 takes pairs[0] ("FF"), so only 1 to 6 index
    // inside the array. Each palette gives 36 swatches; palette 1 runs from #00FFFF to #000000.
    const QString red = QString::fromLatin1(pairs[6 - palette]);
    QStringList out;
    for (const char* green : pairs)
        for (const char* blue : pairs)
            out << swatch(red + QLatin1String(green) + QLatin1String(blue));
    return out;
}

QStringList randomColours(QRandomGenerator& random)
{
    QStringList out;
    // Each of the six digits comes from random.bounded(15), which yields 0 to 14, so every digit
    // lies between 0 and E.
    for (int i = 0; i < 48; ++i) {
        QString digits;
        for (int d = 0; d < 6; ++d)
            digits += h(int(random.bounded(15)));
        out << swatch(digits);
    }
    return out;
}
} // namespace

QString defineName()
{
    return QStringLiteral(" Definiuj kolor");
}

QString randomName()
{
    return QStringLiteral("Kolory losowe");
}

QStringList names()
{
    return { defineName(), randomName(), QStringLiteral("Mieszanka"), QStringLiteral("Odcienie"),
        QStringLiteral("Odcienie szarości"), QStringLiteral("Odcienie szarości 2"), QStringLiteral("Paleta 1"),
        QStringLiteral("Paleta 2"), QStringLiteral("Paleta 3"), QStringLiteral("Paleta 4"), QStringLiteral("Paleta 5"),
        QStringLiteral("Paleta 6"), QStringLiteral("Pastele"), QStringLiteral("Podstawowe kolory"),
        QStringLiteral("Tęczowe kolory") };
}

std::optional<QString> find(const QString& name)
{
    // Both the listed name and its trimmed form are tried, so "definiuj kolor" finds " Definiuj
    // kolor". The first match in names() order wins.
    const QString wanted = name.toLower();
    for (const QString& n : names())
        if (n.toLower() == wanted || n.trimmed().toLower() == wanted)
            return n;
    return std::nullopt;
}

int digitPosition(const QString& digit)
{
    // Only a one-character text counts. indexOf gives -1 for a lower-case or non-hex character and
    // max turns that into 0, so "a" and "AB" both give 0.
    return digit.size() == 1 ? std::max(0, int(kHex.indexOf(digit.at(0)))) : 0;
}

QString definedValue(const Digits& digits)
{
    QString value = QStringLiteral("#");
    // No check is made: the texts are joined as typed, even when they are empty or lower-case.
    for (const QString& d : digits)
        value += d;
    return value;
}

QStringList definedColumn(const Digits& digits)
{
    std::array<int, 6> p {};
    for (size_t i = 0; i < 6; ++i)
        p[i] = digitPosition(digits[i]);
    // The first step is always made; each further one only while a position is still below F.
    QStringList steps;
    // Each pass prepends the current step, then raises every position by 3, capped at F. Six "0"
    // digits give 000000, 333333, 666666, 999999 and CCCCCC; the loop stops once every position
    // reaches F, so the steps read from CCCCCC down to 000000.
    do {
        QString step;
        for (const int v : p)
            step += h(v);
        steps.prepend(swatch(step));
        for (int& v : p)
            v = std::min(v + 3, 15);
    } while (std::any_of(p.begin(), p.end(), [](int v) { return v < 15; }));

    QStringList column { swatch(QStringLiteral("FFFFFF")) };
    column += steps;
    // Black is added unless every digit text is "0", so six "0"s do not list 000000 twice. Six
    // "F"s give FFFFFF, FFFFFF, 000000.
    if (!std::all_of(digits.begin(), digits.end(), [](const QString& d) { return d == QLatin1String("0"); }))
        column << swatch(QStringLiteral("000000"));
    return column;
}

QStringList swatches(const QString& name, const Digits& digits, QRandomGenerator& random)
{
    // Names are compared in lower case, so "PASTELE" and "pastele" give the same column; an
    // unknown name gives an empty list.
    const QString n = name.toLower();
    if (n == defineName().toLower())
        return definedColumn(digits);
    if (n == randomName().toLower())
        return randomColours(random);
    if (n == QLatin1String("mieszanka"))
        return fixed(kMixed);
    if (n == QLatin1String("odcienie"))
        return shades();
    if (n == QStringLiteral("odcienie szarości"))
        return greys();
    if (n == QStringLiteral("odcienie szarości 2"))
        return fixed(kGreys2);
    if (n == QLatin1String("pastele"))
        return fixed(kPastels);
    if (n == QLatin1String("podstawowe kolory"))
        return basic();
    if (n == QStringLiteral("tęczowe kolory"))
        return fixed(kRainbow);
    // Only "paleta 1" to "paleta 6" are built by numbered(); no other number matches.
    for (int i = 1; i <= 6; ++i)
        if (n == QStringLiteral("paleta %1").arg(i))
            return numbered(i);
    return {};
}

QColor colourOf(const QString& value)
{
    // Example: "#FF8000" reads as 0xFF8000, giving red 255, green 128 and blue 0. "#" alone leaves
    // no digits and gives an invalid colour.
    QString digits = value;
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    bool ok = false;
    const uint rgb = digits.toUInt(&ok, 16);
    // toUInt fails on non-hex text, so "#GG0000" also gives an invalid colour.
    if (!ok || digits.isEmpty())
        return {};
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

} // namespace kalmo::palettes
