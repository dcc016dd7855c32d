// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the session reads and clears on the X root window before its
// programs start.

#include <string>

struct xcb_connection_t;

class RootWindow {
public:
    // Connects to $DISPLAY; without a display every call does nothing.
    RootWindow();
    ~RootWindow();
    RootWindow(const RootWindow&) = delete;
    RootWindow& operator=(const RootWindow&) = delete;

    bool connected() const { return connection != nullptr; }
    // Deletes a property of the root window. The display manager's greeter
    // leaves its accessibility bus address (AT_SPI_BUS) there, and a screen
    // reader of the session that takes it fails on a bus it may not use.
    void removeProperty(const char* name);
    // Waits until an EWMH window manager has announced itself
    // (_NET_SUPPORTING_WM_CHECK names a window that exists), at most
    // `timeoutMs`; whether one did.
    bool waitForWindowManager(int timeoutMs);
    // The X resources on the root window (RESOURCE_MANAGER, as xrdb leaves
    // them), empty when there are none.
    std::string resources();

private:
    unsigned atom(const char* name);

    xcb_connection_t* connection = nullptr;
    unsigned root = 0;
};
