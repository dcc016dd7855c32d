// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitorchanges.h"

#include "windowhints.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>

#include <algorithm>

namespace {

// The monitors as the server has them, by name, in device pixels: read on
// every ConfigureNotify of the root window, which the server sends for each
// change of its monitors. Until the first one the toolkit's screens, read as
// it started, are as new as the server's, and nothing is asked at start-up.
// One for the process, however many followers there are.
class ServerMonitors : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static ServerMonitors* instance()
    {
        static ServerMonitors* monitors = [] {
            auto* created = new ServerMonitors;
            qApp->installNativeEventFilter(created);
            return created;
        }();
        return monitors;
    }

    QHash<QString, QRect> areas;
    // The one marked primary, else the first the server lists.
    QString primary;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (xcbEventType(type, message) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        Display* display = appDisplay();
        if (display && configure->window == DefaultRootWindow(display) && read())
            Q_EMIT changedOnServer();
        return false;
    }

Q_SIGNALS:
    void changedOnServer();

private:
    ServerMonitors()
        : QObject(qApp)
    {
    }

    // Monitors came with RandR 1.5; asked once, it is a round trip.
    static bool hasMonitors(Display* display)
    {
        static const bool has = [display] {
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;
            return XRRQueryExtension(display, &eventBase, &errorBase)
                && XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
        }();
        return has;
    }

    // True when the monitors differ from the last reading.
    bool read()
    {
        Display* display = appDisplay();
        if (!display || !hasMonitors(display))
            return false;
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        QHash<QString, QRect> now;
        QString first, marked;
        for (int i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, monitors[i].name);
            if (!name)
                continue;
            const QString monitor = QString::fromUtf8(name);
            XFree(name);
            now.insert(monitor, QRect(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height));
            if (first.isEmpty())
                first = monitor;
            if (monitors[i].primary && marked.isEmpty())
                marked = monitor;
        }
        if (monitors)
            XRRFreeMonitors(monitors);
        const QString nowPrimary = marked.isEmpty() ? first : marked;
        if (now == areas && nowPrimary == primary)
            return false;
        areas.swap(now);
        primary = nowPrimary;
        return true;
    }
};

// The server's area of `screen` in the toolkit's coordinates (which keep a
// screen's corner in device pixels and divide its size by the scale), or an
// empty one where the server's agrees with the toolkit's or is not known.
QRect newerArea(const QScreen* screen)
{
    if (!screen)
        return {};
    const QRect native = ServerMonitors::instance()->areas.value(screen->name());
    if (native.isEmpty())
        return {};
    const QRect known = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    const QSize knownNative = (QSizeF(known.size()) * ratio).toSize();
    // Scaled sizes are rounded both ways: a pixel either way is the same size.
    if (native.topLeft() == known.topLeft() && qAbs(native.width() - knownNative.width()) <= 1
        && qAbs(native.height() - knownNative.height()) <= 1)
        return {};
    return QRect(native.topLeft(), (QSizeF(native.size()) / ratio).toSize());
}

} // namespace

MonitorChanges::MonitorChanges(QObject* parent)
    : QObject(parent)
{
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &MonitorChanges::schedule);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        schedule();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &MonitorChanges::schedule);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &MonitorChanges::schedule);
    connect(ServerMonitors::instance(), &ServerMonitors::changedOnServer, this, &MonitorChanges::schedule);
}

QRect MonitorChanges::geometry(const QScreen* screen)
{
    const QRect newer = newerArea(screen);
    return newer.isEmpty() && screen ? screen->geometry() : newer;
}

QScreen* MonitorChanges::primaryScreen()
{
    const QString name = ServerMonitors::instance()->primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(
        screens.begin(), screens.end(), [&](const QScreen* screen) { return screen->name() == name; });
    return found != screens.end() ? *found : QGuiApplication::primaryScreen();
}

bool MonitorChanges::outOfDate(const QScreen* screen)
{
    return !newerArea(screen).isEmpty();
}

void MonitorChanges::schedule()
{
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, this, [this] {
        scheduled = false;
        Q_EMIT changed();
    });
}

#include "monitorchanges.moc"
