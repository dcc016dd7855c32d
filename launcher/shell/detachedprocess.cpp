#include "detachedprocess.h"

#include <libsn/sn.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// SIGCHLD stays at its default in the launcher, so that the exit statuses it
// does wait for (the password checker, QProcess) stay right. A detached start
// therefore forks twice: the first child exits at once and is reaped here, and
// the grandchild, orphaned, is reaped by init whenever it ends.
void startDetachedProcess(const char* const argv[], SnLauncherContext* context, const QByteArray& failure)
{
    // Only async-signal-safe calls are sound after fork() in a threaded
    // program, so everything the children need is ready before it.
    struct rlimit limit { };
    const int maxFd = (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ? int(limit.rlim_cur)
        : 65536;

    const pid_t child = fork();
    if (child < 0)
        return;
    if (child > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        return;
    }

    const pid_t grandchild = fork();
    if (grandchild != 0)
        _exit(grandchild < 0 ? 1 : 0);

    if (context)
        sn_launcher_context_setup_child_process(context);
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    // The program gets standard input, output and error and nothing else of
    // the launcher: not its X connection, not its pipes.
    if (close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < maxFd; ++fd)
            close(fd);
    }
    execv(argv[0], const_cast<char* const*>(argv));
    if (!failure.isEmpty()) {
        [[maybe_unused]] const ssize_t written
            = write(STDERR_FILENO, failure.constData(), size_t(failure.size()));
    }
    _exit(1);
}
