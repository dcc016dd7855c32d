// SPDX-License-Identifier: GPL-2.0-or-later
#include "programlookup.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// stat follows links, so a link to a program counts. The regular file test is needed because a
// directory may also pass the X_OK check.
bool isExecutableFile(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string findProgram(const std::string& program)
{
    if (program.empty())
        return {};
    // A name with a slash is never searched for in PATH, the same rule execvp follows.
    if (program.find('/') != std::string::npos)
        return isExecutableFile(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // Equality is let through so that a trailing colon still yields its empty last entry. An empty
    // entry means the current directory, as in the shell.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        const std::string candidate = dir + '/' + program;
        if (isExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// Runs the program in a child with its output on a pipe, reads until end of file or the deadline,
// then collects the exit status. The text is returned only after a normal exit with status 0, so
// partial output is dropped.
std::string readProgramOutput(const std::vector<std::string>& argv, int timeoutMs)
{
    if (argv.empty() || findProgram(argv[0]).empty())
        return {};
    // Close-on-exec keeps the pipe's own descriptors out of the program; the copy dup2 makes on
    // standard output does not inherit the flag and stays open.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const std::string& each : argv)
            args.push_back(const_cast<char*>(each.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent. The status 127
        // makes the parent return an empty string.
        _exit(127);
    }
    // While the parent held its own write end open, read would never report end of file.
    close(out[1]);
    std::string text;
    // One deadline for the whole reading phase, not for each read, so a slow trickle of output
    // cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd wait { out[0], POLLIN, 0 };
        const int ready = poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // On a timeout the loop goes round once more, and the check at its top does the killing.
        if (ready <= 0)
            continue;
        char buffer[1024];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Output past the limit is still read, only not kept, so the program does not block on a
        // full pipe. The test comes before the append, so the text can reach 8191 + 1024 = 9215
        // bytes.
        if (text.size() < 8192)
            text.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    // Runs after a kill too, so that no zombie is left behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (killed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return text;
}
