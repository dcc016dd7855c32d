// SPDX-License-Identifier: GPL-2.0-or-later
#include "reloadsignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipeFds[2] = { -1, -1 };

void reloadSignalHandler(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request; losing this byte is fine.
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

bool installReloadSignalHandler()
{
    if (pipeFds[0] >= 0)
        return true;
    // Without a pipe the handler still goes in: a lost reload beats a dead session.
    const bool piped = pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (!piped)
        pipeFds[0] = pipeFds[1] = -1;
    struct sigaction action { };
    action.sa_handler = reloadSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGUSR1, &action, nullptr) == 0 && piped;
}

int reloadSignalFd()
{
    return pipeFds[0];
}

void drainReloadSignal()
{
    if (pipeFds[0] < 0)
        return;
    char buffer[64];
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) { }
}
