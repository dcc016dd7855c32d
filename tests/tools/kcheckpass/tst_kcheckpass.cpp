// SPDX-License-Identifier: GPL-2.0-or-later
// The real password checker against a real, throw-away account. The account
// is created with the system's own tools in this test's private mount
// namespace, on a writable overlay of /etc, so the machine's users are never
// touched, and it is removed again at the end.

#include "fixture.h"
#include "paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
// Feeds passwords to the checker on standard input and checks its exit status, its silence and its
// delay on refusal. initTestCase() lays the overlays, installs the PAM file and the freshly built
// checker, then creates the user whose ids check() takes on. Each check() call runs the checker
// once and returns an Outcome for the tests to compare. Without root the setup skips the tests.
constexpr char userName[] = "velkpamtest";
const QByteArray rightPassword = "Right horse 7";
} // namespace

class TestKCheckPass : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void answersByExitStatusOnly_data();
    void answersByExitStatusOnly();
    void refusalIsDelayed();

private:
    // The defaults describe a checker that never started: no normal exit, and -1, which matches no
    // status the tests expect.
    struct Outcome {
        bool normalExit = false;
        int exitCode = -1;
        QByteArray output;
    };
    Outcome check(const QByteArray& input);

    uid_t userUid = 0;
    gid_t userGid = 0;
    bool userCreated = false;
};

// Closes the input channel after writing, so that a program reading to the end of its input, such
// as chpasswd, can finish. A program that fails leaves a warning with its error output; one that
// cannot start gives false without a warning.
static bool run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TestKCheckPass::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("creating a throw-away account needs root in the test's namespace");
    // useradd and chpasswd write below /etc; the overlays keep that inside this namespace.
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/etc")));
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/var")));
    const QString checkerDir = QString::fromLocal8Bit(Paths::passwordChecker).section('/', 0, -2);
    QVERIFY(Fixture::overlayWritable(checkerDir));

    Fixture::writeFile(QStringLiteral("/etc/pam.d/" VELK_PAM_SERVICE),
        Fixture::readFile(Fixture::sourceDir() + "/data/pam/velk-kcheckpass"));
    // QFile::copy() does not overwrite, so a checker already installed is removed first.
    QFile::remove(QString::fromLocal8Bit(Paths::passwordChecker));
    QVERIFY(QFile::copy(QStringLiteral(KCHECKPASS_BUILT), QString::fromLocal8Bit(Paths::passwordChecker)));

    QVERIFY(run("useradd", { "--no-create-home", "--no-log-init", "--shell", "/bin/sh", userName }));
    // Set before the checks below, so that cleanupTestCase() removes the account even when one of
    // them fails.
    userCreated = true;
    QVERIFY(run("chpasswd", {}, QByteArray(userName) + ':' + rightPassword + '\n'));
    const passwd* pw = getpwnam(userName);
    QVERIFY(pw);
    // getpwnam() returns storage that a later call may overwrite, so the ids are copied out.
    userUid = pw->pw_uid;
    userGid = pw->pw_gid;
    // With uid 0, check() would run the checker as root instead of as an ordinary user.
    QVERIFY(userUid != 0);
}

void TestKCheckPass::cleanupTestCase()
{
    if (userCreated)
        QVERIFY(run("userdel", { userName }));
}

TestKCheckPass::Outcome TestKCheckPass::check(const QByteArray& input)
{
    // Run as the throw-away user, the way the launcher of that user would.
    QProcess process;
    const uid_t uid = userUid;
    const gid_t gid = userGid;
    process.setChildProcessModifier([uid, gid] {
        // The groups change first, because after setuid() the process no longer has the right to
        // change them. Status 99 is neither 0 nor 1, so a failed switch cannot pass for an answer.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(99);
    });
    process.start(QString::fromLocal8Bit(Paths::passwordChecker), {});
    Outcome outcome;
    if (!process.waitForStarted())
        return outcome;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    outcome.normalExit = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    // Both streams are joined, so one comparison with an empty array covers them.
    outcome.output = process.readAllStandardOutput() + process.readAllStandardError();
    return outcome;
}

void TestKCheckPass::answersByExitStatusOnly_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("expected");
    QTest::newRow("right") << rightPassword << 0;
    // As long as the right password; only the first word differs.
    QTest::newRow("wrong") << QByteArray("Wrong horse 7") << 1;
    QTest::newRow("empty") << QByteArray() << 1;
    // Taken byte for byte: a line end is part of what was typed.
    QTest::newRow("right with a line end") << rightPassword + '\n' << 1;
    QTest::newRow("right with a NUL inside") << rightPassword + '\0' + "x" << 1;
    QTest::newRow("far too long") << QByteArray(100000, 'a') << 1;
}

void TestKCheckPass::answersByExitStatusOnly()
{
    QFETCH(QByteArray, input);
    QFETCH(int, expected);
    const Outcome outcome = check(input);
    QVERIFY(outcome.normalExit);
    QCOMPARE(outcome.exitCode, expected);
    QCOMPARE(outcome.output, QByteArray());
}

void TestKCheckPass::refusalIsDelayed()
{
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(check("nope").exitCode, 1);
    // check() returns after the checker has exited, so the measured time includes its whole run,
    // start-up included.
    QVERIFY2(timer.elapsed() >= 950, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestKCheckPass)
#include "tst_kcheckpass.moc"
