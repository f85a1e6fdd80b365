#pragma once
// A test can start its own executable again in a named role (for example a second program instance
// working on the same settings store). The test main runs the role instead of the tests when the
// environment variable KALMO_TEST_CHILD_ROLE names it.

#include <QString>
#include <QStringList>
#include <functional>

namespace kalmo::test {

using ChildRole = std::function<int(const QStringList& arguments)>;

struct ChildRoleRegistrar {
    ChildRoleRegistrar(const char* name, ChildRole role);
};

/// Runs the role named in the environment, if any; returns -1 when there is none.
int runChildRoleIfRequested();

}  // namespace kalmo::test
