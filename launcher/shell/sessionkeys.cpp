// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionkeys.h"

#include "windowhints.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Grabs a fixed set of keys on the X root window and turns their events into signals. The
// constructor resolves and grabs each key through take(), then installs the event filter, which
// matches events against `keys`; the destructor undoes both. One flag, superAlone, carries state
// from a press to a later release, to tell a tap of Super from a combination.
xcb_connection_t* connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    Display* display = appDisplay();
    for (int i = display ? int(DefaultScreen(display)) : 0; i > 0 && it.rem; --i)
        xcb_screen_next(&it);
    return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Num Lock and Caps Lock change nothing about what a key means.
constexpr unsigned short ignoredModifiers[]
    = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
constexpr unsigned short meaningfulModifiers
    = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

SessionKeys::SessionKeys(QObject* parent)
    : QObject(parent)
{
    take("l", XCB_MOD_MASK_4, Meaning::Lock);
    take("l", XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, Meaning::Lock);
    take("XF86ScreenSaver", 0, Meaning::Lock);
    take("Delete", XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, Meaning::SessionMenu);
    take("Super_L", 0, Meaning::Super);
    take("Super_R", 0, Meaning::Super);
    if (qApp)
        qApp->installNativeEventFilter(this);
}

SessionKeys::~SessionKeys()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_window_t root = rootWindow(c);
    // An ungrab must name the same key code and modifiers as its grab, so this repeats the
    // combinations used in take().
    for (const Key& key : keys) {
        for (const unsigned short extra : ignoredModifiers)
            xcb_ungrab_key(c, key.keycode, root, key.modifiers | extra);
    }
    xcb_flush(c);
}

void SessionKeys::take(const char* keysym, unsigned short modifiers, Meaning meaning)
{
    Display* display = appDisplay();
    xcb_connection_t* c = connection();
    if (!display || !c)
        return;
    const KeySym sym = XStringToKeysym(keysym);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    // The keyboard may have no such key. Code 0 must not reach the grab: there it means any key,
    // and would take the whole keyboard.
    if (code == 0)
        return;
    const xcb_window_t root = rootWindow(c);
    bool taken = true;
    // X compares a grab's modifiers exactly, so Super+L needs four grabs: plain, with Caps Lock,
    // with Num Lock and with both.
    for (const unsigned short extra : ignoredModifiers) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            c, 1, root, modifiers | extra, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            // Another client holds the key: it keeps it.
            taken = false;
            std::free(error);
        }
    }
    if (taken)
        keys.push_back({ code, modifiers, meaning });
}

bool SessionKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const uint8_t type = xcbEventType(eventType, message);
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    const Key* found = nullptr;
    // The key code alone does not decide: "l" is listed twice, with different modifiers.
    // Ctrl+Alt+Delete with Num Lock on arrives with state 0x1c; masked with meaningfulModifiers it
    // is 0x0c, Control and Mod1, and matches.
    for (const Key& key : keys) {
        if (key.keycode != press->detail)
            continue;
        // Super's own press already carries no modifier; its release carries itself.
        if (key.meaning == Meaning::Super || key.modifiers == (press->state & meaningfulModifiers))
            found = &key;
        if (found)
            break;
    }
    if (type == XCB_KEY_RELEASE) {
        if (!found || found->meaning != Meaning::Super)
            return false;
        // While Super is held its grab keeps the keyboard, so presses of keys not in the list
        // arrive here too and clear the flag. Super down, L down, Super up thus locks without a
        // tap.
        const bool tapped = superAlone;
        superAlone = false;
        if (tapped)
            Q_EMIT superTapped();
        return true;
    }
    // Any other key while Super is down makes it a combination.
    superAlone = found && found->meaning == Meaning::Super;
    if (!found)
        return false;
    if (found->meaning == Meaning::Lock)
        Q_EMIT lockPressed();
    else if (found->meaning == Meaning::SessionMenu)
        Q_EMIT sessionMenuPressed();
    // The focused window of the launcher, if any, must not see it too.
    return true;
}
