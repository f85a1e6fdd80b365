/*
 * Checks how the system-tools table finds its programs on PATH and builds their launches. Each
 * test points PATH at one fresh temporary folder, so a tool is available only after addProgram has
 * written a script of that name there. Each script appends its name, working folder and arguments
 * to started.log, which waitForLog reads back after startSystemTool has run a launch. TearDown
 * puts the saved PATH back.
 */
#include "platform/SystemTools.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

// PATH holds only a folder of stand-in programs, each a small script recording how it was started.
class SystemToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPath = qgetenv("PATH");
        m_bin = test::makeTempDir(QStringLiteral("bin"));
        m_log = m_bin + QStringLiteral("/started.log");
        // PATH is replaced, not extended: no program of the host system can be found.
        qputenv("PATH", m_bin.toUtf8());
    }
    void TearDown() override { qputenv("PATH", m_savedPath); }

    void addProgram(const QString& name)
    {
        QFile f(m_bin + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each start adds a line "name|folder|arguments", for example "xterm|/some/dir|" when no
        // arguments are given.
        f.write(QStringLiteral("#!/bin/sh\necho \"%1|$(pwd)|$*\" >> '%2'\n").arg(name, m_log).toUtf8());
        f.close();
        // The owner execute bit lets the script run as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString waitForLog()
    {
        QElapsedTimer t;
        t.start();
        QFile f(m_log);
        // Polls every 20 ms for up to 10 s, since the started program writes the log from its own
        // process some time after the start call returns; an empty string means no line appeared.
        while (t.elapsed() < 10000) {
            if (f.open(QIODevice::ReadOnly)) {
                const QString s = QString::fromUtf8(f.readAll()).trimmed();
                f.close();
                if (!s.isEmpty())
                    return s;
            }
            QThread::msleep(20);
        }
        return {};
    }

    QByteArray m_savedPath;
    QString m_bin;
    QString m_log;
};

TEST_F(SystemToolsTest, AnItemIsAvailableOnlyWhenOneOfItsProgramsExists)
{
    // With the folder still empty, no tool of the table has a launch.
    for (const SystemTool& tool : systemTools())
        EXPECT_FALSE(systemToolLaunch(tool, {}, QStringLiteral("/")).has_value()) << tool.name.toStdString();
    addProgram(QStringLiteral("xcalc"));
    addProgram(QStringLiteral("kcalc"));
    const auto calc = systemToolLaunch(*systemTool(QStringLiteral("Kalkulator1")), {}, QStringLiteral("/"));
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->program, m_bin + QStringLiteral("/kcalc"));  // the preferred one of the two
    EXPECT_TRUE(calc->arguments.isEmpty());
    addProgram(QStringLiteral("libreoffice"));
    EXPECT_EQ(systemToolLaunch(*systemTool(QStringLiteral("WordPad1")), {}, {})->arguments,
              QStringList{QStringLiteral("--writer")});
    EXPECT_EQ(systemTools().size(), 9u);
}

TEST_F(SystemToolsTest, TextEditorGetsTheFileName)
{
    addProgram(QStringLiteral("mousepad"));
    const SystemTool& notepad = *systemTool(QStringLiteral("Notatnik1"));
    // The whole name, space included, is one argument and is not split.
    EXPECT_EQ(systemToolLaunch(notepad, QStringLiteral("/x/a b.txt"), {})->arguments,
              QStringList{QStringLiteral("/x/a b.txt")});
    EXPECT_TRUE(systemToolLaunch(notepad, {}, {})->arguments.isEmpty());
}

TEST_F(SystemToolsTest, ConsoleOpensInTheFileFolderOrTheProgramFolder)
{
    addProgram(QStringLiteral("xterm"));
    const SystemTool& console = *systemTool(QStringLiteral("KonsolaWindows1"));
    const QString docs = test::makeTempDir(QStringLiteral("docs"));
    QFile doc(docs + QStringLiteral("/list.txt"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    const QString program = test::makeTempDir(QStringLiteral("program"));
    // An existing document sets the console's folder to the document's folder.
    EXPECT_EQ(systemToolLaunch(console, doc.fileName(), program)->workingDirectory, docs);
    // Untitled, or a name whose file is gone: the program's folder.
    EXPECT_EQ(systemToolLaunch(console, docs + QStringLiteral("/gone.txt"), program)->workingDirectory, program);

    const auto launch = systemToolLaunch(console, {}, program);
    ASSERT_TRUE(startSystemTool(*launch));
    // The console started in the program folder, compared in canonical form, and the empty field
    // after the last bar shows it got no arguments.
    EXPECT_EQ(waitForLog(), QStringLiteral("xterm|%1|").arg(QDir(program).canonicalPath()));
}

}  // namespace
