/*
 * Starts kalmo-text from the build folder with arguments, optional extra environment and standard
 * input. It closes the input so the program sees end of file, waits up to 60 s, and collects exit
 * status, output bytes and error text.
 */
#pragma once
// Runs the built kalmo-text as a user would: arguments, standard input, output, exit status.

#include "support/TestEnvironment.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace kalmo::test
{

struct CliResult {
    int status = -1;
    QByteArray out;
    QString err;
    QString text() const { return QString::fromUtf8(out); }
};

inline CliResult runKalmoText(
    const QStringList& arguments, const QByteArray& input = {}, const QStringList& environment = {})
{
    QProcess p;
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each pair is split at its first '=', so "A=b=c" sets A to "b=c".
        for (const QString& pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    p.start(binaryDir() + QStringLiteral("/kalmo-text"), arguments);
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    CliResult r;
    // A crash reports -1 instead of an exit code.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace kalmo::test
