// SPDX-License-Identifier: GPL-2.0-or-later
#include "detachedprocess.h"

#include "childprocess.h"

#include <libsn/sn.h>

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// SIGCHLD stays at its default in the launcher, so that the exit statuses it
// does wait for (the password checker, QProcess) stay right. A detached start
// therefore goes through a short-lived child that starts the program and
// exits at once; it is reaped here, and the program, orphaned, is reaped by
// init whenever it ends.
void startDetachedProcess(const char* const argv[], SnLauncherContext* context, const QByteArray& failure)
{
    // Only async-signal-safe work is sound after fork() in a threaded
    // program, so everything the children need is made before it: the
    // environment with the startup identifier, and the prepared start.
    static const char idName[] = "DESKTOP_STARTUP_ID=";
    QByteArray idEntry;
    if (context) {
        if (const char* id = sn_launcher_context_get_startup_id(context))
            idEntry = QByteArray(idName) + id;
    }
    // An LC_ALL the X session gave the launcher alone (to pick its language)
    // is not the user's: the program gets the locale settings the user has.
    static const char sessionMark[] = "VELK_SESSION_LC_ALL=";
    static const char lcAll[] = "LC_ALL=";
    bool sessionLcAll = false;
    for (char** entry = environ; *entry; ++entry)
        sessionLcAll = sessionLcAll || std::strncmp(*entry, sessionMark, sizeof sessionMark - 1) == 0;
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, idName, sizeof idName - 1) == 0)
            continue;
        if (sessionLcAll
            && (std::strncmp(*entry, sessionMark, sizeof sessionMark - 1) == 0
                || std::strncmp(*entry, lcAll, sizeof lcAll - 1) == 0))
            continue;
        environment.push_back(*entry);
    }
    if (!idEntry.isEmpty())
        environment.push_back(idEntry.data());
    environment.push_back(nullptr);

    ChildProcess::ChildSetup setup;
    // The program gets standard input, output and error and nothing else of
    // the launcher: not its X connection, not its pipes.
    setup.closeOthers = true;
    setup.newSession = true;
    setup.environment = environment.data();
    const ChildProcess::Spawn program(argv[0], argv, setup);

    const pid_t child = fork();
    if (child < 0)
        return;
    if (child > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        return;
    }
    if (program.start() > 0)
        _exit(0);
    if (!failure.isEmpty()) {
        [[maybe_unused]] const ssize_t written
            = write(STDERR_FILENO, failure.constData(), size_t(failure.size()));
    }
    _exit(1);
}
