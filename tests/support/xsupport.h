// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Reading the X server back and sending it real input, for tests that run on
// the Xvfb that tests/harness/vtest starts. No X headers leak from here.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace XSupport {

// Atom names of a window property holding atoms (for instance
// "_NET_WM_WINDOW_TYPE" or "_NET_WM_STATE"), in property order.
QStringList atomProperty(unsigned long window, const char* property);
// Windows of a property holding window ids, in property order; window 0 is
// the root (for instance "_NET_CLIENT_LIST_STACKING", bottom to top).
QList<unsigned long> windowListProperty(unsigned long window, const char* property);
// Numbers of a property holding cardinals (for instance the root's
// "_NET_SHOWING_DESKTOP"); window 0 is the root.
QList<unsigned long> cardinalProperty(unsigned long window, const char* property);
// Asks the window manager to add (or remove) up to two _NET_WM_STATE states of
// a window, as a pager does (for instance "_NET_WM_STATE_MAXIMIZED_VERT").
void requestWmState(unsigned long window, bool add, const char* state, const char* second = nullptr);
// The window's outer rectangle on the screen, frame included.
QRect frameGeometry(unsigned long window);

// The top-level windows (frames, for managed windows) as the server stacks
// them, bottom to top.
QList<unsigned long> stackingOrder();
// The first window whose name matches the regular expression (as `xdotool
// search --name` matches), 0 while there is none.
unsigned long windowNamed(const QString& pattern);
// The window the window manager reports active, 0 when none is.
unsigned long activeWindow();
// Whether `window` is the active window and still is a moment later: as
// windows come and go the focus may pass elsewhere for a moment and back, so
// a single look can see an answer about to change.
bool keepsTheFocus(unsigned long window);
// Whether the window is mapped and all its ancestors are (shown, if covered).
bool isViewable(unsigned long window);
// The frame the window manager put around `window`, or the window itself.
unsigned long topLevelFrame(unsigned long window);
// Waits until the window manager frames new windows. The harness starts the
// tests as soon as it has announced itself, which is a little before it
// handles map requests (openbox binds its keys, buttons and menus in that
// moment too): a window mapped then may never be managed.
bool waitForWindowManager();

// Waits until no client holds the pointer. A window manager takes each button
// press with a synchronous grab and replays it to the client; while the
// pointer is frozen so, the server queues the input it gets and reports it at
// the position of the latest motion, so a click that follows too soon lands on
// its successor's spot. click() waits for this itself.
bool waitUntilPointerFree(int timeoutMs = 5000);

// Real input through the XTEST extension; each call waits until the server has processed it.
void movePointer(const QPoint& globalPos);
void click(const QPoint& globalPos, int button = 1);
void doubleClick(const QPoint& globalPos, int button = 1);
// A button held down and let go on its own, for drags: press, move, release.
void pressButton(const QPoint& globalPos, int button = 1);
void releaseButton(int button = 1);
// `key` is an X keysym name such as "Return", "Tab", "Caps_Lock", "a", "Escape".
void pressKey(const char* key, const QStringList& modifiers = {});
// The first key sent through XTEST makes the server take on the keymap of its
// XTEST keyboard, and a window manager told of a new keymap grabs all its keys
// again: a key of its that comes meanwhile goes to the focused program. Sends
// a harmless key, then waits until the window manager has answered a request
// sent after it (it handles its events in order), so that its keys are bound
// before the ones that matter. `window` is one it manages.
bool settleKeymap(unsigned long window);

// The whole screen, read back from the server.
QImage grabScreen();
// The whole root window, every monitor and what lies between them, read back
// from the server (assumes the usual 24-bit true colour of Xvfb).
QImage grabRoot();

// Whether a process with this pid is a zombie; false when it does not exist.
bool isZombie(long pid);

} // namespace XSupport
