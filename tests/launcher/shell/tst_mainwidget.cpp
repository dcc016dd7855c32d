// SPDX-License-Identifier: GPL-2.0-or-later
#include "applicationitem.h"
#include "contentsview.h"
#include "fixture.h"
#include "mainapp.h"
#include "maintabbar.h"
#include "mainwidget.h"
#include "paths.h"
#include "reloadsignal.h"
#include "screenlocker.h"
#include "sessioncontrol.h"
#include "sessionhelpers.h"
#include "windowhints.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace {

// The tests work by replacing this file and then starting or reloading the launcher, so it has to
// be the same path the launcher reads its layout from.
QString layoutPath()
{
    return QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
}

// Each tab holds one program the machine has (a tab without any is not shown).
QByteArray layoutWithTabs(const QStringList& labels)
{
    // A label goes in unescaped as id, name and parcel reference alike, so it must hold no XML
    // special characters. { "Work" } gives one simplecat with the id Work and one parcel pointing
    // at it through simplecat="Work".
    QByteArray xml = "<layout>\n";
    for (const QString& label : labels)
        xml += "  <simplecat id=\"" + label.toUtf8() + "\"><name lang=\"en\">" + label.toUtf8()
            + "</name></simplecat>\n  <parcel simplecat=\"" + label.toUtf8()
            + "\" extraargs=\"/bin/sh\"><name lang=\"en\">Shell</name></parcel>\n";
    return xml + "</layout>\n";
}

// The page the view shows for a layout none of whose programs is installed.
const QLabel* emptyLayoutNote(const ContentsView* view)
{
    // A hidden label does not count, since the view may keep one it is not showing. The result
    // still belongs to the view, and is null when no visible label names the command.
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(QLatin1String("velk-layout generate")))
            return label;
    }
    return nullptr;
}

// Reads the protected connection count of a signal (a member pointer taken
// through a derived class may be used on any QObject).
struct ReceiverCount : QObject {
    // The signal has to come from the SIGNAL() macro, because receivers() looks it up by that
    // string form. Tests expect 1: with 0 nothing listens, with 2 each emission would be handled
    // twice.
    static int of(const QObject* sender, const char* signal)
    {
        const auto receivers = &ReceiverCount::receivers;
        return (sender->*receivers)(signal);
    }
};

// A timeout of 0 makes poll() return at once, so this only looks and takes nothing out of the
// descriptor. It gives true until the launcher's own event handling has consumed the request.
bool reloadRequestPending()
{
    pollfd fd { reloadSignalFd(), POLLIN, 0 };
    return poll(&fd, 1, 0) == 1;
}

} // namespace

// Each test runs against a real X server and window manager. For every test function and data row
// QTest calls init(), which writes a layout, then the test, which opens the window through
// startWindow(), then cleanup(), which deletes it. Functions run in the order declared here, and
// state outside the window, such as the home folder, the screen mode or the site configuration,
// carries over to later ones unless a test puts it back.
class TestMainWidget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showLauncherMakesTheWindowTheDesktop();
    void sessionHelpersOnlyWhereInstalled_data();
    void sessionHelpersOnlyWhereInstalled();
    void installedSessionHelpersLearnTheDesktopIsUp();
    void sessionControlStandsLeftOfHelp();
    void sessionControlStaysDrawnOverTabChanges();
    void programsOverTheGridStepAsideFirst_data();
    void programsOverTheGridStepAsideFirst();
    void theDesktopKeyShowsTheDesktop();
    void closeRequestIsRefused();
    void bothViewsLaunchThroughTheApplicationObject();
    void followsTheScreenSize();
    void reloadOnSigusr1KeepsTheCurrentTabByLabel();
    void reloadWithUnreadableLayoutChangesNothing();
    void reloadShowsOnlyWholeCatalogues();
    void sessionStartFollowsTheMarkerFiles_data();
    void sessionStartFollowsTheMarkerFiles();
    void tabsFollowWhatIsInstalled();
    void siteDecidesTheSessionEntries_data();
    void siteDecidesTheSessionEntries();

private:
    // The window as main() sets it up.
    MainWidget* startWindow();
    // Owned here and not by the test, so that cleanup() frees the window even when a failed check
    // returns early from the test function.
    MainWidget* shownWindow = nullptr;
};

void TestMainWidget::initTestCase()
{
    // The checks on window type, stacking state and shown desktop read properties that a window
    // manager acts on or sets, so without one they could not pass.
    QVERIFY(XSupport::waitForWindowManager());
}

void TestMainWidget::init()
{
    // Tests overwrite the layout, so it is written afresh for each test and row. This gives the
    // starting tabs Work (0), Play (1) and Tools (2) that the indexes in the tests rely on.
    Fixture::writeFile(layoutPath(), layoutWithTabs({ "Work", "Play", "Tools" }));
}

void TestMainWidget::cleanup()
{
    // The pointer is null when a test never got as far as startWindow(), and deleting null does
    // nothing. Resetting it keeps the next cleanup() from deleting the same window again.
    delete shownWindow;
    shownWindow = nullptr;
}

MainWidget* TestMainWidget::startWindow()
{
    // Stored before the settings are read, so a window whose readSettings() fails is still deleted
    // by cleanup(). The caller then gets null and has to check for it with QVERIFY.
    shownWindow = new MainWidget(nullptr, nullptr, {});
    if (!shownWindow->readSettings())
        return nullptr;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    shownWindow->setGeometry(0, 0, screen.width(), screen.height());
    connect(shownWindow, &MainWidget::launch, MainApp::instance(), &MainApp::slotLaunch);
    // The application object outlives each window. Qt drops this connection when the window is
    // deleted, so a later reload request reaches the current window alone.
    connect(MainApp::instance(), &MainApp::reloadRequested, shownWindow, &MainWidget::reload);
    shownWindow->show();
    shownWindow->initialize();
    MainApp::instance()->enableReloadRequests();
    return shownWindow;
}

