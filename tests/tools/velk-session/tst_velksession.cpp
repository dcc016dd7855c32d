// SPDX-License-Identifier: GPL-2.0-or-later
// The session program with real components: its own Xvfb (no window manager:
// the session brings openbox with its configuration), real openbox, tint2,
// dbus-daemon, the accessibility bus and xdg-user-dirs from their autostart
// entries. The launcher is a script at the launcher's installed path that
// records what it was given. The autostart folders are the test's own, so
// what the machine has in /etc/xdg does not count.

#include "fixture.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Every process of the test's PID namespace, by pid.
QSet<long> allProcesses()
{
    QSet<long> pids;
    for (const QString& each : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = each.toLong(&number);
        if (number)
            pids.insert(pid);
    }
    return pids;
}

QByteArray commandOf(long pid)
{
    return Fixture::readFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed();
}

// The state letter of /proc/PID/stat ("Z" for a zombie), empty when gone.
QByteArray stateOf(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1);
}

// The parent's pid from /proc/PID/stat, 0 when gone.
long parentOf(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLong();
}

// The running programs of that name. A program's own child that has not yet
// become another program (openbox 3.6 on Debian 13 forks helpers that still
// carry its name for a while) is no second one.
QList<long> processesNamed(const QByteArray& name)
{
    QList<long> found;
    for (const long pid : allProcesses())
        if (commandOf(pid) == name && stateOf(pid) != "Z" && commandOf(parentOf(pid)) != name)
            found.append(pid);
    return found;
}

// Every process named `name`, with its parent, state and command line, for
// the message of a check that counted them.
QByteArray processReport(const QByteArray& name)
{
    QByteArray report;
    for (const long pid : allProcesses()) {
        if (commandOf(pid) != name)
            continue;
        QByteArray line = Fixture::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        line.replace('\0', ' ');
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray fields = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        report += QByteArray::number(qlonglong(pid)) + " ("
            + fields.mid(fields.lastIndexOf(')') + 2, 8).trimmed() + ") " + line.trimmed() + '\n';
    }
    return report;
}

bool gone(long pid)
{
    return stateOf(pid).isEmpty();
}

QByteArray rootProperty(const char* name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QLatin1String(name) });
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().trimmed();
}

// A variable of the environment the launcher recorded (env's output).
QString environmentValue(const QString& dir, const char* name)
{
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& line : Fixture::readFile(dir + QStringLiteral("/environment")).split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    return {};
}

// /etc made writable once for the whole run, before anything is put below it.
bool etcWritable()
{
    static const bool writable = Fixture::overlayWritable(QStringLiteral("/etc"));
    return writable;
}

// The file a window manager started with --config-file FILE reads; empty
// when its command names none.
QString configFileOf(long pid)
{
    const QList<QByteArray> arguments
        = Fixture::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
    const int option = int(arguments.indexOf("--config-file"));
    return option > 0 ? QString::fromUtf8(arguments.value(option + 1)) : QString();
}

QString record(const QString& dir, const QString& name)
{
    return QString::fromUtf8(Fixture::readFile(dir + QLatin1Char('/') + name).trimmed());
}

} // namespace

class TestVelkSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowManagerAndPanelRunBeforeTheLauncher_data();
    void windowManagerAndPanelRunBeforeTheLauncher();
    void oneLanguageFromTheDisplayManagersLocale_data();
    void oneLanguageFromTheDisplayManagersLocale();
    void aFreedesktopSession_data();
    void aFreedesktopSession();
    void autostartEntriesRunByTheirRules();
    void windowManagerAndPanelComeBack();
    void restartsAreBounded();
    void aReplacedWindowManagerIsLetGo();
    void theAdministratorsWindowManagerConfigurationWins_data();
    void theAdministratorsWindowManagerConfigurationWins();
    void theSessionsEndEndsEverything_data();
    void theSessionsEndEndsEverything();
    void aKioskLeadsNowhereElse_data();
    void aKioskLeadsNowhereElse();

