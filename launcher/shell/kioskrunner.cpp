// SPDX-License-Identifier: GPL-2.0-or-later
#include "kioskrunner.h"

#include "applicationitem.h"
#include "categoryitem.h"
#include "launchable.h"
#include "launchcommand.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

qint64 now()
{
    return QDeadlineTimer::current().deadline();
}

} // namespace

KioskRunner::KioskRunner(const QString& entry, const QString& lang, const QSize& screen, QObject* parent)
    : QObject(parent)
    , entryName(entry)
{
    CategoryItem item;
    item.shortcut = entry;
    if (const std::unique_ptr<ApplicationItem> program = makeApplicationItem(item, lang)) {
        if (!program->name.isEmpty())
            entryName = program->name;
        if (const std::optional<QByteArray> command = launchShellCommand(*program, screen))
            commandLine = *command;
    }
}

KioskRunner::~KioskRunner()
{
    stopped = true;
    if (process && process->state() != QProcess::NotRunning) {
        // The session is ending: the program gets its normal end first. The
        // shell that started it may have forked it rather than become it, so
        // the signal goes to the whole group the shell leads.
        const pid_t group = pid_t(process->processId());
        ::kill(-group, SIGTERM);
        if (!process->waitForFinished(2000))
            ::kill(-group, SIGKILL);
        process->waitForFinished(1000);
    }
}

void KioskRunner::start()
{
    if (commandLine.isEmpty()) {
        stopped = true;
        Q_EMIT gaveUp();
        return;
    }
    startOnce();
}

void KioskRunner::startOnce()
{
    if (stopped)
        return;
    const qint64 t = now();
    while (!startTimes.empty() && t - startTimes.front() >= 60000)
        startTimes.pop_front();
    if (int(startTimes.size()) >= maxStartsPerMinute) {
        stopped = true;
        Q_EMIT gaveUp();
        return;
    }
    startTimes.push_back(t);
    delete process;
    process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // A group of its own, which the program's end takes down whole.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process, &QProcess::finished, this, &KioskRunner::finished);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finished();
    });
    process->start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QString::fromLocal8Bit(commandLine) });
    if (process->state() != QProcess::NotRunning)
        Q_EMIT started(process->processId());
}

void KioskRunner::finished()
{
    if (!stopped)
        QTimer::singleShot(restartDelayMs, this, &KioskRunner::startOnce);
}
