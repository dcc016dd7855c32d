// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

#include <memory>
#include <sys/types.h>

// Every child process of both programs starts here, so that none of them
// inherits what the programs set for themselves: an ignored SIGPIPE, a
// blocked signal or a handler's ignored fallback would otherwise survive the
// exec and change how the started program behaves. This lives with the
// catalogue because the catalogue runs the mode tool in both programs and
// the launcher runs the root colour program; the launcher's own kinds of
// child (detached applications, the password checker, shell commands) are
// built on the same call.
namespace ChildProcess {

// Values for ChildSetup's standard streams besides a descriptor of the caller's.
inline constexpr int inherit = -1;
inline constexpr int nullDevice = -2;

struct ChildSetup {
    // Standard input, output and error of the child: inherit, nullDevice or
    // a descriptor of the caller's put in that place.
    int input = inherit;
    int output = inherit;
    int error = inherit;
    // Nothing but the three standard streams reaches the program.
    bool closeOthers = false;
    bool newSession = false;
    // Its own process group, so the caller can end it with everything it started.
    bool newProcessGroup = false;
    // nullptr: the caller's environment.
    char* const* environment = nullptr;
};

// One start of a program, prepared ahead: everything that allocates happens
// in the constructor, so start() may run in a child forked from a threaded
// process, where only async-signal-safe work is sound.
class Spawn {
public:
    // The program at `path` (no search) with `argv` (null-terminated); both
    // must outlive the object.
    Spawn(const char* path, const char* const argv[], const ChildSetup& setup = {});
    ~Spawn();
    Spawn(const Spawn&) = delete;
    Spawn& operator=(const Spawn&) = delete;

    // The pid, or -1 when the program could not be started (a failed exec
    // included). The program begins with every signal at its default
    // disposition and none blocked.
    pid_t start() const;

private:
    struct Plan;
    std::unique_ptr<Plan> plan;
};

// Spawn(path, argv, setup).start().
pid_t spawn(const char* path, const char* const argv[], const ChildSetup& setup = {});

// How a started child stands, asked without waiting; an ended one is reaped.
// unknown: someone else reaped it (ECHILD), so how it ended cannot be told.
enum class ChildEnd { running, succeeded, failed, unknown };
ChildEnd pollEnd(pid_t pid);

} // namespace ChildProcess

// A program the caller waits for, started without the overhead of system()
// or QProcess: one spawn, and a waitpid for that one child. Starting and
// waiting are separate, so a caller may do other work while it runs;
// nothing is left running, because the destructor waits too.
class WaitedProcess {
public:
    WaitedProcess() = default;
    ~WaitedProcess() { wait(); }
    WaitedProcess(WaitedProcess&& other) noexcept;
    WaitedProcess& operator=(WaitedProcess&& other) noexcept;
    WaitedProcess(const WaitedProcess&) = delete;
    WaitedProcess& operator=(const WaitedProcess&) = delete;

    // "/bin/sh" "-c" command, as system() runs it.
    static WaitedProcess shell(const QByteArray& command);

    // Starts the program at path (no search) with argv. With discardOutput
    // its standard input and output are /dev/null; standard error is always
    // the caller's. False when it could not be started.
    bool start(const char* path, const char* const argv[], bool discardOutput = false);
    bool isRunning() const { return pid > 0; }
    // Returns once the program has ended; at once when none is running.
    void wait();

private:
    pid_t pid = -1;
};