private:
    // The launcher the session runs: `body` after a line that records its
    // environment into the folder's "environment" file.
    void writeLauncher(const QByteArray& body);
    void startSession(const QStringList& environment = {});
    QByteArray stopSession();
    // What the session said so far and every process of `name`, for messages.
    QByteArray whatRuns(const QByteArray& name);
    void writeEntry(const QString& folder, const QString& name, const QByteArray& keys);

    QTemporaryDir dir;
    QString records;
    QString systemAutostart;
    QString userAutostart;
    QProcess session;
};

void TestVelkSession::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    QVERIFY(Fixture::overlayWritable(QStringLiteral(VELK_LAUNCHER_PATH).section('/', 0, -2)));
    // The shipped window manager and panel configurations, where the package puts them.
    Fixture::writeFile(QStringLiteral(VELK_PANEL_CONFIG),
        Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/data/xsession/tint2rc")));
    Fixture::writeFile(QStringLiteral(VELK_OPENBOX_CONFIG),
        Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/data/xsession/openbox-rc.xml")));
    Fixture::writeFile(QStringLiteral(VELK_OPENBOX_KIOSK_CONFIG),
        Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/data/xsession/openbox-kiosk-rc.xml")));
}

void TestVelkSession::init()
{
    QVERIFY(dir.isValid());
    // A folder per row, named so that the shell scripts can quote it.
    records = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
        + QString::fromLatin1(QTest::currentDataTag())
              .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")));
    QVERIFY(QDir().mkpath(records));
    systemAutostart = records + QStringLiteral("/xdg/autostart");
    userAutostart = QDir::homePath() + QStringLiteral("/.config/autostart");
    QVERIFY(QDir().mkpath(systemAutostart));
    QDir(userAutostart).removeRecursively();
}

void TestVelkSession::cleanup()
{
    if (session.state() != QProcess::NotRunning)
        stopSession();
}

void TestVelkSession::writeLauncher(const QByteArray& body)
{
    Fixture::writeScript(QStringLiteral(VELK_LAUNCHER_PATH),
        "env > '" + records.toUtf8()
            + "/environment.tmp'\n"
              "mv '"
            + records.toUtf8() + "/environment.tmp' '" + records.toUtf8() + "/environment'\n" + body);
}

void TestVelkSession::writeEntry(const QString& folder, const QString& name, const QByteArray& keys)
{
    Fixture::writeFile(folder + QLatin1Char('/') + name, "[Desktop Entry]\nType=Application\n" + keys + '\n');
}

void TestVelkSession::startSession(const QStringList& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), records + QStringLiteral("/xdg"));
    for (const char* name :
        { "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "VELK_SESSION_PID" })
        env.remove(QLatin1String(name));
    for (const QString& each : environment)
        env.insert(each.section('=', 0, 0), each.section('=', 1));
    session.setProcessEnvironment(env);
    session.start(QStringLiteral(VELK_SESSION_BUILT), {});
    QVERIFY(session.waitForStarted());
}

QByteArray TestVelkSession::whatRuns(const QByteArray& name)
{
    session.setReadChannel(QProcess::StandardError);
    return "session said:\n" + session.peek(1 << 20) + name + ":\n" + processReport(name);
}

QByteArray TestVelkSession::stopSession()
{
    session.terminate();
    if (!session.waitForFinished(20000))
        session.kill();
    session.waitForFinished();
    return session.readAllStandardError();
}

void TestVelkSession::windowManagerAndPanelRunBeforeTheLauncher_data()
{
    QTest::addColumn<QByteArray>("dpi"); // Xft.dpi in the X resources, none when empty
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("strut");
    // The shipped panel configuration: a strip along the bottom only, as
    // high as the launcher's toolkit scales everything else.
    QTest::newRow("96 dpi") << QByteArray() << QStringList() << QByteArray("0, 0, 0, 32");
    QTest::newRow("Xft.dpi 192") << QByteArray("192") << QStringList() << QByteArray("0, 0, 0, 64");
    QTest::newRow("QT_SCALE_FACTOR 2")
        << QByteArray() << QStringList { "QT_SCALE_FACTOR=2" } << QByteArray("0, 0, 0, 64");
}

void TestVelkSession::windowManagerAndPanelRunBeforeTheLauncher()
{
    QFETCH(QByteArray, dpi);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, strut);
    const auto resources = [](const QByteArray& text) {
        QProcess xrdb;
        xrdb.start(QStringLiteral("xrdb"), { text.isEmpty() ? "-remove" : "-merge" });
        xrdb.waitForStarted();
        xrdb.write(text);
        xrdb.closeWriteChannel();
        return xrdb.waitForFinished() && xrdb.exitCode() == 0;
    };
    QVERIFY(resources(dpi.isEmpty() ? QByteArray() : "Xft.dpi: " + dpi + "\n"));
    const auto forget = qScopeGuard([&] { resources({}); });
    const QString seen = records + QStringLiteral("/seen");
    // The launcher records what the window manager announced when it
    // started, and the strip the panel reserves once it is up.
    writeLauncher(QStringLiteral("xprop -root _NET_SUPPORTING_WM_CHECK >'%1' 2>&1\n"
                                 "echo \"args $#\" >>'%1'\n"
                                 "for i in $(seq 600); do\n"
                                 "  w=$(xdotool search --onlyvisible --class tint2 2>/dev/null | head -n 1)\n"
                                 "  [ -n \"$w\" ] && xprop -id \"$w\" _NET_WM_STRUT >>'%1' && break\n"
                                 "  sleep 0.05\n"
                                 "done\n"
                                 "exit 3\n")
                      .arg(seen)
                      .toUtf8());
    startSession(environment);
    // The panel may take a while on a busy machine: the launcher above looks
    // for its strip for up to 30 s.
    QVERIFY(session.waitForFinished(60000));
    // The launcher's end is the session's end, with its status.
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 3);
    const QByteArray seenRecord = Fixture::readFile(seen);
    QVERIFY2(seenRecord.contains("window id"), seenRecord.constData());
    QVERIFY(seenRecord.contains("args 0"));
    QVERIFY2(seenRecord.contains("_NET_WM_STRUT(CARDINAL) = " + strut),
        (seenRecord + whatRuns("tint2")).constData());
}

