// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionfacts.h"

#include "childprocess.h"
#include "paths.h"
#include "simplesettings.h"
#include "uninterruptedsleep.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SessionFacts {

QString language()
{
    if (!qEnvironmentVariableIsSet("LC_ALL"))
        return QStringLiteral("en");
    return languageOf(qEnvironmentVariable("LC_ALL"));
}

QString languageOf(const QString& locale)
{
    const qsizetype dot = locale.indexOf(QLatin1Char('.'));
    QString lang = dot < 0 ? locale : locale.left(dot);
    if (lang.isEmpty() || lang.toLower() == QLatin1String("c") || lang.startsWith(QLatin1String("en_")))
        lang = QStringLiteral("en");
    return lang;
}

namespace {

// Runs the tool with its standard output on a pipe and collects what it
// prints until it exits. The launcher may have SIGCHLD ignored (then the
// kernel reaps the child itself) or handled by a reaper of its own, so the
// child's end is detected by waitpid() returning either the pid or ECHILD,
// never by its exit status, which is not needed.
class ModeToolRun {
public:
    ModeToolRun() = default;
    ~ModeToolRun()
    {
        if (pipe >= 0)
            ::close(pipe);
    }
    ModeToolRun(const ModeToolRun&) = delete;
    ModeToolRun& operator=(const ModeToolRun&) = delete;

    bool start(const QString& tool)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        const QByteArray path = QFile::encodeName(tool);
        const char* const argv[] = { path.constData(), "mode", nullptr };
        ChildProcess::ChildSetup setup;
        setup.input = ChildProcess::nullDevice;
        setup.output = fds[1];
        setup.error = ChildProcess::nullDevice;
        child = ChildProcess::spawn(path.constData(), argv, setup);
        ::close(fds[1]);
        if (child < 0) {
            ::close(fds[0]);
            return false;
        }
        pipe = fds[0];
        return true;
    }

    // True when the tool exited within the time; its output is then in output().
    bool wait(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (exited()) {
                drain(0);
                return true;
            }
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                break;
            // Once the pipe is at its end only the exit is awaited, in short steps.
            if (pipe >= 0)
                drain(int(qMin<qint64>(left, 10)));
            else
                sleepUninterrupted(std::chrono::microseconds(100));
        }
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        return false;
    }

    const QByteArray& output() const { return collected; }

private:
    bool exited()
    {
        for (;;) {
            const pid_t rc = ::waitpid(child, nullptr, WNOHANG);
            if (rc == child)
                return true;
            if (rc == 0)
                return false;
            if (errno != EINTR)
                return true; // ECHILD: already reaped by SIG_IGN or by someone's handler
        }
    }

    // Reads what is there, waiting up to `timeoutMs` for the first bytes. A
    // bounded number of reads per call, so a tool that floods its output
    // cannot keep the caller from looking at the clock.
    void drain(int timeoutMs)
    {
        for (int chunk = 0; chunk < 16 && pipe >= 0; ++chunk) {
            pollfd pfd { pipe, POLLIN, 0 };
            const int ready = ::poll(&pfd, 1, chunk == 0 ? timeoutMs : 0);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return;
            char buffer[4096];
            const ssize_t n = ::read(pipe, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(pipe);
                pipe = -1;
                return;
            }
            // Only the first line counts; keep a bounded prefix and discard the rest.
            if (collected.size() < 4096)
                collected.append(buffer, qMin<qsizetype>(n, 4096 - collected.size()));
        }
    }

    pid_t child = -1;
    int pipe = -1;
    QByteArray collected;
};

} // namespace

QString mode(const QString& tool, int timeoutMs)
{
    QString value = QStringLiteral("home");
    ModeToolRun run;
    if (run.start(tool) && run.wait(timeoutMs)) {
        QByteArray line = run.output();
        const qsizetype end = line.indexOf('\n');
        if (end >= 0)
            line.truncate(end);
        if (line.endsWith('\r'))
            line.chop(1);
        // An empty first line is treated like no output at all: an empty mode
        // would only name skin pictures that cannot exist.
        if (!line.isEmpty())
            value = QString::fromLocal8Bit(line);
    }
    return value.toLower();
}

bool requireLogin()
{
    return QFileInfo::exists(Paths::userFile(QStringLiteral("requireLogin")));
}

QString userName()
{
    const QByteArray user = qgetenv("USER");
    if (user.isEmpty())
        return {};
    const passwd* entry = ::getpwnam(user.constData());
    if (!entry || !entry->pw_gecos)
        return {};
    const QString gecos = QString::fromUtf8(entry->pw_gecos);
    return gecos.section(QLatin1Char(','), 0, 0);
}

void gather(SimpleSettings* settings)
{
    gather(settings, Overrides());
}

void gather(SimpleSettings* settings, const Overrides& overrides)
{
    settings->lang = overrides.locale ? languageOf(*overrides.locale) : language();
    if (overrides.mode)
        settings->mode = overrides.mode->isEmpty() ? QStringLiteral("home") : overrides.mode->toLower();
    else
        settings->mode = mode(Paths::text(Paths::modeTool));
    settings->requireLogin = requireLogin();
    settings->userName = userName();
}

} // namespace SessionFacts
