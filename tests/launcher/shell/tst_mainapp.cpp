// SPDX-License-Identifier: GPL-2.0-or-later
#include "applicationitem.h"
#include "busycursor.h"
#include "fixture.h"
#include "launchcommand.h"
#include "mainapp.h"
#include "stderrcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Splits each line at its first '=', so "fds=0,1,2" becomes values["fds"] = "0,1,2" and a value
// may itself contain '='. Lines without a key are skipped, and a file that cannot be opened gives
// an empty hash, which a caller sees as empty values rather than as an error.
QHash<QString, QString> readProbe(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const int eq = line.indexOf('='); eq > 0)
                values.insert(
                    QString::fromLocal8Bit(line.left(eq)), QString::fromLocal8Bit(line.mid(eq + 1)));
    return values;
}

// Child processes of this process, zombies included.
QList<long> ownChildren()
{
    QList<long> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const long pid = entry.toLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open, so a failure here only means there
        // is one entry less to look at.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The program name in parentheses may hold spaces and parentheses itself, so fields are
        // counted from the last ')'. From "42 (a b) S 7 ..." this leaves "S", "7", ..., which puts
        // the parent's pid at index 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLong() == long(getpid()))
            children << pid;
    }
    return children;
}

// Compares shape, size and hot spot only; the pixels are checked once, in
// busyCursorIsTheBuiltInPicture. A null cursor, which is what Qt returns with no override set,
// counts as not busy.
bool isBusyCursor(const QCursor* cursor)
{
    return cursor && cursor->shape() == Qt::BitmapCursor && cursor->pixmap().size() == QSize(22, 19)
        && cursor->hotSpot() == QPoint(1, 2);
}

} // namespace

// The tests share the one MainApp, its count of pending starts and the application's stack of
// override cursors. QTest calls init() and cleanup() around every data row, so each row begins
// with no pending start and with just the cross cursor set. The slots run in the order they are
// declared here.
class TestMainApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void busyCursorIsTheBuiltInPicture();
    void launchRunsTheCommandDetachedInItsOwnSession();
    void launchExpandsFieldCodesForTheShell();
    void launchedProgramsKeepTheUsersLocale_data();
    void launchedProgramsKeepTheUsersLocale();
    void exitStatusesStayRightAfterLaunches();
    void launchReportsAShellThatCannotRun();
    void busyCursorEndsWhenTheApplicationReportsItIsUp_data();
    void busyCursorEndsWhenTheApplicationReportsItIsUp();
    void busyCursorTimeout_data();
    void busyCursorTimeout();
    void severalLaunchesShareOneBusyPeriod();
    void strayCompletionLeavesTheCursor();
    // Last: a command near the kernel's limit leaves the X server busy for a
    // while in the sanitizer build, which the busy-pointer timings above must not see.
    void commandsBeyondTheArgumentLimitAreRefused_data();
    void commandsBeyondTheArgumentLimitAreRefused();

private:
    static QTimer* pendingTimer();
    // Returns true once the count of pending starts has risen, not once the command has run; tests
    // that need the command's effect wait for its output file.
    [[nodiscard]] static bool launch(
        const QString& exec, bool startupNotify, const QString& name = QStringLiteral("Probe"));
    QString dir;
};

void TestMainApp::init()
{
    // A cursor of our own under the busy one: it must be on top again after
    // each busy period, so the launcher restored exactly as often as it set.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    // The directory is named after the test function, not the data row, and is not emptied. Rows
    // therefore see each other's files, and a test that waits for a file to appear has to remove
    // the old one first.
    dir = QDir::tempPath() + QStringLiteral("/") + QString::fromLatin1(QTest::currentTestFunction());
    QDir().mkpath(dir);
}