void TestVelkSession::oneLanguageFromTheDisplayManagersLocale_data()
{
    QTest::addColumn<bool>("editor"); // velk-session PROGRAM, as the editor's desktop entry runs it
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("seen");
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

void TestVelkSession::oneLanguageFromTheDisplayManagersLocale()
{
    QFETCH(bool, editor);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, seen);
    const QString program = editor ? records + QStringLiteral("/editor") : QStringLiteral(VELK_LAUNCHER_PATH);
    const QString result = records + QStringLiteral("/language");
    Fixture::writeScript(program,
        "echo \"LC_ALL=${LC_ALL-none} mark=${VELK_SESSION_LC_ALL-none} LANG=${LANG-none}\" > '"
            + result.toUtf8() + "'\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG", "VELK_SESSION_LC_ALL" })
        env.remove(QLatin1String(name));
    for (const QString& each : environment)
        env.insert(each.section('=', 0, 0), each.section('=', 1));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), records + QStringLiteral("/xdg"));
    session.setProcessEnvironment(env);
    session.start(QStringLiteral(VELK_SESSION_BUILT), editor ? QStringList { program } : QStringList {});
    QVERIFY(session.waitForFinished(20000));
    QVERIFY2(session.exitCode() == 0, session.readAllStandardError().constData());
    QCOMPARE(Fixture::readFile(result).trimmed(), seen);
}

void TestVelkSession::aFreedesktopSession_data()
{
    QTest::addColumn<bool>("ownBus"); // whether the display manager's side gives a bus
    QTest::newRow("no bus: the session starts one") << false;
    QTest::newRow("a bus that is there is kept") << true;
}

