// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

#include <sys/types.h>

// The session program that started the launcher names itself in
// VELK_SESSION_PID; ending it (SIGTERM) ends the whole X session, which
// returns to the display manager.
namespace SessionProgram {

// The pid in `value` when it names a live process of this user; 0 otherwise
// (unset, not a plain decimal number, gone, or another user's).
pid_t fromValue(const QByteArray& value);
// The same for the launcher's own environment.
pid_t fromEnvironment();
// Asks the session program to end the session; false when there is none to ask.
bool endSession();

} // namespace SessionProgram
