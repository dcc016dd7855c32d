// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionbus.h"

#include "programlookup.h"
#include "supervisor.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSocket(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The first line the bus prints: its address. (Not on its standard output,
// which the services it starts inherit and may write to long after.)
std::string readAddress(int fd, int timeoutMs)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos && line.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return {};
        pollfd wait { fd, POLLIN, 0 };
        if (poll(&wait, 1, int(left)) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        line.append(buffer, std::size_t(got));
    }
    return line.substr(0, line.find('\n'));
}

} // namespace

bool ensureSessionBus(Supervisor& supervisor)
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        // The user's bus of a per-user service manager is at a fixed place
        // and names no variable.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const std::string userBus = runtime && *runtime ? std::string(runtime) + "/bus" : std::string();
        if (!userBus.empty() && isSocket(userBus))
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + userBus).c_str(), 1);
    }
    address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        // Services the bus starts later (the accessibility bus among them)
        // need the display and the session's names, which it has not seen.
        if (!findProgram("dbus-update-activation-environment").empty())
            readProgramOutput({ "dbus-update-activation-environment", "--all" });
        return true;
    }

    if (findProgram("dbus-daemon").empty()) {
        std::fprintf(stderr, "velk-session: no session bus and no dbus-daemon to start one\n");
        return false;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    Supervisor::Program bus;
    bus.name = "dbus-daemon";
    bus.argv = { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3" };
    bus.role = Supervisor::Role::Bus;
    bus.descriptor3 = out[1];
    const pid_t pid = supervisor.start(bus);
    close(out[1]);
    const std::string started = pid > 0 ? readAddress(out[0], 10000) : std::string();
    close(out[0]);
    if (started.empty()) {
        std::fprintf(stderr, "velk-session: the session bus did not start\n");
        return false;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", started.c_str(), 1);
    return true;
}
