// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QSet>

typedef struct _XDisplay Display;

// In a kiosk session every window of another program is asked to be full
// screen as soon as the window manager lists it (_NET_CLIENT_LIST), through
// the EWMH state request every window manager of the session honours; the
// launcher's own windows are left alone.
class KioskWindows : public QAbstractNativeEventFilter {
public:
    explicit KioskWindows(Display* display);
    ~KioskWindows() override;
    KioskWindows(const KioskWindows&) = delete;
    KioskWindows& operator=(const KioskWindows&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Gives the keyboard back to the program's newest window, once the
    // launcher's own menu or question that took it is put away.
    void activateProgram();

private:
    void update();

    Display* xDisplay;
    unsigned long rootWindow = 0;
    unsigned long clientList = 0;
    unsigned long wmState = 0;
    unsigned long fullScreen = 0;
    unsigned long activeWindow = 0;
    QSet<unsigned long> seen;
    // The newest listed window that is not the launcher's.
    unsigned long newestWindow = 0;
};
