#include "childprocess.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (discardOutput) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t child = -1;
    // glibc reports a failed exec here, so "could not be started" is known at once.
    const int rc = posix_spawn(&child, path, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    pid = child;
    return true;
}

void WaitedProcess::wait()
{
    if (pid <= 0)
        return;
    // ECHILD: someone else (a SIGCHLD set to SIG_IGN, a reaper) already took it.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    pid = -1;
}