void TestMainWidget::showLauncherMakesTheWindowTheDesktop()
{
    Fixture::writeFile(QStringLiteral("/home/user/.doingLogin"), "");
    // An rm that notes each call first, so the removal is seen to run once.
    const QString bin = QDir::tempPath() + QStringLiteral("/countingbin");
    const QString calls = QDir::tempPath() + QStringLiteral("/rm.calls");
    // The script calls /bin/rm by its full path. A plain rm would be looked up in PATH, where this
    // script's folder comes first, and it would call itself without end.
    Fixture::writeScript(bin + QStringLiteral("/rm"),
        "echo \"$*\" >> " + QFile::encodeName(calls) + "\nexec /bin/rm \"$@\"\n");
    Fixture::EnvGuard path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    MainWidget* window = startWindow();
    QVERIFY(window);
    // Checked without waiting: the marker has to be gone by the time startWindow() returns. The
    // comparison after it covers the whole log, so a second call or other arguments would fail it.
    QVERIFY(!QFile::exists(QStringLiteral("/home/user/.doingLogin")));
    QCOMPARE(Fixture::readFile(calls), QByteArray("-f /home/user/.doingLogin\n"));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The window manager and the X server work in their own processes, so the property is polled
    // until it has the expected value instead of being read once.
    QTRY_COMPARE(XSupport::atomProperty(window->winId(), "_NET_WM_WINDOW_TYPE"),
        QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });
    QTRY_VERIFY(XSupport::atomProperty(window->winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_BELOW"));
    QVERIFY(window->mainTabBar()->isVisible());
    QVERIFY(window->mainContentsView()->isVisible());
    QCOMPARE(window->mainTabBar()->count(), 3);
    QCOMPARE(window->mainTabBar()->tabText(0), QStringLiteral("Work"));
    QVERIFY(window->mainTabBar()->geometry().bottom() < window->mainContentsView()->geometry().top());
    QCOMPARE(ReceiverCount::of(window->mainTabBar(), SIGNAL(tabChanged(QString))), 1);
    QCOMPARE(ReceiverCount::of(window->mainContentsView(), SIGNAL(nextTab(bool))), 1);
    QCOMPARE(ReceiverCount::of(window->mainContentsView(), SIGNAL(launchHelp())), 1);
    // The desktop behind the windows follows the page shown.
    QCOMPARE(ReceiverCount::of(window->mainContentsView(), SIGNAL(pageComposed(QColor))), 1);
}

void TestMainWidget::sessionHelpersOnlyWhereInstalled_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QList<QByteArray>>("commands");
    // The monitors found share one killall command, while the mount is a command of its own. With
    // both monitors the names follow each other, "netwatch battwatch"; with battwatch alone only
    // that name remains.
    const QByteArray signal = "(sleep 10; killall -USR1 netwatch battwatch)&";
    const QByteArray mount = "(sleep 10; DriveKeeper mount)&";
    QTest::newRow("all of them") << QStringList { "killall", "netwatch", "battwatch", "DriveKeeper" }
                                 << QList<QByteArray> { signal, mount };
    // killall is there but neither monitor is, so there is nobody to signal and the list must be
    // empty.
    QTest::newRow("none: nothing said into the log") << QStringList { "killall" } << QList<QByteArray> {};
    QTest::newRow("one monitor") << QStringList { "killall", "battwatch" }
                                 << QList<QByteArray> { "(sleep 10; killall -USR1 battwatch)&" };
    // Without killall the monitors cannot be signalled although both are installed. The mount does
    // not depend on it and stays.
    QTest::newRow("no killall") << QStringList { "netwatch", "battwatch", "DriveKeeper" }
                                << QList<QByteArray> { mount };
}

void TestMainWidget::sessionHelpersOnlyWhereInstalled()
{
    QFETCH(QStringList, installed);
    QFETCH(QList<QByteArray>, commands);
    // The lookup is passed in as a function, so the row alone decides what counts as installed.
    // Nothing is run, and the programs of the test machine play no part.
    QCOMPARE(
        sessionHelperCommands([&installed](const QString& program) { return installed.contains(program); }),
        commands);
}

void TestMainWidget::installedSessionHelpersLearnTheDesktopIsUp()
{
    // The helpers note how they were called; the ten seconds pass at once.
    const QString bin = QDir::tempPath() + QStringLiteral("/helpersbin");
    const QByteArray calls = QFile::encodeName(QDir::tempPath() + QStringLiteral("/helpers.calls"));
    // One script text serves all four helpers: basename "$0" yields the name it was called by. A
    // call of killall is logged as "killall -USR1 netwatch battwatch".
    for (const char* helper : { "killall", "netwatch", "battwatch", "DriveKeeper" })
        Fixture::writeScript(bin + QLatin1Char('/') + QLatin1String(helper),
            "echo \"$(basename \"$0\") $*\" >> " + calls + "\n");
    // Found before the real sleep because its folder leads PATH, so the delayed commands go on at
    // once and the checks below fit into their waiting time.
    Fixture::writeScript(bin + QStringLiteral("/sleep"), "exit 0\n");
    Fixture::EnvGuard path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    QVERIFY(startWindow());
    // The two commands run in the background independently of each other, so their lines may come
    // in either order. Each is therefore looked for on its own instead of comparing the whole
    // file.
    QTRY_VERIFY(Fixture::readFile(QFile::decodeName(calls)).contains("killall -USR1 netwatch battwatch\n"));
    QTRY_VERIFY(Fixture::readFile(QFile::decodeName(calls)).contains("DriveKeeper mount\n"));
}

