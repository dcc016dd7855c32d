// SPDX-License-Identifier: GPL-2.0-or-later
// Another X client that holds the keyboard: grabs it, prints "grabbed", keeps
// the grab for HOLD_MS and exits, which ends the grab. Usage: kbdgrabber HOLD_MS
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    if (XGrabKeyboard(display, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync, CurrentTime)
        != GrabSuccess)
        return 3;
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    usleep(useconds_t(argc > 1 ? std::atoi(argv[1]) : 0) * 1000);
    XCloseDisplay(display);
    return 0;
}
