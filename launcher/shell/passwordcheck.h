// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// One run of the password checker, waited for on the event loop, so the
// locked screen keeps repainting while the checker takes its time (a PAM
// check sleeps a few seconds after a wrong password).
//
// The checker at `checkerPath` is started directly (no shell, no arguments)
// and gets the password on its standard input through a pipe, with no line
// end; the password goes nowhere else: not to the command line, the
// environment or any output. It is right only when the checker exits
// normally with status 0. A checker that has not ended after `timeout` is
// killed with everything it started, and the password is refused.
class PasswordCheck : public QObject {
    Q_OBJECT

public:
    // A minute: far beyond the fail delay of any real check, and short
    // enough that a hung checker cannot keep the user out for good.
    static constexpr std::chrono::milliseconds defaultTimeout { VELK_PASSWORD_CHECK_TIMEOUT_MS };

    explicit PasswordCheck(QByteArray checkerPath, std::chrono::milliseconds timeout = defaultTimeout,
        QObject* parent = nullptr);
    // Ends a check still running, without a finished() signal.
    ~PasswordCheck() override;

    // Starts a check. False when the password is refused at once: an empty
    // one (nothing is started), a checker that cannot be started, or one
    // that does not take the whole password. Otherwise finished() follows.
    bool start(const QByteArray& password);
    bool isRunning() const { return pid > 0; }

Q_SIGNALS:
    void finished(bool accepted);

private:
    class ChildReaping;

    void poll();
    void overrun();
    void finish(bool accepted);
    void kill();

    QByteArray checkerPath;
    std::chrono::milliseconds timeout;
    pid_t pid = -1;
    int processFd = -1;
    std::unique_ptr<ChildReaping> reaping;
    // Children of this object. The notifier watches one checker's process
    // descriptor and goes with it; the timers stay for the next check.
    QSocketNotifier* exitNotifier = nullptr;
    QTimer* pollTimer = nullptr;
    QTimer* overrunTimer = nullptr;
};
