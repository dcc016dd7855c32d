// SPDX-License-Identifier: GPL-2.0-or-later
#include "helplauncher.h"

#include "applicationitem.h"
#include "childprocess.h"
#include "launchable.h"
#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One started opener, watched until it ends; then reaped, so it never stays
// a zombie, and failed() tells whether it gave up.
class OpenerWatch : public QObject {
    Q_OBJECT

public:
    OpenerWatch(pid_t pid, QObject* parent)
        : QObject(parent)
        , pid(pid)
    {
        processFd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (processFd >= 0) {
            auto* notifier = new QSocketNotifier(processFd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, &OpenerWatch::poll);
        } else {
            // A kernel without process descriptors: look now and then.
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, &OpenerWatch::poll);
            timer->start(200);
        }
    }
    ~OpenerWatch() override
    {
        if (processFd >= 0)
            ::close(processFd);
    }

Q_SIGNALS:
    void failed();

private:
    void poll()
    {
        if (pid < 0)
            return;
        const ChildProcess::ChildEnd end = ChildProcess::pollEnd(pid);
        if (end == ChildProcess::ChildEnd::running)
            return;
        pid = -1;
        // Reaped elsewhere, its end unknown: nothing to tell then.
        if (end == ChildProcess::ChildEnd::failed)
            Q_EMIT failed();
        deleteLater();
    }

    pid_t pid;
    int processFd = -1;
};

} // namespace

HelpLauncher::HelpLauncher(const QString& lang, QObject* parent)
    : QObject(parent)
    , item(std::make_unique<ApplicationItem>())
    , lockTimer(new QTimer(this))
{
    document = Paths::text(Paths::helpDir) + lang + QStringLiteral("/desktop.html");
    if (!QFileInfo::exists(document))
        document = Paths::text(Paths::helpDir) + QStringLiteral("en/desktop.html");
    item->name = tr("Help");
    item->desc = tr("On-line help");
    item->icon = Paths::dataFile(QStringLiteral("help.png"));

    lockTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early, which would shorten the lock.
    lockTimer->setTimerType(Qt::PreciseTimer);
    connect(lockTimer, &QTimer::timeout, this, [this] { canLaunch = true; });
}

// Out of line: the record's type is complete only here.
HelpLauncher::~HelpLauncher() = default;

void HelpLauncher::launchHelp()
{
    if (!canLaunch)
        return;
    canLaunch = false;
    lockTimer->start(lockMs);
    // The configured browser is often not installed; the desktop's default
    // browser then shows the page.
    const QString program = browser();
    if (program.isEmpty()) {
        tellNoBrowser();
        return;
    }
    if (program != Paths::text(Paths::browser)) {
        open(program);
        return;
    }
    item->exec = helpCommand(program, document);
    Q_EMIT launch(item.get());
}

void HelpLauncher::open(const QString& opener)
{
    const QByteArray path = QFile::encodeName(opener);
    const QByteArray page = QFile::encodeName(document);
    // The page is the opener's one argument as it is: no shell reads it.
    const char* const argv[] = { path.constData(), page.constData(), nullptr };
    ChildProcess::ChildSetup setup;
    setup.input = ChildProcess::nullDevice;
    // Nothing of the launcher's (its X connection, its files) reaches it, and
    // it is a session of its own, as every started application is.
    setup.closeOthers = true;
    setup.newSession = true;
    const pid_t pid = ChildProcess::spawn(path.constData(), argv, setup);
    if (pid < 0) {
        tellNoBrowser();
        return;
    }
    auto* watch = new OpenerWatch(pid, this);
    connect(watch, &OpenerWatch::failed, this, &HelpLauncher::tellNoBrowser);
}

void HelpLauncher::tellNoBrowser()
{
    if (!noBrowserMessage) {
        noBrowserMessage = std::make_unique<QMessageBox>(QMessageBox::Information, tr("Help"),
            tr("The help cannot be shown: no web browser is installed."), QMessageBox::Ok);
    }
    noBrowserMessage->show();
    noBrowserMessage->raise();
    noBrowserMessage->activateWindow();
}

QString HelpLauncher::browser()
{
    const QFileInfo configured(Paths::text(Paths::browser));
    if (configured.isFile() && configured.isExecutable())
        return configured.filePath();
    for (const QString& opener : { QStringLiteral("xdg-open"), QStringLiteral("x-www-browser") }) {
        const QString found = QStandardPaths::findExecutable(opener);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

#include "helplauncher.moc"
