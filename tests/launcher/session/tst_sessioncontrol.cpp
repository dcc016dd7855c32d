// SPDX-License-Identifier: GPL-2.0-or-later
// The session control on a real X server with openbox: what it offers, read
// from a logind stand-in on a private system bus and from a real session
// program process; the confirmation dialog worked with real key presses; the
// control drawn from each mode's skin pictures, in English and German.

#include "fixture.h"
#include "logindclient.h"
#include "paths.h"
#include "sessioncontrol.h"
#include "sessionprogram.h"
#include "simplesettings.h"
#include "xsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <X11/Xlib.h>

#include <csignal>
#include <unistd.h>

namespace {

// Where the server sends keys now; the toolkit's idea of the active window
// may run ahead of the window manager's last focus change.
unsigned long inputFocus()
{
    // A null name takes the display from DISPLAY. Each call opens and closes a connection of its
    // own, so the answer does not depend on what the toolkit's connection has read so far. The
    // result is 0 when no connection opens, which matches no dialog's window, so the polling in
    // choose() simply runs on to its limit.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XCloseDisplay(display);
    return focus;
}

} // namespace

using Choice = SessionControl::Choice;

class TestSessionControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sessionProgramNamedByTheEnvironment_data();
    void sessionProgramNamedByTheEnvironment();
    void offersWhatLogindAllows_data();
    void offersWhatLogindAllows();
    void offersWhatTheSiteLeaves_data();
    void offersWhatTheSiteLeaves();
    void confirmedRequestsGoToLogindInteractively_data();
    void confirmedRequestsGoToLogindInteractively();
    void escapeCancelsTheQuestion();
    void refusalIsShown();
    void logOutEndsTheSessionProgram();
    void lockIsAskedForAfterConfirmation();
    void drawnWithTheModesSkin_data();
    void drawnWithTheModesSkin();
    void speaksGerman();

private:
    // A logind stand-in answering CanReboot and CanPowerOff as told.
    void startLogind(const QString& reboot, const QString& powerOff, bool refuse = false);
    // A control whose offers are known.
    std::unique_ptr<SessionControl> makeControl();
    SessionConfirmDialog* choose(SessionControl& control, Choice choice);
    QStringList logindCalls();

    QProcess bus;
    QProcess logind;
    QByteArray logindOutput;
    // Shared by the tests and handed to the controls by address. cleanup() does not reset it, so a
    // test that changes it has to put it back.
    SimpleSettings settings;
    // The address is needed just to open the connection; the tests then reach it by its name,
    // "test system bus".
    QString systemBus;
};

void TestSessionControl::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    const QString data = QString::fromLocal8Bit(Paths::dataDir);
    QVERIFY(QDir().mkpath(data));
    const QDir skins(QStringLiteral(VELK_SKINS_DIR));
    // QFile::copy does not overwrite, so the data folder must not hold these pictures yet.
    // drawnWithTheModesSkin() reads them from there.
    for (const QString& file : skins.entryList({ QStringLiteral("*.png") }, QDir::Files))
        QVERIFY(QFile::copy(skins.filePath(file), data + QLatin1Char('/') + file));

    // The test's own system bus, with a policy of its own.
    bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=" SYSTEMBUS_CONF), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    // With --nofork the process started here is the daemon itself, so terminate() in
    // cleanupTestCase() reaches it. The address is known only once the daemon prints it, hence the
    // wait for a whole line.
    QVERIFY(bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
    const QByteArray address = bus.readLine().trimmed();
    QVERIFY(address.startsWith("unix:"));
    // For the stand-in; the toolkit may have tried the machine's system bus
    // before the test began, so the controls get a connection of their own.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    systemBus = QString::fromLatin1(address);
    // Qt keeps this connection under its name, and QDBusConnection objects made later with the
    // same name share it. An error here would otherwise show up much later as a control without
    // offers.
    QVERIFY(QDBusConnection::connectToBus(systemBus, QStringLiteral("test system bus")).isConnected());
    // A value inherited from the session running the tests could make logging out appear where a
    // test expects it missing.
    qunsetenv("VELK_SESSION_PID");
}

void TestSessionControl::cleanupTestCase()
{
    bus.terminate();
    bus.waitForFinished();
}

