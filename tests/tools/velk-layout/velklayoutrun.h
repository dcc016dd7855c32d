// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Runs the velk-layout tool under test (VELK_LAYOUT_BIN) with a locale.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Starts the tool as a child process, waits for it and hands back its exit code and its two output
// streams; a status of -1 with empty streams means it did not start, crashed or ran past 60
// seconds.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline Run velkLayout(const QStringList& args, const QByteArray& lcAll = "C.UTF-8")
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the locale of the calling
    // shell has no say.
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(lcAll));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELK_LAYOUT_BIN), args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