void TestVelkSession::aFreedesktopSession()
{
    QFETCH(bool, ownBus);
    // The real entries of the accessibility bus and the user folders, as
    // their packages install them.
    // xdg-user-dirs takes its list of folders from the same configuration folders.
    for (const char* name : { "autostart/at-spi-dbus-bus.desktop", "autostart/xdg-user-dirs.desktop",
             "user-dirs.defaults", "user-dirs.conf" }) {
        const QString installed = QStringLiteral("/etc/xdg/") + QLatin1String(name);
        if (!QFile::exists(installed))
            QSKIP("at-spi2-core and xdg-user-dirs are needed (scripts/setup-deps.sh)");
        QVERIFY(QFile::copy(installed, records + QStringLiteral("/xdg/") + QLatin1String(name)));
    }
    // What a greeter's accessibility bus leaves behind on the display.
    const QByteArray stale = "unix:path=/run/lightdm-greeter/at-spi-bus";
    QProcess::execute(QStringLiteral("xprop"),
        { "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", QString::fromLatin1(stale) });
    QVERIFY(rootProperty("AT_SPI_BUS").contains(stale));

    QProcess bus;
    QStringList environment { QStringLiteral("XDG_SESSION_DESKTOP=velk") };
    if (ownBus) {
        bus.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address=1" });
        QVERIFY(bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
        environment.append(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + QString::fromLatin1(bus.readLine().trimmed()));
    }
    auto stopBus = qScopeGuard([&bus] {
        bus.terminate();
        bus.waitForFinished();
    });
    // The launcher waits for the accessibility bus the autostart entry
    // brings, then records what a program of the session finds.
    writeLauncher(
        "for i in $(seq 600); do\n"
        "  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress "
        "> '"
        + records.toUtf8()
        + "/a11y' 2>&1 && break\n"
          "  sleep 0.05\n"
          "done\n"
          "xprop -root AT_SPI_BUS > '"
        + records.toUtf8()
        + "/root.tmp'\n"
          "mv '"
        + records.toUtf8() + "/root.tmp' '" + records.toUtf8()
        + "/root'\n"
          "exec sleep 1000\n");
    startSession(environment);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(records + QStringLiteral("/root")), 20000);

    QCOMPARE(environmentValue(records, "VELK_SESSION_PID").toLongLong(), session.processId());
    QCOMPARE(environmentValue(records, "XDG_CURRENT_DESKTOP"), QStringLiteral("Velk"));
    // The display manager's name of the session stays.
    QCOMPARE(environmentValue(records, "XDG_SESSION_DESKTOP"), QStringLiteral("velk"));
    const QString address = environmentValue(records, "DBUS_SESSION_BUS_ADDRESS");
    QVERIFY(address.startsWith(QLatin1String("unix:")));
    if (ownBus)
        QCOMPARE(address, environment.last().section('=', 1));

    const QString a11y = record(records, QStringLiteral("a11y"));
    QVERIFY2(a11y.contains(QLatin1String("string \"unix:")), qPrintable(a11y));
    // The greeter's address went; the session's own bus is on the root window.
    QByteArray root = Fixture::readFile(records + QStringLiteral("/root"));
    QVERIFY2(!root.contains(stale), root.constData());
    QTRY_VERIFY2_WITH_TIMEOUT((root = rootProperty("AT_SPI_BUS")).contains("unix:"), root.constData(), 10000);
    // xdg-user-dirs made the user's folders.
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs")),
        session.readAllStandardError().constData(), 10000);
    QVERIFY(QFileInfo(QDir::homePath() + QStringLiteral("/Documents")).isDir());
    stopSession();
    QCOMPARE(session.exitCode(), 0);
    if (ownBus)
        QCOMPARE(bus.state(), QProcess::Running); // a bus the session did not start is not its to end
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QFile::remove(QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs"));
}

void TestVelkSession::autostartEntriesRunByTheirRules()
{
    const QByteArray ran = records.toUtf8() + "/ran";
    const auto recorder
        = [&ran](const char* name) { return QByteArray("Exec=sh -c \"echo ") + name + " >> " + ran + "\""; };
    writeEntry(systemAutostart, "plain.desktop", "Name=Plain\n" + recorder("plain"));
    writeEntry(systemAutostart, "overridden.desktop", recorder("system-version"));
    writeEntry(userAutostart, "overridden.desktop", recorder("user-version"));
    writeEntry(systemAutostart, "turned-off.desktop", recorder("turned-off"));
    writeEntry(userAutostart, "turned-off.desktop", "Hidden=true");
    writeEntry(systemAutostart, "other-desktop.desktop", recorder("other-desktop") + "\nOnlyShowIn=GNOME;");
    writeEntry(
        systemAutostart, "this-desktop.desktop", recorder("this-desktop") + "\nOnlyShowIn=GNOME;Velk;");
    writeEntry(systemAutostart, "not-here.desktop", recorder("not-here") + "\nNotShowIn=Velk;");
    writeEntry(
        systemAutostart, "not-installed.desktop", recorder("not-installed") + "\nTryExec=velk-no-such");
    writeEntry(userAutostart, "user-only.desktop", recorder("user-only") + "\nPath=/tmp");
    // The launcher starts after the entries: it closes the record.
    writeLauncher("exec sleep 1000\n");
    startSession();
    const QStringList expected { "plain", "this-desktop", "user-only", "user-version" };
    QStringList lines;
    QTRY_COMPARE_WITH_TIMEOUT(
        (lines = record(records, "ran").split('\n', Qt::SkipEmptyParts), lines.sort(), lines), expected,
        20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(records + QStringLiteral("/environment")), 20000);
    const QByteArray errors = stopSession();
    // Everything ran before the session ended: nothing left out ran late.
    lines = record(records, "ran").split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines, expected);
    QVERIFY2(!errors.contains("velk-no-such"), errors.constData()); // left out quietly
}

