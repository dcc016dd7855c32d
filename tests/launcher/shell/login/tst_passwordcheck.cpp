// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"
#include "passwordcheck.h"
#include "paths.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// One check, waited for on the event loop as the login page does.
bool check(const QByteArray& checker, const QByteArray& password,
    std::chrono::milliseconds timeout = PasswordCheck::defaultTimeout)
{
    // False covers a refusal as well as a check that did not start, did not finish in time or
    // reported more than once, so tests expecting false look for further evidence where the
    // difference matters.
    PasswordCheck run(checker, timeout);
    // The spy has to be connected before start(), or an early result would be missed.
    QSignalSpy finished(&run, &PasswordCheck::finished);
    if (!run.start(password))
        return false;
    // Waits 30 seconds beyond the check's own limit, so that limit ends a stuck checker before
    // this wait gives up.
    if (!finished.wait(int(timeout.count()) + 30000) || finished.size() != 1)
        return false;
    return finished.first().first().toBool();
}

// Whether the process exists and has not yet ended (a zombie has ended).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the program name, which is in parentheses and may itself contain
    // spaces or parentheses; hence the search for the last one. In "42 (sleep) S 1" it is at index
    // 9, and the state at 11.
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

// The tests write small shell scripts to act as the checker and run them through PasswordCheck,
// mostly by way of check(). The scripts leave files behind that show what they received or whether
// they ran at all.
class TestPasswordCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exitStatusDecides_data();
    void exitStatusDecides();
    void passwordReachesOnlyStandardInput();
    void emptyPasswordStartsNothing();
    void ignoredSigchldStillGivesRealStatus_data();
    void ignoredSigchldStillGivesRealStatus();
    void checkerAtItsInstalledPath();
    void hangingCheckerIsEndedAndRefused();

private:
    // Shared by all tests and deleted with the object, so each script and output file needs a name
    // of its own.
    QTemporaryDir scratch;
};

void TestPasswordCheck::initTestCase()
{
    QVERIFY(scratch.isValid());
}

void TestPasswordCheck::exitStatusDecides_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no file at all
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("expected");

    const QByteArray secret = "s3cret";
    QTest::newRow("exit 0") << QByteArray("cat >/dev/null\nexit 0\n") << true << secret << true;
    QTest::newRow("exit 1") << QByteArray("cat >/dev/null\nexit 1\n") << true << secret << false;
    QTest::newRow("exit 127") << QByteArray("exit 127\n") << true << secret << false;
    QTest::newRow("killed by a signal")
        << QByteArray("cat >/dev/null\nkill -KILL $$\n") << true << secret << false;
    QTest::newRow("crashes (SIGSEGV)") << QByteArray("kill -SEGV $$\n") << true << secret << false;
    // A checker that never reads: its exit status still decides, and the
    // launcher's write into the closed pipe must not kill it.
    QTest::newRow("never reads, exit 0") << QByteArray("exit 0\n") << true << secret << true;
    QTest::newRow("never reads, exit 1") << QByteArray("exit 1\n") << true << secret << false;
    // 300000 bytes exceed the usual 64 KiB pipe buffer on Linux, so the write cannot complete
    // unless someone reads, and this script closes its input at once. The exit status must still
    // count.
    QTest::newRow("never reads, input larger than the pipe")
        << QByteArray("exec 0<&-\nexit 0\n") << true << QByteArray(300000, 'x') << true;
    QTest::newRow("missing") << QByteArray() << true << secret << false;
    QTest::newRow("not executable") << QByteArray("exit 0\n") << false << secret << false;
}

void TestPasswordCheck::exitStatusDecides()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(QByteArray, password);
    QFETCH(bool, expected);

    // The row's name becomes the file name, "exit 0" giving "exit_0". For the "missing" row
    // nothing is written there, so the path leads nowhere.
    const QString path = scratch.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    if (!script.isEmpty()) {
        Fixture::writeScript(path, script);
        if (!executable)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }
    QCOMPARE(check(QFile::encodeName(path), password), expected);
}

void TestPasswordCheck::passwordReachesOnlyStandardInput()
{
    // Locale 8-bit encoding (UTF-8 under C.UTF-8), no line end, no arguments,
    // nothing in the environment.
    const QString password = QStringLiteral("p\u00e4ss w\u00f6rd");
    const QByteArray bytes = password.toLocal8Bit();
    const QString got = scratch.filePath("got");
    const QString args = scratch.filePath("args");
    const QString env = scratch.filePath("env");
    const QString checker = scratch.filePath("recorder");
    // cat returns only at end of input, so an accepted check also shows that the pipe was closed
    // after the password.
    Fixture::writeScript(checker,
        QStringLiteral("cat >'%1'\necho $# >'%2'\nenv >'%3'\nexit 0\n").arg(got, args, env).toUtf8());
    QVERIFY(check(QFile::encodeName(checker), bytes));
    // Spelled out as UTF-8 bytes rather than compared with the variable, so a wrong locale
    // encoding would show up here.
    QCOMPARE(Fixture::readFile(got), QByteArray("p\xc3\xa4ss w\xc3\xb6rd"));
    QCOMPARE(Fixture::readFile(args), QByteArray("0\n"));
    QVERIFY(!Fixture::readFile(env).contains(bytes));
}