void TestMainApp::cleanup()
{
    // Ends whatever is still pending, through the launcher's own timeout path.
    const auto timers = MainApp::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    // An interval of 0 makes the timer fire on the next pass of the event loop, so a start with 20
    // s left does not hold up the next test.
    for (QTimer* timer : timers)
        if (timer->isActive() && timer->isSingleShot())
            timer->start(0);
    QTRY_COMPARE(MainApp::instance()->pendingStartupCount(), 0);
    // A start announced but not yet reported back ends by its timer too.
    QVERIFY(QGuiApplication::overrideCursor());
    QTRY_COMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the cursor that init() set, after which the stack must be empty. One restore too
    // few in the launcher would leave a cursor behind here; one too many would already have
    // removed the cross cursor checked above.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Finds the first running single-shot timer directly under MainApp, or null. The result is
// unambiguous only while a single start is pending, so callers fetch it before launching anything
// else.
QTimer* TestMainApp::pendingTimer()
{
    const auto timers = MainApp::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    for (QTimer* timer : timers)
        if (timer->isActive() && timer->isSingleShot())
            return timer;
    return nullptr;
}

// Launches like a click does, and lets the event loop run until the start is
// announced back, as it does between two clicks.
bool TestMainApp::launch(const QString& exec, bool startupNotify, const QString& name)
{
    // Comparing with the count from before lets this work while other starts are pending: with 1
    // before, it waits for 2.
    const int before = MainApp::instance()->pendingStartupCount();
    ApplicationItem item;
    item.exec = exec;
    item.name = name;
    item.icon = QStringLiteral("probe");
    item.startupNotify = startupNotify;
    MainApp::instance()->slotLaunch(&item);
    // The announcement travels through the X server and back; a loaded
    // machine running the sanitizer build may take seconds for it.
    return QTest::qWaitFor([before] { return MainApp::instance()->pendingStartupCount() > before; }, 20000);
}

void TestMainApp::busyCursorIsTheBuiltInPicture()
{
    const QCursor cursor = busyCursor();
    QCOMPARE(cursor.hotSpot(), QPoint(1, 2));
    // A fixed format makes the pixel values below independent of how the platform stores the
    // pixmap.
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(22, 19));
    QCOMPARE(image.pixel(1, 2), 0xff000000u); // black arrow at the hot spot
    QCOMPARE(image.pixel(0, 0), 0xffffffffu); // white outline at the tip
    QCOMPARE(qAlpha(image.pixel(21, 18)), 0); // transparent around
    QCOMPARE(qAlpha(image.pixel(11, 8)), 0); // between arrow and hourglass
    QCOMPARE(image.pixel(12, 1), 0xff000000u); // hourglass outline
    QCOMPARE(image.pixel(13, 2), 0xffffffffu); // hourglass glass
}

void TestMainApp::launchRunsTheCommandDetachedInItsOwnSession()
{
    const QString out = dir + QStringLiteral("/probe");
    // Shell syntax proves the command went through the shell.
    QVERIFY(launch(QStringLiteral(PROBE " %1 600 && echo done > %1.after").arg(out), false));
    // The launcher waits for nothing it started: no child of ours is left.
    QCOMPARE(ownChildren(), QList<long>());
    QTRY_VERIFY(QFile::exists(out));
    const auto probe = readProbe(out);
    // Only the three standard descriptors may be open in the program; any further number would be
    // one leaked from the launcher.
    QCOMPARE(probe.value("fds"), QStringLiteral("0,1,2"));
    QVERIFY(probe.value("sid").toLong() != long(getsid(0)));
    QVERIFY(!probe.value("startup").isEmpty()); // announced over startup notification
    // The "&&" writes this file only after the probe has ended successfully, so the second look
    // for children also covers the time after the command's end, when an unreaped child would show
    // up as a zombie.
    QTRY_VERIFY(QFile::exists(out + QStringLiteral(".after")));
    QCOMPARE(ownChildren(), QList<long>());
}

