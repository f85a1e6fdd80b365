/*
 * Tests when a D-Bus session bus counts as available. Availability is decided by
 * DBUS_SESSION_BUS_ADDRESS and by a "bus" entry in XDG_RUNTIME_DIR. The test also checks that
 * keepFromStartingSessionBus keeps a usable address and does not change availability. Each case
 * sets both variables through ScopedEnv, which puts them back when the case ends.
 */
#include "platform/SessionBus.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kalmo;

namespace
{

// Sets or clears an environment variable for one test, and puts it back afterwards.
class ScopedEnv
{
public:
    // Records whether the variable was set and what it held before changing it. A null value
    // unsets the variable. The name pointer is kept, so it must outlive the object.
    ScopedEnv(const char* name, const QByteArray* value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Restores the earlier state exactly: a variable that was absent is unset again, not left
    // holding an empty value.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Copying is disabled so that one scope restores the variable only once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

int listeningSocket(const QString& path)
{
    // Binds a Unix stream socket at path so that a socket file exists there. The path must fit in
    // sun_path, and the zeroed address ends it. The descriptor stays open until the test closes
    // it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Whether the editor may connect to a session bus: only one that exists. Where none does, the
// D-Bus library would start a daemon that outlives the editor.
TEST(SessionBus, IsUsedOnlyWhereTheSessionHasOne)
{
    const QString withSocket = test::makeTempDir(QStringLiteral("runtime"));
    const int socket = listeningSocket(withSocket + QStringLiteral("/bus"));
    const QString withFile = test::makeTempDir(QStringLiteral("runtime"));
    test::writeFile(withFile + QStringLiteral("/bus"), "not a socket");
    const QString empty = test::makeTempDir(QStringLiteral("runtime"));

    const struct {
        const char* name;
        std::optional<QByteArray> address;
        std::optional<QString> runtime;
        bool available;
    } cases[] = {
        { "address given", QByteArray("unix:path=/run/user/1000/bus"), std::nullopt, true },
        { "address names no bus", QByteArray("disabled:"), withSocket, false },
        { "user manager's socket", std::nullopt, withSocket, true },
        { "a file where the socket would be", std::nullopt, withFile, false },
        { "empty runtime folder", std::nullopt, empty, false },
        { "nothing at all (ssh -X, bare X)", std::nullopt, std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Held in a variable so that the pointer handed to ScopedEnv refers to live bytes.
        const QByteArray runtime = c.runtime ? QFile::encodeName(*c.runtime) : QByteArray();
        const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address ? &*c.address : nullptr);
        const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", c.runtime ? &runtime : nullptr);
        EXPECT_EQ(sessionBusAvailable(), c.available);
        // Guarding leaves a real bus alone and names none where there is none.
        keepFromStartingSessionBus();
        EXPECT_EQ(sessionBusAvailable(), c.available);
        if (c.available) {
            // Where a bus exists, the address stays as given. In the runtime-socket case it stays
            // unset, which qgetenv reads as empty.
            EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.address.value_or(QByteArray()));
        } else {
            // Where there is no bus, guarding sets some address, yet availability still reads
            // false.
            EXPECT_FALSE(qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty());
        }
    }
    ::close(socket);
}

} // namespace
