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
    void windowManagerAndPanelRunBeforeTheLauncher();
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

void TestXSession::windowManagerAndPanelRunBeforeTheLauncher()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString launcher = QStringLiteral(VELK_LAUNCHER_PATH);
    QVERIFY(Fixture::overlayWritable(launcher.section('/', 0, -2)));
    const QString seen = dir.filePath("seen");
    const QString panelConfig = QStringLiteral(VELK_PANEL_CONFIG);
    Fixture::writeFile(panelConfig, Fixture::readFile(Fixture::sourceDir() + "/data/xsession/tint2rc"));
    // The fake launcher records what the window manager announced when it
    // started, and the strip the panel reserves once it is up.
    Fixture::writeScript(launcher,
        QStringLiteral("xprop -root _NET_SUPPORTING_WM_CHECK >'%1' 2>&1\n"
                       "echo \"args $#\" >>'%1'\n"
                       "for i in $(seq 200); do\n"
                       "  w=$(xdotool search --onlyvisible --class tint2 2>/dev/null | head -n 1)\n"
                       "  [ -n \"$w\" ] && xprop -id \"$w\" _NET_WM_STRUT >>'%1' && break\n"
                       "  sleep 0.05\n"
                       "done\n"
                       "exit 3\n")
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
    // The shipped panel configuration: a strip along the bottom only.
    QVERIFY2(record.contains("_NET_WM_STRUT(CARDINAL) = 0, 0, 0, 32"), record.constData());
}

QTEST_GUILESS_MAIN(TestXSession)
#include "tst_xsession.moc"
