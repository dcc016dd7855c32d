// SPDX-License-Identifier: GPL-2.0-or-later
#include "screenprobe.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

// Grabs the whole X screen as raw bytes, compares and polls such grabs, and sends keys, pointer
// moves and focus over the same display connection. The constructor either sets up a shared memory
// image or leaves shm null, and grabInto() hides that choice from grab() and shows(), on which the
// waiting methods are built. Frames follow the screen size read at construction, with four bytes
// per pixel. Methods that talk to the server use the connection unchecked, so isOpen() has to be
// true before they are called.
struct ScreenProbeShm {
    XShmSegmentInfo info {};
    XImage* image = nullptr;
};

ScreenProbe::ScreenProbe()
{
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    const int screen = DefaultScreen(dpy);
    width = DisplayWidth(dpy, screen);
    height = DisplayHeight(dpy, screen);
    // Returning with shm still null is not a failure: grabInto() then uses XGetImage().
    if (!XShmQueryExtension(dpy))
        return;
    auto* s = new ScreenProbeShm;
    s->image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap,
        nullptr, &s->info, unsigned(width), unsigned(height));
    if (s->image) {
        s->info.shmid
            = shmget(IPC_PRIVATE, size_t(s->image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
        s->info.shmaddr = s->image->data = static_cast<char*>(shmat(s->info.shmid, nullptr, 0));
        s->info.readOnly = False;
        // Marked for removal at once: the segment goes when both sides detach.
        const bool attached = s->info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(dpy, &s->info);
        // XShmAttach() merely queues a request. The server must have handled it before the segment
        // is marked for removal below, as attaching afterwards cannot be relied on.
        XSync(dpy, False);
        shmctl(s->info.shmid, IPC_RMID, nullptr);
        if (attached) {
            // Set only once everything has worked, so a non-null shm means an image that is ready
            // for use.
            shm = s;
            return;
        }
        XDestroyImage(s->image);
    }
    delete s;
}

ScreenProbe::~ScreenProbe()
{
    if (shm) {
        // The server lets go first, while the connection is still open. XDestroyImage() does not
        // release the pixels of a shared image, so they need their own shmdt(); with that last
        // detach the segment disappears.
        XShmDetach(dpy, &shm->info);
        XDestroyImage(shm->image);
        shmdt(shm->info.shmaddr);
        delete shm;
    }
    if (dpy)
        XCloseDisplay(dpy);
}

// The buffer must hold bytes_per_line * height bytes. Callers provide four bytes per pixel, which
// fits a screen with 32-bit pixels and unpadded rows.
bool ScreenProbe::grabInto(char* buffer)
{
    const Window root = DefaultRootWindow(dpy);
    if (shm) {
        if (!XShmGetImage(dpy, root, shm->image, 0, 0, AllPlanes))
            return false;
        std::memcpy(buffer, shm->image->data, size_t(shm->image->bytes_per_line) * size_t(height));
        return true;
    }
    XImage* image = XGetImage(dpy, root, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::memcpy(buffer, image->data, size_t(image->bytes_per_line) * size_t(height));
    XDestroyImage(image);
    return true;
}

ScreenProbe::Frame ScreenProbe::grab()
{
    Frame frame(size_t(width) * size_t(height) * 4);
    // A failed grab gives an empty frame, which shows() never reports as matching.
    if (!grabInto(frame.data()))
        frame.clear();
    return frame;
}

bool ScreenProbe::shows(const Frame& frame, const QRect& ignored)
{
    // The buffer is a member so that polling does not allocate a whole screen each time.
    scratch.resize(frame.size());
    if (frame.empty() || !grabInto(scratch.data()))
        return false;
    if (ignored.isEmpty())
        return scratch == frame;
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const char* a = scratch.data() + y * row;
        const char* b = frame.data() + y * row;
        // QRect's bottom() and right() are the last row and column inside, hence > here and + 1
        // below.
        if (y < ignored.top() || y > ignored.bottom()) {
            if (std::memcmp(a, b, row) != 0)
                return false;
            continue;
        }
        // Compares the row on both sides of the ignored part: for columns 100 to 109 that is bytes
        // 0 to 399 and from 440 on. The rectangle must lie within the screen, or these offsets
        // leave the row.
        const size_t left = size_t(ignored.left()) * 4;
        const size_t right = size_t(ignored.right() + 1) * 4;
        if (std::memcmp(a, b, left) != 0 || std::memcmp(a + right, b + right, row - right) != 0)
            return false;
    }
    return true;
}

// Unites one-pixel rectangles. Equal frames give a null rectangle, which shows() takes as nothing
// to ignore; frames of different size count as differing everywhere.
QRect ScreenProbe::difference(const Frame& a, const Frame& b) const
{
    QRect found;
    if (a.size() != b.size())
        return QRect(0, 0, width, height);
    const auto* pa = reinterpret_cast<const quint32*>(a.data());
    const auto* pb = reinterpret_cast<const quint32*>(b.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pa[y * width + x] != pb[y * width + x])
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

bool ScreenProbe::waitFor(const Frame& frame, int timeoutMs, const QRect& ignored)
{
    QElapsedTimer clock;
    clock.start();
    // The screen is looked at before the clock, so a frame already there succeeds even with a
    // timeout of 0.
    while (!shows(frame, ignored)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}

bool ScreenProbe::waitChange(const Frame& frame, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (shows(frame)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// Each change restarts the quiet period: with quietMs 300 and changes at 40 and 120 ms it returns
// at about 420. When maxMs runs out first, the latest frame is returned although the screen may
// still be changing.
ScreenProbe::Frame ScreenProbe::waitStable(int quietMs, int maxMs, std::vector<double>* changes)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    Frame last = grab();
    while (quiet.elapsed() < quietMs && clock.elapsed() < maxMs) {
        QThread::msleep(2);
        Frame now = grab();
        if (now != last) {
            // Milliseconds since the call, so the last entry tells when the final picture was
            // first seen.
            if (changes)
                changes->push_back(clock.nsecsElapsed() / 1e6);
            last.swap(now);
            quiet.restart();
        }
    }
    return last;
}

// The key goes to whichever window has the focus, so focusWindowOf() belongs before it. XFlush()
// sends the events without waiting for the server's answer.
void ScreenProbe::pressKey(unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

bool ScreenProbe::focusWindowOf(pid_t pid, int timeoutMs)
{
    const Atom clientList = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    const Atom wmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    QElapsedTimer clock;
    clock.start();
    do {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), clientList, 0, 4096, False, XA_WINDOW, &type,
                &format, &count, &after, &data)
                == Success
            && data) {
            // Xlib hands out 32-bit properties as an array of long, even where long has 64 bits,
            // so the elements must be read as such.
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) {
                unsigned char* pidData = nullptr;
                unsigned long n = 0;
                if (XGetWindowProperty(dpy, Window(windows[i]), wmPid, 0, 1, False, XA_CARDINAL, &type,
                        &format, &n, &after, &pidData)
                        == Success
                    && pidData) {
                    if (n == 1 && pid_t(*reinterpret_cast<const unsigned long*>(pidData)) == pid)
                        found = Window(windows[i]);
                    XFree(pidData);
                }
            }
            XFree(data);
        }
        if (found) {
            XSetInputFocus(dpy, found, RevertToParent, CurrentTime);
            // Waits until the server has handled the focus request, so a key pressed next comes
            // after it.
            XSync(dpy, False);
            return true;
        }
        QThread::msleep(5);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

void ScreenProbe::clearRoot()
{
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    XSetWindowBackground(dpy, root, BlackPixel(dpy, screen));
    // Setting the background repaints nothing by itself; clearing the window does.
    XClearWindow(dpy, root);
    XSync(dpy, False);
}

void ScreenProbe::parkPointer()
{
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), width - 1, height - 1, CurrentTime);
    XSync(dpy, False);
}
