/*
 * Holds the data rules of stored code fragments: a fixed table of fragment types, the keys a
 * fragment may take as a Ctrl+Shift shortcut, and the mapping from a key press to one of those
 * keys. It also converts between a fragment's lines and its stored text, and checks a name and its
 * lines before storing. Each fragment lives in three sections of a LibraryIni under its name: its
 * text, its type and its key. readFragment, writeFragment and removeFragment keep these sections
 * together, and fragmentMenuItems hands out keys without duplicates.
 */
#include "tools/CodeFragments.h"

#include "core/Cp1250.h"
#include "sidepanel/ClipLibraries.h"

#include <QSet>

namespace kalmo
{

const std::vector<FragmentType>& fragmentTypes()
{
    // Built once, on the first call. The first row has an empty component and stands for no type.
    static const std::vector<FragmentType> types = [] {
        const char* const rows[][2] = {
            { "(brak)", "" },
            { "68HC11 Assembler", "SynHC11Syn1" },
            { "Assembler x86", "SynAsmSyn1" },
            { "Baan 4GL", "SynBaanSyn1" },
            { "C#", "SynCSSyn1" },
            { "C, C++", "SynCppSyn1" },
            { "Cache", "SynCacheSyn1" },
            { "CA-Clipper", "SynCACSyn1" },
            { "COBOL", "SynCobolSyn1" },
            { "CORBA IDL", "SynIdlSyn1" },
            { "CSS", "SynCssSyn1" },
            { "Delphi Form", "SynDfmSyn1" },
            { "Delphi/Pascal", "SynPasSyn1" },
            { "Dokument HTML", "SynHTMLSyn1" },
            { "DOT Graph Drawing Description", "SynDOTSyn1" },
            { "Eiffel", "SynEiffelSyn1" },
            { "Fortran", "SynFortranSyn1" },
            { "Foxpro", "SynFoxproSyn1" },
            { "Galaxy", "SynGalaxySyn1" },
            { "GEMBASE", "SynDmlSyn1" },
            { "Haskell", "SynHaskellSyn1" },
            { "HP48", "SynHP48Syn1" },
            { "Java", "SynJavaSyn1" },
            { "JavaScript", "SynJScriptSyn1" },
            { "Kwerendy SQL", "SynSQLSyn1" },
            { "LEGO LDraw", "SynLDRSyn1" },
            { "Modelica", "SynModelicaSyn1" },
            { "Modula-3", "SynM3Syn1" },
            { "Perl", "SynPerlSyn1" },
            { "PHP", "SynPHPSyn1" },
            { "Plik DSP", "SynADSP21xxSyn1" },
            { "Plik informacyjny", "SynNFOSyn1" },
            { "Plik MSG", "SynMsgSyn1" },
            { "Plik ustawień konfiguracyjnych", "SynIniSyn1" },
            { "Plik wsadowy MS-DOS", "SynBatSyn1" },
            { "Progress", "SynProgressSyn1" },
            { "Python", "SynPythonSyn1" },
            { "Raport CPM", "SynCPMSyn1" },
            { "Resource", "SynRCSyn1" },
            { "Ruby", "SynRubySyn1" },
            { "Semanta DD", "SynSDDSyn1" },
            { "Skrypt AWK", "SynAWKSyn1" },
            { "Skrypt GW-TEL", "SynGWScriptSyn1" },
            { "Skrypt Inno Setup", "SynInnoSyn1" },
            { "Skrypt KiXtart", "SynKixSyn1" },
            { "Skrypt UNIX Shell", "SynUNIXShellScriptSyn1" },
            { "Standard ML", "SynSMLSyn1" },
            { "Strukturowy Dokument Tekstowy", "SynSTSyn1" },
            { "Tcl/Tk", "SynTclTkSyn1" },
            { "TeX", "SynTeXSyn1" },
            { "VBScript", "SynVBScriptSyn1" },
            { "Visual Basic", "SynVBSyn1" },
            { "Vrml97/X3D World", "SynVrml97Syn1" },
            { "Wpis rejestru", "SynREGSyn1" },
            { "XML", "SynXMLSyn1" },
        };
        std::vector<FragmentType> out;
        for (const auto& row : rows)
            out.push_back({ QString::fromUtf8(row[0]), QString::fromLatin1(row[1]) });
        return out;
    }();
    return types;
}

QString fragmentTypeComponent(const QString& caption)
{
    // Unknown captions, and the first row, give an empty component.
    for (const FragmentType& t : fragmentTypes())
        if (t.caption == caption)
            return t.component;
    return {};
}

const QStringList& fragmentKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        // Only these digits and upper-case letters can be keys. A letter missing from the list,
        // such as A, is rejected by isFragmentKey.
        for (QChar c : QStringLiteral("0123456789BCDEFGHIJKLMNRTUXY"))
            out << QString(c);
        return out;
    }();
    return keys;
}

