// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screenlock.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class SessionKeys;
struct SimpleSettings;

// Decides when the screen locks: on request (the session control), on the
// usual lock keys (SessionKeys) and, when the user has set a time, after
// that long without input. The time is a number of seconds in
// "$HOME/.VelkLauncher/lockAfterIdle" (as `xset s` takes it; at least 5);
// without the file, or with 0, the screen never locks by itself. Where the
// site's administrator does not offer locking, none of these locks.
class ScreenLocker : public QObject {
    Q_OBJECT

public:
    // `settings` gives the catalogue in use at the moment of locking.
    explicit ScreenLocker(std::function<const SimpleSettings*()> settings, QObject* parent = nullptr);
    ~ScreenLocker() override;

    bool isLocked() const { return !current.isNull(); }
    ScreenLock* lockWindow() const { return current; }

    // Seconds without input before the screen locks; 0: never.
    static int idleSeconds();

public Q_SLOTS:
    // Nothing where the site does not offer locking.
    void lock();

Q_SIGNALS:
    void locked();
    void unlocked();
    // Ctrl+Alt+Delete, while the screen is not locked.
    void sessionMenuPressed();
    // The Super key alone, while the screen is not locked.
    void desktopKeyPressed();

private:
    bool lockOffered() const;
    void scheduleIdleCheck(qint64 afterMs);
    void checkIdle();

    std::function<const SimpleSettings*()> settings;
    SessionKeys* keys = nullptr;
    QTimer* idleTimer = nullptr;
    qint64 idleLimitMs = 0;
    QPointer<ScreenLock> current;
};