// Runs after each test and each data row, failed ones included, so nothing here may rely on the
// test having got to its end.
void TestSessionControl::cleanup()
{
    if (logind.state() != QProcess::NotRunning) {
        logind.terminate();
        logind.waitForFinished();
    }
    logindOutput.clear();
    qunsetenv("VELK_SESSION_PID");
    // A dialog left open by a test that stopped halfway could take the focus, and with it the key
    // presses meant for the next test's dialog.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(window))
            delete window;
    }
}

void TestSessionControl::startLogind(const QString& reboot, const QString& powerOff, bool refuse)
{
    QStringList args { reboot, powerOff };
    if (refuse)
        args << QStringLiteral("refuse");
    logind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The same QProcess is started again by later tests. Without this, each start would add one
    // more handler to those already connected.
    disconnect(&logind, nullptr, this, nullptr);
    connect(&logind, &QProcess::readyReadStandardOutput, this,
        [this] { logindOutput += logind.readAllStandardOutput(); });
    logind.start(QStringLiteral(LOGIN1_SERVICE), args);
    QVERIFY(logind.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(logindOutput.contains("ready\n"), 10000);
}

// The requests in the order they came: "ready\nReboot interactive\n" gives one entry, "Reboot
// interactive". The CanReboot and CanPowerOff questions print nothing and so do not appear. Output
// is read by the event loop, so a test expecting a request must poll.
QStringList TestSessionControl::logindCalls()
{
    QStringList calls = QString::fromUtf8(logindOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    calls.removeAll(QStringLiteral("ready"));
    return calls;
}

std::unique_ptr<SessionControl> TestSessionControl::makeControl()
{
    auto client = std::make_unique<LogindClient>(QDBusConnection(QStringLiteral("test system bus")));
    // The spy needs the client's address before the client moves into the control. wait() counts
    // only signals sent after it begins, so the answers have to arrive through the event loop. The
    // signal must also come when no logind is on the bus, or the "no logind" row would get no
    // control.
    QSignalSpy known(client.get(), &LogindClient::offersChanged);
    auto control = std::make_unique<SessionControl>(&settings, nullptr, std::move(client));
    if (!known.wait(10000))
        return nullptr;
    return control;
}

// Triggers the menu entry and returns its dialog once it can receive key presses. The dialog is
// looked for right after trigger(), so the question must open without blocking. Returns null when
// the choice is not offered, no dialog opens, or the focus does not arrive; callers check that
// before pressing keys.
SessionConfirmDialog* TestSessionControl::choose(SessionControl& control, Choice choice)
{
    QAction* entry = control.action(choice);
    if (!entry)
        return nullptr;
    entry->trigger();
    SessionConfirmDialog* dialog = control.pendingDialog();
    if (!dialog || !QTest::qWaitForWindowActive(dialog))
        return nullptr;
    const unsigned long window = dialog->winId();
    if (!QTest::qWaitFor([window] { return inputFocus() == window; }, 5000))
        return nullptr;
    return dialog;
}

void TestSessionControl::sessionProgramNamedByTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("names");

    // The rows are used after this function has returned, so the process belongs to the test
    // object and lives as long as it does.
    QProcess* live = new QProcess(this);
    live->start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(live->waitForStarted());
    const QByteArray pid = QByteArray::number(live->processId());
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForFinished());

    QTest::newRow("a live process of this user") << pid << true;
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("a process that has ended") << QByteArray::number(gone.processId()) << false;
    // This process is alive and belongs to the user, so it has to be ruled out by its number
    // alone.
    QTest::newRow("the launcher itself") << QByteArray::number(getpid()) << false;
    QTest::newRow("the first process") << QByteArray("1") << false;
    // C's strtol would read the live process's number out of this row and the next two; they hold
    // the parser to digits and nothing else.
    QTest::newRow("a sign in front") << "+" + pid << false;
    QTest::newRow("a space after") << pid + " " << false;
    QTest::newRow("words after") << pid + "abc" << false;
    // Twenty nines exceed even an unsigned 64-bit number, which ends near 1.8e19, so the value
    // must be refused and not wrapped or cut to some other process.
    QTest::newRow("too many digits") << QByteArray("99999999999999999999") << false;
}

void TestSessionControl::sessionProgramNamedByTheEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, names);
    // A positive result is the process accepted; anything else means there is none.
    QCOMPARE(SessionProgram::fromValue(value) > 0, names);
}

