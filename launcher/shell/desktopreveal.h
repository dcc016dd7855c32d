// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QRect>

typedef struct _XDisplay Display;

// What the launcher needs to know and ask about the programs above it: whether
// any of them covers part of an area of the screen, and the window manager's
// showing-the-desktop mode (EWMH _NET_SHOWING_DESKTOP), in which the programs
// step aside until one of them is brought back (the task list does that).
namespace DesktopReveal {

// Where the programs' windows are (screen pixels): those mapped, not
// minimised, not a dock or desktop, and none of `own`.
QList<QRect> programAreas(Display* display, const QList<unsigned long>& own);
// Whether one of them covers part of `area` (screen pixels).
bool covered(Display* display, const QRect& area, const QList<unsigned long>& own);
// Asks the window manager to show the desktop.
void showDesktop(Display* display);

} // namespace DesktopReveal
