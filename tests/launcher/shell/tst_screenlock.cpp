// SPDX-License-Identifier: GPL-2.0-or-later
// The locked screen on a real X server with openbox: a program's window
// under it, read back from the server; the keyboard checked from another
// client; the lock keys pressed for real; the password checked by the
// checker at its real path; idle time measured by the server.

#include "fixture.h"
#include "paths.h"
#include "screenlock.h"
#include "screenlocker.h"
#include "simplesettings.h"
#include "siteconfig.h"
#include "xsupport.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QColor programColour(220, 20, 30);

int programPixels(const QImage& screen)
{
    int count = 0;
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4)
            count += screen.pixelColor(x, y) == programColour;
    return count;
}

void type(const QByteArray& text)
{
    for (const char c : text)
        XSupport::pressKey(QByteArray(1, c).constData());
}

// Whether another client can take the keyboard now.
bool keyboardFree()
{
    QProcess grabber;
    grabber.start(QStringLiteral(KBDGRABBER), { QStringLiteral("0") });
    return grabber.waitForFinished() && grabber.exitCode() == 0;
}

// Milliseconds since the last input, as the server counts them.
qint64 serverIdleMs()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    qint64 idle = -1;
    if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
        if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
            idle = qint64(info->idle);
        XFree(info);
    }
    XCloseDisplay(display);
    return idle;
}

} // namespace

class TestScreenLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { delete program; }
    void init();
    void cleanup();
    void lockHidesEverythingUntilTheRightPassword();
    void lockKeysLock_data();
    void lockKeysLock();
    void sessionMenuKeyIsReported();
    void idleTimeLocks();
    void nothingLocksWhereTheSiteDoesNotOfferIt();

private:
    bool unlock();

    SimpleSettings settings;
    QWidget* program = nullptr;
    ScreenLocker* locker = nullptr;
};

void TestScreenLock::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    QVERIFY(Fixture::overlayWritable(QString::fromLocal8Bit(Paths::passwordChecker).section('/', 0, -2)));
    Fixture::writeScript(QString::fromLocal8Bit(Paths::passwordChecker), "[ \"$(cat)\" = letmein ]\n");
    const QString data = QString::fromLocal8Bit(Paths::dataDir);
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QFile::copy(
        QStringLiteral(VELK_SKINS_DIR "/login_page.jpg"), data + QStringLiteral("/login_page.jpg")));
    settings.userName = QStringLiteral("Ada Lovelace");
    settings.selItemTextColor = Qt::white;

    // A program the user was working in.
    program = new QWidget;
    QPalette palette = program->palette();
    palette.setColor(QPalette::Window, programColour);
    program->setPalette(palette);
    program->setAutoFillBackground(true);
    program->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(program));
    QTRY_VERIFY(programPixels(XSupport::grabScreen()) > 1000);
}

void TestScreenLock::init()
{
    QFile::remove(QDir::homePath() + QStringLiteral("/.VelkLauncher/lockAfterIdle"));
    locker = new ScreenLocker([this] { return &settings; });
}

void TestScreenLock::cleanup()
{
    delete locker;
    locker = nullptr;
}

bool TestScreenLock::unlock()
{
    ScreenLock* lock = locker->lockWindow();
    if (!lock)
        return false;
    auto* edit = lock->findChild<QLineEdit*>();
    if (!edit || !QTest::qWaitFor([edit] { return edit->hasFocus(); }, 5000))
        return false;
    QSignalSpy unlocked(locker, &ScreenLocker::unlocked);
    type("letmein");
    XSupport::pressKey("Return");
    return unlocked.wait(10000) || unlocked.count() == 1;
}

