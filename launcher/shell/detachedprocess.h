// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

typedef struct SnLauncherContext SnLauncherContext;

// Starts `argv[0]` with `argv` (null-terminated) in a process of its own
// session that the launcher never waits for and that never becomes its
// zombie. With `context`, the process gets the startup identifier in its
// environment. When the program cannot be run, `failure` (may be empty) goes
// to standard error. The program's signal state is the default one.
void startDetachedProcess(const char* const argv[], SnLauncherContext* context, const QByteArray& failure);
