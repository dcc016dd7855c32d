#pragma once

#include <QByteArray>

#include <sys/types.h>

// A program the caller waits for, started without the overhead of system()
// or QProcess: one posix_spawn, and a waitpid for that one child. Starting
// and waiting are separate, so a caller may do other work while it runs;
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
