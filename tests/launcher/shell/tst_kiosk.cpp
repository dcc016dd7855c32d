// SPDX-License-Identifier: GPL-2.0-or-later
// A kiosk session: the one program the site configuration names runs full
// screen on a bare page, comes back when it ends, and is given up with a
// message when it keeps ending.
#include "contentsview.h"
#include "fixture.h"
#include "kioskrunner.h"
#include "mainapp.h"
#include "maintabbar.h"
#include "mainwidget.h"
#include "paths.h"
#include "reloadsignal.h"
#include "screenlocker.h"
#include "sessioncontrol.h"
#include "xsupport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <csignal>

namespace {

const QString starts = QDir::homePath() + QStringLiteral("/kiosk-starts");

QStringList startedPids()
{
    return QString::fromLatin1(Fixture::readFile(starts)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestKiosk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(XSupport::waitForWindowManager());
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/share/applications")));
        Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"),
            "<r><simplecat id=\"Work\"><name lang=\"en\">Work</name></simplecat></r>");
        // exec keeps the pid, so the pid noted is the window's program.
        Fixture::writeScript(QDir::homePath() + QStringLiteral("/quiz"),
            "echo $$ >> " + QFile::encodeName(starts)
                + "\nexec xmessage -name kioskquiz -title kioskquiz quiz\n");
        Fixture::writeFile(QStringLiteral("/usr/share/applications/quiz.desktop"),
            "[Desktop Entry]\nType=Application\nName=Quiz\nExec=" + QFile::encodeName(QDir::homePath())
                + "/quiz\n");
        Fixture::writeScript(QDir::homePath() + QStringLiteral("/crash"),
            "echo $$ >> " + QFile::encodeName(starts) + "\nexit 3\n");
        Fixture::writeFile(QStringLiteral("/usr/share/applications/crash.desktop"),
            "[Desktop Entry]\nType=Application\nName=Broken Quiz\nName[de]=Kaputtes Quiz\nExec="
                + QFile::encodeName(QDir::homePath()) + "/crash\n");
    }

    void cleanup()
    {
        delete shownWindow;
        shownWindow = nullptr;
        QFile::remove(starts);
    }

    void programRunsFullScreenAndComesBack()
    {
        QVERIFY(
            Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "[everyone]\nkiosk = quiz.desktop\n"));
        MainWidget* window = startWindow();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(startedPids().size(), 1, 10000);
        unsigned long quiz = 0;
        QTRY_VERIFY_WITH_TIMEOUT((quiz = XSupport::windowNamed(QStringLiteral("^kioskquiz$"))) != 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            XSupport::atomProperty(quiz, "_NET_WM_STATE").contains("_NET_WM_STATE_FULLSCREEN"), 10000);
        // No tabs, no grid: nothing but the program.
        QVERIFY(!window->mainTabBar()->isVisible());
        QVERIFY(!window->mainContentsView()->isVisible());