void TestMainWidget::sessionControlStandsLeftOfHelp()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    const MainTabBar* bar = window->mainTabBar();
    const SessionControl* control = window->mainSessionControl();
    QVERIFY(control && control->isVisible());
    QTRY_VERIFY(!bar->helpArea().isNull());
    // helpArea() is in the bar's own coordinates, while the control is placed in the window's. The
    // corner has to be mapped before the two can be compared.
    const QRect help(bar->mapTo(window, bar->helpArea().topLeft()), bar->helpArea().size());
    // In the bar's strip, as high as the bar, just left of Help, clear of it.
    QCOMPARE(control->y(), bar->y());
    QCOMPARE(control->height(), bar->height());
    QVERIFY(control->geometry().right() < help.left());
    // Together with the line above this allows a gap of at most 8 pixels: with Help starting at x
    // = 900 the control's last column must lie between 892 and 899.
    QVERIFY(control->geometry().right() >= help.left() - 8);
    // It follows the bar when the window changes size.
    window->resize(800, window->height());
    // The help area's position is asked for again at each try, because the bar may be laid out
    // anew only after the resize has been processed.
    QTRY_VERIFY(control->geometry().right() < bar->mapTo(window, QPoint(bar->helpAreaLeft(), 0)).x());
    QVERIFY(control->geometry().right() >= bar->mapTo(window, QPoint(bar->helpAreaLeft(), 0)).x() - 8);
    QVERIFY(window->screenLocker());
}

// The control lies over the tab bar's strip: a tab chosen with the pointer
// repaints the bar, and the control must still be seen on the screen after it.
void TestMainWidget::sessionControlStaysDrawnOverTabChanges()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    MainTabBar* bar = window->mainTabBar();
    const SessionControl* control = window->mainSessionControl();
    QVERIFY(control && control->isVisible());
    QVERIFY(bar->count() >= 2);
    // In global coordinates, since the strip is cut out of a picture of the whole screen. Grabbing
    // the screen and not the widget shows what really lies on top.
    const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
    const auto onScreen = [&] { return XSupport::grabScreen().copy(shown); };
    // What the control looks like at rest, once it has reached the screen.
    QImage atRest;
    // Each try takes two grabs, and only when they are equal has the picture settled. Taking the
    // first grab blindly could keep a half-painted control as the reference.
    QTRY_VERIFY_WITH_TIMEOUT((atRest = onScreen()) == onScreen() && !atRest.isNull(), 10000);
    // The same strip as the bar alone would paint it. If the picture at rest were equal to this,
    // the control would not have been visible to begin with, and the comparisons after the clicks
    // would prove nothing.
    const QImage barAlone = [&] {
        QImage picture(shown.size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        bar->render(&painter, QPoint(), QRegion(QRect(bar->mapFrom(window, control->pos()), shown.size())));
        return picture;
    }();
    QVERIFY2(
        atRest.convertToFormat(QImage::Format_RGB32) != barAlone, "the control draws nothing of its own");

    // Each click goes to another tab than the click before it, so the bar has to repaint its
    // selection each time.
    for (int tab : { 1, 0, 1 }) {
        XSupport::click(bar->mapToGlobal(bar->tabRect(tab).center()));
        QTRY_COMPARE_WITH_TIMEOUT(bar->currentIndex(), tab, 10000);
        // The index changes before the repainted bar reaches the screen, so the strip is polled
        // until it looks as it did at rest.
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(), atRest, 5000);
    }
}

namespace {

// Asks the root window through xprop, whose line ends in "= 1" while the desktop is shown. A
// missing property, or an xprop that does not finish, counts as not shown.
bool showingDesktop()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SHOWING_DESKTOP") });
    return xprop.waitForFinished() && xprop.readAllStandardOutput().trimmed().endsWith("= 1");
}

// As the task list does when a program is brought back.
void stopShowingDesktop()
{
    // A connection of its own keeps this independent of Qt's. XCloseDisplay() syncs before it
    // closes, so the message has reached the server when the function returns.
    Display* display = XOpenDisplay(nullptr);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display);
    event.xclient.message_type = XInternAtom(display, "_NET_SHOWING_DESKTOP", False);
    event.xclient.format = 32;
    // 0 asks the window manager to leave the mode; 1 would ask it to enter.
    event.xclient.data.l[0] = 0;
    // Requests to the window manager go to the root window with these two masks, because the
    // window manager is the client that selects them there.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
        &event);
    XCloseDisplay(display);
}

