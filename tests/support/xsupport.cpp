// SPDX-License-Identifier: GPL-2.0-or-later
#include "xsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace XSupport {

// Reads windows back from the X server and sends it fake input for GUI tests. Most helpers share
// the Qt application's X connection, which this function returns, or null when Qt does not run on
// X11; waitForWindowManager() and settleKeymap() open and close their own. Property readers go
// through propertyValues(), which copies the values and frees Xlib's buffer. Input helpers send
// XTEST events and end in settle(), so the server has handled them before the caller goes on.
static Display* display()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The 32-bit values of a property of `type`; empty when it has none.
static QList<unsigned long> propertyValues(
    Display* dpy, unsigned long window, const char* property, Atom type)
{
    QList<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 1024 values are read.
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 1024, False, type, &actual,
            &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items over as an array of long, 8 bytes each on 64-bit Linux, hence
        // the cast to unsigned long and not to a 32-bit type. A property of another type comes
        // back with count 0, so nothing is added.
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            values << items[i];
    }
    // The buffer can be set even when the type or format did not match, so it is freed outside the
    // branch.
    if (data)
        XFree(data);
    return values;
}

QStringList atomProperty(unsigned long window, const char* property)
{
    QStringList names;
    Display* dpy = display();
    if (!dpy)
        return names;
    for (const unsigned long atom : propertyValues(dpy, window, property, XA_ATOM)) {
        char* name = XGetAtomName(dpy, atom);
        names << QString::fromLatin1(name);
        XFree(name);
    }
    return names;
}

QList<unsigned long> windowListProperty(unsigned long window, const char* property)
{
    Display* dpy = display();
    if (!dpy)
        return {};
    return propertyValues(dpy, window ? window : DefaultRootWindow(dpy), property, XA_WINDOW);
}

QList<unsigned long> cardinalProperty(unsigned long window, const char* property)
{
    Display* dpy = display();
    if (!dpy)
        return {};
    return propertyValues(dpy, window ? window : DefaultRootWindow(dpy), property, XA_CARDINAL);
}

// The request a pager sends, on the connection given.
static void sendWmState(Display* dpy, unsigned long window, bool add, const char* state, const char* second)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = long(XInternAtom(dpy, state, False));
    event.xclient.data.l[2] = second ? long(XInternAtom(dpy, second, False)) : 0;
    event.xclient.data.l[3] = 2; // from a pager, which window managers obey
    // Sent to the root window with the substructure masks, the event reaches the client that
    // selected redirection there, which is the window manager.
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XSync(dpy, False);
}

void requestWmState(unsigned long window, bool add, const char* state, const char* second)
{
    if (Display* dpy = display())
        sendWmState(dpy, window, add, state, second);
}

QRect frameGeometry(unsigned long window)
{
    Display* dpy = display();
    XWindowAttributes attributes {};
    const Window frame = topLevelFrame(window);
    if (!dpy || !XGetWindowAttributes(dpy, frame, &attributes))
        return {};
    // The position is relative to the parent, here the root, so it is a screen position. X leaves
    // the border out of width and height: a 200 by 100 frame with a border of 1 gives 202 by 102.
    return QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
        attributes.height + 2 * attributes.border_width);
}

QList<unsigned long> stackingOrder()
{
    QList<unsigned long> order;
    Display* dpy = display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (dpy && XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            order << children[i];
    }
    if (children)
        XFree(children);
    return order;
}

unsigned long windowNamed(const QString& pattern)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--name"), pattern });
    if (!search.waitForFinished(5000))
        return 0;
    // xdotool prints one id per line. With no match the first field is empty, which toULong()
    // turns into 0.
    return search.readAllStandardOutput().split('\n').value(0).toULong();
}

unsigned long activeWindow()
{
    QProcess active;
    active.start(QStringLiteral("xdotool"), { QStringLiteral("getactivewindow") });
    if (!active.waitForFinished(5000))
        return 0;
    return active.readAllStandardOutput().trimmed().toULong();
}

bool keepsTheFocus(unsigned long window)
{
    if (activeWindow() != window)
        return false;
    QTest::qWait(300);
    return activeWindow() == window;
}

bool isViewable(unsigned long window)
{
    Display* dpy = display();
    XWindowAttributes attributes {};
    return dpy && XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state == IsViewable;
}

