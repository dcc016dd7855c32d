// SPDX-License-Identifier: GPL-2.0-or-later
#include "supervisor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts, reaps, restarts and ends the processes of one session. Signals become bytes in a pipe:
// the handler writes them, and run() polls for them and passes them on to be read and reaped. A
// reaped pid is matched against the list of started programs, and the program's role then decides
// whether the session ends, the program starts again or nothing happens. When the loop stops,
// ordinary programs are ended first, then adopted orphans, then the bus, then whatever those left
// behind.
int signalPipe[2] = { -1, -1 };
constexpr int handledSignals[] = { SIGCHLD, SIGTERM, SIGINT, SIGHUP };

extern "C" void onSignal(int number)
{
    // The handler can run between a failed call and the check of its errno, so it must leave errno
    // as it found it.
    const int saved = errno;
    const char byte = char(number);
    // A full pipe already holds a wake-up; the byte lost changes nothing,
    // since each wake-up reaps every ended child and ends only once.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

std::string describe(int status)
{
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status));
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

// Follows the shell's convention: exit(3) gives 3, death by SIGKILL (9) gives 137.
int exitStatusOf(int status)
{
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The processes whose parent is this one: the children it started and the
// orphans it adopted as their subreaper.
std::vector<pid_t> adoptedAndOwnChildren()
{
    std::vector<pid_t> found;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* each = readdir(proc)) {
        // Only names that are numbers throughout are processes; "self" parses as 0 and is skipped.
        char* end = nullptr;
        const long pid = std::strtol(each->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        std::ifstream stat(std::string("/proc/") + each->d_name + "/stat");
        std::string line;
        // A process may vanish between readdir and this read; it is then simply left out.
        if (!std::getline(stat, line))
            continue;
        // The command name in parentheses may hold anything, spaces included.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // State and parent pid follow the last parenthesis: "42 (a) b) S 7 ..." yields S and 7.
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            found.push_back(pid_t(pid));
    }
    closedir(proc);
    return found;
}

} // namespace

Supervisor::Supervisor()
{
    // Non-blocking on both ends: the handler can't stall on a full pipe, and the reading loops
    // stop once it is empty. The pipe must exist before the handlers below are installed.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("velk-session: pipe");
        std::exit(1);
    }
    struct sigaction action { };
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    for (const int number : handledSignals)
        sigaction(number, &action, nullptr);
    // Programs that leave a child behind when they end (a double fork, a
    // daemon) hand it to the session, which reaps it and ends it with the
    // session, instead of to init.
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

Supervisor::~Supervisor()
{
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

// The entry is added before control returns to the loop that reaps, so even a program that ends at
// once is found by its pid. A failed exec still returns a pid here; it shows up later as status
// 127.
pid_t Supervisor::start(Program program)
{
    const pid_t pid = spawn(program);
    if (pid < 0)
        return pid;
    children.push_back({ std::move(program), pid, {} });
    return pid;
}

// Only forks and executes; recording the pid is left to the caller. `again` selects restartArgv if
// there is one.
pid_t Supervisor::spawn(const Program& program, bool again)
{
    const std::vector<std::string>& command
        = again && !program.restartArgv.empty() ? program.restartArgv : program.argv;
    if (command.empty())
        return -1;
    // Built before the fork: the child runs nothing that allocates.
    std::vector<char*> argv;
    for (const std::string& each : command)
        argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(
            stderr, "velk-session: cannot start %s: %s\n", program.name.c_str(), std::strerror(errno));
        return -1;
    }
    if (pid > 0)
        return pid;

    // Until exec the child shares signalPipe with the session, so a SIGTERM caught here by
    // onSignal would end the whole session.
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int number : handledSignals)
        sigaction(number, &standard, nullptr);
    sigaction(SIGPIPE, &standard, nullptr);
    // The signal mask survives exec, so it is emptied for the new program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A session of its own: the session's end reaches the whole group it
    // starts, and no program takes another's terminal signals.
    setsid();
    const int null = open("/dev/null", O_RDONLY);
    // If descriptor 0 was closed, open() itself returns 0, and closing it would undo the work.
    if (null >= 0 && null != STDIN_FILENO) {
        dup2(null, STDIN_FILENO);
        close(null);
    }
    if (program.descriptor3 >= 0) {
        // dup2 onto itself would keep close-on-exec.
        if (program.descriptor3 == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(program.descriptor3, 3);
    }
    // putenv keeps the pointer, not a copy; the strings belong to `program`, which lasts until
    // exec. A PATH set here also affects the execvp lookup.
    for (const std::string& each : program.environment)
        putenv(const_cast<char*>(each.c_str()));
    if (!program.workingDirectory.empty() && chdir(program.workingDirectory.c_str()) != 0) {
        std::fprintf(stderr, "velk-session: %s: cannot enter %s: %s\n", program.name.c_str(),
            program.workingDirectory.c_str(), std::strerror(errno));
        // _exit skips the exit handlers and buffered output inherited from the session process.
        _exit(127);
    }
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "velk-session: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
}