// Whether the window manager shows the desktop once it has acted on all the
// launcher had sent by now: what the launcher sent reaches the server first,
// then a request of the test's own, which the window manager handles after.
bool showingDesktopByNow(unsigned long program)
{
    // Pushes out what Qt's connection still holds and waits until the server has processed it.
    // Without this the test's own request could overtake the launcher's, and the answer would come
    // too early.
    XSync(appDisplay(), False);
    XSupport::requestWmState(program, true, "_NET_WM_STATE_ABOVE");
    // Both callers expect false, so returning true on a timeout makes them fail. The state serves
    // as a marker and must not be set on the program beforehand, which holds because each row
    // starts a new one.
    if (!QTest::qWaitFor(
            [program] {
                return XSupport::atomProperty(program, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE");
            },
            10000))
        return true; // the window manager never came round to it: no answer to trust
    return showingDesktop();
}

// Counts the button presses the application gets.
struct PressCounter : QObject {
    // Installed on the application, the filter sees events for every object. One click may be
    // counted for the native window and again for the widget, so only "more than 0" has a meaning.
    // Returning false lets each event go on to its receiver.
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

} // namespace

void TestMainWidget::programsOverTheGridStepAsideFirst_data()
{
    // A program of another client, where it lies (below the tab bar's strip),
    // what the user does, and whether that shows the desktop instead of
    // acting (a key) or besides (a click).
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QString>("key"); // empty: a click
    QTest::addColumn<QStringList>("modifiers");
    QTest::addColumn<QString>("click"); // "tab" (the second one) or "page" (beside the cells)
    QTest::addColumn<bool>("reveals");

    // Width x height + x + y: this one covers x from 20 to 920 and y from 60 to 560, which hides
    // the first cell but leaves the tab bar's strip free.
    const QString overGrid = QStringLiteral("900x500+20+60");
    // Over the lower right of the page, clear of the one cell.
    const QString aside = QStringLiteral("400x200+500+450");
    QTest::newRow("Return on a hidden cell") << overGrid << "Return" << QStringList() << QString() << true;
    QTest::newRow("Space on a hidden cell") << overGrid << "space" << QStringList() << QString() << true;
    QTest::newRow("Menu key on a hidden cell") << overGrid << "Menu" << QStringList() << QString() << true;
    QTest::newRow("Shift+F10 on a hidden cell")
        << overGrid << "F10" << QStringList { "Shift_L" } << QString() << true;
    // The only key row in which the cell can be seen, so Return must launch as usual and the
    // desktop must not be shown.
    QTest::newRow("Return on a cell in sight") << aside << "Return" << QStringList() << QString() << false;
    QTest::newRow("click on a tab over a hidden grid")
        << overGrid << QString() << QStringList() << "tab" << true;
    QTest::newRow("click on the page beside a hidden grid")
        << overGrid << QString() << QStringList() << "page" << true;
    QTest::newRow("click on a tab beside a grid in sight")
        << aside << QString() << QStringList() << "tab" << false;
    QTest::newRow("click on the page beside a grid in sight")
        << aside << QString() << QStringList() << "page" << false;
}

void TestMainWidget::programsOverTheGridStepAsideFirst()
{
    QFETCH(QString, geometry);
    QFETCH(QString, key);
    QFETCH(QStringList, modifiers);
    QFETCH(QString, click);
    QFETCH(bool, reveals);

    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    // Created before any input is sent, because a spy records only what is emitted during its
    // life.
    QSignalSpy launched(window, &MainWidget::launch);
    // Starting a process tells nothing about its X window. The window is found below as the one
    // that is in the list afterwards and not in this snapshot.
    const QList<unsigned long> before = XSupport::windowListProperty(0, "_NET_CLIENT_LIST_STACKING");
    QProcess program;
    program.start(QStringLiteral("xlogo"), { QStringLiteral("-geometry"), geometry });
    QVERIFY(program.waitForStarted());
    // Runs on every way out, including a failed check, and before the QProcess above is destroyed.
    // Ending the shown-desktop mode lets the next row start from the normal state.
    auto endProgram = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
        stopShowingDesktop();
    });
    unsigned long logo = 0;
    QTRY_VERIFY([&] {
        for (const unsigned long each : XSupport::windowListProperty(0, "_NET_CLIENT_LIST_STACKING"))
            if (!before.contains(each))
                logo = each;
        return logo != 0;
    }());
    // On the screen, not only managed.
    QTRY_VERIFY([logo] {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(logo) });
        return info.waitForFinished() && info.readAllStandardOutput().contains("IsViewable");
    }());
    // The starting state must be "not shown", or the rows that reveal the desktop would pass
    // without the launcher doing anything.
    QTRY_VERIFY(!showingDesktop());

    if (!key.isEmpty()) {
        // The window manager gives the new program the focus first; the
        // keys go to the launcher once the server says so.
        const unsigned long own = window->winId();
        // Asks for activation again on each try, then reads the focus from the server over a fresh
        // connection. The keys are delivered by the server, so its view of the focus counts and
        // not Qt's.
        const auto ours = [own, window] {
            window->activateWindow();
            Display* display = XOpenDisplay(nullptr);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            XCloseDisplay(display);
            return focus == own;
        };
        QTRY_VERIFY(ours());
        XSupport::pressKey(key.toLatin1().constData(), modifiers);
        // Waiting for the desktop first makes the next two checks meaningful: the key has been
        // handled by then, so a launch or a popup caused by it would show.
        if (reveals) {
            // The key does nothing but bring the grid back.
            QTRY_VERIFY(showingDesktop());
            QCOMPARE(launched.count(), 0);
            QVERIFY(!QApplication::activePopupWidget());
        } else {
            QTRY_COMPARE(launched.count(), 1);
            QVERIFY(!showingDesktopByNow(logo));
        }
        return;
    }

    PressCounter counter;
    qApp->installEventFilter(&counter);
    MainTabBar* bar = window->mainTabBar();
    // The page point is 40 pixels in from the lower right corner, (984, 728) on a 1024x768 screen.
    // Both program geometries end before it, at (920, 560) and (900, 650), so the click lands on
    // the launcher.
    const QPoint where = click == QLatin1String("tab")
        ? bar->mapToGlobal(bar->tabGeometry(1).center())
        : window->mapToGlobal(QPoint(window->width() - 40, window->height() - 40));
    XSupport::click(where);
    // Waits until the press has arrived. Otherwise the rows that expect no shown desktop could
    // pass merely because the click was still on its way.
    QTRY_VERIFY(counter.presses > 0);
    qApp->removeEventFilter(&counter);
    if (click == QLatin1String("tab")) // the tab changes either way
        QTRY_COMPARE(bar->currentIndex(), 1);
    if (reveals)
        QTRY_VERIFY(showingDesktop());
    else
        QVERIFY(!showingDesktopByNow(logo));
    // Holds for each click row: neither a tab nor the free part of the page starts a program,
    // whether or not the grid was hidden.
    QCOMPARE(launched.count(), 0);
}

