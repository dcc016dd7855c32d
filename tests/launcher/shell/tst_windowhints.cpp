// SPDX-License-Identifier: GPL-2.0-or-later
#include "windowhints.h"
#include "xsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// Checks window roles, the keyboard grab and Caps Lock against a running X server and window
// manager, judging the outcome by what the server reports. The window tests map a widget, wait
// until it is exposed, set a role over appDisplay() and then poll the window's properties, because
// the window manager updates _NET_WM_STATE in its own time. Rows from the _data slots feed the
// test of the same name.
class TestWindowHints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roleIsReadBackFromTheServer_data();
    void roleIsReadBackFromTheServer();
    void leavingTheLoginPageDropsFullScreenAndAbove();
    void keyboardGrabRetriesOnce_data();
    void keyboardGrabRetriesOnce();
    void capsLockIsReadFromTheServer();

private:
    static bool waitForStates(QWidget& window, const QStringList& wanted, const QStringList& unwanted = {});
};

// Each poll takes one fresh reading and judges both lists against it. States in neither list are
// ignored; false means the wait ran out.
bool TestWindowHints::waitForStates(QWidget& window, const QStringList& wanted, const QStringList& unwanted)
{
    return QTest::qWaitFor([&] {
        const QStringList states = XSupport::atomProperty(window.winId(), "_NET_WM_STATE");
        for (const QString& state : wanted)
            if (!states.contains(state))
                return false;
        for (const QString& state : unwanted)
            if (states.contains(state))
                return false;
        return true;
    });
}

void TestWindowHints::initTestCase()
{
    // A failure here makes Qt Test skip the other tests, which need a manager to answer state
    // requests.
    QVERIFY(XSupport::waitForWindowManager());
}

void TestWindowHints::roleIsReadBackFromTheServer_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("dock") << int(Dock) << "_NET_WM_WINDOW_TYPE_DOCK"
                          << QStringList { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                 "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE" };
    QTest::newRow("desktop") << int(Desktop) << "_NET_WM_WINDOW_TYPE_DESKTOP"
                             << QStringList { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                    "_NET_WM_STATE_BELOW" };
}

void TestWindowHints::roleIsReadBackFromTheServer()
{
    QFETCH(int, role);
    QFETCH(QString, type);
    QFETCH(QStringList, states);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    setWindowRole(appDisplay(), window.winId(), WindowRole(role));
    // The type must match exactly, while the states are only searched for, since a window manager
    // may add its own.
    QTRY_COMPARE(XSupport::atomProperty(window.winId(), "_NET_WM_WINDOW_TYPE"), QStringList { type });
    QVERIFY2(waitForStates(window, states),
        qPrintable(XSupport::atomProperty(window.winId(), "_NET_WM_STATE").join(' ')));
    if (role == Desktop)
        QVERIFY(!XSupport::atomProperty(window.winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
}

void TestWindowHints::leavingTheLoginPageDropsFullScreenAndAbove()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    setWindowRole(appDisplay(), window.winId(), Dock);
    // Without this wait the later check for their absence could pass before either state was ever
    // set.
    QVERIFY(waitForStates(window, { "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE" }));
    leaveOnTop(appDisplay(), window.winId());
    setWindowRole(appDisplay(), window.winId(), Desktop);
    QVERIFY2(waitForStates(window, { "_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR" },
                 { "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE" }),
        qPrintable(XSupport::atomProperty(window.winId(), "_NET_WM_STATE").join(' ')));
    QCOMPARE(XSupport::atomProperty(window.winId(), "_NET_WM_WINDOW_TYPE"),
        QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });
}

void TestWindowHints::keyboardGrabRetriesOnce_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("grabbed");
    // The holder's time is set against a retry at least 900 ms later: 200 ms is over by then, 4000
    // ms is not.
    QTest::newRow("free") << 0 << true;
    QTest::newRow("held briefly") << 200 << true;
    QTest::newRow("held too long") << 4000 << false;
}

// Another client holds the keyboard for a while: its grab ends when it exits.
void TestWindowHints::keyboardGrabRetriesOnce()
{
    QFETCH(int, holdMs);
    QFETCH(bool, grabbed);
    QProcess holder;
    if (holdMs > 0) {
        holder.start(QStringLiteral(KBDGRABBER), { QString::number(holdMs) });
        // Blocks until the other process reports its grab, so that the single attempt below must
        // fail.
        QVERIFY(holder.waitForReadyRead());
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("grabbed\n"));
        QVERIFY(!tryGrabKeyboard(appDisplay()));
    }
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(grabKeyboard(appDisplay()), grabbed);
    if (holdMs > 0)
        QVERIFY(clock.elapsed() >= 900); // the second attempt came after the pause
    if (grabbed) {
        // Ours now: another client cannot take it until we let go.
        Display* other = XOpenDisplay(nullptr);
        QVERIFY(other);
        // This takes a second connection: a client that already holds the grab would simply get it
        // again.
        QCOMPARE(
            XGrabKeyboard(other, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync, CurrentTime),
            AlreadyGrabbed);
        ungrabKeyboard(appDisplay());
        // Requests are ordered only within one connection, so the server must have handled the
        // release before the other one asks.
        XSync(appDisplay(), False);
        QCOMPARE(
            XGrabKeyboard(other, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
        XCloseDisplay(other);
    }
    holder.kill();
    holder.waitForFinished();
}

void TestWindowHints::capsLockIsReadFromTheServer()
{
    // The test starts with the lock off and its second key press turns it off again.
    QVERIFY(!isCapsLockOn(appDisplay()));
    XSupport::pressKey("Caps_Lock");
    QTRY_VERIFY(isCapsLockOn(appDisplay()));
    // Other modifiers held at the same time do not hide it.
    Display* display = appDisplay();
    // Shift stays down from here to its release, so the server reports two modifiers at once and
    // the lock must be picked out of them.
    const KeyCode shift = XKeysymToKeycode(display, XStringToKeysym("Shift_L"));
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XSync(display, False);
    QVERIFY(isCapsLockOn(display));
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSupport::pressKey("Caps_Lock");
    QTRY_VERIFY(!isCapsLockOn(appDisplay()));
}

QTEST_MAIN(TestWindowHints)
#include "tst_windowhints.moc"
