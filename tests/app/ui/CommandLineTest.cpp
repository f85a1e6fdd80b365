// The kalmo executable answers --help and --version without a display.

#include "support/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Outcome of one run of the program. The status stays -1 unless the process exits normally, so a
// crash or a hang can never satisfy a check for 0.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts the built binary with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed from an
// otherwise inherited environment, so the child has no window system to reach. The options pass
// only if they are answered without one.
ProgramRun runWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kalmo::test::binaryDir() + QStringLiteral("/kalmo"), arguments);
    // Waits at most 30 s. On a timeout the check fails, but the run still goes on to collect
    // whatever output the child wrote.
    EXPECT_TRUE(p.waitForFinished(30000));
    ProgramRun r;
    // A child killed by a signal or crash reports -1 here rather than its meaningless exit code.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ProgramRun r = runWithoutDisplay({QString::fromLatin1(option)});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The help text must begin with exactly this line, newline included, and must also mention
        // --version.
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Użycie: kalmo [PLIK]\n"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("--version"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    for (const char* option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const ProgramRun r = runWithoutDisplay({QString::fromLatin1(option)});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The whole output is compared, trailing newline included, so any extra line or a missing
        // newline fails.
        EXPECT_EQ(r.out, QStringLiteral("Kalmo 2.0.0.0\n"));
    }
}
