/*
 * Holds the table of the nine tools and turns an entry into something to start. systemTool() finds
 * an entry by exact name. systemToolLaunch() walks the entry's candidates in order and takes the
 * first one found on PATH, adding the file name or working folder the entry asks for.
 * startSystemTool() starts the result detached. PATH is searched on every call, so a program
 * installed while running is found next time.
 */
#include "platform/SystemTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kalmo {

const std::vector<SystemTool>& systemTools()
{
    // Builds a candidate from a Latin-1 program name and its fixed arguments, which default to
    // none; only the libreoffice entry passes any.
    auto c = [](const char* program, QStringList arguments = {}) {
        return ToolCandidate{QString::fromLatin1(program), std::move(arguments)};
    };
    // Built on first call and kept for the program's life, so the pointers systemTool() returns
    // stay valid; within each entry the candidates are listed best first.
    static const std::vector<SystemTool> tools = {
        {QStringLiteral("Kalkulator1"), QStringLiteral("Kalkulator"), QStringLiteral("Kalkulator1Click"),
         ToolArgument::None,
         {c("gnome-calculator"), c("kcalc"), c("mate-calc"), c("galculator"), c("qalculate-gtk"), c("xcalc")}},
        {QStringLiteral("Lupaekranowa1"), QStringLiteral("Lupa ekranowa"), QStringLiteral("Lupaekranowa1Click"),
         ToolArgument::None, {c("kmag"), c("magnus"), c("xzoom"), c("xmag")}},
        {QStringLiteral("Klawiaturaekranowa1"), QStringLiteral("Klawiatura ekranowa"),
         QStringLiteral("Klawiaturaekranowa1Click"), ToolArgument::None,
         {c("onboard"), c("florence"), c("matchbox-keyboard"), c("xvkbd")}},
        {QStringLiteral("KonsolaWindows1"), QStringLiteral("Konsola Windows"), QStringLiteral("KonsolaWindows1Click"),
         ToolArgument::WorkingFolder,
         {c("x-terminal-emulator"), c("gnome-terminal"), c("konsole"), c("xfce4-terminal"), c("mate-terminal"),
          c("lxterminal"), c("xterm")}},
        {QStringLiteral("Notatnik1"), QStringLiteral("Notatnik"), QStringLiteral("Notatnik1Click"),
         ToolArgument::FileName,
         {c("gnome-text-editor"), c("gedit"), c("kwrite"), c("mousepad"), c("pluma"), c("xed"), c("featherpad"),
          c("leafpad")}},
        {QStringLiteral("Paint1"), QStringLiteral("Paint"), QStringLiteral("Paint1Click"), ToolArgument::None,
         {c("kolourpaint"), c("pinta"), c("mtpaint"), c("gimp")}},
        {QStringLiteral("WindowsEksplorator1"), QStringLiteral("Windows Eksplorator"),
         QStringLiteral("WindowsEksplorator1Click"), ToolArgument::None,
         {c("nautilus"), c("dolphin"), c("thunar"), c("nemo"), c("caja"), c("pcmanfm")}},
        {QStringLiteral("WordPad1"), QStringLiteral("Word Pad"), QStringLiteral("WordPad1Click"), ToolArgument::None,
         {c("abiword"), c("lowriter"), c("libreoffice", {QStringLiteral("--writer")})}},
        {QStringLiteral("Tablicaznakw1"), QStringLiteral("Tablica znaków"), QStringLiteral("Tablicaznakw1Click"),
         ToolArgument::None, {c("gucharmap"), c("kcharselect"), c("gnome-characters")}},
    };
    return tools;
}

const SystemTool* systemTool(const QString& name)
{
    // Exact, case-sensitive match on the component name; a name not in the table gives nullptr.
    for (const SystemTool& t : systemTools())
        if (t.name == name)
            return &t;
    return nullptr;
}

std::optional<ToolLaunch> systemToolLaunch(const SystemTool& tool, const QString& fileName,
                                           const QString& programFolder)
{
    for (const ToolCandidate& candidate : tool.candidates) {
        // An empty result means the program is absent, so the next candidate is tried.
        const QString path = QStandardPaths::findExecutable(candidate.program);
        if (path.isEmpty())
            continue;
        ToolLaunch launch{path, candidate.arguments, {}};
        switch (tool.argument) {
        case ToolArgument::None: break;
        case ToolArgument::FileName:
            if (!fileName.isEmpty())
                launch.arguments << fileName;
            break;
        case ToolArgument::WorkingFolder:
            // An empty or missing fileName fails isFile(), so an untitled document starts in
            // programFolder; for "/home/a/x.html" the tool starts in "/home/a".
            launch.workingDirectory =
                QFileInfo(fileName).isFile() ? QFileInfo(fileName).absolutePath() : programFolder;
            break;
        }
        // The first candidate found wins; later ones are not checked, even if starting this one
        // fails.
        return launch;
    }
    return std::nullopt;
}

bool startSystemTool(const ToolLaunch& launch)
{
    // An empty workingDirectory makes the child inherit this process's current directory.
    return QProcess::startDetached(launch.program, launch.arguments, launch.workingDirectory);
}

}  // namespace kalmo
