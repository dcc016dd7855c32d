// SPDX-License-Identifier: GPL-2.0-or-later
#include "helplauncher.h"

#include "applicationitem.h"
#include "launchable.h"
#include "paths.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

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
        if (!noBrowserMessage) {
            noBrowserMessage = std::make_unique<QMessageBox>(QMessageBox::Information, tr("Help"),
                tr("The help cannot be shown: no web browser is installed."), QMessageBox::Ok);
        }
        noBrowserMessage->show();
        noBrowserMessage->raise();
        noBrowserMessage->activateWindow();
        return;
    }
    item->exec = helpCommand(program, document);
    emit launch(item.get());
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
