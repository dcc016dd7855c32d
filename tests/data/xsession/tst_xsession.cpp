// SPDX-License-Identifier: GPL-2.0-or-later
// The X session's files: the desktop file a display manager reads, and the
// window manager configuration the session gives openbox, tried on a real
// openbox: what a click on the page and the keys do.

#include "fixture.h"
#include "xsupport.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <functional>

namespace {

const QByteArray shipped = "data/xsession/openbox-rc.xml";

// The shipped configuration with one change, for rows that show the checks
// can see what they look for.
QByteArray configuration(const QByteArray& from, const QByteArray& to)
{
    QByteArray text = Fixture::readFile(Fixture::sourceDir() + QLatin1Char('/') + QLatin1String(shipped));
    if (!from.isEmpty()) {
        const int at = text.indexOf(from);
        if (at < 0)
            return {};
        text.replace(at, from.size(), to);
    }
    return text;
}

bool grabErrorSeen = false;
int noteGrabError(Display*, XErrorEvent* error)
{
    grabErrorSeen = grabErrorSeen || error->error_code == BadAccess;
    return 0;
}

// Whether a client could grab the key (a keysym name) with the modifiers on
// the root window: it cannot when the window manager holds the same grab.
bool keyIsFree(const char* key, unsigned modifiers)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
    if (code == 0) {
        XCloseDisplay(display);
        return false;
    }
    grabErrorSeen = false;
    const auto previous = XSetErrorHandler(noteGrabError);
    XGrabKey(display, code, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return !grabErrorSeen;
}

// The top-level windows shown for which `matches` holds.
int windowsShown(const std::function<bool(Window, const XWindowAttributes&)>& matches)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int shown = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
            && matches(children[i], attributes))
            ++shown;
    }
    if (children)
        XFree(children);
    XCloseDisplay(display);
    return shown;
}

// Windows shown that no window manager frames (popups such as openbox's list
// of windows while Alt+Tab cycles). Only looked at: grabbing the keyboard to
// see whether the window manager holds it could take it from under openbox
// as it begins the cycle.
int popupsShown()
{
    return windowsShown(
        [](Window, const XWindowAttributes& attributes) { return attributes.override_redirect; });
}

// The window manager's menus that are up (viewable popup menu windows).
int menusShown()
{
    return windowsShown([](Window window, const XWindowAttributes&) {
        return XSupport::atomProperty(window, "_NET_WM_WINDOW_TYPE")
            .contains(QLatin1String("_NET_WM_WINDOW_TYPE_POPUP_MENU"));
    });
}

// Whether the window manager has finished starting: it frames new windows
// only from its main loop, after it has bound its keys, buttons and menus.
// Waiting for a key of its to be taken would not do: the look itself grabs
// the key for a moment, and a window manager grabbing it then is refused
// and never holds it.
bool windowManagerReady()
{
    // The tests count windows and menus: the probe must be gone from the list.
    return XSupport::waitForWindowManager()
        && QTest::qWaitFor(
            [] { return XSupport::windowListProperty(0, "_NET_CLIENT_LIST").isEmpty(); }, 5000);
}

} // namespace

class TestXSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void desktopFileStartsTheSessionProgram();
    void windowManagerConfiguration_data();
    void windowManagerConfiguration();
    void altTabSwitchesPrograms();

private:
    bool startOpenbox(const QByteArray& config);
    void stopOpenbox();

    QTemporaryDir dir;
    QProcess openbox;
};

bool TestXSession::startOpenbox(const QByteArray& config)
{
    const QString file = dir.filePath(QStringLiteral("rc.xml"));
    Fixture::writeFile(file, config);
    openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox.start(
        QStringLiteral("openbox"), { QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), file });
    if (!openbox.waitForStarted())
        return false;
    if (windowManagerReady())
        return true;
    // Not for the next test to find running.
    stopOpenbox();
    return false;
}

void TestXSession::stopOpenbox()
{
    openbox.terminate();
    openbox.waitForFinished();
}

