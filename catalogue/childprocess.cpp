// SPDX-License-Identifier: GPL-2.0-or-later
#include "childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ChildProcess {

namespace {

// The signal state every child starts with: each disposition back to its
// default (ignored ones too, which an exec would otherwise keep) and an
// empty mask. The C library applies it in the child just before the exec.
void restoreDefaultSignals(posix_spawnattr_t* attributes)
{
    // Every bit, not sigfillset(): that leaves out the C library's two
    // internal signals, which its spawn would then hand on as ignored.
    sigset_t all;
    std::memset(&all, 0xff, sizeof all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(attributes, &all);
    posix_spawnattr_setsigmask(attributes, &none);
}

void placeStream(posix_spawn_file_actions_t* actions, int source, int target)
{
    if (source == nullDevice)
        posix_spawn_file_actions_addopen(
            actions, target, "/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    else if (source >= 0)
        posix_spawn_file_actions_adddup2(actions, source, target);
}

} // namespace

struct Spawn::Plan {
    const char* path;
    const char* const* argv;
    char* const* environment;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

Spawn::Spawn(const char* path, const char* const argv[], const ChildSetup& setup)
    : plan(new Plan { path, argv, setup.environment ? setup.environment : environ, {}, {} })
{
    posix_spawn_file_actions_init(&plan->actions);
    placeStream(&plan->actions, setup.input, STDIN_FILENO);
    placeStream(&plan->actions, setup.output, STDOUT_FILENO);
    placeStream(&plan->actions, setup.error, STDERR_FILENO);
    if (setup.closeOthers)
        posix_spawn_file_actions_addclosefrom_np(&plan->actions, STDERR_FILENO + 1);

    posix_spawnattr_init(&plan->attributes);
    restoreDefaultSignals(&plan->attributes);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (setup.newSession)
        flags |= POSIX_SPAWN_SETSID;
    else if (setup.newProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&plan->attributes, 0);
    }
    posix_spawnattr_setflags(&plan->attributes, flags);
}

Spawn::~Spawn()
{
    posix_spawn_file_actions_destroy(&plan->actions);
    posix_spawnattr_destroy(&plan->attributes);
}

pid_t Spawn::start() const
{
    pid_t child = -1;
    // glibc reports a failed exec here, so "could not be started" is known at once.
    const int rc = posix_spawn(&child, plan->path, &plan->actions, &plan->attributes,
        const_cast<char* const*>(plan->argv), plan->environment);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return child;
}

pid_t spawn(const char* path, const char* const argv[], const ChildSetup& setup)
{
    return Spawn(path, argv, setup).start();
}

ChildEnd pollEnd(pid_t pid)
{
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    if (waited == 0)
        return ChildEnd::running;
    if (waited < 0)
        return ChildEnd::unknown;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::succeeded : ChildEnd::failed;
}

} // namespace ChildProcess

WaitedProcess::WaitedProcess(WaitedProcess&& other) noexcept
    : pid(other.pid)
{
    other.pid = -1;
}

WaitedProcess& WaitedProcess::operator=(WaitedProcess&& other) noexcept
{
    if (this != &other) {
        wait();
        pid = other.pid;
        other.pid = -1;
    }
    return *this;
}

WaitedProcess WaitedProcess::shell(const QByteArray& command)
{
    WaitedProcess process;
    // The same program and arguments as system() gives the shell.
    const char* const argv[] = { "sh", "-c", command.constData(), nullptr };
    process.start("/bin/sh", argv);
    return process;
}

bool WaitedProcess::start(const char* path, const char* const argv[], bool discardOutput)
{
    wait();
    ChildProcess::ChildSetup setup;
    if (discardOutput) {
        setup.input = ChildProcess::nullDevice;
        setup.output = ChildProcess::nullDevice;
    }
    pid = ChildProcess::spawn(path, argv, setup);
    return pid > 0;
}

void WaitedProcess::wait()
{
    if (pid <= 0)
        return;
    // ECHILD: someone else (a SIGCHLD set to SIG_IGN, a reaper) already took it.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    pid = -1;
}
