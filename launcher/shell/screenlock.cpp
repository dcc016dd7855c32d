// SPDX-License-Identifier: GPL-2.0-or-later
#include "screenlock.h"

#include "loginpage.h"
#include "monitorchanges.h"
#include "windowhints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>

namespace {

constexpr Qt::WindowFlags lockFlags = Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint;

} // namespace

ScreenLock::ScreenLock(const SimpleSettings* settings)
    : QWidget(nullptr, lockFlags)
{
    setObjectName(QStringLiteral("screen lock"));
    if (settings) {
        facts.userName = settings->userName;
        facts.selItemTextColor = settings->selItemTextColor;
    }
    // Nothing of the desktop shows through, even before the page is painted.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    if (const QScreen* primary = MonitorChanges::primaryScreen())
        setGeometry(MonitorChanges::geometry(primary));
}

ScreenLock::~ScreenLock()
{
    if (Display* display = appDisplay()) {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
    for (QWidget* cover : covers)
        delete cover;
}

void ScreenLock::engage()
{
    // Mapped as an ordinary window first and given the page's role then, as
    // the launcher's own login page is: a window managed as a dock from its
    // map is refused the full-screen state that keeps it above every program.
    show();
    page = new LoginPage(&facts, this);
    connect(page, &LoginPage::loggedIn, this, &ScreenLock::unlocked);
    coverOtherScreens();
    grabPointer();
    // A monitor plugged in while the screen is locked would show the
    // desktop: the lock follows the monitors as they come, change and go,
    // once the toolkit has reported all of one change.
    connect(new MonitorChanges(this), &MonitorChanges::changed, this, &ScreenLock::followScreens);
}

void ScreenLock::followScreens()
{
    if (const QScreen* primary = MonitorChanges::primaryScreen())
        setGeometry(MonitorChanges::geometry(primary));
    // The new covers are up before the old ones go.
    std::vector<QWidget*> old;
    old.swap(covers);
    coverOtherScreens();
    for (QWidget* cover : old)
        delete cover;
}

void ScreenLock::coverOtherScreens()
{
    const QScreen* primary = MonitorChanges::primaryScreen();
    for (QScreen* other : QGuiApplication::screens()) {
        if (other == primary)
            continue;
        auto* cover = new QWidget(nullptr, lockFlags);
        cover->setPalette(palette());
        cover->setAutoFillBackground(true);
        cover->setGeometry(MonitorChanges::geometry(other));
        // A dock from its map on, above every program but never full screen:
        // given the role once mapped, a cover the window manager had already
        // taken on as an ordinary window went full screen, and a monitor
        // inside another one got a cover the size of the larger one.
        ::prepareWindowRole(appDisplay(), cover->winId(), Dock);
        cover->show();
        covers.push_back(cover);
    }
}

void ScreenLock::grabPointer()
{
    Display* display = appDisplay();
    if (!display)
        return;
    // Owner events: the page's own field and button still get their clicks;
    // nothing below the lock gets any.
    XGrabPointer(display, winId(), True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
        GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(display);
}

void ScreenLock::closeEvent(QCloseEvent* event)
{
    // Only the right password ends the lock.
    event->ignore();
}
