#include "passwordcheck.h"

#include "childprocess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// While the check runs, children must be reapable: with SIGCHLD ignored (or
// SA_NOCLDWAIT) the kernel reaps the checker itself, and its exit status, the
// whole answer, would be lost. The previous handling comes back afterwards.
class ChildReaping {
public:
    ChildReaping()
    {
        sigaction(SIGCHLD, nullptr, &m_old);
        m_changed = m_old.sa_handler == SIG_IGN || (m_old.sa_flags & SA_NOCLDWAIT);
        if (m_changed) {
            struct sigaction reapable = {};
            reapable.sa_handler = SIG_DFL;
            sigemptyset(&reapable.sa_mask);
            sigaction(SIGCHLD, &reapable, nullptr);
        }
    }
    ~ChildReaping()
    {
        if (m_changed)
            sigaction(SIGCHLD, &m_old, nullptr);
    }
    ChildReaping(const ChildReaping&) = delete;
    ChildReaping& operator=(const ChildReaping&) = delete;

private:
    struct sigaction m_old = {};
    bool m_changed = false;
};

// Writes everything, or stops at the first error. A checker that has exited
// without reading makes the write fail with EPIPE; SIGPIPE is kept from this
// thread meanwhile, and a SIGPIPE caused here is taken back, so that a
// careless checker cannot kill the launcher.
void writeAll(int fd, const QByteArray& data)
{
    sigset_t pipeOnly, oldMask;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &oldMask);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE);

    const char* p = data.constData();
    qsizetype left = data.size();
    bool broken = false;
    while (left > 0) {
        const ssize_t n = write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            broken = errno == EPIPE;
            break;
        }
        p += n;
        left -= n;
    }

    if (broken && !wasPending) {
        const timespec noWait = {};
        while (sigtimedwait(&pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) { }
    }
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
}

} // namespace

bool runPasswordCheck(const char* checkerPath, const QByteArray& password)
{
    if (password.isEmpty())
        return false;

    ChildReaping reaping;

    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;

    const char* const argv[] = { checkerPath, nullptr };
    ChildProcess::ChildSetup setup;
    setup.input = input[0];
    // Nothing of the launcher's (its X connection, its files) reaches the checker.
    setup.closeOthers = true;
    const pid_t pid = ChildProcess::spawn(checkerPath, argv, setup);
    if (pid < 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }

    close(input[0]);
    writeAll(input[1], password);
    close(input[1]);

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // ECHILD: someone else reaped the checker, so its answer is unknown.
    if (waited != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