int Supervisor::run()
{
    while (!ending && !mainEnded) {
        pollfd wait { signalPipe[0], POLLIN, 0 };
        if (poll(&wait, 1, -1) < 0 && errno != EINTR)
            break;
        handleSignals();
    }
    // Must be set before anything is killed: childEnded would otherwise restart kept programs that
    // die from the SIGTERM.
    ending = true;
    // Programs first, each with its process group; then the orphans they
    // left, which the session adopted; the bus last.
    const std::vector<pid_t> bus = runningChildren(true);
    endProcesses(runningChildren(false), true);
    std::vector<pid_t> orphans = adoptedAndOwnChildren();
    orphans.erase(std::remove_if(orphans.begin(), orphans.end(),
                      [&bus](pid_t pid) { return std::find(bus.begin(), bus.end(), pid) != bus.end(); }),
        orphans.end());
    endProcesses(orphans, false);
    endProcesses(runningChildren(true), true);
    endProcesses(adoptedAndOwnChildren(), false);
    // A request to end outweighs the main program's status, even when both happened.
    return endAsked || !mainEnded ? 0 : mainStatus;
}

void Supervisor::handleSignals()
{
    char bytes[64];
    ssize_t got;
    // Stops at EAGAIN, when the pipe is empty; after EINTR `got` is negative and the inner loop
    // does nothing.
    while ((got = read(signalPipe[0], bytes, sizeof bytes)) > 0 || (got < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < got; ++i)
            if (bytes[i] != SIGCHLD)
                ending = endAsked = true;
    }
    reapChildren();
}

// Several ended children may share one SIGCHLD, so this loops until none is left. Adopted orphans
// match no entry and are just reaped.
void Supervisor::reapChildren()
{
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0 || (pid < 0 && errno == EINTR)) {
        if (pid < 0)
            continue;
        const auto child = std::find_if(
            children.begin(), children.end(), [pid](const Child& each) { return each.pid == pid; });
        if (child != children.end())
            childEnded(*child, status);
    }
}

void Supervisor::childEnded(Child& child, int status)
{
    // Cleared first, since the kernel may reuse the pid once it is reaped.
    child.pid = -1;
    switch (child.program.role) {
    case Role::Main:
        mainEnded = true;
        mainStatus = exitStatusOf(status);
        return;
    case Role::Once:
        return;
    case Role::Bus:
        if (!ending)
            std::fprintf(stderr, "velk-session: the session bus %s\n", describe(status).c_str());
        return;
    case Role::Kept:
        break;
    }
    // A normal end is the program's own choice (a window manager replaced
    // by another, a panel asked to quit): it is respected.
    if (ending || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return;
    const auto now = std::chrono::steady_clock::now();
    // With failures at 0, 10, 20, 30 and 40 s, one at 50 s finds five restarts and stays down; one
    // at 60 s drops the first and starts again.
    while (!child.restarts.empty() && now - child.restarts.front() >= restartWindow)
        child.restarts.pop_front();
    if (int(child.restarts.size()) >= maxRestarts) {
        std::fprintf(stderr, "velk-session: %s %s; it ended %d times within %lld s and stays down\n",
            child.program.name.c_str(), describe(status).c_str(), maxRestarts + 1,
            static_cast<long long>(restartWindow.count()));
        return;
    }
    child.restarts.push_back(now);
    std::fprintf(stderr, "velk-session: %s %s; starting it again\n", child.program.name.c_str(),
        describe(status).c_str());
    child.pid = spawn(child.program, true);
}

std::vector<pid_t> Supervisor::runningChildren(bool bus) const
{
    std::vector<pid_t> pids;
    for (const Child& child : children)
        if (child.pid > 0 && (child.program.role == Role::Bus) == bus)
            pids.push_back(child.pid);
    return pids;
}

// Only a result of 0 means still running; a pid that reapChildren already took gives -1. Ends seen
// here bypass childEnded, so the entry is cleared by hand.
bool Supervisor::anyAlive(const std::vector<pid_t>& pids)
{
    bool alive = false;
    for (const pid_t pid : pids) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            alive = true;
        for (Child& child : children)
            if (ended > 0 && child.pid == ended)
                child.pid = -1;
    }
    return alive;
}

// `groups` suits started programs, whose setsid made their pid their group id; an adopted orphan
// may not lead a group.
void Supervisor::endProcesses(std::vector<pid_t> pids, bool groups)
{
    if (pids.empty())
        return;
    for (const pid_t pid : pids) {
        if (groups)
            kill(-pid, SIGTERM);
        // Also reaches a child that has not called setsid yet and so has no group of its own.
        kill(pid, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + endGrace;
    for (;;) {
        reapChildren();
        if (!anyAlive(pids))
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        pollfd wait { signalPipe[0], POLLIN, 0 };
        // Waits at most 100 ms before checking again: 2500 ms left gives 100, 40 ms left gives 40.
        poll(&wait, 1, int(std::min<long long>(left, 100)));
        char bytes[64];
        // The bytes can be dropped: the next round reaps anyway, and the session is already
        // ending.
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) { }
    }
    for (const pid_t pid : pids) {
        if (groups)
            kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    for (const pid_t pid : pids) {
        int status = 0;
        // Blocks until the killed process is gone; one already reaped fails with ECHILD and ends
        // the wait.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }
    reapChildren();
}