bool isFragmentKey(QChar key)
{
    // A null character is rejected here, before the list is searched.
    return !key.isNull() && fragmentKeys().contains(QString(key));
}

QChar storedFragmentKey(const QString& value)
{
    if (value.isEmpty())
        return {};
    // A stored value counts by its first character, upper-cased: "b" gives B, while "a" gives a
    // null key because A is not in the list.
    const QChar key = value.at(0).toUpper();
    return isFragmentKey(key) ? key : QChar();
}

QKeySequence fragmentShortcut(QChar key)
{
    // For example, B gives Ctrl+Shift+B. This is the form compared against taken shortcuts in
    // fragmentMenuItems.
    return QKeySequence(static_cast<int>(Qt::CTRL | Qt::SHIFT) | key.unicode());
}

namespace
{

// X keycodes (evdev codes + 8) of the physical keys, by the character they carry on a US layout.
QChar digitRowKey(quint32 scanCode)
{
    // 10..19: the keys "1" to "9" and "0".
    if (scanCode >= 10 && scanCode <= 18)
        return QChar(u'1' + (scanCode - 10));
    // The key after 9 on the digit row carries 0.
    if (scanCode == 19)
        return QChar(u'0');
    return {};
}

QChar qwertyLetterKey(quint32 scanCode)
{
    static const char* const rows[] = { "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM" };
    static const quint32 starts[] = { 24, 38, 52 };
    // Each row starts at its code and runs for its number of letters. For example, code 26 falls
    // in the first row at index 2 and gives E.
    for (int r = 0; r < 3; ++r) {
        const quint32 length = static_cast<quint32>(qstrlen(rows[r]));
        if (scanCode >= starts[r] && scanCode < starts[r] + length)
            return QChar(rows[r][scanCode - starts[r]]);
    }
    return {};
}

bool isAsciiLetterOrDigit(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

} // namespace

std::optional<QChar> fragmentKeyOfPress(const KeyPress& press)
{
    const Qt::KeyboardModifiers held
        = press.modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Any other modifier besides Ctrl and Shift, or a missing one, means the press is not a
    // fragment shortcut.
    if (held != (Qt::ControlModifier | Qt::ShiftModifier))
        return std::nullopt;
    if (isAsciiLetterOrDigit(press.key)) {
        // The layout's own letter or digit: "Z" on a German keyboard is Z, wherever the key sits.
        const QChar key(static_cast<char16_t>(press.key));
        return isFragmentKey(key) ? std::optional<QChar>(key) : std::nullopt;
    }
    // A key outside A–Z and 0–9 is first tried as a digit-row position, so a digit key that gives
    // a symbol with Shift still counts as its digit.
    QChar key = digitRowKey(press.scanCode);
    // Letters of other scripts stand for the Latin letter of the same key.
    if (key.isNull() && press.key > 0x7f && press.key < 0x10000 && QChar(static_cast<char16_t>(press.key)).isLetter())
        key = qwertyLetterKey(press.scanCode);
    // A position outside the digit row and the letter rows, or a letter that is not a key, gives
    // nothing.
    return isFragmentKey(key) ? std::optional<QChar>(key) : std::nullopt;
}

QString joinFragmentLines(const QStringList& lines)
{
    QString out;
    // One extra character per line is reserved for the line end that follows each line.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 1;
    out.reserve(size);
    // Every line, the last one included, is followed by kFragmentLineEnd. For example, "ab" and
    // "c" join to five characters.
    for (const QString& line : lines) {
        out += line;
        out += kFragmentLineEnd;
    }
    return out;
}

QStringList fragmentLinesOfText(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // CR, LF and CR LF each end one line. For example, "a\r\nb\n" gives "a" and "b", while
    // "a\n\nb" keeps the empty line between them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a line of its own. A final line end adds no empty line, and
    // empty text gives no lines.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

FragmentCheck checkFragment(const QString& name, const QStringList& lines)
{
    // Checks run in this order and the first one that fails is returned. The bracket, equals and
    // leading-semicolon checks keep out characters that the ini format gives meaning to in a key.
    if (name.trimmed().isEmpty())
        return { FragmentProblem::EmptyName, QStringLiteral("Nie podano nazwy dla tworzonego fragmentu kodu !!!") };
    if (name.contains(QLatin1Char('=')))
        return { FragmentProblem::NameWithEquals,
            QStringLiteral("Podano niepraidłową nazwę, nie może ona zawierać znaku równości \"=\"") };
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        return { FragmentProblem::NameWithBracket,
            QStringLiteral("Podano nieprawidłową nazwę, nie może ona zawierać nawiasów kwadratowych \"[\" ani "
                           "\"]\" !!!") };
    if (name.trimmed().startsWith(QLatin1Char(';')))
        return { FragmentProblem::NameAsComment,
            QStringLiteral("Podano nieprawidłową nazwę, nie może ona zaczynać się od średnika \";\" !!!") };
    // The line-end character is refused because it separates the stored lines. Any other character
    // must be encodable in Windows-1250.
    const auto unencodable = [](QChar c) { return c == kFragmentLineEnd || !Cp1250::canEncode(c); };
    for (QChar c : name)
        if (unencodable(c))
            return { FragmentProblem::Unencodable,
                QStringLiteral("Nazwa zawiera znak '%1', którego nie można zapisać w pliku fragmentów kodu "
                               "(kodowanie Windows-1250) !!!")
                    .arg(c) };
    for (int l = 0; l < lines.size(); ++l) {
        const QString& line = lines.at(l);
        for (int i = 0; i < line.size(); ++i) {
            if (!unencodable(line.at(i)))
                continue;
            // A surrogate pair is shown whole. Line and character numbers count from 1.
            const int width = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
            return { FragmentProblem::Unencodable,
                QStringLiteral("Zawartość zawiera znak '%1' (wiersz %2, znak %3), którego nie można zapisać w "
                               "pliku fragmentów kodu (kodowanie Windows-1250) !!!")
                    .arg(line.mid(i, width))
                    .arg(l + 1)
                    .arg(i + 1) };
        }
    }
    // An empty result means the name and every line passed.
    return {};
}

std::optional<StoredFragment> readFragment(const LibraryIni& ini, const QString& name)
{
    const std::optional<QString> value = ini.value(kFragmentNamesSection, name);
    // A fragment exists only if it has an entry in the names section. Its type and key default to
    // empty.
    if (!value)
        return std::nullopt;
    return StoredFragment { name, fragmentLines(*value), ini.value(kFragmentTypesSection, name, QString()),
        storedFragmentKey(ini.value(kFragmentKeysSection, name, QString())) };
}

std::vector<std::pair<QString, QString>> listedFragments(const LibraryIni& ini, const QStringList& candidates)
{
    std::vector<std::pair<QString, QString>> out;
    for (const QString& name : candidates) {
        const std::optional<QString> type = ini.value(kFragmentTypesSection, name);
        // A candidate is listed only when it has both a type and a text entry, and candidates keep
        // their order.
        if (type && ini.hasEntry(kFragmentNamesSection, name))
            out.emplace_back(name, *type);
    }
    return out;
}

void writeFragment(LibraryIni& ini, const StoredFragment& fragment)
{
    ini.setValue(kFragmentNamesSection, fragment.name, joinFragmentLines(fragment.lines));
    ini.setValue(kFragmentTypesSection, fragment.name, fragment.type);
    // A fragment with no key is written as an empty value, which storedFragmentKey reads back as
    // no key.
    ini.setValue(kFragmentKeysSection, fragment.name, fragment.key.isNull() ? QString() : QString(fragment.key));
}

void removeFragment(LibraryIni& ini, const QString& name, bool withKey)
{
    ini.removeEntry(kFragmentNamesSection, name);
    ini.removeEntry(kFragmentTypesSection, name);
    // With withKey false, the key entry is kept.
    if (withKey)
        ini.removeEntry(kFragmentKeysSection, name);
}

std::vector<FragmentMenuItem> fragmentMenuItems(const LibraryIni& ini, const QList<QKeySequence>& takenShortcuts)
{
    std::vector<FragmentMenuItem> out;
    QSet<QChar> used;
    for (const QString& name : fragmentNames(ini)) {
        QChar key = storedFragmentKey(ini.value(kFragmentKeysSection, name, QString()));
        // The first fragment in fragmentNames order keeps a key. A later fragment with the same
        // key, or a key whose Ctrl+Shift shortcut is already taken, is listed with no key. For
        // example, with two fragments stored as B, only the first gets it.
        if (!key.isNull() && (used.contains(key) || takenShortcuts.contains(fragmentShortcut(key))))
            key = QChar();
        if (!key.isNull())
            used.insert(key);
        out.push_back({ name, key });
    }
    return out;
}

} // namespace kalmo
