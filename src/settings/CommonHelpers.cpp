/*
 * Shared helpers: version and title strings, standard folder paths, and a network check. They also
 * convert between the stored colour code, QColor and "#RRGGBB" text, between style codes 0..15 and
 * FontStyle, and through the character-wise password transform. A stored colour code with its top
 * bit set is a system colour. Its low byte is looked up by roleOfSystemColour, so the same code
 * resolves to different colours under different palettes.
 */
#include "settings/CommonHelpers.h"

#include <QDir>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <array>

namespace kalmo {

QString programVersion()
{
    // QStringLiteral needs a string literal, so KALMO_VERSION must expand to one.
    return QStringLiteral(KALMO_VERSION);
}

QString applicationTitle()
{
    return QStringLiteral("Kalmo 2.0 - The Best Pad");
}

QString programCaption()
{
    return QStringLiteral("Kalmo 2.0");
}

QString specialFolder(SpecialFolder which)
{
    // AppData maps to the generic data location shared by applications; the return after the
    // switch only covers values outside the enum.
    switch (which) {
    case SpecialFolder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case SpecialFolder::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case SpecialFolder::AppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case SpecialFolder::Temp:
        return QDir::tempPath();
    case SpecialFolder::Home:
        return QDir::homePath();
    }
    return {};
}

QString temporaryFolder()
{
    QString path = QDir::tempPath();
    // The slash is added only when the folder exists, so a missing temp folder comes back exactly
    // as Qt reports it.
    if (QDir(path).exists() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool networkConnected()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    // The first interface that is up, running and not loopback ends the scan; no host is
    // contacted.
    for (const QNetworkInterface& i : interfaces) {
        const auto f = i.flags();
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

namespace {
// System colour indexes of the stored format and the palette roles that stand for them here.
std::optional<QPalette::ColorRole> roleOfSystemColour(int index)
{
    // Several indexes share a role (Mid, Window, Highlight, Dark, Shadow and others), so the index
    // cannot be recovered from a resolved colour; indexes above 24 give nullopt.
    switch (index) {
    case 0: return QPalette::Mid;              // scroll bar
    case 1: return QPalette::Window;           // desktop
    case 2: return QPalette::Highlight;        // active caption
    case 3: return QPalette::Mid;              // inactive caption
    case 4: return QPalette::Window;           // menu
    case 5: return QPalette::Base;             // window background
    case 6: return QPalette::Shadow;           // window frame
    case 7: return QPalette::WindowText;       // menu text
    case 8: return QPalette::Text;             // window text
    case 9: return QPalette::HighlightedText;  // caption text
    case 10: return QPalette::Mid;             // active border
    case 11: return QPalette::Mid;             // inactive border
    case 12: return QPalette::Dark;            // application workspace
    case 13: return QPalette::Highlight;       // selection background
    case 14: return QPalette::HighlightedText; // selection text
    case 15: return QPalette::Button;          // button face
    case 16: return QPalette::Dark;            // button shadow
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;      // button text
    case 19: return QPalette::WindowText;      // inactive caption text
    case 20: return QPalette::Light;           // button highlight
    case 21: return QPalette::Shadow;          // 3D dark shadow
    case 22: return QPalette::Midlight;        // 3D light
    case 23: return QPalette::ToolTipText;     // info text
    case 24: return QPalette::ToolTipBase;     // info background
    default: return std::nullopt;
    }
}
}  // namespace

QColor colourFromCode(qint32 code, const QPalette& palette)
{
    // Working on the unsigned form keeps the flag test and the shifts free of sign effects.
    const quint32 u = static_cast<quint32>(code);
    // The "none" code gives an invalid QColor.
    if (u == static_cast<quint32>(0x1FFFFFFF))
        return {};
    // With the top bit set, only the low byte is used as the index; 0x80000005 resolves to the
    // palette's active Base.
    if (u & 0x80000000u) {
        const auto role = roleOfSystemColour(static_cast<int>(u & 0xFF));
        return role ? palette.color(QPalette::Active, *role) : QColor();
    }
    // Red is the low byte: 0x0000FF is pure red, 0xFF0000 pure blue.
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

qint32 codeFromColour(const QColor& colour)
{
    if (!colour.isValid())
        return 0x1FFFFFFF;
    // Alpha is dropped and the top bit is never set, so an explicit colour never reads back as a
    // system colour.
    return static_cast<qint32>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

QString colourToHtml(qint32 code, const QPalette& palette)
{
    const QColor c = colourFromCode(code, palette);
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<qint32> htmlToColour(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // Exactly six digits are required; the short form "#fff" is refused.
    if (hex.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Swaps the red and blue bytes of 0xRRGGBB into the stored order: "#FF8000" gives 0x0080FF.
    return static_cast<qint32>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

namespace {
// Style code table: bold, italic, underline, strike-out.
constexpr std::array<std::array<bool, 4>, 16> kStyleCodes{{
    {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1},
    {0, 1, 1, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},
}};
}  // namespace

FontStyle fontStyleFromCode(int code)
{
    // Negative and out-of-range codes give the plain style.
    if (code < 0 || code >= static_cast<int>(kStyleCodes.size()))
        return {};
    const auto& r = kStyleCodes[static_cast<size_t>(code)];
    return {r[0], r[1], r[2], r[3]};
}

int codeFromFontStyle(const FontStyle& style)
{
    // Linear search; the sixteen entries hold every combination of the four flags exactly once, so
    // a match is always found and the final 0 is never reached.
    for (size_t i = 0; i < kStyleCodes.size(); ++i)
        if (fontStyleFromCode(static_cast<int>(i)) == style)
            return static_cast<int>(i);
    return 0;
}

void applyFontStyle(QFont& font, const FontStyle& style)
{
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
}

FontStyle fontStyleOf(const QFont& font)
{
    return {font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

QString scramble(const QString& text, quint8 key)
{
    QString out = text;
    for (int i = 0; i < out.size(); ++i) {
        // Positions count from 1 and wrap at 256. XOR with the same key and position twice
        // cancels, so the transform is its own inverse; only the low 8 bits of each UTF-16 unit
        // change.
        const ushort position = static_cast<ushort>((i + 1) % 256);
        out[i] = QChar(static_cast<ushort>(out[i].unicode() ^ key ^ position));
    }
    return out;
}

}  // namespace kalmo