// The Super key alone shows the desktop wherever the focus is.
void TestMainWidget::theDesktopKeyShowsTheDesktop()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    // Leaves the mode again even if a check fails, since it belongs to the window manager and
    // would outlast this window.
    auto end = qScopeGuard([] { stopShowingDesktop(); });
    QTRY_VERIFY(!showingDesktop());
    XSupport::pressKey("Super_L");
    QTRY_VERIFY(showingDesktop());
}

void TestMainWidget::bothViewsLaunchThroughTheApplicationObject()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    const QString ran = QDir::tempPath() + QStringLiteral("/launched-by-");
    // The same item is used for both emissions and its command is changed in between. The slots
    // therefore have to take exec during the emission; if it were read later, the file ending in
    // "bar" would never appear.
    ApplicationItem item;
    item.exec = QStringLiteral("touch ") + ran + QStringLiteral("bar");
    Q_EMIT window->mainTabBar()->launch(&item);
    item.exec = QStringLiteral("touch ") + ran + QStringLiteral("view");
    Q_EMIT window->mainContentsView()->launch(&item);
    QTRY_VERIFY(QFile::exists(ran + QStringLiteral("bar")));
    QTRY_VERIFY(QFile::exists(ran + QStringLiteral("view")));
    // Both files would also appear with a doubled connection, as touch can run twice unnoticed.
    // The count rules that out.
    QCOMPARE(ReceiverCount::of(window->mainTabBar(), SIGNAL(launch(ApplicationItem*))), 1);
    QCOMPARE(ReceiverCount::of(window->mainContentsView(), SIGNAL(launch(ApplicationItem*))), 1);
}

void TestMainWidget::closeRequestIsRefused()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    // Counting the events proves that the request reached the window. That it is still visible
    // would mean little if the message had been lost.
    int closeEvents = 0;
    struct CloseCounter : QObject {
        int* count;
        explicit CloseCounter(int* c)
            : count(c)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Only counted, not filtered: the window gets the event as well and has to refuse it
            // itself.
            if (event->type() == QEvent::Close)
                ++*count;
            return false;
        }
    } counter(&closeEvents);
    window->installEventFilter(&counter);

    // What a window manager sends when the user asks it to close the window.
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->winId();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with an empty mask, which X delivers to the client that created
    // the window. This is the route for WM_DELETE_WINDOW.
    XSendEvent(display, window->winId(), False, NoEventMask, &event);
    XCloseDisplay(display);
    QTRY_COMPARE(closeEvents, 1);
    // QWidget::close() returns false when the close event was ignored. Called directly it delivers
    // the event at once, so the count is 2 without waiting.
    QVERIFY(!window->close());
    QCOMPARE(closeEvents, 2);
    // Gives a delayed hide the chance to happen before the window is checked.
    QTest::qWait(100);
    QVERIFY(window->isVisible());
    window->removeEventFilter(&counter);
}

void TestMainWidget::followsTheScreenSize()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    const QPoint position = window->pos();
    QCOMPARE(window->size(), QSize(1024, 768));
    // A real mode change of the X server's screen, through RandR.
    const auto xrandr = [](const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
    };
    // The numbers are the pixel clock in MHz, four horizontal and four vertical timings. 40 MHz
    // over 1050 x 603 total pixels gives about 63 Hz; the visible part is 1024x600.
    QVERIFY(xrandr(
        { "--newmode", "1024x600", "40", "1024", "1030", "1040", "1050", "600", "601", "602", "603" }));
    QVERIFY(xrandr({ "--addmode", "screen", "1024x600" }));
    QVERIFY(xrandr({ "--output", "screen", "--mode", "1024x600" }));
    // Qt learns of the new mode through an event, and the window can only follow after that, so
    // both steps are waited for in this order.
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 600));
    QTRY_COMPARE(window->size(), QSize(1024, 600));
    QCOMPARE(window->pos(), position);
    // Checks the way back to a larger screen, and also restores the mode, which would otherwise
    // stay in force for the tests that follow.
    QVERIFY(xrandr({ "--output", "screen", "--mode", "1024x768" }));
    QTRY_COMPARE(window->size(), QSize(1024, 768));
}

