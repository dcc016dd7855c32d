// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QRect>

#include <sys/types.h>
#include <vector>

typedef struct _XDisplay Display;
struct ScreenProbeShm;

// Looks at the X server from outside the program measured: whole-screen
// grabs (through shared memory when the server offers it, so a grab costs
// well under a millisecond), real key presses and focus. Every subject is
// watched the same way, so their figures can be set side by side.
class ScreenProbe {
public:
    using Frame = std::vector<char>;

    ScreenProbe();
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    bool isOpen() const { return dpy != nullptr; }
    Frame grab();
    // True when the screen shows exactly `frame` now, outside `ignored`.
    bool shows(const Frame& frame, const QRect& ignored = QRect());
    // Polls until the screen shows `frame` (outside `ignored`, a blinking
    // text cursor); false after timeoutMs.
    bool waitFor(const Frame& frame, int timeoutMs, const QRect& ignored = QRect());
    // The smallest rectangle holding every pixel in which two frames differ.
    QRect difference(const Frame& a, const Frame& b) const;
    // Polls until the screen has not changed for quietMs (at most maxMs) and
    // returns what it shows then.
    Frame waitStable(int quietMs, int maxMs, std::vector<double>* changes = nullptr);
    int frameWidth() const { return width; }
    int frameHeight() const { return height; }
    // Polls until the screen differs from `frame`; false after timeoutMs.
    bool waitChange(const Frame& frame, int timeoutMs);

    void pressKey(unsigned long keysym);
    // Gives the keyboard focus to the top-level window of process pid, once
    // the window manager lists it; false when there is none after timeoutMs.
    bool focusWindowOf(pid_t pid, int timeoutMs);
    // Paints the root window black, so every subject starts on the same
    // empty screen whatever the previous one left on it.
    void clearRoot();
    // Moves the pointer to the screen's bottom-right corner, out of the way.
    void parkPointer();

private:
    bool grabInto(char* buffer);

    Display* dpy = nullptr;
    ScreenProbeShm* shm = nullptr;
    int width = 0;
    int height = 0;
    Frame scratch;
};
