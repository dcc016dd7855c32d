// SPDX-License-Identifier: GPL-2.0-or-later
#include "screenlocker.h"

#include "paths.h"
#include "regularfile.h"
#include "screenlock.h"
#include "sessionkeys.h"
#include "simplesettings.h"
#include "windowhints.h"

#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
// Xlib's macro would hide RegularFile::Status.
#undef Status

namespace {

// Funnels the lock keys, direct calls and lack of input into lock(), which refuses while a lock
// exists or the site does not offer one. `current` follows the lock from creation to deletion, and
// isLocked() rests on it. Idle time is not tracked continuously: a single-shot timer asks the X
// server, then is set again for the time still missing.
constexpr int minIdleSeconds = 5;
constexpr int maxIdleSeconds = 24 * 60 * 60;

// Milliseconds since the last input anywhere on the display; -1 when the
// server cannot say.
qint64 idleTime()
{
    Display* display = appDisplay();
    int event = 0;
    int error = 0;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error))
        return -1;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return -1;
    qint64 idle = -1;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}

} // namespace

ScreenLocker::ScreenLocker(std::function<const SimpleSettings*()> settings, QObject* parent)
    : QObject(parent)
    , settings(std::move(settings))
{
    keys = new SessionKeys(this);
    connect(keys, &SessionKeys::lockPressed, this, &ScreenLocker::lock);
    connect(keys, &SessionKeys::sessionMenuPressed, this, [this] {
        if (!isLocked())
            Q_EMIT sessionMenuPressed();
    });
    connect(keys, &SessionKeys::superTapped, this, [this] {
        if (!isLocked())
            Q_EMIT desktopKeyPressed();
    });

    idleLimitMs = qint64(idleSeconds()) * 1000;
    idleTimer = new QTimer(this);
    idleTimer->setSingleShot(true);
    connect(idleTimer, &QTimer::timeout, this, &ScreenLocker::checkIdle);
    if (idleLimitMs > 0)
        scheduleIdleCheck(idleLimitMs);
}

ScreenLocker::~ScreenLocker()
{
    delete current;
}

int ScreenLocker::idleSeconds()
{
    const QString path = Paths::userFile(QStringLiteral("lockAfterIdle"));
    // A few bytes at most; anything else is not a setting.
    const RegularFile::Result file = RegularFile::read(path, 64);
    if (file.status != RegularFile::Status::Ok)
        return 0;
    bool ok = false;
    const int seconds = file.data.trimmed().toInt(&ok);
    // "3" gives 5, "100000" gives 86400; "-4", "0" and text that is no number give 0, which leaves
    // the idle timer unstarted.
    return ok && seconds > 0 ? qBound(minIdleSeconds, seconds, maxIdleSeconds) : 0;
}

bool ScreenLocker::lockOffered() const
{
    const SimpleSettings* now = settings ? settings() : nullptr;
    return !now || now->site.lock;
}

void ScreenLocker::lock()
{
    if (isLocked() || !lockOffered())
        return;
    auto* lock = new ScreenLock(settings ? settings() : nullptr);
    current = lock;
    connect(lock, &ScreenLock::unlocked, this, [this, lock] {
        // The lock is the sender of this signal, so its deletion waits for the event loop;
        // isLocked() therefore still holds while unlocked() is emitted.
        lock->deleteLater();
        Q_EMIT unlocked();
        if (idleLimitMs > 0)
            scheduleIdleCheck(idleLimitMs);
    });
    idleTimer->stop();
    lock->engage();
    Q_EMIT locked();
}

void ScreenLocker::scheduleIdleCheck(qint64 afterMs)
{
    // The lower bound stops a burst of checks close to the limit: 20 ms left becomes 500. The
    // limit itself is at least 5000 here and at most a day, which fits an int.
    idleTimer->start(int(qBound<qint64>(500, afterMs, idleLimitMs)));
}

void ScreenLocker::checkIdle()
{
    if (isLocked())
        return;
    const qint64 idle = idleTime();
    if (idle < 0)
        return; // no screen-saver extension: no idle time to go by
    // With a limit of 300 s and input 120 s ago, the next check comes in 180 s.
    if (idle >= idleLimitMs)
        lock();
    else
        scheduleIdleCheck(idleLimitMs - idle);
}
