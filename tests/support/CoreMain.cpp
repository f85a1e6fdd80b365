/*
 * Test entry point. It prepares the environment and creates the Qt core application. It then
 * either runs a requested child role and returns its status, or runs every test.
 */
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kalmo::test::setUpProcessEnvironment();
    QCoreApplication app(argc, argv);
    if (const int status = kalmo::test::runChildRoleIfRequested(); status >= 0)
        return status;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
