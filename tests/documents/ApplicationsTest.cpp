/*
 * Tests the handling of desktop entries: splitting Exec lines with their quoting rules, listing
 * applications that take a file argument from several folders, and writing an entry for a program
 * the user picked. Folders are given in priority order, and an entry found in an earlier folder
 * hides one with the same file name in a later folder. The expected list is in order of the shown
 * name, which here is the Name[pl] value when an entry has one.
 */
#include "platform/Applications.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kalmo {
namespace {

// Writes UTF-8 text, creating parent folders first, and can mark the file executable for its
// owner.
void writeText(const QString& path, const QString& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

TEST(Applications, SplitsExecLinesAsDesktopEntriesQuoteThem)
{
    const struct {
        const char* exec;
        QStringList args;
    } cases[] = {
        {"gedit %U", {"gedit", "%U"}},
        {"\"/opt/My App/run\" --new %f", {"/opt/My App/run", "--new", "%f"}},
        {"\"/a/b\\\"c\" %F", {"/a/b\"c", "%F"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"\"unclosed %f", {}},
    };
    // Inside quotes a backslash escapes the next character, and runs of spaces separate arguments.
    // Field codes such as %U stay as arguments of their own. An unclosed quote gives an empty list
    // rather than a partial one.
    for (const auto& c : cases)
        EXPECT_EQ(splitExecLine(QString::fromUtf8(c.exec)), c.args) << c.exec;
}

TEST(Applications, ListsOnlyProgramsTakingAFileSortedWithUserEntriesFirst)
{
    const QString root = test::makeTempDir(QStringLiteral("apps"));
    const QString user = root + QStringLiteral("/user"), system = root + QStringLiteral("/system");
    const QString bin = root + QStringLiteral("/bin with space");
    writeText(bin + QStringLiteral("/zeta"), QStringLiteral("#!/bin/sh\n"), true);
    writeText(bin + QStringLiteral("/alpha"), QStringLiteral("#!/bin/sh\n"), true);
    writeText(bin + QStringLiteral("/plain"), QStringLiteral("not executable"));
    // Builds an application entry with an icon, optional extra keys and an action group. The
    // action group's own Exec with %f must not make an entry count as taking a file.
    auto entry = [&](const QString& name, const QString& exec, const QString& extra = {}) {
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=ikona\n%3"
                              "[Desktop Action x]\nExec=ignored %f\n")
            .arg(name, exec, extra);
    };
    // Quoted because the bin folder's name has a space in it.
    const QString zeta = QLatin1Char('"') + bin + QStringLiteral("/zeta\"");
    writeText(system + QStringLiteral("/zeta.desktop"), entry(QStringLiteral("Zeta"), zeta + QStringLiteral(" %F")));
    writeText(system + QStringLiteral("/sub/alpha.desktop"),
              entry(QStringLiteral("Alpha"), QLatin1Char('"') + bin + QStringLiteral("/alpha\" %u"),
                    QStringLiteral("Name[pl]=Alfa\n")));
    // Not listed: no file argument, a missing or non-executable program, hidden, not an application.
    writeText(system + QStringLiteral("/nofile.desktop"), entry(QStringLiteral("Bez pliku"), zeta));
    writeText(system + QStringLiteral("/missing.desktop"), entry(QStringLiteral("Brak"), QStringLiteral("/nonexistent/x %f")));
    writeText(system + QStringLiteral("/plain.desktop"),
              entry(QStringLiteral("Zwykły"), QLatin1Char('"') + bin + QStringLiteral("/plain\" %f")));
    writeText(system + QStringLiteral("/hidden.desktop"), entry(QStringLiteral("Ukryty"), zeta + QStringLiteral(" %f"),
                                                                QStringLiteral("Hidden=true\n")));
    writeText(system + QStringLiteral("/link.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Link\nName=Odnośnik\nExec=") + zeta + QStringLiteral(" %f\n"));
    // The user's entry with the same id hides the system one.
    writeText(user + QStringLiteral("/zeta.desktop"), entry(QStringLiteral("Zeta użytkownika"), zeta + QStringLiteral(" %f")));

    // The user folder comes first, so its zeta.desktop hides the system one; alpha is found even
    // though it sits in a subfolder.
    const auto apps = listApplications({user, system});
    QStringList names;
    for (const ApplicationEntry& a : apps)
        names << a.name;
    EXPECT_EQ(names, QStringList({QStringLiteral("Alfa"), QStringLiteral("Zeta użytkownika")}));
    ASSERT_EQ(apps.size(), 2u);
    // The executable is the unquoted path from Exec, without its field code.
    EXPECT_EQ(apps[0].executable, bin + QStringLiteral("/alpha"));
    EXPECT_EQ(apps[0].icon, QStringLiteral("ikona"));
}

TEST(Applications, RememberedProgramIsListedNextTime)
{
    const QString root = test::makeTempDir(QStringLiteral("remember"));
    // The space, dollar sign and backslash all have to survive being written into the Exec line
    // and read back, so the listed executable matches exactly.
    const QString program = root + QStringLiteral("/my tools/edit$it\\now");
    writeText(program, QStringLiteral("#!/bin/sh\n"), true);
    const QString folder = root + QStringLiteral("/applications");
    const QString written = rememberApplication(program, folder);
    ASSERT_FALSE(written.isEmpty());
    const auto apps = listApplications({folder});
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].executable, program);
    // With no name given, the program's file name is used.
    EXPECT_EQ(apps[0].name, QStringLiteral("edit$it\\now"));
    // A second program of the same name gets a file of its own.
    EXPECT_NE(rememberApplication(program, folder), written);
}

}  // namespace
}  // namespace kalmo
