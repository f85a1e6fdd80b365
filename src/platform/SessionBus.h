#pragma once
// Whether this desktop session has a D-Bus session bus. Where it has none (a bare X session, a
// program started over ssh -X), the D-Bus library would start a bus daemon of its own on the first
// connection, and that daemon outlives the editor; the program must never make it do so.

#include <QString>

namespace kalmo
{

/// True when the environment names a session bus, or the user's runtime folder holds the bus
/// socket the system's user manager provides.
bool sessionBusAvailable();

/// Where no session bus is available, gives this process (and the programs it starts) a bus
/// address that names none, so that no connection attempt, ours or a library's, starts a bus.
void keepFromStartingSessionBus();

} // namespace kalmo