void TestMainWidget::reloadOnSigusr1KeepsTheCurrentTabByLabel()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    MainTabBar* tabBar = window->mainTabBar();
    tabBar->setCurrentTab(1);
    QCOMPARE(tabBar->tabText(tabBar->currentIndex()), QStringLiteral("Play"));
    // Kept only as an identity: a finished reload puts another settings object in place, so a
    // changed address tells that it is done.
    const SimpleSettings* before = window->currentSettings();

    // Play moves from index 1 to 3. Keeping the index would leave Work selected, so only a search
    // by label can pass.
    Fixture::writeFile(layoutPath(), layoutWithTabs({ "News", "Work", "Games", "Play" }));
    QCOMPARE(kill(getpid(), SIGUSR1), 0);
    QTRY_VERIFY(window->currentSettings() != before);
    QCOMPARE(tabBar->count(), 4);
    QCOMPARE(tabBar->tabText(tabBar->currentIndex()), QStringLiteral("Play"));
    QCOMPARE(ReceiverCount::of(tabBar, SIGNAL(tabChanged(QString))), 1);
    QCOMPARE(ReceiverCount::of(window->mainContentsView(), SIGNAL(nextTab(bool))), 1);
    QCOMPARE(ReceiverCount::of(window->mainContentsView(), SIGNAL(launchHelp())), 1);

    // A storm of requests: the launcher survives and serves them.
    Fixture::writeFile(layoutPath(), layoutWithTabs({ "Play", "Work" }));
    const SimpleSettings* beforeStorm = window->currentSettings();
    // Signals of this kind are not queued: those that arrive while one is pending merge with it.
    // The number of reloads is thus open, and only the end state is checked.
    for (int i = 0; i < 200; ++i)
        kill(getpid(), SIGUSR1);
    // A changed catalogue alone is not enough, as a further request could still be waiting. Both
    // must hold in the same try.
    QTRY_VERIFY(window->currentSettings() != beforeStorm && !reloadRequestPending());
    QCOMPARE(tabBar->count(), 2);
    QCOMPARE(tabBar->tabText(tabBar->currentIndex()), QStringLiteral("Play"));
}

void TestMainWidget::reloadWithUnreadableLayoutChangesNothing()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    MainTabBar* tabBar = window->mainTabBar();
    // Not the first tab, so a launcher that fell back to its start state would be noticed by the
    // label as well as by the picture.
    tabBar->setCurrentTab(2);
    const SimpleSettings* before = window->currentSettings();
    const QImage page = window->grab().toImage();

    // A folder where the file was: it cannot be opened.
    QVERIFY(QFile::remove(layoutPath()));
    QVERIFY(QDir().mkpath(layoutPath()));
    QCOMPARE(kill(getpid(), SIGUSR1), 0);
    // An empty descriptor means only that the request was taken up. The reading goes on after
    // that, so a short wait follows before the state is compared.
    QTRY_VERIFY(!reloadRequestPending());
    QTest::qWait(50);
    // The very same object must still be in use; an equal copy or an empty replacement would not
    // do.
    QCOMPARE(window->currentSettings(), before);
    QCOMPARE(tabBar->count(), 3);
    QCOMPARE(tabBar->tabText(tabBar->currentIndex()), QStringLiteral("Tools"));
    QCOMPARE(window->grab().toImage(), page);
    // The folder has to go, because init() writes a file at this path before the next test.
    QVERIFY(QDir().rmdir(layoutPath()));
}

void TestMainWidget::reloadShowsOnlyWholeCatalogues()
{
    MainWidget* window = startWindow();
    QVERIFY(window);
    MainTabBar* tabBar = window->mainTabBar();
    ContentsView* view = window->mainContentsView();
    const SimpleSettings* before = window->currentSettings();
    QCOMPARE(tabBar->count(), 3);

    // Whatever the event loop shows while the files are read, and after.
    struct Seen {
        // These pointers are only compared, never followed, so a sample stays usable whatever
        // becomes of the old catalogue after the swap.
        const SimpleSettings* catalogue;
        const SimpleSettings* viewed;
        int tabs;
    };
    QList<Seen> seen;
    QTimer look;
    // An interval of 0 fires whenever the event loop has nothing else to do, so a state that lasts
    // between two rounds of the loop gets recorded.
    look.setInterval(0);
    connect(&look, &QTimer::timeout, this, [&] {
        seen.append({ window->currentSettings(), view->catalogue(), tabBar->count() });
    });
    look.start();
    QSignalSpy reloaded(window, &MainWidget::reloaded);
    Fixture::writeFile(layoutPath(), layoutWithTabs({ "News", "Work", "Games", "Play" }));
    // All three calls are made before control returns to the event loop. They must end in a single
    // reloaded signal.
    window->reload();
    // Two more asked for while it is read give one more, not two.
    window->reload();
    window->reload();
    // The request does not wait for the files.
    QCOMPARE(window->currentSettings(), before);
    QVERIFY(reloaded.wait());
    // Leaves time for a second signal, which the count would then show, and for samples taken
    // after the swap.
    QTest::qWait(100);
    look.stop();
    QCOMPARE(reloaded.count(), 1);
    QVERIFY(window->currentSettings() != before);
    QCOMPARE(tabBar->count(), 4);
    QVERIFY(!seen.isEmpty());
    // At every sample the view and the window must use the same catalogue and the bar must match
    // it: 3 tabs with the old one, 4 with the new. A new catalogue beside 3 tabs would be a
    // half-finished reload.
    for (const Seen& one : seen) {
        QCOMPARE(one.viewed, one.catalogue);
        QCOMPARE(one.tabs, one.catalogue == before ? 3 : 4);
    }
}

void TestMainWidget::sessionStartFollowsTheMarkerFiles_data()
{
    QTest::addColumn<bool>("oneShot");
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("launcherShown");
    QTest::addColumn<QByteArray>("siteConfig");
    QTest::newRow("no marker") << false << false << true << QByteArray();
    QTest::newRow("one-shot launcher") << true << false << true << QByteArray();
    QTest::newRow("classic desktop") << false << true << false << QByteArray();
    // With both markers the launcher is shown and only the one-shot file is used up. The classic
    // marker stays, so it is still there for the next session.
    QTest::newRow("both: one-shot wins") << true << true << true << QByteArray();
    // The user's own marker file cannot open what the administrator does not offer.
    QTest::newRow("classic desktop not offered by the site")
        << false << true << true << QByteArray("[everyone]\nfull-desktop = off\n");
}

