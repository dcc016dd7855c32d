// SPDX-License-Identifier: GPL-2.0-or-later
// The X session entry: the desktop file a display manager reads, and the
// session script, which must have an EWMH window manager up before it hands
// over to the launcher.

#include "fixture.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks the desktop entry's keys, then runs the built session script for real with a small shell
// script standing at the launcher's path. That fake writes what it sees (window manager and panel
// properties, argument count, locale variables) to a file in a temporary directory, and the test
// reads it once the session has ended. The launcher's directory goes through
// Fixture::overlayWritable() before the fake is written, and the fake must be in place before the
// session starts.
class TestXSession : public QObject {
    Q_OBJECT

private slots:
    void desktopFileStartsTheSessionScript();
    void windowManagerAndPanelRunBeforeTheLauncher();
    void oneLanguageFromTheDisplayManagersLocale_data();
    void oneLanguageFromTheDisplayManagersLocale();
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
    // QTEST_GUILESS_MAIN opens no display itself, so a missing one would otherwise show only
    // later, as a failure somewhere inside the session.
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString launcher = QStringLiteral(VELK_LAUNCHER_PATH);
    // section('/', 0, -2) drops the file name and leaves the launcher's directory. The static
    // keeps the result, so this function makes the call once.
    static const bool overlaid = Fixture::overlayWritable(launcher.section('/', 0, -2));
    QVERIFY(overlaid);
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

    // The fake launcher sleeps at most 200 x 0.05 = 10 s while it looks for the panel, which
    // leaves about half of the 20 s limit for the rest of the session.
    QProcess session;
    session.start(QStringLiteral(VELK_SESSION_BUILT), {});
    session.closeWriteChannel();
    QVERIFY(session.waitForFinished(20000));
    // The launcher's end is the session's end, with its status.
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 3);
    const QByteArray record = Fixture::readFile(seen);
    // xprop prints "window id" only if the property is set. Its error text goes to the record as
    // well, so a failure shows the reason.
    QVERIFY2(record.contains("window id"), record.constData());
    QVERIFY(record.contains("args 0"));
    // The shipped panel configuration: a strip along the bottom only.
    QVERIFY2(record.contains("_NET_WM_STRUT(CARDINAL) = 0, 0, 0, 32"), record.constData());
}

void TestXSession::oneLanguageFromTheDisplayManagersLocale_data()
{
    QTest::addColumn<bool>("editor"); // velk-session PROGRAM, as the editor's desktop entry runs it
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("seen");
    // In the expected text, mark=1 goes with an LC_ALL that the session script set itself, from
    // LC_MESSAGES if present and otherwise from LANG. LANG comes through unchanged in each row.
    QTest::newRow("LANG only") << false << QStringList { "LANG=de_DE.UTF-8" }
                               << QByteArray("LC_ALL=de_DE.UTF-8 mark=1 LANG=de_DE.UTF-8");
    QTest::newRow("LC_MESSAGES before LANG")
        << false << QStringList { "LANG=de_DE.UTF-8", "LC_MESSAGES=fr_FR.UTF-8" }
        << QByteArray("LC_ALL=fr_FR.UTF-8 mark=1 LANG=de_DE.UTF-8");
    QTest::newRow("the user's own LC_ALL stays")
        << false << QStringList { "LANG=de_DE.UTF-8", "LC_ALL=sv_SE.UTF-8" }
        << QByteArray("LC_ALL=sv_SE.UTF-8 mark=none LANG=de_DE.UTF-8");
    QTest::newRow("no locale at all")
        << false << QStringList {} << QByteArray("LC_ALL=none mark=none LANG=none");
    QTest::newRow("the editor, LANG only") << true << QStringList { "LANG=de_DE.UTF-8" }
                                           << QByteArray("LC_ALL=de_DE.UTF-8 mark=1 LANG=de_DE.UTF-8");
}

void TestXSession::oneLanguageFromTheDisplayManagersLocale()
{
    QFETCH(bool, editor);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, seen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = editor ? dir.filePath("editor") : QStringLiteral(VELK_LAUNCHER_PATH);
    static const bool overlaid
        = Fixture::overlayWritable(QStringLiteral(VELK_LAUNCHER_PATH).section('/', 0, -2));
    QVERIFY(overlaid);
    const QString record = dir.filePath("record");
    // ${NAME-none} gives "none" only for an unset variable; one set to the empty string would be
    // recorded as empty, so the two cases stay apart.
    Fixture::writeScript(program,
        "echo \"LC_ALL=${LC_ALL-none} mark=${VELK_SESSION_LC_ALL-none} LANG=${LANG-none}\" > '"
            + record.toUtf8() + "'\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale of whoever runs the test must not leak in: only the row's own entries are put
    // back below.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG", "VELK_SESSION_LC_ALL" })
        env.remove(QLatin1String(name));
    // Splits at the first '=' only: "LANG=de_DE.UTF-8" gives the name LANG and the value
    // de_DE.UTF-8.
    for (const QString& each : environment)
        env.insert(each.section('=', 0, 0), each.section('=', 1));
    QProcess session;
    session.setProcessEnvironment(env);
    session.start(QStringLiteral(VELK_SESSION_BUILT), editor ? QStringList { program } : QStringList {});
    QVERIFY(session.waitForFinished(20000));
    QCOMPARE(session.exitCode(), 0);
    QCOMPARE(Fixture::readFile(record).trimmed(), seen);
}

QTEST_GUILESS_MAIN(TestXSession)
#include "tst_xsession.moc"
