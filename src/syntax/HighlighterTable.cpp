/*
 * Defines the one static table of highlighters and the fixed orders built on it. Each row ties a
 * colouring-menu item, its caption and hint, a component name, a language name, a colouring
 * definition name and a file filter of the form "Caption (*.a;*.b)|*.a;*.b". highlighterTable()
 * builds the rows once, and highlighterInfo() indexes them by component while
 * highlighterByMenuItem() searches them by menu item. creationOrder() derives the order in which
 * components are set up, and menuCheckOrder() gives the separate, hand-kept order in which the
 * check after opening tries them.
 */
#include "syntax/HighlighterTable.h"

#include <QHash>

namespace kalmo::syntax
{

namespace
{

// The macro takes its arguments in the row's reading order, menu item first, but builds
// HighlighterInfo in field order: component, language, filter, item, caption, hint, definition.
// Reordering the struct's fields needs the same change here. Every field is a QString, so a
// mismatch still compiles and silently fills the wrong fields.
#define ROW(item, caption, hint, component, language, definition, filter)                                              \
    HighlighterInfo                                                                                                    \
    {                                                                                                                  \
        QStringLiteral(component), QStringLiteral(language), QStringLiteral(filter), QStringLiteral(item),             \
            QStringLiteral(caption), QStringLiteral(hint), QStringLiteral(definition)                                  \
    }

// Row order is the order creationOrder() copies and highlighterByMenuItem() searches. Several rows
// share an extension: *.asm in HC11 and x86, *.prg in CA-Clipper and Foxpro, *.vbs in JavaScript
// and VBScript, and *.inc in CA-Clipper, Cache, Pascal, PHP and DSP. The lookup's order, not this
// table, decides which one a file gets. The component column is also the settings sub-key under
// "Highlighters", and the definition column is the name ComponentStyles resolves to a colouring
// definition.
std::vector<HighlighterInfo> buildTable()
{
    return {
        ROW("N68HC11Assembler1", "68HC11 Assembler", "HC11", "SynHC11Syn1", "68HC11 Assembler", "68HC11 Assembler",
            "68HC11 Assembler (*.hc11;*.asm;*.asc)|*.hc11;*.asm;*.asc"),
        ROW("Assemblerx861", "Assembler x86", "ASM", "SynAsmSyn1", "x86 Assembly", "Intel x86 (NASM)",
            "Assembler (*.asm)|*.asm"),
        ROW("Baan4GL1", "Baan 4GL", "CLN", "SynBaanSyn1", "Baan 4GL", "Baan 4GL", "Baan 4GL (*.cln)|*.cln"),
        ROW("C1", "C#", "CS", "SynCSSyn1", "C#", "C#", "C# (*.cs)|*.cs"),
        ROW("CC1", "C/C++", "C", "SynCppSyn1", "C/C++", "C++",
            "C, C++ (*.c;*.cpp;*.h;*.hpp;*.hxx;*.c++;*.cxx;*.cc)|*.c;*.cpp;*.h;*.hpp;*.hxx;*.c++;*.cxx;*.cc"),
        ROW("CAClipper1", "CA-Clipper", "PRG", "SynCACSyn1", "CA-Clipper", "Clipper",
            "CA-Clipper (*.prg;*.ch;*.inc;*.clipper)|*.prg;*.ch;*.inc;*.clipper"),
        ROW("Cache1", "Cache", "MAC", "SynCacheSyn1", "Cache Object Script", "Cache ObjectScript",
            "Cache (*.mac;*.inc;*.int)|*.mac;*.inc;*.int"),
        ROW("Cobol1", "Cobol", "CBL", "SynCobolSyn1", "COBOL", "COBOL", "COBOL (*.cbl;*.cob)|*.cbl;*.cob"),
        ROW("CORBAIDL1", "CORBA IDL", "IDL", "SynIdlSyn1", "CORBA IDL", "IDL", "CORBA IDL (*.idl)|*.idl"),
        ROW("Delphi1", "Delphi/Pascal", "PAS", "SynPasSyn1", "Object Pascal", "Pascal",
            "Pascal (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc"),
        ROW("DokumentHTML1", "Dokument HTML", "HTML", "SynHTMLSyn1", "HTML", "HTML",
            "Dokumenty typu HTML "
            "(*.htm;*.html;*.htt;*.mht;*.xhtml;*.shtml;*.hta;*.mhtml;*.tpl;*.dhtml;*.dwt;*.shtm;*.shtml;*.stm;*.ssi)|"
            "*.htm;*.html;*.htt;*.mht;*.xhtml;*.shtml;*.mhtml;*.hta;*.tpl;*.dhtml;*.dwt;*.htc;*.jhtml;*.pht;*.shtm;"
            "*.shtml;*.stm;*.ssi"),
        ROW("DOTGraphDrawingDescription1", "DOT Graph Drawing Description", "DOT", "SynDOTSyn1",
            "DOT Graph Drawing Description language", "dot", "DOT Graph Drawing Description (*.dot)|*.dot"),
        ROW("Eiffrl1", "Eiffel", "E", "SynEiffelSyn1", "Eiffel", "Eiffel", "Eiffel (*.e;*.ace)|*.e;*.ace"),
        ROW("Fortran1", "Fortran", "FOR", "SynFortranSyn1", "Fortran", "Fortran (Free Format)",
            "Fortran (*.for;*.fortran;*.f;*.f90;*.f95;*.f2k)|*.for;*.fortran;*.f;*.f90;*.f95;*.f2k"),
        ROW("Foxpro1", "Foxpro", "PRG", "SynFoxproSyn1", "Foxpro", "FoxPro", "Foxpro (*.prg)|*.prg"),
        ROW("Galaxy1", "Galaxy", "galrep", "SynGalaxySyn1", "Galaxy", "Galaxy",
            "Galaxy (*.gtv;*.galrep;*.txt)|*.gtv;*.galrep;*.txt"),
        ROW("GEMBASE1", "GEMBASE", "GEM", "SynDmlSyn1", "Gembase", "Gembase", "GEMBASE (*.dml;*.gem)|*.dml;*.gem"),
        ROW("Haskell1", "Haskell", "LHS", "SynHaskellSyn1", "Haskell", "Haskell", "Haskell (*.hs;*.lhs)|*.hs;*.lhs"),
        ROW("HP481", "HP48", "SOU", "SynHP48Syn1", "HP48", "HP48", "HP48 (*.s;*.sou;*.a;*.hp)|*.s;*.sou;*.a;*.hp"),
        ROW("Java1", "Java", "java", "SynJavaSyn1", "Java", "Java", "Java (*.java;*.jav;*.j)|*.java;*.jav;*.j"),
        ROW("JavaScript1", "JavaScript", "JS", "SynJScriptSyn1", "JavaScript", "JavaScript",
            "Javascript (*.js;*.vbe;*.vbs;*.wsf)|*.js;*.vbe;*.vbs;*.wsf"),
        ROW("KaskadowyarkuszstyliCSS1", "Kaskadowy arkusz styli (CSS)", "CSS", "SynCssSyn1", "Cascading Style Sheet",
            "CSS", "CSS (*.css)|*.css"),
        ROW("SQL1", "Kwerendy SQL", "SQL", "SynSQLSyn1", "SQL", "SQL", "Kwerendy SQL (*.sql)|*.sql"),
        ROW("LEGOLDraw1", "LEGO LDraw", "LDR", "SynLDRSyn1", "LEGO LDraw", "LEGO LDraw", "LEGO LDraw (*.ldr)|*.ldr"),
        ROW("MicrosoftVBScript1", "Microsoft VBScript", "VBS", "SynVBScriptSyn1", "MS VBScript", "VBScript",
            "VBScript (*.vbs;*.vb)|*.vbs;*.vb"),
        ROW("Modelica1", "Modelica", "MO", "SynModelicaSyn1", "Modelica", "Modelica", "Modelica (*.mo)|*.mo"),
        ROW("Modula31", "Modula-3", "M3", "SynM3Syn1", "Modula 3", "Modula-3", "Modula-3 (*.m3)|*.m3"),
        ROW("PHP1", "PHP", "php", "SynPHPSyn1", "PHP", "PHP (HTML)",
            "PHP (*.php;*.php2;*.php3;*.php4;*.php5;*.phtml;*.inc;*.phpx;*.shtml;*.phprj;*.php6)|"
            "*.php;*.php2;*.php3;*.php4;*.php5;*.phtml;*.inc;*.phpx;*.shtml;*.phprj;*.php6"),
        ROW("Perl1", "Perl", "PL", "SynPerlSyn1", "Perl", "Perl",
            "Perl (*.pl;*.pm;*.cgi;*.perl)|*.pl;*.pm;*.cgi;*.perl"),
        ROW("PlikDelphiFormDFM1", "Plik Delphi Form (DFM)", "DFM", "SynDfmSyn1", "Borland Forms", "Delphi Form",
            "DFM, XFM (*.dfm;*.xfm)|*.dfm;*.xfm"),
        ROW("PlikDSP1", "Plik DSP", "DSP", "SynADSP21xxSyn1", "ADSP21xx", "ADSP-21xx", "DSP (*.dsp;*.inc)|*.dsp;*.inc"),
        ROW("PlikinformacyjnyNFO1", "Plik informacyjny (NFO)", "NFO", "SynNFOSyn1", "General", "NFO (General)",
            "NFO (*.nfo;*.info)|*.nfo;*.info"),
        ROW("PlikMSG1", "Plik MSG", "MSG", "SynMsgSyn1", "SynGen Msg", "SynGen MSG", "MSG (*.msg)|*.msg"),
        ROW("PlikustawiekonfiguracyjnychINI1", "Plik ustawień konfiguracyjnych (INI)", "INI", "SynIniSyn1", "INI",
            "INI Files", "INI, INF (*.ini;*.inf)|*.ini;*.inf;*.conf;*.config"),
        ROW("MSDOSPlikBAT1", "Plik wsadowy MS-DOS (BAT)", "BAT", "SynBatSyn1", "MS-DOS Batch", "MS-DOS Batch",
            "BAT (*.bat;*.cmd;*.nt)|*.bat;*.cmd;*.nt"),
        ROW("PlikXML1", "Plik XML", "XML", "SynXMLSyn1", "XML", "XML",
            "XML (*.xml;*.xsd;*.xsl;*.xslt;*.xsml;*.dtd;*.wsdl;*.cxe;*.pxe;*.vxml)|"
            "*.xml;*.xsd;*.xsl;*.xslt;*.xsml;*.dtd;*.wsdl;*.cxe;*.pxe;*.vxml"),
        ROW("Progress1", "Progress", "W", "SynProgressSyn1", "Progress", "progress",
            "Progress (*.w;*.p;*.i)|*.w;*.p;*.i"),
        ROW("Python1", "Python", "PY", "SynPythonSyn1", "Python", "Python", "Python  (*.py)|*.py"),
        ROW("RaportCPM1", "Raport CPM", "RDF", "SynCPMSyn1", "COAS Product Manager Report", "CPM Report",
            "Raport CPM (*.rdf;*.rif;*.rmf;*.rxf)|*.rdf;*.rif;*.rmf;*.rxf"),
        ROW("Resource1", "Resource", "RC", "SynRCSyn1", "Resource", "Resource Script", "Resource (*.rc)|*.rc"),
        ROW("Ruby1", "Ruby", "RBW", "SynRubySyn1", "Ruby", "Ruby", "Ruby (*.rb;*.rbw)|*.rb;*.rbw"),
        ROW("SemantaDD1", "Semanta DD", "SDD", "SynSDDSyn1", "Semanta Data Dictionary", "Semanta DD",
            "Semanta DD (*.sdd)|*.sdd"),
        ROW("AWKSkrypt1", "Skrypt AWK", "AWK", "SynAWKSyn1", "AWK", "AWK", "AWK Skrypt (*.awk)|*.awk"),
        ROW("GWTELSkrypt1", "Skrypt GW-TEL", "GWS", "SynGWScriptSyn1", "GW-TEL", "GW-TEL",
            "GW-TEL Skrypt (*.gws)|*.gws"),
        ROW("InnoSetupSkrypt1", "Skrypt Inno Setup", "ISS", "SynInnoSyn1", "Inno Setup Script", "InnoSetup",
            "Inno Setup Skrypt (*.iss)|*.iss"),
        ROW("KiXtartSkrypt1", "Skrypt KiXtart", "KIX", "SynKixSyn1", "KiXtart", "KiXtart",
            "KiXtart Skrypt (*.kix)|*.kix"),
        ROW("UNIXShellSkrypt1", "Skrypt UNIX Shell", "SH", "SynUNIXShellScriptSyn1", "UNIX Shell Script", "Bash",
            "UNIX Shell Skrypt (*.sh)|*.sh"),
        ROW("StandardML1", "Standard ML", "SML", "SynSMLSyn1", "Standard ML", "SML", "Standard ML (*.sml)|*.sml"),
        ROW("StrukturowyDokumentTekstowy1", "Strukturowy Dokument Tekstowy", "ST", "SynSTSyn1", "Structured Text",
            "Structured Text", "Strukturowy Dokument Tekstowy (*.st)|*.st"),
        ROW("TclTk1", "Tcl/Tk", "TCL", "SynTclTkSyn1", "Tcl/Tk", "Tcl/Tk", "Tcl/Tk (*.tcl)|*.tcl"),
        ROW("eX1", "TeX", "TEX", "SynTeXSyn1", "TeX", "LaTeX", "TeX (*.tex)|*.tex"),
        ROW("VisualBasic1", "Visual Basic", "BAS", "SynVBSyn1", "Visual Basic", "Visual Basic",
            "Plik Visual Basic (*.bas;*.vbp)|*.bas;*.vbp"),
        ROW("Vrml97X3DWorld1", "Vrml97/X3D World", "VRLM", "SynVrml97Syn1", "Vrml97", "VRML",
            "Vrml97/X3D World (*.wrl;*.wrml;*.vrl;*.vrml;*.x3d)|*.wrl;*.wrml;*.vrl;*.vrml;*.x3d"),
        ROW("Wpisrejestru1", "Wpis rejestru (REG)", "REG", "SynREGSyn1", "General", "Registry (General)",
            "REG (*.reg)|*.reg"),
        // The web-link highlighter: no filter and no menu item.
        ROW("", "", "", "SynURLOptions", "URI", "Web Links", ""),
    };
}

#undef ROW

} // namespace

// Built on the first call through a function-local static, which C++ initialises once even with
// several threads. The vector is never changed afterwards, so pointers to its rows stay valid for
// the program's life, and highlighterInfo() and highlighterByMenuItem() hand out such pointers.
const std::vector<HighlighterInfo>& highlighterTable()
{
    static const std::vector<HighlighterInfo> table = buildTable();
    return table;
}

// The index holds pointers into the static table and is built once. QHash::insert replaces, so a
// repeated component name would resolve to its last row. An unknown name gives nullptr, which
// HighlighterSet::styles() turns into an element-less entry.
const HighlighterInfo* highlighterInfo(const QString& component)
{
    static const QHash<QString, const HighlighterInfo*> index = [] {
        QHash<QString, const HighlighterInfo*> h;
        for (const HighlighterInfo& row : highlighterTable())
            h.insert(row.component, &row);
        return h;
    }();
    return index.value(component, nullptr);
}

// Linear search in which the first matching row wins. The empty check comes first because the
// web-link row's menu item is empty, and without it an empty item would find that row.
const HighlighterInfo* highlighterByMenuItem(const QString& menuItem)
{
    if (menuItem.isEmpty())
        return nullptr;
    for (const HighlighterInfo& row : highlighterTable())
        if (row.menuItem == menuItem)
            return &row;
    return nullptr;
}

// Built once from the table. This order decides which component holds a shared language name in
// HighlighterSet::list(), and it is the order of loadStored() and dialogFilters().
const QStringList& creationOrder()
{
    // The web-link highlighter comes first; the two general highlighters are configured last,
    // the NFO one after the REG one, so that NFO holds the shared name "General".
    static const QStringList order = [] {
        // The web-link component opens the list even though its row is last in the table. The loop
        // skips it and the two general components so that each appears only once.
        QStringList list { kUrlComponent };
        for (const HighlighterInfo& row : highlighterTable())
            if (row.component != kUrlComponent && row.component != kNfoComponent && row.component != kRegComponent)
                list << row.component;
        // REG and NFO go last, REG before NFO. HighlighterSet's constructor walks this list
        // backwards and keeps the first component per language name, so NFO is the one shown for
        // "General"; swapping the two would show REG instead.
        list << kRegComponent << kNfoComponent;
        return list;
    }();
    return order;
}

// menuCheckAfterOpening() tries entries in this order, and the first whose filter holds the file's
// extension wins. It is kept by hand, apart from the table. It lists every table component except
// the web-link one, plus one extension entry. Because of this order a .asm file checks x86
// Assembler rather than 68HC11, and a .vbs file checks JavaScript, which comes before VBScript
// here.
const QStringList& menuCheckOrder()
{
    // The ".url;" entry carries its own ';' because menuCheckAfterOpening() tests it with
    // contains() against the extension plus ';'. It sits after HTML and before INI, so only the
    // entries above it are tried first.
    static const QStringList order = {
        QStringLiteral("SynAsmSyn1"),
        QStringLiteral("SynBatSyn1"),
        QStringLiteral("SynCSSyn1"),
        QStringLiteral("SynCACSyn1"),
        QStringLiteral("SynCppSyn1"),
        QStringLiteral("SynCobolSyn1"),
        QStringLiteral("SynCssSyn1"),
        QStringLiteral("SynDfmSyn1"),
        QStringLiteral("SynEiffelSyn1"),
        QStringLiteral("SynFortranSyn1"),
        QStringLiteral("SynHTMLSyn1"),
        QStringLiteral(".url;"),
        QStringLiteral("SynIniSyn1"),
        QStringLiteral("SynJavaSyn1"),
        QStringLiteral("SynJScriptSyn1"),
        QStringLiteral("SynNFOSyn1"),
        QStringLiteral("SynPasSyn1"),
        QStringLiteral("SynPerlSyn1"),
        QStringLiteral("SynPHPSyn1"),
        QStringLiteral("SynPythonSyn1"),
        QStringLiteral("SynREGSyn1"),
        QStringLiteral("SynSQLSyn1"),
        QStringLiteral("SynTeXSyn1"),
        QStringLiteral("SynVBScriptSyn1"),
        QStringLiteral("SynVBSyn1"),
        QStringLiteral("SynXMLSyn1"),
        QStringLiteral("SynM3Syn1"),
        QStringLiteral("SynMsgSyn1"),
        QStringLiteral("SynBaanSyn1"),
        QStringLiteral("SynModelicaSyn1"),
        QStringLiteral("SynHP48Syn1"),
        QStringLiteral("SynSDDSyn1"),
        QStringLiteral("SynGWScriptSyn1"),
        QStringLiteral("SynRubySyn1"),
        QStringLiteral("SynUNIXShellScriptSyn1"),
        QStringLiteral("SynIdlSyn1"),
        QStringLiteral("SynGalaxySyn1"),
        QStringLiteral("SynSMLSyn1"),
        QStringLiteral("SynSTSyn1"),
        QStringLiteral("SynADSP21xxSyn1"),
        QStringLiteral("SynVrml97Syn1"),
        QStringLiteral("SynAWKSyn1"),
        QStringLiteral("SynCacheSyn1"),
        QStringLiteral("SynRCSyn1"),
        QStringLiteral("SynProgressSyn1"),
        QStringLiteral("SynInnoSyn1"),
        QStringLiteral("SynDmlSyn1"),
        QStringLiteral("SynHC11Syn1"),
        QStringLiteral("SynKixSyn1"),
        QStringLiteral("SynTclTkSyn1"),
        QStringLiteral("SynFoxproSyn1"),
        QStringLiteral("SynCPMSyn1"),
        QStringLiteral("SynHaskellSyn1"),
        QStringLiteral("SynLDRSyn1"),
        QStringLiteral("SynDOTSyn1"),
    };
    return order;
}

} // namespace kalmo::syntax
