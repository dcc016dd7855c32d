// SPDX-License-Identifier: GPL-2.0-or-later
#include "windowhints.h"

#include "uninterruptedsleep.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

Display* appDisplay()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

uint8_t xcbEventType(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return 0;
    return static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
}

QSize defaultScreenSize(Display* display)
{
    if (!display)
        return {};
    const int screen = DefaultScreen(display);
    return { DisplayWidth(display, screen), DisplayHeight(display, screen) };
}

int defaultScreenNumber(Display* display)
{
    return display ? DefaultScreen(display) : 0;
}

static Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

void sendToWindowManager(
    Display* display, unsigned long window, unsigned long messageType, const std::array<long, 5>& data)
{
    if (!display)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
        &event);
    XFlush(display);
}

void sendWmState(
    Display* display, unsigned long window, unsigned long wmState, long action, unsigned long state)
{
    sendToWindowManager(display, window, wmState, { action, long(state), 0, 0, 0 });
}

namespace {

struct RoleAtoms {
    Atom windowType = None;
    Atom type = None;
    Atom wmState = None;
    Atom states[4] = {};
    int stateCount = 0;
};

bool roleAtoms(Display* display, WindowRole role, RoleAtoms& atoms)
{
    const char* names[7] = { "_NET_WM_WINDOW_TYPE", nullptr, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_SKIP_PAGER", nullptr, nullptr };
    int count = 5;
    switch (role) {
    case Dock:
        names[1] = "_NET_WM_WINDOW_TYPE_DOCK";
        names[count++] = "_NET_WM_STATE_FULLSCREEN";
        names[count++] = "_NET_WM_STATE_ABOVE";
        break;
    case Desktop:
        names[1] = "_NET_WM_WINDOW_TYPE_DESKTOP";
        names[count++] = "_NET_WM_STATE_BELOW";
        break;
    default:
        return false;
    }
    Atom interned[7] = {};
    if (!XInternAtoms(display, const_cast<char**>(names), count, False, interned))
        return false;
    atoms.windowType = interned[0];
    atoms.type = interned[1];
    atoms.wmState = interned[2];
    atoms.stateCount = count - 3;
    for (int i = 0; i < atoms.stateCount; ++i)
        atoms.states[i] = interned[3 + i];
    return true;
}

// Whether the window manager still holds the window: it keeps WM_STATE on
// every window it manages and takes it away (or marks it withdrawn) once it
// has let go of it.
bool managed(Display* display, Window window, Atom wmStateAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            display, window, wmStateAtom, 0, 1, False, wmStateAtom, &type, &format, &count, &after, &data)
        != Success)
        return false;
    const bool held = type == wmStateAtom && format == 32 && count == 1
        && reinterpret_cast<const long*>(data)[0] != 0 /* WithdrawnState */;
    if (data)
        XFree(data);
    return held;
}

// The role's atoms, and its window type written: what both ways of giving
// a window its role start with. False when there is nothing to do.
bool writeWindowType(Display* display, unsigned long window, WindowRole role, RoleAtoms& atoms)
{
    // All atoms in one request: each lookup on its own is a round trip to a
    // server that is busy mapping windows at start-up.
    if (!display || !roleAtoms(display, role, atoms))
        return false;
    XChangeProperty(display, window, atoms.windowType, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&atoms.type), 1);
    return true;
}

} // namespace

void setWindowRole(Display* display, unsigned long window, WindowRole role)
{
    RoleAtoms atoms;
    if (!writeWindowType(display, window, role, atoms))
        return;
    for (int i = 0; i < atoms.stateCount; ++i)
        sendWmState(display, window, atoms.wmState, 1, atoms.states[i]);
}

void prepareWindowRole(Display* display, unsigned long window, WindowRole role)
{
    RoleAtoms atoms;
    if (!writeWindowType(display, window, role, atoms))
        return;
    // Replaced, not added to: the states of an earlier role must not survive.
    XChangeProperty(display, window, atoms.wmState, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(atoms.states), atoms.stateCount);
    XFlush(display);
}

void remapWithRole(Display* display, unsigned long window, WindowRole role)
{
    if (!display)
        return;
    // ICCCM withdrawal: unmap, and tell the window manager with a synthetic
    // UnmapNotify on the root, since it may not see the real one.
    XUnmapWindow(display, window);
    XEvent event {};
    event.xunmap.type = UnmapNotify;
    event.xunmap.event = DefaultRootWindow(display);
    event.xunmap.window = window;
    event.xunmap.from_configure = False;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
        &event);
    // Properties written before the window manager has let go could be wiped
    // by its clean-up of the withdrawn window.
    const Atom wmStateAtom = atom(display, "WM_STATE");
    for (int waited = 0; waited < 2000; waited += 5) {
        XSync(display, False);
        if (!managed(display, window, wmStateAtom))
            break;
        sleepUninterrupted(std::chrono::milliseconds(5));
    }
    prepareWindowRole(display, window, role);
    XMapWindow(display, window);
    XFlush(display);
}

void setTopStrut(Display* display, unsigned long window, int height, int left, int right)
{
    if (!display)
        return;
    const long top = qMax(0, height);
    // Older window managers know only _NET_WM_STRUT; _NET_WM_STRUT_PARTIAL
    // also says which part of the edge is taken.
    const long strut[4] = { 0, 0, top, 0 };
    const long partial[12] = { 0, 0, top, 0, 0, 0, 0, 0, top ? left : 0, top ? right : 0, 0, 0 };
    XChangeProperty(display, window, atom(display, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(strut), 4);
    XChangeProperty(display, window, atom(display, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(partial), 12);
    XFlush(display);
}

void leaveOnTop(Display* display, unsigned long window)
{
    if (!display)
        return;
    const Atom wmState = atom(display, "_NET_WM_STATE");
    sendWmState(display, window, wmState, 0, atom(display, "_NET_WM_STATE_FULLSCREEN"));
    sendWmState(display, window, wmState, 0, atom(display, "_NET_WM_STATE_ABOVE"));
}

bool tryGrabKeyboard(Display* display)
{
    if (!display)
        return false;
    return XGrabKeyboard(display, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync, CurrentTime)
        == GrabSuccess;
}

bool grabKeyboard(Display* display)
{
    if (!display)
        return false;
    XSync(display, False);
    if (tryGrabKeyboard(display))
        return true;
    sleepUninterrupted(std::chrono::seconds(1));
    return tryGrabKeyboard(display);
}

void ungrabKeyboard(Display* display)
{
    if (!display)
        return;
    XUngrabKeyboard(display, CurrentTime);
    XFlush(display);
}

bool isCapsLockOn(Display* display)
{
    if (!display)
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, RootWindow(display, DefaultScreen(display)), &root, &child, &rootX, &rootY, &winX,
        &winY, &mask);
    return (mask & LockMask) != 0;
}
