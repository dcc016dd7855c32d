// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// SIGUSR1 asks the launcher to reload. Its default action would end the
// process (and with it the user's session), so the handler goes in before
// anything else in main. The handler only writes a byte into a pipe; the event
// loop reads it later, so a signal that came early is served once the loop runs.

// Creates the pipe and installs the handler; safe to call more than once.
bool installReloadSignalHandler();
// Read end of the pipe, -1 before installReloadSignalHandler().
int reloadSignalFd();
// Empties the pipe; several requests in a row are served by one reload.
void drainReloadSignal();