void TestSessionControl::offersWhatLogindAllows_data()
{
    QTest::addColumn<QString>("reboot"); // empty: no logind on the bus
    QTest::addColumn<QString>("powerOff");
    QTest::addColumn<bool>("restartOffered");
    QTest::addColumn<bool>("shutDownOffered");

    QTest::newRow("yes and no") << "yes"
                                << "no" << true << false;
    // With "challenge" logind would allow the action after authentication, so it is offered just
    // like "yes"; "na" hides it like "no".
    QTest::newRow("challenge and not applicable") << "challenge"
                                                  << "na" << true << false;
    QTest::newRow("no and challenge") << "no"
                                      << "challenge" << false << true;
    QTest::newRow("an answer logind does not give") << "maybe"
                                                    << "yes" << false << true;
    QTest::newRow("no logind") << QString() << QString() << false << false;
}

void TestSessionControl::offersWhatLogindAllows()
{
    QFETCH(QString, reboot);
    QFETCH(QString, powerOff);
    QFETCH(bool, restartOffered);
    QFETCH(bool, shutDownOffered);
    if (!reboot.isEmpty())
        startLogind(reboot, powerOff);
    const auto control = makeControl();
    QVERIFY(control);
    QCOMPARE(control->action(Choice::Restart) != nullptr, restartOffered);
    QCOMPARE(control->action(Choice::ShutDown) != nullptr, shutDownOffered);
    // Locking needs nobody's permission; logging out needs a session program.
    QVERIFY(control->action(Choice::Lock));
    // VELK_SESSION_PID is unset here, by initTestCase() or the last cleanup().
    QVERIFY(!control->action(Choice::LogOut));
    // Finding out what is offered must not itself restart or shut down anything.
    QVERIFY(logindCalls().isEmpty());
}

void TestSessionControl::offersWhatTheSiteLeaves_data()
{
    QTest::addColumn<QList<Choice>>("taken");
    QTest::newRow("restart") << QList<Choice> { Choice::Restart };
    QTest::newRow("lock and shut down") << QList<Choice> { Choice::Lock, Choice::ShutDown };
    QTest::newRow("log out") << QList<Choice> { Choice::LogOut };
    QTest::newRow("all four") << QList<Choice> { Choice::Lock, Choice::LogOut, Choice::Restart,
        Choice::ShutDown };
}

// What logind and the session program would allow, less what the site takes;
// with nothing left the menu does not open.
void TestSessionControl::offersWhatTheSiteLeaves()
{
    QFETCH(QList<Choice>, taken);
    QProcess sessionProgram;
    sessionProgram.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(sessionProgram.waitForStarted());
    // Together with the two "yes" answers below, this makes all four choices possible, so an entry
    // that is missing can be missing only because the site took it.
    qputenv("VELK_SESSION_PID", QByteArray::number(sessionProgram.processId()));
    startLogind(QStringLiteral("yes"), QStringLiteral("yes"));
    settings.site.lock = !taken.contains(Choice::Lock);
    settings.site.logout = !taken.contains(Choice::LogOut);
    settings.site.restart = !taken.contains(Choice::Restart);
    settings.site.shutdown = !taken.contains(Choice::ShutDown);
    // Also runs when a check ends the test early; otherwise the reduced offers would stay in the
    // shared settings for later tests. The control is created after the guard and so is destroyed
    // before the settings are put back.
    const auto restore = qScopeGuard([&] {
        settings.site = SiteConfig();
        sessionProgram.kill();
        sessionProgram.waitForFinished();
    });
    const auto control = makeControl();
    QVERIFY(control);
    for (const Choice choice : { Choice::Lock, Choice::LogOut, Choice::Restart, Choice::ShutDown })
        QCOMPARE(control->action(choice) == nullptr, taken.contains(choice));
    // For "lock and shut down" two of four are taken: 2 < 4, so something is offered and the menu
    // opens. With all four taken, 4 < 4 is false and both must be false.
    QCOMPARE(control->offersAnything(), taken.size() < 4);
    control->openMenu();
    QCOMPARE(control->menu()->isVisible(), taken.size() < 4);
    if (taken.size() < 4) {
        // Choices not offered stay in the menu as hidden entries, so the entry the keyboard starts
        // on must be a visible one, even when the first is taken.
        QVERIFY(control->menu()->activeAction()->isVisible());
        control->menu()->hide();
    }
}

void TestSessionControl::confirmedRequestsGoToLogindInteractively_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("call");
    QTest::newRow("restart") << Choice::Restart << "Reboot interactive";
    QTest::newRow("shut down") << Choice::ShutDown << "PowerOff interactive";
}

