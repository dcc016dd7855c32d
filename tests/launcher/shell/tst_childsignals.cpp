// SPDX-License-Identifier: GPL-2.0-or-later
// Every kind of child the programs start begins with the default signal
// state, whatever the starting process set for itself: the programs ignore
// SIGPIPE, and a launched application must not inherit that or anything else.

#include "childprocess.h"
#include "detachedprocess.h"
#include "fixture.h"
#include "passwordcheck.h"
#include "sessionfacts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

enum class Kind { ShellCommand, WaitedProgram, ModeTool, DetachedLaunch, PasswordChecker };

void onTerm(int) { }

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestChildSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void childStartsWithDefaultSignals_data();
    void childStartsWithDefaultSignals();

private:
    QTemporaryDir dir;
};

void TestChildSignals::initTestCase()
{
    QVERIFY(dir.isValid());
    // What a program may set for itself: ignored, caught and blocked signals.
    for (int ignored : { SIGPIPE, SIGHUP, SIGUSR2 })
        QVERIFY(std::signal(ignored, SIG_IGN) != SIG_ERR);
    QVERIFY(std::signal(SIGTERM, onTerm) != SIG_ERR);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : { SIGUSR1, SIGINT, SIGRTMIN + 1 })
        sigaddset(&blocked, signal);
    QCOMPARE(sigprocmask(SIG_BLOCK, &blocked, nullptr), 0);
}

void TestChildSignals::childStartsWithDefaultSignals_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("waited shell command") << Kind::ShellCommand;
    QTest::newRow("waited program") << Kind::WaitedProgram;
    QTest::newRow("mode tool") << Kind::ModeTool;
    QTest::newRow("detached launch") << Kind::DetachedLaunch;
    QTest::newRow("password checker") << Kind::PasswordChecker;
}

void TestChildSignals::childStartsWithDefaultSignals()
{
    QFETCH(Kind, kind);
    const QString record = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    // grep reads its own state: the shell itself blocks signals while it forks.
    const QByteArray command = "grep ^Sig /proc/self/status > '" + QFile::encodeName(record)
        + ".part' && mv '" + QFile::encodeName(record) + ".part' '" + QFile::encodeName(record) + "'";
    const QString script = record + QStringLiteral(".sh");
    Fixture::writeScript(script, "#!/bin/sh\n" + command + "\necho home\n");
    const QByteArray scriptPath = QFile::encodeName(script);
    const char* const shellArgv[] = { "/bin/sh", "-c", command.constData(), nullptr };

    switch (kind) {
    case Kind::ShellCommand:
        WaitedProcess::shell(command).wait();
        break;
    case Kind::WaitedProgram: {
        WaitedProcess process;
        QVERIFY(process.start(shellArgv[0], shellArgv, true));
        process.wait();
        break;
    }
    case Kind::ModeTool:
        QCOMPARE(SessionFacts::mode(script, 10000), QStringLiteral("home"));
        break;
    case Kind::DetachedLaunch:
        startDetachedProcess(shellArgv, nullptr, QByteArray());
        break;
    case Kind::PasswordChecker: {
        PasswordCheck check(scriptPath);
        QSignalSpy finished(&check, &PasswordCheck::finished);
        QVERIFY(check.start("pw"));
        QVERIFY(finished.wait(30000));
        break;
    }
    }
    QTRY_VERIFY(QFile::exists(record));

    // Caught ones are not looked at: an exec never keeps a handler, and grep installs its own.
    QByteArray ignored, blocked;
    for (const QByteArray& line : Fixture::readFile(record).split('\n')) {
        const QByteArray value = line.mid(7).trimmed();
        if (line.startsWith("SigIgn:"))
            ignored = value;
        else if (line.startsWith("SigBlk:"))
            blocked = value;
    }
    QCOMPARE(ignored, QByteArray("0000000000000000"));
    QCOMPARE(blocked, QByteArray("0000000000000000"));
}

QTEST_GUILESS_MAIN(TestChildSignals)
#include "tst_childsignals.moc"