void TestXSession::desktopFileStartsTheSessionProgram()
{
    QSettings entry(QStringLiteral(VELK_SESSION_DESKTOP), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    QCOMPARE(entry.value("Type").toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value("Exec").toString(), QStringLiteral(VELK_SESSION_PATH));
    QCOMPARE(entry.value("TryExec").toString(), QStringLiteral(VELK_SESSION_PATH));
    QCOMPARE(entry.value("DesktopNames").toString(), QStringLiteral("Velk"));
    QVERIFY(!entry.value("Name").toString().isEmpty());
}

void TestXSession::windowManagerConfiguration_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("menu"); // a right click on the page opens a menu of the window manager
    QTest::addColumn<bool>("keysFree"); // the launcher's keys are free for it
    QTest::newRow("shipped") << configuration({}, {}) << false << true;
    // The same file with what the shipped one leaves out.
    QTest::newRow("with a root menu") << configuration("<context name=\"Root\"/>",
        "<context name=\"Root\"><mousebind button=\"Right\" action=\"Press\">"
        "<action name=\"ShowMenu\"><menu>client-list-combined-menu</menu></action></mousebind></context>")
                                      << true << true;
    QTest::newRow("with Super+L taken") << configuration("<keybind key=\"A-F4\">",
        "<keybind key=\"W-l\"><action name=\"Close\"/></keybind><keybind key=\"A-F4\">")
                                        << false << false;
}

void TestXSession::windowManagerConfiguration()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, menu);
    QFETCH(bool, keysFree);
    QVERIFY(!config.isEmpty());
    QVERIFY(startOpenbox(config));
    auto stop = qScopeGuard([this] { stopOpenbox(); });

    QCOMPARE(menusShown(), 0);
    XSupport::click(QPoint(500, 400), 3);
    if (menu)
        QTRY_COMPARE(menusShown(), 1);
    else
        // What a click would open is open once the window manager has taken
        // the click and let go of the pointer.
        QVERIFY(XSupport::waitUntilPointerFree());
    QCOMPARE(menusShown(), menu ? 1 : 0);

    // Super, Super+L, Ctrl+Alt+L, Ctrl+Alt+Delete and XF86ScreenSaver are the launcher's.
    const bool free = keyIsFree("Super_L", 0) && keyIsFree("l", Mod4Mask)
        && keyIsFree("l", ControlMask | Mod1Mask) && keyIsFree("Delete", ControlMask | Mod1Mask)
        && keyIsFree("XF86ScreenSaver", 0);
    QCOMPARE(free, keysFree);
    // Alt+Tab and Alt+F4 are the window manager's, as everywhere.
    QVERIFY(!keyIsFree("Tab", Mod1Mask));
    QVERIFY(!keyIsFree("F4", Mod1Mask));
}

void TestXSession::altTabSwitchesPrograms()
{
    QVERIFY(startOpenbox(configuration({}, {})));
    auto stop = qScopeGuard([this] { stopOpenbox(); });
    QProcess first;
    QProcess second;
    first.start(QStringLiteral("xmessage"), { "-name", "velk-first", "-title", "velk-first", "first" });
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(XSupport::activeWindow() != 0, 10000);
    const unsigned long firstWindow = XSupport::activeWindow();
    second.start(QStringLiteral("xmessage"), { "-name", "velk-second", "-title", "velk-second", "second" });
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(XSupport::activeWindow() != 0 && XSupport::activeWindow() != firstWindow, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(XSupport::windowListProperty(0, "_NET_CLIENT_LIST").size(), 2, 10000);
    QVERIFY(XSupport::settleKeymap(XSupport::activeWindow()));
    // Alt held while Tab goes down and up, as a person does: openbox takes
    // the keyboard for the cycle, shows its list of windows, and ends the
    // cycle when Alt is let go.
    const int popupsBefore = popupsShown();
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), { "keydown", "Alt_L", "key", "Tab" }), 0);
    QTRY_VERIFY_WITH_TIMEOUT(popupsShown() > popupsBefore, 10000);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), { "keyup", "Alt_L" }), 0);
    QTRY_COMPARE_WITH_TIMEOUT(XSupport::activeWindow(), firstWindow, 10000);
    first.kill();
    second.kill();
    first.waitForFinished();
    second.waitForFinished();
}

QTEST_MAIN(TestXSession)
#include "tst_xsession.moc"
