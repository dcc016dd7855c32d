// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QSize>

#include <array>
#include <cstdint>

class QByteArray;

// The thin X11 layer between the launcher window and an EWMH window manager.
// Every function takes its connection and window explicitly, so it works on
// whatever X server the caller talks to; no X header leaks from here.

typedef struct _XDisplay Display;

enum WindowRole {
    Dock = 0, // the login page: full screen, above every other window
    Desktop = 1, // the launcher: the desktop, below every other window
};

// The application's Xlib connection, or null when it runs on no X server.
Display* appDisplay();
// The type of the X event a native event filter is given (without the bit
// that marks one sent by another client), or 0 for a native event of another
// platform.
uint8_t xcbEventType(const QByteArray& eventType, const void* message);
// Pixel size of the display's default screen; empty without a display.
QSize defaultScreenSize(Display* display);
int defaultScreenNumber(Display* display);

void setWindowRole(Display* display, unsigned long window, WindowRole role);
// Writes the role's window type and states straight into the properties of a
// window that is not mapped yet. A window manager reads the type only when it
// takes a window on and ignores state requests for unmapped windows, so a role
// is only honoured in full when it is in place before the map.
void prepareWindowRole(Display* display, unsigned long window, WindowRole role);
// Gives a mapped window a new role the way a window manager honours it: the
// window is withdrawn, gets the role's properties and is mapped again. Waits
// (a bounded time) until the window manager has let go of the window.
void remapWithRole(Display* display, unsigned long window, WindowRole role);
// Reserves a strip `height` pixels high along the top of the screen, from x =
// left to x = right, that window managers keep maximised windows out of
// (0 takes the reservation back).
void setTopStrut(Display* display, unsigned long window, int height, int left, int right);
// Takes back the full-screen and above states of the Dock role.
void leaveOnTop(Display* display, unsigned long window);
// One request to the window manager, as EWMH has them sent: a client message
// of `messageType` about `window` with `data`, to the root window.
void sendToWindowManager(
    Display* display, unsigned long window, unsigned long messageType, const std::array<long, 5>& data);
// One EWMH _NET_WM_STATE request; action 0 removes, 1 adds.
void sendWmState(
    Display* display, unsigned long window, unsigned long wmState, long action, unsigned long state);

bool tryGrabKeyboard(Display* display);
// Tries twice, one second apart: a grab of another client often ends soon.
bool grabKeyboard(Display* display);
void ungrabKeyboard(Display* display);

bool isCapsLockOn(Display* display);