void TestVelkSession::windowManagerAndPanelComeBack()
{
    writeLauncher("exec sleep 1000\n");
    startSession();
    QList<long> managers;
    QList<long> panels;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (managers = processesNamed("openbox")).size() == 1, whatRuns("openbox").constData(), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        (panels = processesNamed("tint2")).size() == 1, whatRuns("tint2").constData(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(records + QStringLiteral("/environment")), 20000);

    for (const QByteArray& name : { QByteArray("openbox"), QByteArray("tint2") }) {
        const long old = processesNamed(name).value(0);
        QCOMPARE(::kill(pid_t(old), SIGKILL), 0);
        // Reaped, not left a zombie, and started again.
        QTRY_VERIFY_WITH_TIMEOUT(gone(old), 10000);
        QList<long> now;
        QTRY_VERIFY2_WITH_TIMEOUT((now = processesNamed(name)).size() == 1 && now.first() != old,
            whatRuns(name).constData(), 30000);
    }
    // The new window manager manages the screen.
    QTRY_VERIFY_WITH_TIMEOUT(rootProperty("_NET_SUPPORTING_WM_CHECK").contains("window id"), 10000);
    const QByteArray errors = stopSession();
    QVERIFY2(
        errors.contains("velk-session: openbox killed by signal 9; starting it again"), errors.constData());
    QVERIFY2(
        errors.contains("velk-session: tint2 killed by signal 9; starting it again"), errors.constData());
}

void TestVelkSession::restartsAreBounded()
{
    writeLauncher("exec sleep 1000\n");
    startSession();
    constexpr int allowed = 5; // restarts per minute
    long panel = 0;
    for (int i = 0; i <= allowed; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT((panel = processesNamed("tint2").value(0)) > 0, 20000);
        QCOMPARE(::kill(pid_t(panel), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(gone(panel), 10000);
    }
    // The sixth death within the minute is the last: it is said once, and
    // the session goes on without the panel.
    QByteArray errors;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (errors += session.readAllStandardError()).contains("stays down"), errors.constData(), 10000);
    QVERIFY(processesNamed("tint2").isEmpty());
    QCOMPARE(session.state(), QProcess::Running);
    QCOMPARE(processesNamed("openbox").size(), 1);
}

void TestVelkSession::aReplacedWindowManagerIsLetGo()
{
    writeLauncher("exec sleep 1000\n");
    startSession();
    QList<long> managers;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (managers = processesNamed("openbox")).size() == 1, whatRuns("openbox").constData(), 20000);
    const long old = managers.first();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(records + QStringLiteral("/environment")), 20000);
    // The user replaces the window manager, as `openbox --replace` in a terminal does.
    QProcess replacement;
    replacement.start(QStringLiteral("openbox"),
        { "--replace", "--sm-disable", "--config-file", QStringLiteral(VELK_OPENBOX_CONFIG) });
    QVERIFY(replacement.waitForStarted());
    // The old one is reaped (no zombie) and not started again: the session
    // reaps and restarts in one step, so once it is gone a restart would show.
    QTRY_VERIFY_WITH_TIMEOUT(gone(old), 10000);
    QVERIFY2(processesNamed("openbox") == QList<long> { replacement.processId() },
        (whatRuns("openbox") + "the replacement: " + QByteArray::number(replacement.processId()))
            .constData());
    const QByteArray errors = stopSession();
    QVERIFY2(!errors.contains("openbox"), errors.constData());
    replacement.terminate();
    replacement.waitForFinished();
}

