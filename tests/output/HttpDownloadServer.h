/*
 * Starts the HTTP test script under python3 with a fresh root folder and reads its port from the
 * first output line. Tests can then put files into that folder to be served. The destructor closes
 * the script's input and kills it if it has not ended within five seconds.
 */
#pragma once
// The test HTTP server (support/servers/http_server.py) on 127.0.0.1, serving the files of a
// folder of its own; it ends with the object.

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace kalmo::test
{

class HttpTestServer
{
public:
    HttpTestServer()
        : m_root(makeTempDir(QStringLiteral("www")))
    {
        QDir dir(QStringLiteral(KALMO_TEST_DIR));
        // The search walks up from the test folder until the script is found or cdUp fails at the
        // root.
        while (!dir.exists(QStringLiteral("support/servers/http_server.py")) && dir.cdUp()) { }
        // Debian's interpreter: the first python3 on PATH may be another one.
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({ dir.filePath(QStringLiteral("support/servers/http_server.py")), m_root });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // The port stays 0 if the script does not start, prints nothing within 10 s, or prints
        // another first line; running() reports this.
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000)) {
            const QByteArray line = m_process.readLine().trimmed();
            // The line reads PORT followed by the number; mid(5) skips the five characters of
            // "PORT ".
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
        }
    }
    ~HttpTestServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool running() const { return m_port > 0; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(QDir(m_root).filePath(name));
        // Any subfolders named in name are created, so nested paths can be served.
        QDir().mkpath(QFileInfo(f.fileName()).path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QString m_root;
    QProcess m_process;
    int m_port = 0;
};

} // namespace kalmo::test