void TestMainWidget::sessionStartFollowsTheMarkerFiles()
{
    QFETCH(bool, oneShot);
    QFETCH(bool, classic);
    QFETCH(bool, launcherShown);
    QFETCH(QByteArray, siteConfig);
    QVERIFY(Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), siteConfig));
    // Static, so the overlay is laid over /usr/bin once, by the first row, and the later rows use
    // it again.
    static const bool overlaid = Fixture::overlayWritable(QStringLiteral("/usr/bin"));
    QVERIFY(overlaid);
    const QString ran = QDir::tempPath() + QStringLiteral("/classic-ran");
    // A result left by an earlier row would otherwise count as a start in this one.
    QFile::remove(ran);
    // The number of arguments is written to a .part file and moved into place when complete. The
    // test reads the result as soon as the name exists and so cannot catch it half written.
    Fixture::writeScript(QStringLiteral("/usr/bin/classicdesk.sh"),
        "#!/bin/sh\necho \"$#\" > " + ran.toLocal8Bit() + ".part && mv " + ran.toLocal8Bit() + ".part "
            + ran.toLocal8Bit() + "\n");
    const QString oneShotMarker = QDir::homePath() + QStringLiteral("/.easysession");
    const QString classicMarker = QDir::homePath() + QStringLiteral("/.kdesession");
    // The launcher keeps the classic marker, so one from an earlier row has to be removed before
    // this row sets up its own.
    QFile::remove(oneShotMarker);
    QFile::remove(classicMarker);
    if (oneShot)
        Fixture::writeFile(oneShotMarker, "");
    if (classic)
        Fixture::writeFile(classicMarker, "");

    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    QCOMPARE(window->mainTabBar()->isVisible(), launcherShown);
    QCOMPARE(window->mainContentsView()->isVisible(), launcherShown);
    QVERIFY(!QFile::exists(oneShotMarker));
    // Unlike the one-shot marker, this one is neither removed nor created by a start: it exists
    // afterwards exactly when the row wrote it.
    QCOMPARE(QFile::exists(classicMarker), classic);
    if (launcherShown) {
        QTRY_COMPARE(XSupport::atomProperty(window->winId(), "_NET_WM_WINDOW_TYPE"),
            QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });
    } else {
        QTRY_VERIFY(QFile::exists(ran));
        QCOMPARE(Fixture::readFile(ran), QByteArray("0\n")); // started without arguments
        QVERIFY(!XSupport::atomProperty(window->winId(), "_NET_WM_WINDOW_TYPE")
                     .contains("_NET_WM_WINDOW_TYPE_DESKTOP"));
    }
}

// A tab shows only while the machine has something of it; with none left the
// view says why and how an administrator makes a layout that fits; each
// change shows by the periodic availability check.
void TestMainWidget::tabsFollowWhatIsInstalled()
{
    const QString apps = QDir::homePath() + QStringLiteral("/apps/");
    const auto entry
        = [&](const char* name) { return apps + QLatin1String(name) + QStringLiteral(".desktop"); };
    const QByteArray program = "[Desktop Entry]\nType=Application\nName=P\nExec=true\n";
    Fixture::writeFile(entry("work"), program);
    // Play's parcel will name a file that does not exist yet, which makes its program count as not
    // installed.
    QFile::remove(entry("play"));
    QByteArray xml = "<layout>\n";
    for (const char* tab : { "Work", "Play", "Tools" })
        xml += QByteArray("  <simplecat id=\"") + tab + "\"><name lang=\"en\">" + tab
            + "</name></simplecat>\n";
    // Tools gets no parcel at all. The three categories thus cover a program that is there, one
    // that is missing and none, and only Work may show at first.
    xml += "  <parcel simplecat=\"Work\" shortcut=\"" + QFile::encodeName(entry("work")) + "\"/>\n";
    xml += "  <parcel simplecat=\"Play\" shortcut=\"" + QFile::encodeName(entry("play")) + "\"/>\n";
    Fixture::writeFile(layoutPath(), xml + "</layout>\n");

    MainWidget* window = startWindow();
    QVERIFY(window);
    MainTabBar* bar = window->mainTabBar();
    // Builds the list anew on each call, so the waiting comparisons below see the bar as it is at
    // each try.
    const auto labels = [bar] {
        QStringList out;
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabText(i);
        return out;
    };
    QCOMPARE(labels(), QStringList { "Work" });
    QVERIFY(!emptyLayoutNote(window->mainContentsView()));

    Fixture::writeFile(entry("play"), program);
    // Nothing tells the launcher about the new file, so the time allowed has to cover its periodic
    // check. The new tab must not take the selection away from Work.
    QTRY_COMPARE_WITH_TIMEOUT(labels(), (QStringList { "Work", "Play" }), 15000);
    QCOMPARE(bar->tabText(bar->currentIndex()), QStringLiteral("Work"));

    QFile::remove(entry("work"));
    QFile::remove(entry("play"));
    // With no tab left the view has to change over to its note, which names both the command and
    // the layout file.
    QTRY_COMPARE_WITH_TIMEOUT(labels(), QStringList {}, 15000);
    QTRY_VERIFY(emptyLayoutNote(window->mainContentsView()));
    QVERIFY(emptyLayoutNote(window->mainContentsView())->text().contains(QLatin1String("simpleui.rc")));

    Fixture::writeFile(entry("play"), program);
    QTRY_COMPARE_WITH_TIMEOUT(labels(), QStringList { "Play" }, 15000);
    QTRY_VERIFY(!emptyLayoutNote(window->mainContentsView()));
    // Work, the tab selected earlier, is gone, so the selection has to come to rest on the one tab
    // there is.
    QCOMPARE(bar->tabText(bar->currentIndex()), QStringLiteral("Play"));
}

