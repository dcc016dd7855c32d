// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>

// Waits the whole of `duration`. sleep() and usleep() return early when a
// signal arrives (SIGCHLD from a started program, the customiser's SIGUSR1),
// which would cut a retry's pause short: this one sleeps on for the rest.
void sleepUninterrupted(std::chrono::nanoseconds duration);
