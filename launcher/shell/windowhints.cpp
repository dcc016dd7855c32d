#include "windowhints.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

Display* appDisplay()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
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

void sendWmState(
    Display* display, unsigned long window, unsigned long wmState, long action, unsigned long state)
{
    if (!display)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = action;
    event.xclient.data.l[1] = long(state);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 0;
    event.xclient.data.l[4] = 0;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
        &event);
    XFlush(display);
}

void setWindowRole(Display* display, unsigned long window, WindowRole role)
{
    if (!display)
        return;
    const char* type = nullptr;
    const char* dockStates[] = { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
        "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE", nullptr };
    const char* desktopStates[]
        = { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW", nullptr };
    const char** states = nullptr;
    switch (role) {
    case Dock:
        type = "_NET_WM_WINDOW_TYPE_DOCK";
        states = dockStates;
        break;
    case Desktop:
        type = "_NET_WM_WINDOW_TYPE_DESKTOP";
        states = desktopStates;
        break;
    default:
        return;
    }
    // All atoms in one request: each lookup on its own is a round trip to a
    // server that is busy mapping windows at start-up.
    const char* names[8] = { "_NET_WM_WINDOW_TYPE", type, "_NET_WM_STATE" };
    int count = 3;
    for (const char** state = states; *state; ++state)
        names[count++] = *state;
    Atom atoms[8] = {};
    if (!XInternAtoms(display, const_cast<char**>(names), count, False, atoms))
        return;
    XChangeProperty(display, window, atoms[0], XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&atoms[1]), 1);
    for (int i = 3; i < count; ++i)
        sendWmState(display, window, atoms[2], 1, atoms[i]);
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
    sleep(1);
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
