// SPDX-License-Identifier: GPL-2.0-or-later
// A started application that declares startup notification and reports
// completion with libstartup-notification's launchee API after DELAY_MS.
// Usage: snlaunchee DELAY_MS
#include <X11/Xlib.h>
#include <libsn/sn.h>

#include <cstdlib>
#include <unistd.h>

static void trapPush(SnDisplay*, Display*) { }
static void trapPop(SnDisplay*, Display* display)
{
    XSync(display, False);
}

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    SnDisplay* sn = sn_display_new(display, trapPush, trapPop);
    SnLauncheeContext* launchee = sn_launchee_context_new_from_environment(sn, DefaultScreen(display));
    if (!launchee)
        return 3;
    usleep(useconds_t(argc > 1 ? std::atoi(argv[1]) : 0) * 1000);
    sn_launchee_context_complete(launchee);
    XSync(display, False);
    sn_launchee_context_unref(launchee);
    sn_display_unref(sn);
    XCloseDisplay(display);
    return 0;
}
