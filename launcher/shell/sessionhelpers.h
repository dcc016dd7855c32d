// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The shell commands that tell the session's helper programs that the
// desktop is up: the wireless and power monitors get SIGUSR1, the drive agent
// is told to mount, ten seconds later. Only for the helpers the machine has:
// a command for a missing one would only say "not found" into the session's
// log, at every login. `installed` says whether a program is on PATH.
QList<QByteArray> sessionHelperCommands(const std::function<bool(const QString&)>& installed);
QList<QByteArray> sessionHelperCommands();
