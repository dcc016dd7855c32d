// SPDX-License-Identifier: GPL-2.0-or-later
#include "rootwindow.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

RootWindow::RootWindow()
{
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and it has to be released with
    // xcb_disconnect. The null pointer left afterwards is what the other methods test.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The iterator starts at screen 0 and is moved on to the one $DISPLAY names, so ":0.1" takes
    // one step.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    root = screens.data->root;
}

RootWindow::~RootWindow()
{
    if (connection)
        xcb_disconnect(connection);
}

// Takes one round trip to the server and creates the atom if it does not exist yet. It does not
// check the connection itself, so callers must do that first. Returns XCB_ATOM_NONE when no reply
// comes.
unsigned RootWindow::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const unsigned found = reply ? unsigned(reply->atom) : unsigned(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

void RootWindow::removeProperty(const char* name)
{
    if (!connection)
        return;
    const unsigned property = atom(name);
    if (property == XCB_ATOM_NONE)
        return;
    // Checked, so that the deletion has reached the server when this returns.
    std::free(xcb_request_check(connection, xcb_delete_property_checked(connection, root, property)));
}

// Polls the property and then the window it names. The body runs before the deadline is looked at,
// so a timeout of 0 still makes one full check, which is how main asks whether a manager is
// already there.
bool RootWindow::waitForWindowManager(int timeoutMs)
{
    if (!connection)
        return false;
    const unsigned check = atom("_NET_SUPPORTING_WM_CHECK");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t window = XCB_WINDOW_NONE;
        // One 32-bit window id was asked for. A missing property or one of another type yields a
        // length of 0, and the window stays XCB_WINDOW_NONE.
        if (reply && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&window, xcb_get_property_value(reply), 4);
        std::free(reply);
        // A window manager that died leaves its announcement behind; only a
        // window that still exists counts.
        if (window != XCB_WINDOW_NONE) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            // For a window that is gone the server answers with an error, which xcb reports as a
            // null reply.
            const bool exists = attributes != nullptr;
            std::free(attributes);
            if (exists)
                return true;
        }
        // Keeps the loop from flooding the server with requests. It also runs after the last
        // failed check, so a timeout of 0 takes about 25 ms to return false.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::string RootWindow::resources()
{
    if (!connection)
        return {};
    // Up to 1 MiB, far beyond what a resource database holds.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 18),
        nullptr);
    std::string text;
    // The format is 0 when the property does not exist. The value carries no terminating null, so
    // its length has to be passed along.
    if (reply && reply->format == 8)
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
            std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
}