void TestVelkSession::theAdministratorsWindowManagerConfigurationWins_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("used");
    QTest::newRow("the shipped one") << false << QStringLiteral(VELK_OPENBOX_CONFIG);
    QTest::newRow("the administrator's own") << true << QStringLiteral(VELK_OPENBOX_SITE_CONFIG);
}

void TestVelkSession::theAdministratorsWindowManagerConfigurationWins()
{
    QFETCH(bool, own);
    QFETCH(QString, used);
    QVERIFY(etcWritable());
    QFile::remove(QStringLiteral(VELK_OPENBOX_SITE_CONFIG));
    if (own)
        Fixture::writeFile(QStringLiteral(VELK_OPENBOX_SITE_CONFIG),
            Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/data/xsession/openbox-rc.xml")));
    writeLauncher("exec sleep 1000\n");
    startSession();
    QList<long> managers;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (managers = processesNamed("openbox")).size() == 1, whatRuns("openbox").constData(), 20000);
    const QString config = configFileOf(managers.first());
    QVERIFY2(!config.isEmpty(), whatRuns("openbox").constData());
    QCOMPARE(config, used);
    stopSession();
    QFile::remove(QStringLiteral(VELK_OPENBOX_SITE_CONFIG));
}

void TestVelkSession::theSessionsEndEndsEverything_data()
{
    QTest::addColumn<bool>("logOut"); // SIGTERM to VELK_SESSION_PID, else the launcher ends
    QTest::addColumn<int>("status");
    QTest::newRow("log out") << true << 0;
    QTest::newRow("the launcher ends") << false << 7;
}

void TestVelkSession::theSessionsEndEndsEverything()
{
    QFETCH(bool, logOut);
    QFETCH(int, status);
    const QSet<long> before = allProcesses();
    const QByteArray at = records.toUtf8();
    // An entry that stays, one that leaves a daemon of its own session
    // behind, one that will not end on SIGTERM.
    writeEntry(systemAutostart, "stays.desktop", "Exec=sleep 1000");
    Fixture::writeScript(
        records + "/daemon.sh", "setsid -f sh -c 'echo $$ > " + at + "/daemon; exec sleep 1000'\n");
    writeEntry(systemAutostart, "daemon.desktop", "Exec=" + at + "/daemon.sh");
    Fixture::writeScript(
        records + "/stubborn.sh", "trap '' TERM\necho $$ > " + at + "/stubborn\nexec sleep 1000\n");
    writeEntry(systemAutostart, "stubborn.desktop", "Exec=" + at + "/stubborn.sh");
    // The launcher starts a program the way it starts applications: in a
    // session of its own.
    writeLauncher("setsid -f sh -c 'echo $$ > " + at + "/application; exec sleep 1000'\n"
        + (logOut ? QByteArray("exec sleep 1000\n")
                  : "while [ ! -e " + at + "/go ]; do sleep 0.05; done\nexit 7\n"));
    startSession();
    for (const char* name : { "environment", "daemon", "stubborn", "application" })
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(records + QLatin1Char('/') + QLatin1String(name)), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(processesNamed("tint2").size(), 1, 20000);
    const long sessionPid = environmentValue(records, "VELK_SESSION_PID").toLong();
    QCOMPARE(sessionPid, long(session.processId()));
    if (logOut)
        QCOMPARE(::kill(pid_t(sessionPid), SIGTERM), 0);
    else
        Fixture::writeFile(records + QStringLiteral("/go"), "");

    QVERIFY(session.waitForFinished(20000));
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), status);
    // Nothing the session started, nor what those started, is left, zombies included.
    const QSet<long> left = allProcesses() - before;
    QStringList named;
    for (const long pid : left)
        named.append(QStringLiteral("%1 %2 %3")
                         .arg(pid)
                         .arg(QString::fromUtf8(commandOf(pid)), QString::fromLatin1(stateOf(pid))));
    QVERIFY2(named.isEmpty(), qPrintable(named.join(QStringLiteral(", "))));
}

