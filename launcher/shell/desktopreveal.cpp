// SPDX-License-Identifier: GPL-2.0-or-later
#include "desktopreveal.h"

#include "windowhints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Atom atom(Display* display, const char* name)
{
    // False has the server create a name it does not know yet, so the result can be compared
    // without a check for None.
    return XInternAtom(display, name, False);
}

// The atoms of a property holding atoms (or windows); empty when unset.
QList<unsigned long> longsProperty(Display* display, Window window, Atom property, Atom type)
{
    QList<unsigned long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 items are read. A property of another type
    // yields a count of 0 and an empty list.
    if (XGetWindowProperty(
            display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        // Xlib hands out format 32 data as an array of longs, even where a long has 64 bits;
        // reading it as 32-bit integers would split the items.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            values.append(items[i]);
    }
    if (data)
        XFree(data);
    return values;
}

} // namespace

namespace DesktopReveal {

QList<QRect> programAreas(Display* display, const QList<unsigned long>& own)
{
    QList<QRect> areas;
    if (!display)
        return areas;
    const Window root = DefaultRootWindow(display);
    const QList<unsigned long> clients
        = longsProperty(display, root, atom(display, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    const Atom typeProperty = atom(display, "_NET_WM_WINDOW_TYPE");
    const Atom stateProperty = atom(display, "_NET_WM_STATE");
    const Atom dock = atom(display, "_NET_WM_WINDOW_TYPE_DOCK");
    const Atom desktop = atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const Atom hidden = atom(display, "_NET_WM_STATE_HIDDEN");
    for (const unsigned long client : clients) {
        if (own.contains(client))
            continue;
        // A window that states no type passes this test and counts as a program.
        const QList<unsigned long> types = longsProperty(display, client, typeProperty, XA_ATOM);
        if (types.contains(dock) || types.contains(desktop))
            continue;
        if (longsProperty(display, client, stateProperty, XA_ATOM).contains(hidden))
            continue;
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, client, &attributes) || attributes.map_state != IsViewable)
            continue;
        int x = 0;
        int y = 0;
        Window child = None;
        // A window manager may put the client inside a frame, which makes its own x and y relative
        // to that frame. Translating its origin to the root gives screen pixels: at (4, 24) in a
        // frame at (100, 50) it becomes (104, 74).
        XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
        areas.append(QRect(x, y, attributes.width, attributes.height));
    }
    return areas;
}

bool covered(Display* display, const QRect& area, const QList<unsigned long>& own)
{
    if (area.isEmpty())
        return false;
    // One shared pixel is enough, while windows that merely adjoin do not count: x 0 to 99 and x
    // 100 to 149 share none.
    for (const QRect& program : programAreas(display, own)) {
        if (program.intersects(area))
            return true;
    }
    return false;
}

void showDesktop(Display* display)
{
    if (!display)
        return;
    sendToWindowManager(
        display, DefaultRootWindow(display), atom(display, "_NET_SHOWING_DESKTOP"), { 1, 0, 0, 0, 0 });
}

} // namespace DesktopReveal
