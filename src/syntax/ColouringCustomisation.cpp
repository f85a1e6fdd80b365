/*
 * Holds the fixed data and string work behind colouring customisation: the table pairing each
 * colouring's shown name with its component name, Polish shown names for the element names of
 * colourings, and the handling of file filters of the form caption|masks. Element names are looked
 * up first in a fixed table and then through the library's text styles. For a new extension the
 * helpers check its characters, test whether an opened-files entry already lists it, build the
 * message for that case, and add it to a filter's caption and masks.
 */
#include "syntax/ColouringCustomisation.h"

#include "settings/CommonHelpers.h"

#include <KSyntaxHighlighting/Theme>
#include <QHash>

namespace kalmo::syntax
{

// Built once, on the first call, and returned by reference, so callers may keep it. Each row pairs
// a shown colouring name with a component name; the first row is the no-colouring choice with an
// empty component, which colouringTypeOf returns when nothing matches.
const std::vector<ColouringType>& colouringTypes()
{
    static const std::vector<ColouringType> types = {
        { QStringLiteral("(brak)"), QStringLiteral("") },
        { QStringLiteral("68HC11 Assembler"), QStringLiteral("SynHC11Syn1") },
        { QStringLiteral("Assembler x86"), QStringLiteral("SynAsmSyn1") },
        { QStringLiteral("Baan 4GL"), QStringLiteral("SynBaanSyn1") },
        { QStringLiteral("C#"), QStringLiteral("SynCSSyn1") },
        { QStringLiteral("C, C++"), QStringLiteral("SynCppSyn1") },
        { QStringLiteral("Cache"), QStringLiteral("SynCacheSyn1") },
        { QStringLiteral("CA-Clipper"), QStringLiteral("SynCACSyn1") },
        { QStringLiteral("COBOL"), QStringLiteral("SynCobolSyn1") },
        { QStringLiteral("CORBA IDL"), QStringLiteral("SynIdlSyn1") },
        { QStringLiteral("CSS"), QStringLiteral("SynCssSyn1") },
        { QStringLiteral("Delphi Form"), QStringLiteral("SynDfmSyn1") },
        { QStringLiteral("Delphi/Pascal"), QStringLiteral("SynPasSyn1") },
        { QStringLiteral("Dokument HTML"), QStringLiteral("SynHTMLSyn1") },
        { QStringLiteral("DOT Graph Drawing Description"), QStringLiteral("SynDOTSyn1") },
        { QStringLiteral("Eiffel"), QStringLiteral("SynEiffelSyn1") },
        { QStringLiteral("Fortran"), QStringLiteral("SynFortranSyn1") },
        { QStringLiteral("Foxpro"), QStringLiteral("SynFoxproSyn1") },
        { QStringLiteral("Galaxy"), QStringLiteral("SynGalaxySyn1") },
        { QStringLiteral("GEMBASE"), QStringLiteral("SynDmlSyn1") },
        { QStringLiteral("Haskell"), QStringLiteral("SynHaskellSyn1") },
        { QStringLiteral("HP48"), QStringLiteral("SynHP48Syn1") },
        { QStringLiteral("Java"), QStringLiteral("SynJavaSyn1") },
        { QStringLiteral("JavaScript"), QStringLiteral("SynJScriptSyn1") },
        { QStringLiteral("Kwerendy SQL"), QStringLiteral("SynSQLSyn1") },
        { QStringLiteral("LEGO LDraw"), QStringLiteral("SynLDRSyn1") },
        { QStringLiteral("Modelica"), QStringLiteral("SynModelicaSyn1") },
        { QStringLiteral("Modula-3"), QStringLiteral("SynM3Syn1") },
        { QStringLiteral("Perl"), QStringLiteral("SynPerlSyn1") },
        { QStringLiteral("PHP"), QStringLiteral("SynPHPSyn1") },
        { QStringLiteral("Plik DSP"), QStringLiteral("SynADSP21xxSyn1") },
        { QStringLiteral("Plik informacyjny"), QStringLiteral("SynNFOSyn1") },
        { QStringLiteral("Plik MSG"), QStringLiteral("SynMsgSyn1") },
        { QStringLiteral("Plik ustawień konfiguracyjnych"), QStringLiteral("SynIniSyn1") },
        { QStringLiteral("Plik wsadowy MS-DOS"), QStringLiteral("SynBatSyn1") },
        { QStringLiteral("Progress"), QStringLiteral("SynProgressSyn1") },
        { QStringLiteral("Python"), QStringLiteral("SynPythonSyn1") },
        { QStringLiteral("Raport CPM"), QStringLiteral("SynCPMSyn1") },
        { QStringLiteral("Resource"), QStringLiteral("SynRCSyn1") },
        { QStringLiteral("Ruby"), QStringLiteral("SynRubySyn1") },
        { QStringLiteral("Semanta DD"), QStringLiteral("SynSDDSyn1") },
        { QStringLiteral("Skrypt AWK"), QStringLiteral("SynAWKSyn1") },
        { QStringLiteral("Skrypt GW-TEL"), QStringLiteral("SynGWScriptSyn1") },
        { QStringLiteral("Skrypt Inno Setup"), QStringLiteral("SynInnoSyn1") },
        { QStringLiteral("Skrypt KiXtart"), QStringLiteral("SynKixSyn1") },
        { QStringLiteral("Skrypt UNIX Shell"), QStringLiteral("SynUNIXShellScriptSyn1") },
        { QStringLiteral("Standard ML"), QStringLiteral("SynSMLSyn1") },
        { QStringLiteral("Strukturowy Dokument Tekstowy"), QStringLiteral("SynSTSyn1") },
        { QStringLiteral("Tcl/Tk"), QStringLiteral("SynTclTkSyn1") },
        { QStringLiteral("TeX"), QStringLiteral("SynTeXSyn1") },
        { QStringLiteral("VBScript"), QStringLiteral("SynVBScriptSyn1") },
        { QStringLiteral("Visual Basic"), QStringLiteral("SynVBSyn1") },
        { QStringLiteral("Vrml97/X3D World"), QStringLiteral("SynVrml97Syn1") },
        { QStringLiteral("Wpis rejestru"), QStringLiteral("SynREGSyn1") },
        { QStringLiteral("XML"), QStringLiteral("SynXMLSyn1") },
    };
    return types;
}

// A linear search by component name. The empty test stops an empty argument from matching the
// first row's empty component, though the fallback lands on that same row: "SynCppSyn1" gives "C,
// C++", while an empty or unlisted component gives "(brak)".
QString colouringTypeOf(const QString& component)
{
    for (const ColouringType& t : colouringTypes())
        if (!component.isEmpty() && t.component == component)
            return t.name;
    return colouringTypes().front().name;
}

// Lowers the argument before the lookup, so "Number" and "number" both give "Numer"; an unlisted
// name comes back unchanged and in its own case, which lets the two-argument overload tell a hit
// from a miss by comparing the result with its argument.
QString shownElementName(const QString& storageName)
{
    // The hash is filled once, by a lambda run in the static's initialiser; every key in the table
    // is lower case, matching the lowered argument.
    static const QHash<QString, QString> names = [] {
        const std::pair<QString, QString> table[] = {
            { QStringLiteral("comment"), QStringLiteral("Komentarz") },
            { QStringLiteral("identifier"), QStringLiteral("Identyfikator") },
            { QStringLiteral("number"), QStringLiteral("Numer") },
            { QStringLiteral("reserved word"), QStringLiteral("Słowa zarezerwowae") },
            { QStringLiteral("space"), QStringLiteral("Przestrzeń niezajęta") },
            { QStringLiteral("string"), QStringLiteral("Zmienna tekstowa") },
            { QStringLiteral("assembler"), QStringLiteral("Asembler") },
            { QStringLiteral("illegal char"), QStringLiteral("Znak niedopuszczalny") },
            { QStringLiteral("preprocessor"), QStringLiteral("Preprocesor") },
            { QStringLiteral("character"), QStringLiteral("Zmienna typu char") },
            { QStringLiteral("float"), QStringLiteral("Zmienna typu rzeczywistego") },
            { QStringLiteral("hexadecimal"), QStringLiteral("Zmienna szesnastkowa") },
            { QStringLiteral("octal"), QStringLiteral("Zmienna ósemkowa") },
            { QStringLiteral("operator"), QStringLiteral("Operator") },
            { QStringLiteral("area a identifier"), QStringLiteral("Przestrzeń identyfikatorów") },
            { QStringLiteral("boolean value"), QStringLiteral("Wartość typu logicznego") },
            { QStringLiteral("debugging lines"), QStringLiteral("Linie debugowane") },
            { QStringLiteral("indicator area"), QStringLiteral("Obszar wskaźników") },
            { QStringLiteral("sequence number area"), QStringLiteral("Obszar sekwencji liczbowej") },
            { QStringLiteral("tag area"), QStringLiteral("Tagi") },
            { QStringLiteral("color value"), QStringLiteral("Wartość koloru") },
            { QStringLiteral("property"), QStringLiteral("Właściwości") },
            { QStringLiteral("text"), QStringLiteral("Tekst") },
            { QStringLiteral("undefined property"), QStringLiteral("Właściwości niezdefiniowane") },
            { QStringLiteral("key"), QStringLiteral("Klucze") },
            { QStringLiteral("escape ampersand"), QStringLiteral("Escape Ampersand") },
            { QStringLiteral("unknown word"), QStringLiteral("Nieznane słowo") },
            { QStringLiteral("basic types"), QStringLiteral("Typ podstawowy") },
            { QStringLiteral("operator and symbols"), QStringLiteral("Operatory i symbole") },
            { QStringLiteral("predefined"), QStringLiteral("Wartość predefiniowana") },
            { QStringLiteral("result value"), QStringLiteral("Wartość zwracana") },
            { QStringLiteral("documentation"), QStringLiteral("Dokumentacja") },
            { QStringLiteral("invalid symbol"), QStringLiteral("Symbol niepoprawny") },
            { QStringLiteral("event"), QStringLiteral("Zdarzenia") },
            { QStringLiteral("non-reserved keyword"), QStringLiteral("Niezarezerwowane słowo") },
            { QStringLiteral("conditional comment"), QStringLiteral("Komentarz warunkowy") },
            { QStringLiteral("data type"), QStringLiteral("Typ danych") },
            { QStringLiteral("default packages"), QStringLiteral("Pakiet domyślny") },
            { QStringLiteral("delimited identifier"), QStringLiteral("Identyfikator ograniczający") },
            { QStringLiteral("function"), QStringLiteral("Funkcja") },
            { QStringLiteral("pl/sql reserved word"), QStringLiteral("Zarezerwowane słowo PL/SQL") },
            { QStringLiteral("sql*plus command"), QStringLiteral("Komenda SQLPlus") },
            { QStringLiteral("table name"), QStringLiteral("Nazwa tabeli") },
            { QStringLiteral("variable"), QStringLiteral("Zmienne") },
            { QStringLiteral("pragma"), QStringLiteral("Pragma") },
            { QStringLiteral("section"), QStringLiteral("Sekcja") },
            { QStringLiteral("syntax error"), QStringLiteral("Błąd składni") },
            { QStringLiteral("system functions and variables"), QStringLiteral("Funkcje i zmienne systemowe") },
            { QStringLiteral("math mode"), QStringLiteral("Tryb Math") },
            { QStringLiteral("round bracket"), QStringLiteral("Nawias okrągły") },
            { QStringLiteral("square bracket"), QStringLiteral("Nawias kwadratowy") },
            { QStringLiteral("tex command"), QStringLiteral("Komendy Tex'a") },
            { QStringLiteral("attribute name"), QStringLiteral("Nazwa atrybutu") },
            { QStringLiteral("attribute value"), QStringLiteral("Wartość atrybutu") },
        };
        QHash<QString, QString> h;
        for (const auto& [storage, shown] : table)
            h.insert(storage, shown);
        return h;
    }();
    return names.value(storageName.toLower(), storageName);
}

// Finds a user-facing name in three steps: the fixed table; then the library text style whose
// value is textStyle, giving its Polish kind name, bare when the stored name is that style's usual
// English name and otherwise followed by the stored name in brackets; and last the stored name
// itself.
QString shownElementName(const QString& storageName, int textStyle)
{
    using TS = KSyntaxHighlighting::Theme::TextStyle;
    struct Kind {
        TS style;
        const char* polish;
        const char* english; // the name the library's definitions usually give such a format
    };
    // textStyle is compared with each style's int value, so callers pass a TextStyle cast to int;
    // the first row with that value decides, since the loop returns inside it.
    static const Kind kinds[] = {
        { TS::Normal, "Zwykły tekst", "Normal Text" },
        { TS::Keyword, "Słowo kluczowe", "Keyword" },
        { TS::Function, "Funkcja", "Function" },
        { TS::Variable, "Zmienna", "Variable" },
        { TS::ControlFlow, "Instrukcja sterująca", "Control Flow" },
        { TS::Operator, "Operator", "Operator" },
        { TS::BuiltIn, "Element wbudowany", "Built-in" },
        { TS::Extension, "Rozszerzenie", "Extension" },
        { TS::Preprocessor, "Preprocesor", "Preprocessor" },
        { TS::Attribute, "Atrybut", "Attribute" },
        { TS::Char, "Znak", "Char" },
        { TS::SpecialChar, "Znak specjalny", "Special Char" },
        { TS::String, "Napis", "String" },
        { TS::VerbatimString, "Napis dosłowny", "Verbatim String" },
        { TS::SpecialString, "Napis specjalny", "Special String" },
        { TS::Import, "Import", "Import" },
        { TS::DataType, "Typ danych", "Data Type" },
        { TS::DecVal, "Liczba", "Decimal" },
        { TS::BaseN, "Liczba w innym systemie", "Base-N Integer" },
        { TS::Float, "Liczba rzeczywista", "Floating Point" },
        { TS::Constant, "Stała", "Constant" },
        { TS::Comment, "Komentarz", "Comment" },
        { TS::Documentation, "Dokumentacja", "Documentation" },
        { TS::Annotation, "Adnotacja", "Annotation" },
        { TS::CommentVar, "Zmienna w komentarzu", "Comment Variable" },
        { TS::RegionMarker, "Znacznik regionu", "Region Marker" },
        { TS::Information, "Informacja", "Information" },
        { TS::Warning, "Ostrzeżenie", "Warning" },
        { TS::Alert, "Alarm", "Alert" },
        { TS::Others, "Inne", "Others" },
        { TS::Error, "Błąd", "Error" },
    };
    const QString own = shownElementName(storageName);
    // A changed result means the fixed table knew the name, and that translation wins over the
    // style.
    if (own != storageName)
        return own;
    for (const Kind& k : kinds) {
        if (static_cast<int>(k.style) != textStyle)
            continue;
        const QString polish = QString::fromUtf8(k.polish);
        // The comparison ignores case: "Keyword" or "keyword" with the Keyword style gives just
        // "Słowo kluczowe".
        if (storageName.compare(QLatin1String(k.english), Qt::CaseInsensitive) == 0)
            return polish;
        // Any other name keeps itself in brackets after the kind: "Region Start" with the
        // RegionMarker style gives "Znacznik regionu (Region Start)".
        return polish + QStringLiteral(" (") + storageName + QLatin1Char(')');
    }
    // Reached only when no row has the value textStyle.
    return storageName;
}

// Returns the masks after the first "|" with their first two characters cut off: "Pliki C
// (*.c;*.h)|*.c;*.h" gives "c" and "h". A filter without "|" yields a list holding one empty
// string.
QStringList extensionsOfFilter(const QString& filter)
{
    const int bar = filter.indexOf(QLatin1Char('|'));
    QString masks = bar < 0 ? QString() : filter.mid(bar + 1);
    // With a ";" always at the end the split ends in exactly one empty piece, so "*.c;*.h" and
    // "*.c;*.h;" give the same list once that piece is removed.
    if (!masks.endsWith(QLatin1Char(';')))
        masks += QLatin1Char(';');
    QStringList pieces = masks.split(QLatin1Char(';'));
    pieces.removeLast(); // after the final ";"
    QStringList out;
    // Each mask is taken to begin with "*.", which mid(2) removes: "*.cpp" becomes "cpp".
    for (const QString& piece : pieces)
        out << piece.mid(2);
    return out;
}

// The loop returns at the first refused character, so the message never depends on which one it
// was; an extension with no characters passes. isLetterOrNumber follows Unicode categories, so
// letters such as "ą" and those of other scripts pass as well.
std::optional<QString> extensionCharacterError(const QString& extension)
{
    // The message lists the characters a file name cannot hold; anything else outside letters,
    // digits, "_", "+" and "-" (brackets, spaces) would break the stored filter, so it is refused
    // with the same message.
    for (const QChar c : extension) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('+') || c == QLatin1Char('-'))
            continue;
        return QStringLiteral(
            "Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * \" ");
    }
    return std::nullopt;
}

