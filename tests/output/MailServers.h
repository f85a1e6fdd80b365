#pragma once
// The mail and FTP tests' real servers: Debian's python3 running the scripts of
// tests/support/servers on 127.0.0.1. The server prints its port and runs until its input closes.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kalmo::test
{

inline QString serverScript(const QString& name)
{
    // The test folder is tests/output or a folder below it; the scripts live in tests/support.
    QDir dir(QStringLiteral(KALMO_TEST_DIR));
    while (!dir.exists(QStringLiteral("support/servers")) && dir.cdUp()) { }
    return dir.filePath(QStringLiteral("support/servers/") + name);
}

class ScriptServer
{
public:
    ScriptServer() = default;
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;
    ~ScriptServer() { stop(); }

    /// Starts the script and waits for its port; false (with the script's errors in `errors`)
    /// when it did not come up.
    bool start(const QString& script, const QStringList& arguments)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(QStringList { serverScript(script) } + arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(200);
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port <= 0)
            errors = QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_port > 0;
    }
    int port() const { return m_port; }
    /// Ends the server at once (a dropped connection).
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            kill();
    }

    QString errors;

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace kalmo::test