void TestMainWidget::siteDecidesTheSessionEntries_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("logOut");
    QTest::addColumn<bool>("help");
    QTest::newRow("everything offered") << QByteArray() << true << true << true;
    QTest::newRow("lock and help taken")
        << QByteArray("[everyone]\nlock = off\nhelp = off\n") << false << true << false;
    QTest::newRow("log out taken") << QByteArray("[everyone]\nlogout = off\n") << true << false << true;
    // Restart and shut down are not offered here anyway (no logind).
    QTest::newRow("every entry taken")
        << QByteArray("[everyone]\nlock = off\nlogout = off\nrestart = off\nshutdown = off\n") << false
        << false << true;
}

// Each entry of the session control, the lock keys and the help area as the
// site's file decides, whatever the user's environment and home folder say;
// with no entry left there is no control and its key does nothing.
void TestMainWidget::siteDecidesTheSessionEntries()
{
    QFETCH(QByteArray, site);
    QFETCH(bool, lock);
    QFETCH(bool, logOut);
    QFETCH(bool, help);
    // The classic marker survives a start, so one left by sessionStartFollowsTheMarkerFiles()
    // would open the classic desktop here instead of the launcher.
    QFile::remove(QDir::homePath() + QStringLiteral("/.kdesession"));
    QVERIFY(Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), site));
    // The site file lies outside the window's life, so its limits are cleared after each row, also
    // when a check fails.
    const auto noSite = qScopeGuard([] { Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), ""); });
    // A user's try at a file of their own that offers everything.
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/velk/site.conf"), "[everyone]\nlock = on\n");
    // Points the usual search path for configuration at the home folder, where the file just
    // written says lock = on. In the rows with lock = off the site's own file must still decide.
    Fixture::EnvGuard configDirs("XDG_CONFIG_DIRS", QDir::homePath().toLocal8Bit());
    const Fixture::SessionProgramStandIn sessionProgram;
    QVERIFY(sessionProgram.isRunning());

    MainWidget* window = startWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    SessionControl* control = window->mainSessionControl();
    MainTabBar* bar = window->mainTabBar();
    QCOMPARE(bar->helpOffered(), help);
    // Restart and shut down are missing here in any case, so the control has something to show
    // only if lock or log out is left.
    QCOMPARE(control->isVisible(), lock || logOut);
    QCOMPARE(control->action(SessionControl::Choice::Lock) != nullptr, lock);
    QCOMPARE(control->action(SessionControl::Choice::LogOut) != nullptr, logOut);
    if (control->isVisible()) {
        // Where help is gone the control moves to the bar's end.
        QTRY_VERIFY(control->geometry().right() < bar->mapTo(window, QPoint(bar->helpAreaLeft(), 0)).x());
        QVERIFY(control->geometry().right() >= bar->mapTo(window, QPoint(bar->helpAreaLeft(), 0)).x() - 8);
    }

    ScreenLocker* locker = window->screenLocker();
    QVERIFY(locker);
    if (lock) {
        // The lock entry leads to the lock page, asked for as the menu does.
        Q_EMIT control->lockRequested();
        QVERIFY(locker->isLocked());
        return;
    }
    // Three key combinations and the control's own signal ask for the lock. With locking taken
    // away by the site, none of them may lead to it.
    for (const QStringList& modifiers : { QStringList { "Super_L" }, QStringList { "Control_L", "Alt_L" } })
        XSupport::pressKey("l", modifiers);
    XSupport::pressKey("XF86ScreenSaver");
    Q_EMIT control->lockRequested();
    // Keys are handled in order: once a later key has had its effect, the
    // lock keys have had theirs.
    XSupport::pressKey("Delete", { "Control_L", "Alt_L" });
    // The menu opened by Ctrl+Alt+Delete is the later effect to wait for. With lock gone, log out
    // has to be the entry it starts on.
    if (logOut) {
        QTRY_VERIFY(control->menu()->isVisible());
        QCOMPARE(control->menu()->activeAction(), control->action(SessionControl::Choice::LogOut));
        control->menu()->hide();
    } else {
        // Without entries Ctrl+Alt+Delete has no visible effect to wait for. Super alone is
        // pressed after it, and once the desktop is shown the earlier keys have been dealt with,
        // so a menu would be open by now.
        XSupport::pressKey("Super_L");
        QTRY_VERIFY(showingDesktop());
        QVERIFY(!control->menu()->isVisible());
        stopShowingDesktop();
    }
    // Stands after both branches because only there have the lock keys surely been handled;
    // checked earlier, it could pass too soon.
    QVERIFY(!locker->isLocked());
}

int main(int argc, char** argv)
{
    // By default SIGUSR1 ends the process, so the handler is in place before anything else starts.
    installReloadSignalHandler();
    // Created before the test object and destroyed after it, since startWindow() connects each
    // window to MainApp::instance().
    MainApp app(argc, argv);
    TestMainWidget test;
    // The result is the number of failed tests, so the process exits with 0 only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwidget.moc"
