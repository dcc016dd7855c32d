// SPDX-License-Identifier: GPL-2.0-or-later
// The full-desktop script at its installed path, with fake desktops laid out
// on a writable overlay of the system's program folder.

#include "fixture.h"
#include "paths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Runs the full-desktop script against fake desktops and checks which one it starts.
// initTestCase() makes the program folder writable and copies the script to its installed path;
// init() then clears the known desktops and the old record before each test row. Each fake writes
// its name and argument count to one file in the temporary folder, which startsTheDesktop() reads
// back after run() returns.
const QString bin = QStringLiteral("/usr/bin");
const QStringList candidates { "x-session-manager", "openbox-session", "velk-session", "startplasma-x11",
    "startkde", "gnome-session", "cinnamon-session", "mate-session", "startxfce4", "startlxqt", "startlxde" };
} // namespace

class TestClassicDesk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startsTheDesktop_data();
    void startsTheDesktop();
    void saysSoWhenThereIsNone();

private:
    void run(QProcess& process);
    QTemporaryDir dir;
};

void TestClassicDesk::initTestCase()
{
    QVERIFY(dir.isValid());
    const QString script = QString::fromLocal8Bit(Paths::classicDesktop);
    QVERIFY(Fixture::overlayWritable(bin));
    // A script somewhere below /usr/bin is already covered by the first overlay.
    if (!script.startsWith(bin + '/'))
        QVERIFY(Fixture::overlayWritable(script.section('/', 0, -2)));
    // QFile::copy() refuses to overwrite, so a script already installed has to go first.
    QFile::remove(script);
    QVERIFY(QFile::copy(Fixture::sourceDir() + "/tools/classicdesk/classicdesk.sh", script));
    QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner | QFile::ExeOther));
}

void TestClassicDesk::init()
{
    // Nothing of the machine's own desktops takes part.
    for (const QString& name : candidates)
        QFile::remove(bin + '/' + name);
    // A record left by an earlier row could let a later one pass although nothing was started.
    QFile::remove(dir.filePath("started"));
}

void TestClassicDesk::run(QProcess& process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Programs looked up by name come only from the folder whose desktops the test controls.
    env.insert("PATH", bin);
    process.setProcessEnvironment(env);
    process.start(QString::fromLocal8Bit(Paths::classicDesktop), {});
    process.closeWriteChannel();
    process.waitForFinished();
}

void TestClassicDesk::startsTheDesktop_data()
{
    QTest::addColumn<QStringList>("installed"); // fake desktops, each records its own name
    QTest::addColumn<QString>("linkedManager"); // what x-session-manager points to, if anything
    QTest::addColumn<QString>("expected");
    QTest::newRow("the session manager alternative")
        << QStringList { "real-session", "startxfce4" } << "real-session"
        << "real-session";
    QTest::newRow("a known desktop without the alternative")
        << QStringList { "mate-session", "startxfce4" } << ""
        << "mate-session";
    // openbox is this session's own window manager, not a full desktop.
    QTest::newRow("alternative that is only openbox")
        << QStringList { "openbox-session", "startlxqt" } << "openbox-session"
        << "startlxqt";
}

void TestClassicDesk::startsTheDesktop()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, linkedManager);
    QFETCH(QString, expected);
    const QString started = dir.filePath("started");
    // The name is written into the fake's text instead of being taken from $0, so one started
    // through the x-session-manager link still records its own name. Started without arguments,
    // the fake startlxqt records "startlxqt 0".
    for (const QString& name : installed)
        Fixture::writeScript(
            bin + '/' + name, QStringLiteral("echo %1 \"$#\" >'%2'\n").arg(name, started).toUtf8());
    // link() fails when the name exists, so this relies on init() having removed
    // x-session-manager.
    if (!linkedManager.isEmpty())
        QVERIFY(QFile::link(bin + '/' + linkedManager, bin + "/x-session-manager"));

    QProcess process;
    run(process);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(Fixture::readFile(started), (expected + " 0\n").toUtf8());
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

// Installs nothing, so it relies on init() having just removed the candidates.
void TestClassicDesk::saysSoWhenThereIsNone()
{
    QProcess process;
    run(process);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    QVERIFY2(process.readAllStandardError().contains("no full desktop is installed"), "no clear message");
}

QTEST_GUILESS_MAIN(TestClassicDesk)
#include "tst_classicdesk.moc"
