#pragma once
// The "N&arzędzia" system programs mapped to the desktop's own: each item lists programs to look
// for on PATH, in order of preference; the item is available when one of them exists.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo {

enum class ToolArgument {
    None,         // started without arguments
    FileName,     // the current file name, when there is one
    WorkingFolder  // started in the current file's folder, or else in the program's folder
};

struct ToolCandidate {
    QString program;
    QStringList arguments;  // fixed arguments before the file name
};

struct SystemTool {
    QString name;     // component name
    QString caption;
    QString handler;
    ToolArgument argument;
    std::vector<ToolCandidate> candidates;
};

/// The nine system tools in menu order.
const std::vector<SystemTool>& systemTools();
const SystemTool* systemTool(const QString& name);

struct ToolLaunch {
    QString program;  // absolute path
    QStringList arguments;
    QString workingDirectory;
};

/// What to start for a tool (nullopt when none of its programs is on PATH). `fileName` is the
/// document's path (empty when untitled or not saved); `programFolder` the executable's folder.
std::optional<ToolLaunch> systemToolLaunch(const SystemTool& tool, const QString& fileName,
                                           const QString& programFolder);

/// Starts the program detached, never through a shell. Returns whether it started.
bool startSystemTool(const ToolLaunch& launch);

}  // namespace kalmo
