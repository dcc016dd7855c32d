// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainapp.h"

#include "busycursor.h"
#include "detachedprocess.h"
#include "launchcommand.h"
#include "reloadsignal.h"
#include "windowhints.h"

#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>
#include <libsn/sn.h>
#include <xcb/xcb.h>

#include <cstdio>

namespace {

// Carries a launch from the chosen item to the shell and keeps the busy pointer in step with it.
// slotLaunch() announces the start through libsn and then runs the command; the native event
// filter feeds X events back to the library, which calls monitorEvent(), and that opens or closes
// an entry in pendingStartups. An entry leaves the list when its start ends or its timer runs out,
// and the pointer is restored once the list is empty. Reload requests take a separate path,
// through a socket notifier to the main widget.
int errorTrapDepth = 0;

// The user data of a monitor context: whether its starts get the long
// timeout. The library takes a pointer to writable data and only hands it
// back to monitorEvent, which reads it; nothing ever writes these.
bool longTimeoutWanted = true;
bool shortTimeoutWanted = false;

void errorTrapPush(SnDisplay*, Display*)
{
    ++errorTrapDepth;
}

void errorTrapPop(SnDisplay*, Display* display)
{
    if (errorTrapDepth == 0) {
        static const char message[] = "Error trap underflow!\n";
        std::fwrite(message, 1, sizeof message - 1, stderr);
        QCoreApplication::exit(1);
    }
    // XSync waits until the server has handled the requests sent so far, so errors they cause
    // arrive before the depth goes down.
    XSync(display, False);
    --errorTrapDepth;
}

void monitorEvent(SnMonitorEvent* event, void* userData)
{
    MainApp* app = MainApp::instance();
    if (!app)
        return;
    switch (sn_monitor_event_get_type(event)) {
    case SN_MONITOR_EVENT_INITIATED:
        app->startupInitiated(sn_monitor_event_get_startup_sequence(event),
            userData ? *static_cast<const bool*>(userData) : false);
        break;
    // A cancelled start ends the wait just as a completed one does.
    case SN_MONITOR_EVENT_COMPLETED:
    case SN_MONITOR_EVENT_CANCELED:
        app->startupEnded(sn_monitor_event_get_startup_sequence(event));
        break;
    case SN_MONITOR_EVENT_CHANGED:
        break;
    }
}

} // namespace

MainApp::MainApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Without an X display startupDisplay stays null: programs still start, but with no
    // announcement and no busy pointer.
    if (Display* display = appDisplay())
        startupDisplay = sn_display_new(display, errorTrapPush, errorTrapPop);
    installNativeEventFilter(this);
}

MainApp::~MainApp()
{
    // The filter goes first, so that no X event reaches the library while its objects are being
    // released.
    removeNativeEventFilter(this);
    // Only the records are dropped here; the timers are children of this object and are deleted
    // with it.
    pendingStartups.clear();
    // Nothing uses them any more; releasing them keeps leak checkers quiet.
    if (monitorContext)
        sn_monitor_context_unref(monitorContext);
    if (launcherContext)
        sn_launcher_context_unref(launcherContext);
    if (startupDisplay)
        sn_display_unref(startupDisplay);
}

MainApp* MainApp::instance()
{
    return qobject_cast<MainApp*>(QCoreApplication::instance());
}

bool MainApp::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t")
        return x11EventFilter(message);
    return false;
}

bool MainApp::x11EventFilter(void* xcbEvent)
{
    // monitorEvent() is called from inside this call, so pendingStartups can change here.
    if (startupDisplay)
        sn_xcb_display_process_event(startupDisplay, static_cast<xcb_generic_event_t*>(xcbEvent));
    return false;
}

namespace {

constexpr qsizetype maxAnnouncedDescription = 1024;
// How long the busy pointer waits for a program that reports its start, and
// for one that does not.
constexpr int longTimeoutMs = 20000;
constexpr int shortTimeoutMs = 2000;

} // namespace

