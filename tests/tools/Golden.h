#pragma once
// Golden files: expected outputs kept beside their inputs in golden/. Run a test with
// KALMO_UPDATE_GOLDEN=1 to rewrite the expected files from the current output (then review the diff).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace kalmo::test
{

inline QString goldenPath(const QString& name)
{
    return QStringLiteral(KALMO_TEST_DIR "/golden/") + name;
}

inline QByteArray readGolden(const QString& name)
{
    QFile f(goldenPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

/// Compares `actual` with the golden file, or rewrites the file when asked to.
inline void expectGolden(const QString& name, const QByteArray& actual)
{
    if (qEnvironmentVariableIntValue("KALMO_UPDATE_GOLDEN") == 1) {
        QFile f(goldenPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(actual);
        return;
    }
    const QByteArray expected = readGolden(name);
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << name.toStdString();
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << "golden file " << name.toStdString();
}

} // namespace kalmo::test