void TestMainApp::launchExpandsFieldCodesForTheShell()
{
    const QString out = dir + QStringLiteral("/codes");
    QVERIFY(launch(QStringLiteral("printf '%s|' %%width%%x%%height%% %c \"%c\" %U > ") + out, false,
        QStringLiteral("Text Editor; rm -rf x")));
    // The shell creates the file before printf writes to it, so existence alone would let the test
    // read an empty file.
    QTRY_VERIFY(QFile::exists(out) && QFileInfo(out).size() > 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // printf repeats its format for each argument, so three bars mean three arguments. The name
    // stays one argument with or without quotes, its ';' starts no second command, and %U vanishes
    // entirely: even an empty argument would add a fourth bar. The size must match the display the
    // test runs on.
    QCOMPARE(file.readAll(), QByteArray("1024x600|Text Editor; rm -rf x|Text Editor; rm -rf x|"));
}

void TestMainApp::launchedProgramsKeepTheUsersLocale_data()
{
    QTest::addColumn<bool>("sessionGaveLcAll");
    QTest::addColumn<QByteArray>("seen");
    // With the mark set, both LC_ALL and the mark itself must be gone from the program's
    // environment, while LANG stays.
    QTest::newRow("LC_ALL of the session, for the launcher alone")
        << true << QByteArray("LC_ALL=none mark=none LANG=de_DE.UTF-8");
    QTest::newRow("the user's own LC_ALL")
        << false << QByteArray("LC_ALL=de_DE.UTF-8 mark=none LANG=de_DE.UTF-8");
}

void TestMainApp::launchedProgramsKeepTheUsersLocale()
{
    QFETCH(bool, sessionGaveLcAll);
    QFETCH(QByteArray, seen);
    Fixture::EnvGuard lcAll("LC_ALL", "de_DE.UTF-8");
    Fixture::EnvGuard lang("LANG", "de_DE.UTF-8");
    Fixture::EnvGuard mark("VELK_SESSION_LC_ALL");
    if (sessionGaveLcAll)
        mark.set("1");
    const QString out = dir + QStringLiteral("/locale");
    // The other row writes to the same path, and its old output would satisfy the wait below at
    // once.
    QFile::remove(out);
    // "${VAR-none}" gives "none" only for an unset variable. One that was merely emptied would
    // print nothing after the '=' and fail the comparison.
    QVERIFY(launch(
        QStringLiteral("echo \"LC_ALL=${LC_ALL-none} mark=${VELK_SESSION_LC_ALL-none} LANG=${LANG-none}\" > ")
            + out,
        false));
    QTRY_VERIFY(QFile::exists(out) && QFileInfo(out).size() > 0);
    QCOMPARE(Fixture::readFile(out).trimmed(), seen);
}

void TestMainApp::exitStatusesStayRightAfterLaunches()
{
    // Launching must not change how this process collects its children. If SIGCHLD were ignored,
    // for example, std::system would return -1, which WEXITSTATUS turns into 255 instead of 5. The
    // codes 0, 3 and 5 differ so that a mixed-up status is noticed.
    QVERIFY(launch(QStringLiteral("exit 0"), false));
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exit 3") });
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 3);
    QCOMPARE(WEXITSTATUS(std::system("exit 5")), 5);
}

void TestMainApp::commandsBeyondTheArgumentLimitAreRefused_data()
{
    QTest::addColumn<QString>("exec"); // after a command that writes the mark
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("runs");
    // The command is only 60000 characters before expansion, but 20000 names of 102400 characters
    // come to about 2 GB. The limit therefore has to hold for the expanded command.
    QTest::newRow("a long name put in 20000 times")
        << QString(" %c").repeated(20000) << QString(100 * 1024, QLatin1Char('n')) << false;
    // The " #" starts a shell comment, so the filler adds length without being run.
    QTest::newRow("one byte beyond the kernel's limit")
        << QStringLiteral(" #") + QString(maxCommandSize, QLatin1Char('x')) << "Probe" << false;
    // The 300 characters spared make room for what surrounds the filler: "touch ", the path of the
    // mark, ";" and " #", which is 9 characters plus the path. A much longer temporary directory
    // would push this row over the limit.
    QTest::newRow("as long as the kernel takes")
        << QStringLiteral(" #") + QString(maxCommandSize - 300, QLatin1Char('x')) << "Probe" << true;
}

