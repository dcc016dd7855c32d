// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The session's processes: started in sessions of their own, reaped the
// moment they end (and so are the orphans they leave behind: the session is
// their subreaper), the window manager and the panel started again when they
// die, and all of them ended when the session ends.
//
// Signals are turned into bytes on a pipe that the one loop reads, so that
// nothing but write() runs in a signal handler.

#include <chrono>
#include <deque>
#include <string>
#include <sys/types.h>
#include <vector>

class Supervisor {
public:
    enum class Role {
        Main, // its end is the session's end, with its status
        Kept, // started again when it dies (a signal or a failure status)
        Once, // reaped, and ended with the session
        Bus, // ended after every other program, which may still talk on it
    };

    struct Program {
        std::string name; // for messages
        std::vector<std::string> argv;
        Role role = Role::Once;
        // The command line of a start again, when it differs from the first.
        std::vector<std::string> restartArgv;
        std::string workingDirectory;
        // NAME=VALUE set for this program only.
        std::vector<std::string> environment;
        // A descriptor handed to the program as its descriptor 3 (-1: none).
        int descriptor3 = -1;
    };

    // How often a kept program is started again within restartWindow; after
    // that it stays down, so that a program that cannot run does not spin.
    static constexpr int maxRestarts = 5;
    static constexpr std::chrono::seconds restartWindow { 60 };
    // How long programs get for their normal end before they are killed.
    static constexpr std::chrono::milliseconds endGrace { 3000 };

    Supervisor();
    ~Supervisor();
    Supervisor(const Supervisor&) = delete;
    Supervisor& operator=(const Supervisor&) = delete;

    // The new process, or -1 when it could not be started (said on stderr).
    pid_t start(Program program);
    // Runs until the main program ends or the session is asked to end
    // (SIGTERM, SIGINT, SIGHUP), then ends every process of the session.
    // The exit status of the session: the main program's, 0 when asked to end.
    int run();

private:
    struct Child {
        Program program;
        pid_t pid = -1;
        std::deque<std::chrono::steady_clock::time_point> restarts;
    };

    pid_t spawn(const Program& program, bool again = false);
    void handleSignals();
    void reapChildren();
    void childEnded(Child& child, int status);
    // Ends the given processes (SIGTERM to each and its process group),
    // waits for them up to endGrace, kills what is left and reaps it.
    void endProcesses(std::vector<pid_t> pids, bool groups);
    std::vector<pid_t> runningChildren(bool bus) const;
    // Reaps those of `pids` that ended; whether any still runs.
    bool anyAlive(const std::vector<pid_t>& pids);

    std::vector<Child> children;
    bool ending = false;
    bool endAsked = false;
    bool mainEnded = false;
    int mainStatus = 0;
};