void TestScreenLock::lockHidesEverythingUntilTheRightPassword()
{
    QSignalSpy unlocked(locker, &ScreenLocker::unlocked);
    locker->lock();
    QVERIFY(locker->isLocked());
    ScreenLock* lock = locker->lockWindow();
    QVERIFY(QTest::qWaitForWindowExposed(lock));
    auto* edit = lock->findChild<QLineEdit*>();
    QVERIFY(edit);
    QVERIFY(lock->findChild<QPushButton*>(QStringLiteral("login button")));
    QTRY_VERIFY(edit->hasFocus());
    QTRY_COMPARE(programPixels(XSupport::grabScreen()), 0);
    QVERIFY(XSupport::atomProperty(lock->winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    QVERIFY(!keyboardFree());
    XSupport::grabScreen().save(QStringLiteral(VELK_BUILD_DIR "/tests/launcher/shell/screenlock.png"));

    // A second request while locked changes nothing.
    locker->lock();
    QCOMPARE(locker->lockWindow(), lock);

    // A wrong password keeps everything hidden.
    type("wrong");
    XSupport::pressKey("Return");
    QTRY_VERIFY(edit->text().isEmpty());
    QTest::qWait(300);
    QVERIFY(locker->isLocked());
    QCOMPARE(unlocked.count(), 0);
    QCOMPARE(programPixels(XSupport::grabScreen()), 0);

    QVERIFY(unlock());
    QTRY_VERIFY(!locker->isLocked());
    QTRY_VERIFY(programPixels(XSupport::grabScreen()) > 1000);
    QTRY_VERIFY(keyboardFree());
}

void TestScreenLock::lockKeysLock_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QStringList>("modifiers");
    QTest::newRow("Super+L") << QByteArray("l") << QStringList { "Super_L" };
    QTest::newRow("Ctrl+Alt+L") << QByteArray("l") << QStringList { "Control_L", "Alt_L" };
    QTest::newRow("screen-saver key") << QByteArray("XF86ScreenSaver") << QStringList();
}

void TestScreenLock::lockKeysLock()
{
    QFETCH(QByteArray, key);
    QFETCH(QStringList, modifiers);
    // The key works whichever program has the focus.
    program->activateWindow();
    QTRY_VERIFY(program->isActiveWindow());
    XSupport::pressKey(key.constData(), modifiers);
    QTRY_VERIFY(locker->isLocked());
    QVERIFY(unlock());
    // L alone is an ordinary key.
    XSupport::pressKey("l");
    QTest::qWait(200);
    QVERIFY(!locker->isLocked());
}

void TestScreenLock::sessionMenuKeyIsReported()
{
    QSignalSpy menu(locker, &ScreenLocker::sessionMenuPressed);
    XSupport::pressKey("Delete", { "Control_L", "Alt_L" });
    QTRY_COMPARE(menu.count(), 1);
    // Not while the screen is locked: the lock page is all there is then.
    locker->lock();
    QTRY_VERIFY(locker->lockWindow()->findChild<QLineEdit*>()->hasFocus());
    XSupport::pressKey("Delete", { "Control_L", "Alt_L" });
    QTest::qWait(200);
    QCOMPARE(menu.count(), 1);
    QVERIFY(unlock());
}

void TestScreenLock::idleTimeLocks()
{
    delete locker;
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/lockAfterIdle"), "5\n");
    QCOMPARE(ScreenLocker::idleSeconds(), 5);
    QElapsedTimer clock;
    clock.start();
    locker = new ScreenLocker([this] { return &settings; });
    QTRY_VERIFY_WITH_TIMEOUT(locker->isLocked(), 20000);
    QVERIFY(clock.elapsed() >= 4000);
    QVERIFY(unlock());
    // Input restarts the count.
    clock.restart();
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(1000);
        XSupport::movePointer(QPoint(100 + i * 10, 100));
        QVERIFY(!locker->isLocked());
    }
    QTRY_VERIFY_WITH_TIMEOUT(locker->isLocked(), 20000);
    QVERIFY(clock.elapsed() >= 8000);
    QVERIFY(unlock());
}

// The site's file, not the user's environment or home folder, says whether
// the screen may be locked; where not, neither a key, a request nor the idle
// time locks it.
void TestScreenLock::nothingLocksWhereTheSiteDoesNotOfferIt()
{
    QVERIFY(Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "[everyone]\nlock = off\n"));
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/velk/site.conf"), "[everyone]\nlock = on\n");
    Fixture::EnvGuard configDirs("XDG_CONFIG_DIRS", QDir::homePath().toLocal8Bit());
    Fixture::EnvGuard configHome("XDG_CONFIG_HOME", QDir::homePath().toLocal8Bit());
    settings.site = SiteConfig::forThisUser();
    const auto restore = qScopeGuard([this] {
        settings.site = SiteConfig();
        Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "");
    });
    delete locker;
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/lockAfterIdle"), "5\n");
    locker = new ScreenLocker([this] { return &settings; });
    QSignalSpy menu(locker, &ScreenLocker::sessionMenuPressed);

    program->activateWindow();
    QTRY_VERIFY(program->isActiveWindow());
    XSupport::pressKey("l", { "Super_L" });
    XSupport::pressKey("l", { "Control_L", "Alt_L" });
    XSupport::pressKey("XF86ScreenSaver");
    locker->lock();
    // The session keys are handled in order: once the menu key is seen, the
    // lock keys have been.
    XSupport::pressKey("Delete", { "Control_L", "Alt_L" });
    QTRY_COMPARE(menu.count(), 1);
    QVERIFY(!locker->isLocked());
    QVERIFY(!locker->lockWindow());

    // Well past the idle time, and past the locker's next look at it.
    QVERIFY(QTest::qWaitFor([] { return serverIdleMs() >= 7500; }, 30000));
    QVERIFY(!locker->isLocked());
}

QTEST_MAIN(TestScreenLock)
#include "tst_screenlock.moc"
