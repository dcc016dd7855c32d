// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionprogram.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace SessionProgram {

pid_t fromValue(const QByteArray& value)
{
    // Only plain digits: "+12", " 12" or "12abc" name nothing.
    if (value.isEmpty() || value.size() > 9)
        return 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return 0;
    }
    const long pid = value.toLong();
    // 1 is init (or a namespace's first process), never the session program.
    if (pid <= 1 || pid == getpid())
        return 0;
    // The process must be this user's: a signal to someone else's session
    // leader would be refused anyway, and a reused pid of another user's
    // process must not be mistaken for the session.
    struct stat info { };
    if (::stat(QByteArray("/proc/" + value).constData(), &info) != 0 || info.st_uid != getuid())
        return 0;
    if (::kill(pid_t(pid), 0) != 0)
        return 0;
    // A session program that has ended but is not yet reaped ends nothing.
    QFile stat(QString::fromLatin1("/proc/" + value + "/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(4096);
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && line.size() > close + 2 && line.at(close + 2) == 'Z')
            return 0;
    }
    return pid_t(pid);
}

pid_t fromEnvironment()
{
    return fromValue(qgetenv("VELK_SESSION_PID"));
}

bool endSession()
{
    const pid_t pid = fromEnvironment();
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

} // namespace SessionProgram
