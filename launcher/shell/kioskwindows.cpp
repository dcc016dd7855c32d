// SPDX-License-Identifier: GPL-2.0-or-later
#include "kioskwindows.h"

#include "windowhints.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

KioskWindows::KioskWindows(Display* display)
    : xDisplay(display)
{
    if (!xDisplay)
        return;
    rootWindow = DefaultRootWindow(xDisplay);
    clientList = XInternAtom(xDisplay, "_NET_CLIENT_LIST", False);
    wmState = XInternAtom(xDisplay, "_NET_WM_STATE", False);
    fullScreen = XInternAtom(xDisplay, "_NET_WM_STATE_FULLSCREEN", False);
    activeWindow = XInternAtom(xDisplay, "_NET_ACTIVE_WINDOW", False);
    // Qt already listens to the root window's property changes (for the work
    // area); the mask is widened, never replaced, in case a build does not.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(xDisplay, rootWindow, &attributes))
        XSelectInput(xDisplay, rootWindow, attributes.your_event_mask | PropertyChangeMask);
    QCoreApplication::instance()->installNativeEventFilter(this);
    update();
}

KioskWindows::~KioskWindows()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool KioskWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (xcbEventType(eventType, message) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window == rootWindow && property->atom == clientList)
        update();
    return false;
}

void KioskWindows::update()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(xDisplay, rootWindow, clientList, 0, 4096, False, XA_WINDOW, &type, &format,
            &count, &after, &data)
            != Success
        || !data)
        return;
    QSet<unsigned long> own;
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle())
            own.insert(window->winId());
    QSet<unsigned long> listed;
    newestWindow = 0;
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; type == XA_WINDOW && format == 32 && i < count; ++i) {
        const unsigned long window = windows[i];
        listed.insert(window);
        if (!own.contains(window))
            newestWindow = window; // the list runs from the oldest window to the newest
        if (own.contains(window) || seen.contains(window))
            continue;
        sendWmState(xDisplay, window, wmState, 1, fullScreen);
    }
    XFree(data);
    seen = listed;
    XFlush(xDisplay);
}

void KioskWindows::activateProgram()
{
    if (!xDisplay || !newestWindow)
        return;
    // As a pager asks: the user's own wish, which window managers honour
    // without their focus-stealing rules.
    sendToWindowManager(xDisplay, newestWindow, activeWindow, { 2, CurrentTime, 0, 0, 0 });
}