void TestSessionControl::confirmedRequestsGoToLogindInteractively()
{
    QFETCH(Choice, choice);
    QFETCH(QString, call);
    // One plain "yes" and one "challenge": the request must be sent as interactive in both cases,
    // so that logind may ask for a password.
    startLogind(QStringLiteral("yes"), QStringLiteral("challenge"));
    const auto control = makeControl();
    QVERIFY(control);
    SessionConfirmDialog* dialog = choose(*control, choice);
    QVERIFY(dialog);
    QVERIFY(dialog->confirmButton()->hasFocus());
    QCOMPARE(logindCalls(), QStringList());
    XSupport::pressKey("Return");
    QTRY_COMPARE(logindCalls(), QStringList { call });
    QTRY_VERIFY(!control->pendingDialog());
}

void TestSessionControl::escapeCancelsTheQuestion()
{
    startLogind(QStringLiteral("yes"), QStringLiteral("yes"));
    QProcess sessionProgram;
    sessionProgram.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(sessionProgram.waitForStarted());
    qputenv("VELK_SESSION_PID", QByteArray::number(sessionProgram.processId()));
    const auto control = makeControl();
    QVERIFY(control);
    QSignalSpy lock(control.get(), &SessionControl::lockRequested);
    for (const Choice choice : { Choice::Lock, Choice::LogOut, Choice::Restart, Choice::ShutDown }) {
        // The QPointer becomes null when the dialog is deleted, so the wait below asks for more
        // than a hidden dialog, and the next round starts with none left over.
        QPointer<SessionConfirmDialog> dialog = choose(*control, choice);
        QVERIFY(dialog);
        XSupport::pressKey("Escape");
        QTRY_VERIFY(!dialog);
    }
    // Let anything wrongly sent arrive before looking.
    QTest::qWait(200);
    QCOMPARE(lock.count(), 0);
    QCOMPARE(logindCalls(), QStringList());
    QCOMPARE(sessionProgram.state(), QProcess::Running);
    sessionProgram.kill();
    sessionProgram.waitForFinished();
}

void TestSessionControl::refusalIsShown()
{
    startLogind(QStringLiteral("challenge"), QStringLiteral("no"), true);
    const auto control = makeControl();
    QVERIFY(control);
    SessionConfirmDialog* dialog = choose(*control, Choice::Restart);
    QVERIFY(dialog);
    XSupport::pressKey("Return");
    QTRY_COMPARE(logindCalls(), QStringList { QStringLiteral("Reboot interactive") });
    QMessageBox* refusal = nullptr;
    // The assignment is repeated at each try, until the active window is a message box; with no
    // active window the cast gives null and the waiting goes on.
    QTRY_VERIFY((refusal = qobject_cast<QMessageBox*>(QApplication::activeWindow())));
    QVERIFY2(refusal->text().contains(QLatin1String("not restarted")), qPrintable(refusal->text()));
    QVERIFY2(refusal->text().contains(QLatin1String("Interactive authentication required.")),
        qPrintable(refusal->text()));
}

void TestSessionControl::logOutEndsTheSessionProgram()
{
    QProcess sessionProgram;
    sessionProgram.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(sessionProgram.waitForStarted());
    qputenv("VELK_SESSION_PID", QByteArray::number(sessionProgram.processId()));
    const auto control = makeControl();
    QVERIFY(control);
    SessionConfirmDialog* dialog = choose(*control, Choice::LogOut);
    QVERIFY(dialog);
    // The spy is attached before the key press, since the dialog may close as soon as the key is
    // handled.
    QSignalSpy accepted(dialog, &QDialog::accepted);
    XSupport::pressKey("Return");
    QTRY_COMPARE(accepted.count(), 1);
    // The wait above runs the event loop, which may already have seen the end.
    QTRY_COMPARE_WITH_TIMEOUT(sessionProgram.state(), QProcess::NotRunning, 10000);
    // For a process ended by a signal, QProcess reports CrashExit and gives the signal's number as
    // exit code. This shows the program was asked to end with SIGTERM and not killed outright.
    QCOMPARE(sessionProgram.exitStatus(), QProcess::CrashExit);
    QCOMPARE(sessionProgram.exitCode(), SIGTERM);

    // Once the session program is gone there is nothing to log out of.
    control->openMenu();
    QTRY_VERIFY(control->menu()->isVisible());
    QVERIFY(!control->action(Choice::LogOut));
    control->menu()->hide();
}