// The script would accept anything, so a refusal together with the absent marker file shows that
// it was not run.
void TestPasswordCheck::emptyPasswordStartsNothing()
{
    const QString ran = scratch.filePath("ran");
    const QString checker = scratch.filePath("would-accept");
    Fixture::writeScript(checker, QStringLiteral("touch '%1'\nexit 0\n").arg(ran).toUtf8());
    QVERIFY(!check(QFile::encodeName(checker), QByteArray()));
    QVERIFY(!QFile::exists(ran));
}

void TestPasswordCheck::ignoredSigchldStillGivesRealStatus_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("expected");
    QTest::newRow("exit 0") << QByteArray("cat >/dev/null\nexit 0\n") << true;
    QTest::newRow("exit 1") << QByteArray("cat >/dev/null\nexit 1\n") << false;
}

// While SIGCHLD is ignored, the kernel reaps children by itself and their exit status is lost to
// waitpid. The two rows expect opposite answers, so a fixed result could not pass both.
void TestPasswordCheck::ignoredSigchldStillGivesRealStatus()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, expected);
    const QString checker
        = scratch.filePath(QStringLiteral("sigchld-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    Fixture::writeScript(checker, script);

    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    QCOMPARE(sigaction(SIGCHLD, &ignore, &old), 0);
    const bool result = check(QFile::encodeName(checker), "pw");
    struct sigaction after = {};
    sigaction(SIGCHLD, nullptr, &after);
    // Restored before any comparison, because a failing QCOMPARE returns at once and would leave
    // SIGCHLD ignored for the later tests. The handler in force after the check has to be read
    // before this.
    sigaction(SIGCHLD, &old, nullptr);

    QCOMPARE(result, expected);
    // The caller's handling comes back unchanged.
    QVERIFY(after.sa_handler == SIG_IGN);
}

void TestPasswordCheck::checkerAtItsInstalledPath()
{
    const QString installed = QString::fromLocal8Bit(Paths::passwordChecker);
    const QString dir = installed.section('/', 0, -2);
    QVERIFY(Fixture::overlayWritable(dir));
    const QString got = scratch.filePath("installed-got");
    // Stores its input first and then accepts only "right", so the answer depends on what arrived
    // on standard input.
    Fixture::writeScript(
        installed, QStringLiteral("cat >'%1'\n[ \"$(cat '%1')\" = right ]\n").arg(got).toUtf8());
    QVERIFY(check(Paths::passwordChecker, "right"));
    QVERIFY(!check(Paths::passwordChecker, "wrong"));
    // The second run overwrote the file, which shows that the refusal came from the script itself
    // and not from a failure to start it.
    QCOMPARE(Fixture::readFile(got), QByteArray("wrong"));
}

void TestPasswordCheck::hangingCheckerIsEndedAndRefused()
{
    // A checker that would accept, but never ends, and has started a helper of its own.
    const QString pids = scratch.filePath("hanging-pids");
    const QString checker = scratch.filePath("hanging");
    // Writes its own process number and the helper's to a side file and renames it, so the list is
    // never seen half written. It then waits on the helper for an hour, so exit 0 is not reached
    // within the limit.
    Fixture::writeScript(checker,
        QStringLiteral("sleep 3600 &\necho $$ $! >'%1.part'\nmv '%1.part' '%1'\nwait\nexit 0\n")
            .arg(pids)
            .toUtf8());
    // Two seconds leave the script time to record both numbers before it is ended. The object is
    // used directly, not through check(), because isRunning() is tested before and after.
    PasswordCheck run(QFile::encodeName(checker), std::chrono::milliseconds(2000));
    QSignalSpy finished(&run, &PasswordCheck::finished);
    QVERIFY(run.start("right"));
    QVERIFY(run.isRunning());
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!run.isRunning());

    const QList<QByteArray> both = Fixture::readFile(pids).trimmed().split(' ');
    QCOMPARE(both.size(), 2);
    // The checker is gone and reaped (not even a zombie is left), and so is its helper.
    QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(both.at(0)))));
    // The helper is not a child of this process, so another process has to reap it. That may take
    // a moment, hence the polling and the acceptance of a zombie as ended.
    QTRY_VERIFY(!running(both.at(1).toLongLong()));
}

// A QCoreApplication is enough: the checks need an event loop to deliver finished, but no display.
QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_passwordcheck.moc"