        // The program ends (here: killed): it is started again, full screen again.
        ::kill(startedPids().first().toInt(), SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(startedPids().size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT((quiz = XSupport::windowNamed(QStringLiteral("^kioskquiz$"))) != 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            XSupport::atomProperty(quiz, "_NET_WM_STATE").contains("_NET_WM_STATE_FULLSCREEN"), 10000);
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("kiosk message")));
    }

    void programThatKeepsEndingIsGivenUp_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("English")
            << QByteArray("C.UTF-8")
            << "Broken Quiz has stopped too often and is not started again. Please ask the "
               "administrator of this computer for help.";
        QTest::newRow("German")
            << QByteArray("de_DE.UTF-8")
            << "Kaputtes Quiz wurde zu oft beendet und wird nicht mehr gestartet. Bitte wenden "
               "Sie sich an die Verwaltung dieses Computers.";
    }
    void programThatKeepsEndingIsGivenUp()
    {
        QFETCH(QByteArray, locale);
        Fixture::EnvGuard lcAll("LC_ALL", locale);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(VELK_QM_DIR "/VelkLauncher_de.qm")));
        if (locale.startsWith("de"))
            QCoreApplication::installTranslator(&translator);
        QVERIFY(Fixture::writeSiteConfig(
            QLatin1String(Paths::siteConfig), "[everyone]\nkiosk = crash.desktop\n"));
        MainWidget* window = startWindow();
        QVERIFY(window);
        QSignalSpy gaveUp(window->kioskRunner(), &KioskRunner::gaveUp);
        QVERIFY(gaveUp.wait(20000));
        QCOMPARE(startedPids().size(), KioskRunner::maxStartsPerMinute);
        QLabel* message = window->findChild<QLabel*>(QStringLiteral("kiosk message"));
        QVERIFY(message);
        QVERIFY(message->isVisible());
        QTEST(message->text(), "message");
        // Given up means given up: no start after the last one's restart delay.
        QTest::qWait(3 * KioskRunner::restartDelayMs);
        QCOMPARE(startedPids().size(), KioskRunner::maxStartsPerMinute);
        QCoreApplication::removeTranslator(&translator);
    }

    // A kiosk entry that cannot be read is given up at once, not started in a loop.
    void missingEntryIsGivenUpAtOnce()
    {
        QVERIFY(
            Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "[everyone]\nkiosk = gone.desktop\n"));
        MainWidget* window = startWindow();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QLabel*>(QStringLiteral("kiosk message")), 20000);
        QVERIFY(startedPids().isEmpty());
    }

    void sessionControlOnTheKioskPage_data()
    {
        QTest::addColumn<QByteArray>("site");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("logOut");
        QTest::newRow("lock and log out left") << QByteArray("restart = off\n") << true << true;
        QTest::newRow("only log out left") << QByteArray("lock = off\n") << false << true;
        QTest::newRow("nothing left")
            << QByteArray("lock = off\nlogout = off\nrestart = off\nshutdown = off\n") << false << false;
    }
    // The way out of a kiosk is the session control with what the site
    // leaves of it, on the page at the top right and by its key over the
    // program; the lock keys lock only where the site offers locking, and
    // the Super key shows no desktop (there is none).
    void sessionControlOnTheKioskPage()
    {
        QFETCH(QByteArray, site);
        QFETCH(bool, lock);
        QFETCH(bool, logOut);
        QVERIFY(Fixture::writeSiteConfig(
            QLatin1String(Paths::siteConfig), "[everyone]\nkiosk = quiz.desktop\n" + site));
        const Fixture::SessionProgramStandIn sessionProgram;
        QVERIFY(sessionProgram.isRunning());
        MainWidget* window = startWindow();
        QVERIFY(window);
        unsigned long quiz = 0;
        QTRY_VERIFY_WITH_TIMEOUT((quiz = XSupport::windowNamed(QStringLiteral("^kioskquiz$"))) != 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            XSupport::atomProperty(quiz, "_NET_WM_STATE").contains("_NET_WM_STATE_FULLSCREEN"), 10000);

        SessionControl* control = window->mainSessionControl();
        QCOMPARE(control->isVisible(), lock || logOut);
        QCOMPARE(control->action(SessionControl::Choice::Lock) != nullptr, lock);
        QCOMPARE(control->action(SessionControl::Choice::LogOut) != nullptr, logOut);
        QVERIFY(!control->action(SessionControl::Choice::Restart));
        if (control->isVisible()) {
            QCOMPARE(control->geometry().top(), 0);
            QVERIFY(control->geometry().right() < window->width());
            QVERIFY(control->geometry().right() >= window->width() - 8);
        }

        ScreenLocker* locker = window->screenLocker();
        QVERIFY(locker);
        QSignalSpy menuKey(locker, &ScreenLocker::sessionMenuPressed);
        QSignalSpy superKey(locker, &ScreenLocker::desktopKeyPressed);
        // Fluxbox keeps Ctrl+Alt+Delete for itself (it ends fluxbox); there the
        // key's report stands in for it, and only the session's own window
        // manager is asked to hand the keyboard back below.
        const bool fluxbox = qgetenv("VTEST_WM") == "fluxbox";
        if (fluxbox)
            Q_EMIT locker->sessionMenuPressed();
        else
            XSupport::pressKey("Delete", { "Control_L", "Alt_L" });
        QTRY_COMPARE_WITH_TIMEOUT(menuKey.count(), 1, 20000);
        QCOMPARE(control->menu()->isVisible(), logOut);
        if (logOut && fluxbox) {
            control->menu()->hide();
        } else if (logOut) {
            // Put away unused, the menu or its question gives the keyboard
            // back to the program, not to the bare page.
            if (!lock) {
                XSupport::pressKey("Return");
                QTRY_VERIFY_WITH_TIMEOUT(
                    control->pendingDialog() && control->pendingDialog()->isActiveWindow(), 20000);
            }
            XSupport::pressKey("Escape");
            QTRY_VERIFY_WITH_TIMEOUT(!control->menu()->isVisible() && !control->pendingDialog(), 20000);
        }
        // While the menu is up the active window stays what it was; once the
        // menu goes, the toolkit hands the focus to the page for a moment
        // before the launcher gives it to the program.
        if (!fluxbox)
            QTRY_VERIFY_WITH_TIMEOUT(XSupport::keepsTheFocus(quiz), 20000);
        XSupport::pressKey("l", { "Super_L" });
        if (lock) {
            QTRY_VERIFY_WITH_TIMEOUT(locker->isLocked(), 20000);
            return;
        }
        XSupport::pressKey("Super_L");
        // The keys are handled in order: the Super key's report comes after the lock key's.
        QTRY_COMPARE_WITH_TIMEOUT(superKey.count(), 1, 20000);
        QVERIFY(!locker->isLocked());
        QVERIFY(!XSupport::atomProperty(quiz, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"));
    }

private:
    MainWidget* startWindow()
    {
        shownWindow = new MainWidget(nullptr, nullptr, {});
        if (!shownWindow->readSettings())
            return nullptr;
        const QSize screen = QGuiApplication::primaryScreen()->size();
        shownWindow->setGeometry(0, 0, screen.width(), screen.height());
        shownWindow->show();
        shownWindow->initialize();
        return shownWindow;
    }
    MainWidget* shownWindow = nullptr;
};

int main(int argc, char** argv)
{
    installReloadSignalHandler();
    MainApp app(argc, argv);
    TestKiosk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kiosk.moc"
