#include "support/ScriptedDialogs.h"
#include "app/HighDpi.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kalmo::test::setUpProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kalmo::prepareHighDpiScaling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalmo"));
    if (const int status = kalmo::test::runChildRoleIfRequested(); status >= 0)
        return status;
    kalmo::test::ScriptedDialogs dialogs;
    kalmo::setDialogs(&dialogs);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    kalmo::setDialogs(nullptr);
    return status;
}
