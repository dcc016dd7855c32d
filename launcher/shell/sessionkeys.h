// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <vector>

// The session's own keys, taken on the root window so that they work
// whichever program has the focus: Super+L, Ctrl+Alt+L and the keyboard's
// screen-saver key lock the screen; Ctrl+Alt+Delete opens the session
// control's menu; the Super key pressed and let go alone shows the desktop.
// The window manager's configuration leaves these keys free.
// A key another client has already taken stays that client's.
class SessionKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit SessionKeys(QObject* parent = nullptr);
    ~SessionKeys() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void lockPressed();
    void sessionMenuPressed();
    void superTapped();

private:
    enum class Meaning { Lock, SessionMenu, Super };
    struct Key {
        unsigned char keycode;
        unsigned short modifiers;
        Meaning meaning;
    };

    void take(const char* keysym, unsigned short modifiers, Meaning meaning);

    std::vector<Key> keys;
    // A Super press not yet followed by another key.
    bool superAlone = false;
};