void TestVelkSession::aKioskLeadsNowhereElse_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<bool>("kiosk");
    QTest::newRow("the usual session") << QByteArray() << false;
    QTest::newRow("a kiosk for everyone") << QByteArray("[everyone]\nkiosk = quiz.desktop\n") << true;
    // root, whom the test runs as, is in the group "root".
    QTest::newRow("a kiosk for the user's group")
        << QByteArray("[group nobody-is-in-this]\nlogout = off\n[group root]\nkiosk = quiz.desktop\n")
        << true;
    QTest::newRow("a kiosk for another group")
        << QByteArray("[group nobody-is-in-this]\nkiosk = quiz.desktop\n") << false;
}

// In a kiosk the session starts no task list and openbox with the kiosk's
// configuration, in which Alt+Tab and Alt+F4 switch and close nothing: the
// keys reach the program. In the usual session openbox takes them and
// Alt+F4 closes the window. The user's environment cannot point the session
// at another site file.
void TestVelkSession::aKioskLeadsNowhereElse()
{
    QFETCH(QByteArray, site);
    QFETCH(bool, kiosk);
    QVERIFY(etcWritable());
    QVERIFY(Fixture::writeSiteConfig(QStringLiteral(VELK_SITE_CONF), site));
    const auto noSite = qScopeGuard([] { Fixture::writeSiteConfig(QStringLiteral(VELK_SITE_CONF), ""); });
    Fixture::writeFile(
        records + QStringLiteral("/xdg/velk/site.conf"), "[everyone]\nkiosk = other.desktop\n");
    const QString keys = records + QStringLiteral("/keys");
    // The program of the row before has gone from the screen, so that the
    // window found below is this row's.
    QTRY_COMPARE_WITH_TIMEOUT(XSupport::windowNamed(QStringLiteral("^kioskvictim$")), 0ul, 20000);
    // The program on screen reports the keys it is given.
    writeLauncher("stdbuf -oL xev -name kioskvictim -event keyboard > '" + keys.toUtf8()
        + "' 2>&1 &\nexec sleep 1000\n");
    startSession({ QStringLiteral("XDG_CONFIG_HOME=") + records + QStringLiteral("/xdg") });

    QList<long> managers;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (managers = processesNamed("openbox")).size() == 1, whatRuns("openbox").constData(), 20000);
    const QString config = configFileOf(managers.first());
    QVERIFY2(!config.isEmpty(), whatRuns("openbox").constData());
    QCOMPARE(config, QString::fromLatin1(kiosk ? VELK_OPENBOX_KIOSK_CONFIG : VELK_OPENBOX_CONFIG));

    unsigned long victim = 0;
    QTRY_VERIFY_WITH_TIMEOUT((victim = XSupport::windowNamed(QStringLiteral("^kioskvictim$"))) != 0, 20000);
    // The kiosk's page comes up after the program and may hold the focus a
    // moment before it hands it back: the keys below must reach the program.
    QTRY_VERIFY_WITH_TIMEOUT(XSupport::keepsTheFocus(victim), 30000);
    // The session starts the task list before the launcher: by now it has
    // been started, or never will be.
    QVERIFY(QFile::exists(records + QStringLiteral("/environment")));
    if (kiosk) {
        QVERIFY(processesNamed("tint2").isEmpty());
        QCOMPARE(processesNamed("velk-session").size(), 1); // no child still on its way to exec
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(processesNamed("tint2").size(), 1, 20000);
    }

    QVERIFY(XSupport::settleKeymap(victim));
    QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("alt+Tab") });
    QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("alt+F4") });
    if (kiosk) {
        // Both keys reached the program, in order; its window is still there.
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::readFile(keys).contains("F4), same_screen"), 10000);
        QVERIFY(Fixture::readFile(keys).contains("Tab), same_screen"));
        QCOMPARE(XSupport::windowNamed(QStringLiteral("^kioskvictim$")), victim);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(XSupport::windowNamed(QStringLiteral("^kioskvictim$")), 0ul, 10000);
        QVERIFY(!Fixture::readFile(keys).contains("F4), same_screen"));
    }
    stopSession();
}

QTEST_GUILESS_MAIN(TestVelkSession)
#include "tst_velksession.moc"