void MainApp::slotLaunch(ApplicationItem* _pItem)
{
    if (!_pItem)
        return;
    Display* display = appDisplay();
    const std::optional<QByteArray> expanded = launchShellCommand(*_pItem, defaultScreenSize(display));
    // Longer than the kernel takes: the start would fail in the child anyway,
    // so it is refused here, before a start is announced.
    if (!expanded) {
        std::fputs(qPrintable(QStringLiteral("Error to execute command %1 (longer than %2 bytes)\n")
                                  .arg(_pItem->exec.left(256))
                                  .arg(maxCommandSize)),
            stderr);
        return;
    }
    const QByteArray& shellCommand = *expanded;
    const QString command = QString::fromLocal8Bit(shellCommand);
    const QString binaryName = commandName(command);

    if (startupDisplay) {
        const int screen = defaultScreenNumber(display);
        SnLauncherContext* previousLauncher = launcherContext;
        launcherContext = sn_launcher_context_new(startupDisplay, screen);
        if (previousLauncher)
            sn_launcher_context_unref(previousLauncher);
        if (launcherContext && !sn_launcher_context_get_initiated(launcherContext)) {
            const QByteArray name = binaryName.toLatin1();
            sn_launcher_context_set_name(launcherContext, name.constData());
            // The description travels to every startup monitor of the session
            // in 20-byte X messages: a command near the kernel's limit would be
            // thousands of them, stalling every later announcement. A person
            // reads the start of it at most.
            sn_launcher_context_set_description(
                launcherContext, command.left(maxAnnouncedDescription).toLatin1().constData());
            sn_launcher_context_set_binary_name(launcherContext, name.constData());
            sn_launcher_context_set_icon_name(launcherContext, _pItem->icon.toLatin1().constData());
            if (!_pItem->startupWMClass.isEmpty())
                sn_launcher_context_set_wmclass(
                    launcherContext, _pItem->startupWMClass.toLatin1().constData());
            sn_launcher_context_initiate(launcherContext, name.constData(), name.constData(), 0);
            // The pointer turns busy with the click: the monitor's report of the
            // start comes back through the X server only after the program has
            // been forked, a frame or more later. Should the report never come,
            // the pointer goes back after the shortest timeout.
            ++announcedStarts;
            if (!busyCursorShown) {
                QApplication::setOverrideCursor(busyCursor());
                busyCursorShown = true;
            }
            if (!announcementTimer) {
                announcementTimer = new QTimer(this);
                announcementTimer->setSingleShot(true);
                connect(announcementTimer, &QTimer::timeout, this, [this] {
                    announcedStarts = 0;
                    restoreCursorWhenIdle();
                });
            }
            announcementTimer->start(shortTimeoutMs);
            // Xlib buffers the announcement (and the toolkit the pointer, on the
            // same connection); it must reach the server before the application
            // can report completion, or the report is dropped as unknown and the
            // busy pointer hangs until its timeout.
            XFlush(display);
            // Every live monitor reports every start; keeping only the newest
            // one tracks each start once, with the timeout of the latest launch.
            SnMonitorContext* previousMonitor = monitorContext;
            monitorContext = sn_monitor_context_new(startupDisplay, screen, monitorEvent,
                _pItem->startupNotify ? &longTimeoutWanted : &shortTimeoutWanted, nullptr);
            if (previousMonitor)
                sn_monitor_context_unref(previousMonitor);
        }
    }

    const char* const argv[] = { "/bin/sh", "-c", shellCommand.constData(), nullptr };
    startDetachedProcess(argv, launcherContext, "Error to execute command " + shellCommand + "\n");
}

void MainApp::startupInitiated(SnStartupSequence* sequence, bool longTimeout)
{
    if (announcedStarts > 0 && --announcedStarts == 0 && announcementTimer)
        announcementTimer->stop();
    if (pendingStartups.isEmpty() && !busyCursorShown) {
        QApplication::setOverrideCursor(busyCursor());
        busyCursorShown = true;
    }
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &MainApp::slotTimeout);
    timer->setSingleShot(true);
    timer->start(longTimeout ? longTimeoutMs : shortTimeoutMs);
    pendingStartups.append({ sequence, timer });
}

// A sequence whose timer has already run out is no longer in the list; the loop then finds nothing
// and the call does no harm.
void MainApp::startupEnded(SnStartupSequence* sequence)
{
    for (int i = 0; i < pendingStartups.size(); ++i) {
        if (pendingStartups.at(i).sequence == sequence) {
            QTimer* timer = pendingStartups.takeAt(i).timer;
            timer->stop();
            // Deleting at once is possible here because this runs from an X event and not from the
            // timer's own signal.
            delete timer;
            break;
        }
    }
    restoreCursorWhenIdle();
}

void MainApp::slotTimeout()
{
    // The timer that fired tells which start to give up. Called directly, without a sender, the
    // slot only checks the pointer.
    if (auto* timer = qobject_cast<QTimer*>(sender())) {
        for (int i = 0; i < pendingStartups.size(); ++i) {
            if (pendingStartups.at(i).timer == timer) {
                pendingStartups.removeAt(i);
                timer->stop();
                // We are inside the timer's own timeout: it goes once that returns.
                timer->deleteLater();
                break;
            }
        }
    }
    restoreCursorWhenIdle();
}

void MainApp::restoreCursorWhenIdle()
{
    if (pendingStartups.isEmpty() && announcedStarts == 0 && busyCursorShown) {
        QApplication::restoreOverrideCursor();
        busyCursorShown = false;
    }
}

void MainApp::enableReloadRequests()
{
    // A second call changes nothing, and a negative descriptor leaves reloading off.
    if (reloadNotifier || reloadSignalFd() < 0)
        return;
    reloadNotifier = new QSocketNotifier(reloadSignalFd(), QSocketNotifier::Read, this);
    connect(reloadNotifier, &QSocketNotifier::activated, this, &MainApp::slotReloadRequested);
}

void MainApp::slotReloadRequested()
{
    drainReloadSignal();
    Q_EMIT reloadRequested();
}