void TestSessionControl::lockIsAskedForAfterConfirmation()
{
    const auto control = makeControl();
    QVERIFY(control);
    QSignalSpy lock(control.get(), &SessionControl::lockRequested);
    SessionConfirmDialog* dialog = choose(*control, Choice::Lock);
    QVERIFY(dialog);
    QCOMPARE(lock.count(), 0);
    XSupport::pressKey("Return");
    QTRY_COMPARE(lock.count(), 1);
}

void TestSessionControl::drawnWithTheModesSkin_data()
{
    QTest::addColumn<QString>("mode");
    for (const char* mode : { "home", "business", "student", "accessibility" })
        QTest::newRow(mode) << QString::fromLatin1(mode);
}

void TestSessionControl::drawnWithTheModesSkin()
{
    QFETCH(QString, mode);
    // The start of each picture's path: for "home", the bar is home_barbg.png in the data folder.
    const QString data = QString::fromLocal8Bit(Paths::dataDir) + QLatin1Char('/') + mode + QLatin1Char('_');
    SimpleSettings skin;
    skin.barBackground = data + QStringLiteral("barbg.png");
    skin.selTabLeft = data + QStringLiteral("selleftbarbg.png");
    skin.selTabBackground = data + QStringLiteral("seltabrbg.png");
    skin.selTabRight = data + QStringLiteral("selrightbarbg.png");
    skin.tabTextColor = QColor(1, 2, 3);
    skin.selTabTextColor = QColor(250, 251, 252);
    const QImage bar(skin.barBackground);
    const QImage selected(skin.selTabBackground);
    QVERIFY(!bar.isNull() && !selected.isNull());

    SessionControl control(
        &skin, nullptr, std::make_unique<LogindClient>(QDBusConnection(QStringLiteral("test system bus"))));
    control.resize(control.sizeHint());
    QCOMPARE(control.height(), bar.height());
    const QImage plain = control.grab().toImage();
    const int x = control.width() / 2;
    // Beside the word, the bar's own column; under the word, the text colour.
    QCOMPARE(plain.pixelColor(4, 20), bar.pixelColor(0, 20));
    bool inked = false;
    // Letter edges are blended with the background, so a single pixel of exactly the text colour
    // is enough. The left half of the control is searched.
    for (int y = 0; y < plain.height() && !inked; ++y)
        for (int i = 0; i < x && !inked; ++i)
            inked = plain.pixelColor(i, y) == skin.tabTextColor;
    QVERIFY(inked);

    // Pointed at or with the keyboard on it, it looks like the current tab.
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    control.activateWindow();
    control.setFocus();
    QTRY_VERIFY(control.hasFocus());
    const QImage lit = control.grab().toImage();
    // Row 2 of the control is compared with row 1 of the picture: the selected look sits one row
    // lower than the picture's own top.
    QCOMPARE(lit.pixelColor(control.width() / 2, 2), selected.pixelColor(0, 1));
    bool litInk = false;
    for (int y = 0; y < lit.height() && !litInk; ++y)
        for (int i = 0; i < x && !litInk; ++i)
            litInk = lit.pixelColor(i, y) == skin.selTabTextColor;
    QVERIFY(litInk);
}

void TestSessionControl::speaksGerman()
{
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(VELK_MESSAGES_DIR "/VelkLauncher_de.qm")));
    QApplication::installTranslator(&german);
    SessionControl control(&settings, nullptr,
        std::make_unique<LogindClient>(QDBusConnection(QStringLiteral("test system bus"))));
    // The translator is there only while the control is built, so the texts must be set by the
    // constructor. Removing it before the first comparison keeps a failure here from leaving
    // German on for others.
    QApplication::removeTranslator(&german);
    QCOMPARE(control.text(), QStringLiteral("Sitzung"));
    QStringList entries;
    // No answer from logind is awaited, yet all four entries are expected, in this order: the menu
    // holds them whether or not they are offered.
    for (const QAction* entry : control.menu()->actions())
        entries << entry->text();
    QCOMPARE(entries,
        (QStringList { QStringLiteral("Sperren"), QStringLiteral("Abmelden"), QStringLiteral("Neu starten"),
            QStringLiteral("Herunterfahren") }));
}

QTEST_MAIN(TestSessionControl)
#include "tst_sessioncontrol.moc"
