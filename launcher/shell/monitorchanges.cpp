// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitorchanges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

MonitorChanges::MonitorChanges(QObject* parent)
    : QObject(parent)
{
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &MonitorChanges::schedule);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        schedule();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &MonitorChanges::schedule);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &MonitorChanges::schedule);
}

void MonitorChanges::schedule()
{
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, this, [this] {
        scheduled = false;
        Q_EMIT changed();
    });
}
