#include "fixture.h"
#include "passwordcheck.h"
#include "paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestPasswordCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatusDecides_data();
    void exitStatusDecides();
    void passwordReachesOnlyStandardInput();
    void emptyPasswordStartsNothing();
    void ignoredSigchldStillGivesRealStatus_data();
    void ignoredSigchldStillGivesRealStatus();
    void checkerAtItsInstalledPath();

private:
    QTemporaryDir m_dir;
};

void TestPasswordCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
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

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    if (!script.isEmpty()) {
        Fixture::writeScript(path, script);
        if (!executable)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }
    QCOMPARE(runPasswordCheck(QFile::encodeName(path).constData(), password), expected);
}

void TestPasswordCheck::passwordReachesOnlyStandardInput()
{
    // Locale 8-bit encoding (UTF-8 under C.UTF-8), no line end, no arguments,
    // nothing in the environment.
    const QString password = QStringLiteral("p\u00e4ss w\u00f6rd");
    const QByteArray bytes = password.toLocal8Bit();
    const QString got = m_dir.filePath("got");
    const QString args = m_dir.filePath("args");
    const QString env = m_dir.filePath("env");
    const QString checker = m_dir.filePath("recorder");
    Fixture::writeScript(checker,
        QStringLiteral("cat >'%1'\necho $# >'%2'\nenv >'%3'\nexit 0\n").arg(got, args, env).toUtf8());
    QVERIFY(runPasswordCheck(QFile::encodeName(checker).constData(), bytes));
    QCOMPARE(Fixture::readFile(got), QByteArray("p\xc3\xa4ss w\xc3\xb6rd"));
    QCOMPARE(Fixture::readFile(args), QByteArray("0\n"));
    QVERIFY(!Fixture::readFile(env).contains(bytes));
}

void TestPasswordCheck::emptyPasswordStartsNothing()
{
    const QString ran = m_dir.filePath("ran");
    const QString checker = m_dir.filePath("would-accept");
    Fixture::writeScript(checker, QStringLiteral("touch '%1'\nexit 0\n").arg(ran).toUtf8());
    QVERIFY(!runPasswordCheck(QFile::encodeName(checker).constData(), QByteArray()));
    QVERIFY(!QFile::exists(ran));
}

void TestPasswordCheck::ignoredSigchldStillGivesRealStatus_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("expected");
    QTest::newRow("exit 0") << QByteArray("cat >/dev/null\nexit 0\n") << true;
    QTest::newRow("exit 1") << QByteArray("cat >/dev/null\nexit 1\n") << false;
}

void TestPasswordCheck::ignoredSigchldStillGivesRealStatus()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, expected);
    const QString checker
        = m_dir.filePath(QStringLiteral("sigchld-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    Fixture::writeScript(checker, script);

    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    QCOMPARE(sigaction(SIGCHLD, &ignore, &old), 0);
    const bool result = runPasswordCheck(QFile::encodeName(checker).constData(), "pw");
    struct sigaction after = {};
    sigaction(SIGCHLD, nullptr, &after);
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
    const QString got = m_dir.filePath("installed-got");
    Fixture::writeScript(
        installed, QStringLiteral("cat >'%1'\n[ \"$(cat '%1')\" = right ]\n").arg(got).toUtf8());
    QVERIFY(runPasswordCheck(Paths::passwordChecker, "right"));
    QVERIFY(!runPasswordCheck(Paths::passwordChecker, "wrong"));
    QCOMPARE(Fixture::readFile(got), QByteArray("wrong"));
}

QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_passwordcheck.moc"
