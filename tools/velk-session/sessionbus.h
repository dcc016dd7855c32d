// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class Supervisor;

// Makes sure the session has a D-Bus session bus, and that DBUS_SESSION_BUS_ADDRESS
// names it for every program started afterwards: the one the environment or
// the user's runtime folder already has, else a bus of the session's own,
// started under `supervisor` and ended after every other program. A bus that
// was there before learns the session's environment for the services it starts.
// False when there is none and none could be started.
bool ensureSessionBus(Supervisor& supervisor);
