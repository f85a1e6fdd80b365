#include "platform/SessionBus.h"

#include <QFile>
#include <sys/stat.h>

namespace kalmo
{

namespace
{
// Not an address type the D-Bus library knows: connecting fails at once, nothing is started.
constexpr char kNoBus[] = "disabled:";
} // namespace

bool sessionBusAvailable()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address != kNoBus;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat st {
    };
    return ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void keepFromStartingSessionBus()
{
    if (!sessionBusAvailable() && qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
}

} // namespace kalmo
