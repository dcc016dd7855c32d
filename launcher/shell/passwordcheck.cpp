// SPDX-License-Identifier: GPL-2.0-or-later
#include "passwordcheck.h"

#include "childprocess.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// While a check runs, children must be reapable: with SIGCHLD ignored (or
// SA_NOCLDWAIT) the kernel reaps the checker itself, and its exit status, the
// whole answer, would be lost. The previous handling comes back afterwards.
class PasswordCheck::ChildReaping {
public:
    ChildReaping()
    {
        sigaction(SIGCHLD, nullptr, &old);
        changed = old.sa_handler == SIG_IGN || (old.sa_flags & SA_NOCLDWAIT);
        if (changed) {
            struct sigaction reapable = {};
            reapable.sa_handler = SIG_DFL;
            sigemptyset(&reapable.sa_mask);
            sigaction(SIGCHLD, &reapable, nullptr);
        }
    }
    ~ChildReaping()
    {
        if (changed)
            sigaction(SIGCHLD, &old, nullptr);
    }
    ChildReaping(const ChildReaping&) = delete;
    ChildReaping& operator=(const ChildReaping&) = delete;

private:
    struct sigaction old = {};
    bool changed = false;
};

namespace {

// Writes as much as the pipe takes without waiting; true when all of it
// went in. A checker that has exited without reading makes the write fail
// with EPIPE; SIGPIPE is kept from this thread meanwhile, and a SIGPIPE
// caused here is taken back, so that a careless checker cannot kill the
// launcher whatever its SIGPIPE handling.
bool writeAll(int fd, const QByteArray& data)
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
    // A checker that exited without reading has answered all the same.
    return left == 0 || broken;
}

} // namespace

PasswordCheck::PasswordCheck(QByteArray checkerPath, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , checkerPath(std::move(checkerPath))
    , timeout(timeout)
    , pollTimer(new QTimer(this))
    , overrunTimer(new QTimer(this))
{
    connect(pollTimer, &QTimer::timeout, this, &PasswordCheck::poll);
    overrunTimer->setSingleShot(true);
    connect(overrunTimer, &QTimer::timeout, this, &PasswordCheck::overrun);
}

PasswordCheck::~PasswordCheck()
{
    if (isRunning())
        kill();
    if (processFd >= 0)
        ::close(processFd);
}

// Ends the checker and whatever it started, and reaps it: no zombie stays.
void PasswordCheck::kill()
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    pid = -1;
}

bool PasswordCheck::start(const QByteArray& password)
{
    if (password.isEmpty() || isRunning())
        return false;

    reaping = std::make_unique<ChildReaping>();
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        reaping.reset();
        return false;
    }
    // The whole password must fit at once, for nothing may wait on the checker.
    if (password.size() > 4096)
        fcntl(input[1], F_SETPIPE_SZ, int(qMin<qsizetype>(password.size(), 1 << 20)));
    fcntl(input[1], F_SETFL, O_NONBLOCK);

    const char* const argv[] = { checkerPath.constData(), nullptr };
    ChildProcess::ChildSetup setup;
    setup.input = input[0];
    // Nothing of the launcher's (its X connection, its files) reaches the checker.
    setup.closeOthers = true;
    // So that an overrun ends whatever the checker started, too.
    setup.newProcessGroup = true;
    pid = ChildProcess::spawn(checkerPath.constData(), argv, setup);
    ::close(input[0]);
    if (pid < 0) {
        ::close(input[1]);
        reaping.reset();
        return false;
    }
    const bool complete = writeAll(input[1], password);
    ::close(input[1]);
    if (!complete) {
        // A cut password could only be wrong, or right by accident.
        kill();
        reaping.reset();
        return false;
    }

    processFd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (processFd >= 0) {
        exitNotifier = new QSocketNotifier(processFd, QSocketNotifier::Read, this);
        connect(exitNotifier, &QSocketNotifier::activated, this, &PasswordCheck::poll);
    } else {
        // A kernel without process descriptors: look every few milliseconds.
        pollTimer->start(5);
    }
    overrunTimer->start(timeout);
    return true;
}

void PasswordCheck::poll()
{
    const ChildProcess::ChildEnd end = ChildProcess::pollEnd(pid);
    if (end == ChildProcess::ChildEnd::running)
        return;
    pid = -1;
    // A checker reaped by someone else gave no answer that can be trusted.
    finish(end == ChildProcess::ChildEnd::succeeded);
}

void PasswordCheck::overrun()
{
    kill();
    finish(false);
}

void PasswordCheck::finish(bool accepted)
{
    pollTimer->stop();
    overrunTimer->stop();
    if (exitNotifier) {
        // finish() may run inside the notifier's own signal: it goes later.
        exitNotifier->setEnabled(false);
        exitNotifier->deleteLater();
        exitNotifier = nullptr;
    }
    if (processFd >= 0) {
        ::close(processFd);
        processFd = -1;
    }
    reaping.reset();
    Q_EMIT finished(accepted);
}
