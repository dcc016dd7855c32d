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
    : m_display(display)
{
    if (!m_display)
        return;
    m_root = DefaultRootWindow(m_display);
    m_clientList = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
    m_wmState = XInternAtom(m_display, "_NET_WM_STATE", False);
    m_fullScreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
    m_activeWindow = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    // Qt already listens to the root window's property changes (for the work
    // area); the mask is widened, never replaced, in case a build does not.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, m_root, &attributes))
        XSelectInput(m_display, m_root, attributes.your_event_mask | PropertyChangeMask);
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
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (property->window == m_root && property->atom == m_clientList)
        update();
    return false;
}

void KioskWindows::update()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            m_display, m_root, m_clientList, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data)
            != Success
        || !data)
        return;
    QSet<unsigned long> own;
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle())
            own.insert(window->winId());
    QSet<unsigned long> listed;
    m_newest = 0;
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; type == XA_WINDOW && format == 32 && i < count; ++i) {
        const unsigned long window = windows[i];
        listed.insert(window);
        if (!own.contains(window))
            m_newest = window; // the list runs from the oldest window to the newest
        if (own.contains(window) || m_seen.contains(window))
            continue;
        sendWmState(m_display, window, m_wmState, 1, m_fullScreen);
    }
    XFree(data);
    m_seen = listed;
    XFlush(m_display);
}

void KioskWindows::activateProgram()
{
    if (!m_display || !m_newest)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_newest;
    event.xclient.message_type = m_activeWindow;
    event.xclient.format = 32;
    // As a pager asks: the user's own wish, which window managers honour
    // without their focus-stealing rules.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(m_display);
}
