// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionhelpers.h"

#include <QStandardPaths>
#include <QStringList>

// Builds shell lines for the helpers that `installed` confirms; the overload without arguments
// looks on PATH. With battwatch and killall alone the result is "(sleep 10; killall -USR1
// battwatch)&", whose closing & keeps the shell from waiting out the delay.
QList<QByteArray> sessionHelperCommands(const std::function<bool(const QString&)>& installed)
{
    QList<QByteArray> commands;
    QByteArray monitors;
    for (const char* monitor : { "netwatch", "battwatch" })
        if (installed(QLatin1String(monitor)))
            monitors += ' ' + QByteArray(monitor);
    if (!monitors.isEmpty() && installed(QStringLiteral("killall")))
        commands.append("(sleep 10; killall -USR1" + monitors + ")&");
    if (installed(QStringLiteral("DriveKeeper")))
        commands.append("(sleep 10; DriveKeeper mount)&");
    return commands;
}

QList<QByteArray> sessionHelperCommands()
{
    return sessionHelperCommands(
        [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); });
}
