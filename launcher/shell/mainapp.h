// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "applicationitem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QList>

class QSocketNotifier;
class QTimer;
typedef struct SnDisplay SnDisplay;
typedef struct SnLauncherContext SnLauncherContext;
typedef struct SnMonitorContext SnMonitorContext;
typedef struct SnStartupSequence SnStartupSequence;

// The launcher's application object: it owns the startup-notification
// connection, feeds it every X event, starts every application, shows the busy
// pointer while a start is pending, and serves the reload requests of SIGUSR1.
class MainApp : public QApplication, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    MainApp(int& argc, char** argv);
    ~MainApp() override;

    static MainApp* instance();

    // Sees every X event before the toolkit does; never swallows one.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool x11EventFilter(void* xcbEvent);

    void startupInitiated(SnStartupSequence* sequence, bool longTimeout);
    void startupEnded(SnStartupSequence* sequence);
    int pendingStartupCount() const { return int(pendingStartups.size()); }

    // Starts serving SIGUSR1 (see reloadsignal.h) with reloadRequested();
    // main calls it once the window is set up, so a reload never runs during
    // initialize().
    void enableReloadRequests();

public Q_SLOTS:
    void slotLaunch(ApplicationItem* _pItem);
    void slotTimeout();

Q_SIGNALS:
    // SIGUSR1 came (once or many times since the last report).
    void reloadRequested();

private Q_SLOTS:
    void slotReloadRequested();

private:
    struct PendingStartup {
        SnStartupSequence* sequence = nullptr; // compared by identity only
        QTimer* timer = nullptr;
    };

    void restoreCursorWhenIdle();

    SnDisplay* startupDisplay = nullptr;
    SnLauncherContext* launcherContext = nullptr;
    SnMonitorContext* monitorContext = nullptr;
    QList<PendingStartup> pendingStartups;
    bool busyCursorShown = false;
    // Starts announced whose report has not come back from the X server yet,
    // and how long the busy pointer waits for them.
    int announcedStarts = 0;
    QTimer* announcementTimer = nullptr;
    QSocketNotifier* reloadNotifier = nullptr;
};