void TestMainApp::commandsBeyondTheArgumentLimitAreRefused()
{
    QFETCH(QString, exec);
    QFETCH(QString, name);
    QFETCH(bool, runs);
    const QString mark = dir + QStringLiteral("/mark");
    QFile::remove(mark);
    ApplicationItem item;
    item.exec = QStringLiteral("touch ") + mark + QLatin1Char(';') + exec;
    item.name = name;
    const int before = MainApp::instance()->pendingStartupCount();
    StderrCapture errors;
    // Called directly and not through launch(), which would wait its full 20 s for a count that a
    // refusal never raises.
    MainApp::instance()->slotLaunch(&item);
    const QByteArray said = errors.text();
    if (runs) {
        QTRY_VERIFY(QFile::exists(mark));
        return;
    }
    // Refused before anything is announced or started.
    QCOMPARE(MainApp::instance()->pendingStartupCount(), before);
    QVERIFY2(said.startsWith("Error to execute command touch "), said.left(300).constData());
    // The message may quote only the beginning of the command, which is at least 60000 characters
    // long in the refused rows.
    QVERIFY(said.size() < 1024);
    // A launch that follows still runs.
    QVERIFY(launch(QStringLiteral("touch ") + mark, false));
    QTRY_VERIFY(QFile::exists(mark));
}

void TestMainApp::launchReportsAShellThatCannotRun()
{
    // In this test's own mount namespace only: "/bin/sh" becomes a file that
    // cannot be executed, and standard error, which the child inherits, a file.
    const QString notAProgram = dir + QStringLiteral("/sh");
    Fixture::writeFile(notAProgram, "not a program\n");
    const QString errors = dir + QStringLiteral("/stderr");
    const int savedStderr = dup(STDERR_FILENO);
    const int errorFile = open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(savedStderr >= 0 && errorFile >= 0);
    QVERIFY(Fixture::bindMount(notAProgram, QStringLiteral("/bin/sh"), true));
    // Redirected only around the launch, so that the test's own messages stay out of the file. The
    // child gets its own copy of descriptor 2 and can still write to the file after it is restored
    // here.
    dup2(errorFile, STDERR_FILENO);
    const bool announced = launch(QStringLiteral("echo never"), false);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(errorFile);
    const bool reported = QTest::qWaitFor([&] { return QFileInfo(errors).size() > 0; });
    // Unmounted before any result is checked: a failing QVERIFY returns at once and would leave
    // /bin/sh unusable for the tests that follow. That is why the outcomes are first kept in
    // variables.
    const bool unmounted = umount("/bin/sh") == 0;
    QVERIFY(unmounted);
    QVERIFY(announced);
    QVERIFY(reported);
    // An exact match, so the error is reported once and nothing else reaches standard error.
    QCOMPARE(Fixture::readFile(errors), QByteArray("Error to execute command echo never\n"));
}

void TestMainApp::busyCursorEndsWhenTheApplicationReportsItIsUp_data()
{
    QTest::addColumn<QString>("exec");
    // The two rows end the busy period by different routes: one program uses the notification
    // library itself, the other is a Qt program that shows a window.
    QTest::newRow("libstartup-notification launchee") << QStringLiteral(SNLAUNCHEE " 1000");
    QTest::newRow("Qt program mapping its window") << QStringLiteral(QTMAPPER " 4000");
}

