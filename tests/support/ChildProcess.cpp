/*
 * Keeps a name-to-role registry that registrar objects fill. runChildRoleIfRequested reads
 * KALMO_TEST_CHILD_ROLE and runs the matching role with the application's arguments, so a
 * QCoreApplication must already exist.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QHash>

namespace kalmo::test {

namespace {
QHash<QString, ChildRole>& roles()
{
    // A function-local static exists before its first use, so registrars in other files' static
    // initializers can insert into it.
    static QHash<QString, ChildRole> map;
    return map;
}
}  // namespace

ChildRoleRegistrar::ChildRoleRegistrar(const char* name, ChildRole role)
{
    roles().insert(QString::fromLatin1(name), std::move(role));
}

int runChildRoleIfRequested()
{
    const QString name = qEnvironmentVariable("KALMO_TEST_CHILD_ROLE");
    if (name.isEmpty() || !roles().contains(name))
        return -1;
    return roles().value(name)(QCoreApplication::arguments());
}

}  // namespace kalmo::test