// A substring test on the lowered entry for "." followed by the lowered extension, so case is
// ignored: "TXT" is known in an entry holding "*.txt", wherever in the entry that text stands.
bool extensionKnown(const QString& extension, const QString& openedFilesEntry)
{
    return openedFilesEntry.toLower().contains(QLatin1Char('.') + extension.toLower());
}

// Builds the warning shown when an extension is already listed; the type name appears twice and
// the extension upper-cased, so "log" appears as 'LOG', with the program's caption taken from
// programCaption.
QString extensionKnownMessage(const QString& extension, const QString& type)
{
    return QStringLiteral("Podane rozszerzenie znajduje się już na liście otwieranych plików w programie ")
        + programCaption() + QStringLiteral(". Jeżeli chcesz kolorować je tak jak pliki typu '") + type
        + QStringLiteral("' to nie pozostaje Ci nic innego jak po otwarciu pliku typu '") + extension.toUpper()
        + QStringLiteral("' przełączyć kolorowanie na '") + type + QStringLiteral("'.");
}

// Adds ";*." and the extension inside the caption's bracket and again at the end of the masks:
// "Pliki C (*.c)|*.c" with "h" becomes "Pliki C (*.c;*.h)|*.c;*.h".
QString filterWithExtension(const QString& filter, const QString& extension)
{
    const int close = filter.indexOf(QLatin1Char(')'));
    const QString added = QStringLiteral(";*.") + extension;
    // A filter with no ")" has no caption bracket to extend, so the extension goes only at the
    // end.
    if (close < 0)
        return filter + added;
    // The first ")" is taken as the caption's closing bracket; the text after it, including "|"
    // and the masks, is kept unchanged before the second copy is appended.
    return filter.left(close) + added + QLatin1Char(')') + filter.mid(close + 1) + added;
}

} // namespace kalmo::syntax
