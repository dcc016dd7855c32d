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
    , m_name(entry)
{
    CategoryItem item;
    item.shortcut = entry;
    if (const std::unique_ptr<ApplicationItem> program = makeApplicationItem(item, lang)) {
        if (!program->name.isEmpty())
            m_name = program->name;
        if (const std::optional<QByteArray> command = launchShellCommand(*program, screen))
            m_command = *command;
    }
}

KioskRunner::~KioskRunner()
{
    m_stopped = true;
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The session is ending: the program gets its normal end first. The
        // shell that started it may have forked it rather than become it, so
        // the signal goes to the whole group the shell leads.
        const pid_t group = pid_t(m_process->processId());
        ::kill(-group, SIGTERM);
        if (!m_process->waitForFinished(2000))
            ::kill(-group, SIGKILL);
        m_process->waitForFinished(1000);
    }
}

void KioskRunner::start()
{
    if (m_command.isEmpty()) {
        m_stopped = true;
        Q_EMIT gaveUp();
        return;
    }
    startOnce();
}

void KioskRunner::startOnce()
{
    if (m_stopped)
        return;
    const qint64 t = now();
    while (!m_starts.empty() && t - m_starts.front() >= 60000)
        m_starts.pop_front();
    if (int(m_starts.size()) >= maxStartsPerMinute) {
        m_stopped = true;
        Q_EMIT gaveUp();
        return;
    }
    m_starts.push_back(t);
    delete m_process;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // A group of its own, which the program's end takes down whole.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::finished, this, &KioskRunner::finished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finished();
    });
    m_process->start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QString::fromLocal8Bit(m_command) });
    if (m_process->state() != QProcess::NotRunning)
        Q_EMIT started(m_process->processId());
}

void KioskRunner::finished()
{
    if (!m_stopped)
        QTimer::singleShot(restartDelayMs, this, &KioskRunner::startOnce);
}
