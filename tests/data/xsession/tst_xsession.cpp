// The X session entry: the desktop file a display manager reads, and the
// session script, which must have an EWMH window manager up before it hands
// over to the launcher.

#include "fixture.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestXSession : public QObject {
    Q_OBJECT

private slots:
    void desktopFileStartsTheSessionScript();
    void windowManagerRunsBeforeTheLauncher();
};

void TestXSession::desktopFileStartsTheSessionScript()
{
    QSettings entry(QStringLiteral(VELK_SESSION_DESKTOP), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    QCOMPARE(entry.value("Type").toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value("Exec").toString(), QStringLiteral(VELK_SESSION_PATH));
    QCOMPARE(entry.value("TryExec").toString(), QStringLiteral(VELK_SESSION_PATH));
    QVERIFY(!entry.value("Name").toString().isEmpty());
}

void TestXSession::windowManagerRunsBeforeTheLauncher()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString launcher = QStringLiteral(VELK_LAUNCHER_PATH);
    QVERIFY(Fixture::overlayWritable(launcher.section('/', 0, -2)));
    const QString seen = dir.filePath("seen");
    // The fake launcher records what the window manager announced when it started.
    Fixture::writeScript(launcher,
        QStringLiteral("xprop -root _NET_SUPPORTING_WM_CHECK >'%1' 2>&1\n"
                       "echo \"args $#\" >>'%1'\nexit 3\n")
            .arg(seen)
            .toUtf8());

    QProcess session;
    session.start(QStringLiteral(VELK_SESSION_BUILT), {});
    session.closeWriteChannel();
    QVERIFY(session.waitForFinished(20000));
    // The launcher's end is the session's end, with its status.
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 3);
    const QByteArray record = Fixture::readFile(seen);
    QVERIFY2(record.contains("window id"), record.constData());
    QVERIFY(record.contains("args 0"));
}

QTEST_GUILESS_MAIN(TestXSession)
#include "tst_xsession.moc"