unsigned long topLevelFrame(unsigned long window)
{
    Display* dpy = display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window current = window;
    // Climbs one parent per turn until the parent is the root: for a client inside an inner window
    // inside a frame, the frame is returned. A parent of 0 means the current window is the root
    // itself. If a query fails, the window passed in is returned.
    while (XQueryTree(dpy, current, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return current;
        current = parent;
    }
    return window;
}

bool waitForWindowManager()
{
    // A connection of its own, so that tests without a GUI application can use it.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const Window root = DefaultRootWindow(dpy);
    bool framed = false;
    // Up to 20 attempts of 500 ms each, so about 10 seconds before giving up.
    for (int attempt = 0; attempt < 20 && !framed; ++attempt) {
        // A window mapped just before the window manager takes over stays
        // unmanaged: each attempt maps a new one.
        const Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(dpy, probe);
        XSync(dpy, False);
        framed = QTest::qWaitFor(
            [&] {
                Window probeRoot = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                const bool known = XQueryTree(dpy, probe, &probeRoot, &parent, &children, &count);
                if (children)
                    XFree(children);
                // A managed probe has a frame as its parent instead of the root. A failed query
                // leaves the parent at 0, which also differs from the root, so `known` has to be
                // checked too.
                return known && parent != root;
            },
            500);
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return framed;
}

// XSync() returns once the server has processed everything sent on this connection; qWait(0) then
// lets Qt handle the events already waiting.
static void settle()
{
    XSync(display(), False);
    QTest::qWait(0);
}

void movePointer(const QPoint& pos)
{
    XTestFakeMotionEvent(display(), -1, pos.x(), pos.y(), CurrentTime);
    settle();
}

static bool pointerFree(Display* dpy)
{
    // The probe grab is undone at once; its crossing events have the grab
    // modes that toolkits leave alone.
    const int status = XGrabPointer(
        dpy, DefaultRootWindow(dpy), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    // The grab fails while another client holds the pointer or keeps it frozen, which is what
    // waitUntilPointerFree() waits out.
    if (status != GrabSuccess)
        return false;
    XUngrabPointer(dpy, CurrentTime);
    XSync(dpy, False);
    return true;
}

bool waitUntilPointerFree(int timeoutMs)
{
    Display* dpy = display();
    return dpy && QTest::qWaitFor([dpy] { return pointerFree(dpy); }, timeoutMs);
}

void click(const QPoint& pos, int button)
{
    // The result is ignored: once the time limit has passed, the click is sent anyway.
    waitUntilPointerFree();
    movePointer(pos);
    XTestFakeButtonEvent(display(), button, True, CurrentTime);
    XTestFakeButtonEvent(display(), button, False, CurrentTime);
    settle();
}

void pressButton(const QPoint& pos, int button)
{
    waitUntilPointerFree();
    movePointer(pos);
    XTestFakeButtonEvent(display(), button, True, CurrentTime);
    settle();
}

void releaseButton(int button)
{
    // There is no wait for a free pointer here, because a held button normally grabs the pointer
    // for the client that got the press.
    XTestFakeButtonEvent(display(), button, False, CurrentTime);
    settle();
}

void doubleClick(const QPoint& pos, int button)
{
    click(pos, button);
    // This click() waits for a free pointer again, so the window manager can finish replaying the
    // first press before the second one is sent.
    click(pos, button);
}

static void fakeKey(const char* name, bool press)
{
    Display* dpy = display();
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    // A keysym picks only a key, not its shift level: "A" and "a" give the same code, so a capital
    // needs a Shift modifier from the caller.
    if (code == 0) {
        qWarning("no key code for %s", name);
        return;
    }
    XTestFakeKeyEvent(dpy, code, press ? True : False, CurrentTime);
}

void pressKey(const char* key, const QStringList& modifiers)
{
    for (const QString& m : modifiers)
        fakeKey(m.toLatin1().constData(), true);
    fakeKey(key, true);
    fakeKey(key, false);
    // Releasing in reverse order nests the modifiers: Control_L, Shift_L and "a" go down, then
    // "a", Shift_L and Control_L come up.
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        fakeKey(it->toLatin1().constData(), false);
    settle();
}

bool settleKeymap(unsigned long window)
{
    // A connection of its own, so that tests without a GUI application can use it.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    // The key goes out before the state request on the same connection, so the server handles it
    // first.
    XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    const Atom above = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
    const auto isAbove
        = [&] { return propertyValues(dpy, window, "_NET_WM_STATE", XA_ATOM).contains(above); };
    sendWmState(dpy, window, true, "_NET_WM_STATE_ABOVE", nullptr);
    bool answered = QTest::qWaitFor(isAbove, 5000);
    sendWmState(dpy, window, false, "_NET_WM_STATE_ABOVE", nullptr);
    // If the added state was never seen, the removal has still been sent, but this wait is skipped
    // and the result stays false.
    answered = answered && QTest::qWaitFor([&] { return !isAbove(); }, 5000);
    XCloseDisplay(dpy);
    return answered;
}

QImage grabScreen()
{
    XSync(display(), False);
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QImage grabRoot()
{
    Display* dpy = display();
    if (!dpy)
        return {};
    XSync(dpy, False);
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(dpy, root, &attributes))
        return {};
    XImage* image = XGetImage(
        dpy, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage shot(image->width, image->height, QImage::Format_RGB32);
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Each mask keeps one byte, which the shift moves down to 0 to 255: pixel 0x336699
            // gives red 51, green 102 and blue 153.
            line[x] = qRgb(int((pixel & image->red_mask) >> 16), int((pixel & image->green_mask) >> 8),
                int(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return shot;
}

bool isZombie(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The program name in parentheses may itself hold spaces or a ')', so the last ')' marks its
    // end. In "42 (a) b) Z 1" the state letter stands two characters after it. An empty read gives
    // -1 and so false.
    const int close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace XSupport
