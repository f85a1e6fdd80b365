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
    // The program's own scaling where a test asks for a scaled screen; elsewhere the offscreen
    // screen's odd density (100 dpi) stays unscaled, as the pixel checks expect.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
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
