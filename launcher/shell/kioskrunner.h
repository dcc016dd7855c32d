// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <deque>

class QProcess;

// Keeps the one program of a kiosk session running: started at once,
// started again when it ends, until it has ended too often in a short time
// (a program that cannot start would otherwise be started for ever, and the
// screen would flicker between it and the bare page).
class KioskRunner : public QObject {
    Q_OBJECT

public:
    static constexpr int maxStartsPerMinute = 5;
    // Between an end and the next start, so a program that ends at once does
    // not use up its starts before anybody could see it.
    static constexpr int restartDelayMs = 500;

    // `entry` is a desktop entry's file name, read for the session's `lang`.
    KioskRunner(const QString& entry, const QString& lang, const QSize& screen, QObject* parent = nullptr);
    ~KioskRunner() override;

    void start();
    // The program's name as its desktop entry gives it (the entry's file name
    // when it cannot be read).
    QString programName() const { return entryName; }

Q_SIGNALS:
    void started(qint64 pid);
    // Ended too often, or cannot be started at all: not started again.
    void gaveUp();

private:
    void startOnce();
    void finished();

    QString entryName;
    QByteArray commandLine;
    QProcess* process = nullptr;
    // When each of the latest starts happened (ms since the epoch of a monotonic clock).
    std::deque<qint64> startTimes;
    bool stopped = false;
};