void TestMainApp::busyCursorEndsWhenTheApplicationReportsItIsUp()
{
    QFETCH(QString, exec);
    QVERIFY(launch(exec, true));
    QTRY_COMPARE(MainApp::instance()->pendingStartupCount(), 1);
    QVERIFY(isBusyCursor(QGuiApplication::overrideCursor()));
    QTimer* timer = pendingTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 20000);
    // Well before its 20 s timeout: the application's own report ended it.
    QTRY_COMPARE_WITH_TIMEOUT(MainApp::instance()->pendingStartupCount(), 0, 15000);
    // Checked without waiting, because the cursor has to be restored in the same step that brings
    // the count to 0.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
}

void TestMainApp::busyCursorTimeout_data()
{
    QTest::addColumn<bool>("startupNotify");
    QTest::addColumn<int>("timeout");
    QTest::newRow("without startup notification") << false << 2000;
    QTest::newRow("with startup notification") << true << 20000;
}

void TestMainApp::busyCursorTimeout()
{
    QFETCH(bool, startupNotify);
    QFETCH(int, timeout);
    // sleep never reports that it is up, so nothing but the launcher's timer can end this start.
    QVERIFY(launch(QStringLiteral("exec sleep 60"), startupNotify));
    QTRY_COMPARE(MainApp::instance()->pendingStartupCount(), 1);
    QVERIFY(isBusyCursor(QGuiApplication::overrideCursor()));
    QTimer* timer = pendingTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), timeout);
    // The short timeout is waited out. For the long one it is enough that the timer has most of
    // its 20 s left and the start is still pending a little later; cleanup() then ends it early.
    if (timeout <= 2000) {
        QTRY_COMPARE_WITH_TIMEOUT(MainApp::instance()->pendingStartupCount(), 0, 6000);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    } else {
        QVERIFY(timer->remainingTime() > 15000);
        QTest::qWait(300);
        QCOMPARE(MainApp::instance()->pendingStartupCount(), 1);
    }
}

void TestMainApp::severalLaunchesShareOneBusyPeriod()
{
    QVERIFY(launch(QStringLiteral("exec sleep 60"), false));
    QTRY_COMPARE(MainApp::instance()->pendingStartupCount(), 1);
    // Fetched while it is the only timer. The second start has to be announced within the first
    // one's 2 s, or the count never reaches 2.
    QTimer* first = pendingTimer();
    QVERIFY(launch(QStringLiteral("exec sleep 61"), false));
    // Each start is tracked once, not once per monitor made so far.
    QTRY_COMPARE(MainApp::instance()->pendingStartupCount(), 2);
    // Gives a duplicate report time to arrive, which would raise the count to 3.
    QTest::qWait(200);
    QCOMPARE(MainApp::instance()->pendingStartupCount(), 2);
    first->start(0); // the first start times out now
    QTRY_COMPARE(MainApp::instance()->pendingStartupCount(), 1);
    // One start is still pending, so the busy cursor must stay. The count goes 2, 1, 0, and only
    // the last step, on the second start's own timer, may bring back the cross cursor.
    QVERIFY(isBusyCursor(QGuiApplication::overrideCursor()));
    QTRY_COMPARE_WITH_TIMEOUT(MainApp::instance()->pendingStartupCount(), 0, 6000);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
}

void TestMainApp::strayCompletionLeavesTheCursor()
{
    // The address of this variable stands for a sequence that no launch created. It may only be
    // compared with known ones, as there is no real sequence behind it.
    int unrelated = 0;
    MainApp::instance()->startupEnded(reinterpret_cast<SnStartupSequence*>(&unrelated));
    QCOMPARE(MainApp::instance()->pendingStartupCount(), 0);
    // A completion that matches nothing must not lower the count below 0 or restore a cursor that
    // was never set, which would remove the cross cursor from init().
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
}

int main(int argc, char** argv)
{
    // Has to exist before the tests run, since they reach it through MainApp::instance(); this
    // takes the place of the plain application object that QTEST_MAIN would create.
    MainApp app(argc, argv);
    TestMainApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainapp.moc"
