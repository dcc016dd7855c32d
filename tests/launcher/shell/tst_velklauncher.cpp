// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"
#include "launcherskins.h"
#include "paths.h"
#include "xsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString loadLog = QStringLiteral("/tmp/loads");

int loads()
{
    QFile file(loadLog);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

// Whether the process catches SIGUSR1 (its handler is in).
bool catchesSigusr1(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGUSR1 - 1))) != 0;
    return false;
}

// The "SigIgn" and "SigBlk" masks of a /proc/PID/status text.
std::pair<QByteArray, QByteArray> ignoredAndBlocked(const QByteArray& status)
{
    std::pair<QByteArray, QByteArray> masks;
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("SigIgn:"))
            masks.first = line.mid(7).trimmed();
        else if (line.startsWith("SigBlk:"))
            masks.second = line.mid(7).trimmed();
    }
    return masks;
}

const QByteArray noSignals = "0000000000000000";

// Records into FILE, atomically, the signal state a program the script runs
// starts with (its own, not the shell's: the shell blocks signals while it forks).
QByteArray recordSignals(const char* file)
{
    return QByteArray("grep ^Sig /proc/self/status > ") + file + ".part && mv " + file + ".part " + file
        + "\n";
}

// The centre of the pixels of exactly `colour` on the screen; null when none.
QPoint centreOf(QRgb colour)
{
    const QImage screen = XSupport::grabScreen().convertToFormat(QImage::Format_RGB32);
    qint64 x = 0, y = 0, n = 0;
    for (int row = 0; row < screen.height(); ++row)
        for (int column = 0; column < screen.width(); ++column)
            if ((screen.pixel(column, row) & 0xffffff) == (colour & 0xffffff)) {
                x += column;
                y += row;
                ++n;
            }
    return n < 100 ? QPoint() : QPoint(int(x / n), int(y / n));
}

// The visible window of the process, waited for up to `timeout` ms; empty
// when none appears. xdotool gives up at once when a window it looks at goes
// away meanwhile (that of a launcher just ended), so it is asked again.
QString windowOf(qint64 pid, int timeout = 20000)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid) });
        if (search.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 1000)))) {
            const QString window = QString::fromLatin1(search.readAllStandardOutput())
                                       .split('\n', Qt::SkipEmptyParts)
                                       .value(0);
            if (!window.isEmpty())
                return window;
        }
        if (deadline.hasExpired())
            return {};
        QTest::qWait(50);
    }
}

} // namespace

class TestVelkLauncher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exitsWith255WithoutAWindowWhenNoLayoutExists();
    void survivesSigusr1FromTheStartAndReloads();
    void brokenReloadWithUnreadStandardErrorKeepsRunning();
    void childrenStartWithDefaultSignals();
    void endlessSettingsFilesAreNotRead_data();
    void endlessSettingsFilesAreNotRead();
    void oddShortcutsNeitherBlockNorGrow_data();
    void oddShortcutsNeitherBlockNorGrow();
    void hostilePicturesNeitherBlockNorCrash_data();
    void hostilePicturesNeitherBlockNorCrash();
};

void TestVelkLauncher::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    // The mode tool counts the loads: every load of the settings runs it once.
    // The first load waits at the gate while it exists, so a test can signal
    // the launcher in the middle of its start.
    Fixture::writeScript(QString::fromLatin1(Paths::modeTool),
        "#!/bin/sh\n"
        "if [ ! -e /tmp/loads ] && [ -p /tmp/gate ]; then : > /tmp/waiting; read x < /tmp/gate; fi\n"
        "echo load >> /tmp/loads\n"
            + recordSignals("/tmp/modetool-signals") + "echo home\n");
    QVERIFY(LauncherSkins::write());
}

void TestVelkLauncher::exitsWith255WithoutAWindowWhenNoLayoutExists()
{
    QProcess launcher;
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 255);
    QCOMPARE(launcher.readAllStandardError(),
        QByteArray("Failed to load settings: simpleui.rc does not exist or is not readable.\n"));
}

void TestVelkLauncher::survivesSigusr1FromTheStartAndReloads()
{
    const QString layout = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    Fixture::writeFile(
        layout, "<layout><simplecat id=\"Work\"><name lang=\"en\">Work</name></simplecat></layout>\n");
    QFile::remove(loadLog);

    QVERIFY(mkfifo("/tmp/gate", 0600) == 0);

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    const qint64 pid = launcher.processId();
    // The launcher is reading its settings at start, before it has a window.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/tmp/waiting")), 20000);
    QVERIFY(catchesSigusr1(pid));
    for (int i = 0; i < 20; ++i)
        kill(pid_t(pid), SIGUSR1);
    QFile gate(QStringLiteral("/tmp/gate"));
    QVERIFY(gate.open(QIODevice::WriteOnly));
    gate.write("go\n");
    gate.close();
    // The start, then the reload asked for early, served once the event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(loads() >= 2, 20000);
    QCOMPARE(launcher.state(), QProcess::Running);
    const QString window = windowOf(pid);
    QVERIFY(!window.isEmpty());
    QTRY_COMPARE(XSupport::atomProperty(window.toULong(), "_NET_WM_WINDOW_TYPE"),
        QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });

    // A storm of requests.
    const int beforeStorm = loads();
    for (int i = 0; i < 300; ++i)
        kill(pid_t(pid), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(loads() > beforeStorm, 20000);
    QCOMPARE(launcher.state(), QProcess::Running);

    // An unreadable layout: the reload fails and the launcher goes on as it was.
    QVERIFY(QFile::remove(layout));
    QVERIFY(QDir().mkpath(layout));
    const int beforeFailure = loads();
    kill(pid_t(pid), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(loads() > beforeFailure, 20000);
    QTest::qWait(200);
    QCOMPARE(launcher.state(), QProcess::Running);
    QCOMPARE(XSupport::atomProperty(window.toULong(), "_NET_WM_WINDOW_TYPE"),
        QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });

    launcher.terminate();
    QVERIFY(launcher.waitForFinished());
}

void TestVelkLauncher::brokenReloadWithUnreadStandardErrorKeepsRunning()
{
    const QString layout = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    QFile::remove(layout);
    QDir(layout).removeRecursively();
    Fixture::writeFile(
        layout, "<layout><simplecat id=\"Work\"><name lang=\"en\">Work</name></simplecat></layout>\n");

    // Standard error is a pipe whose only reader is gone before the launcher writes to it.
    int errorPipe[2];
    QVERIFY(pipe2(errorPipe, O_CLOEXEC) == 0);
    QProcess launcher;
    const int writeEnd = errorPipe[1];
    // QProcess hands its own ignored SIGPIPE on; a session starts the launcher with the default.
    launcher.setChildProcessModifier([writeEnd] {
        dup2(writeEnd, STDERR_FILENO);
        signal(SIGPIPE, SIG_DFL);
    });
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    close(errorPipe[0]);
    close(errorPipe[1]);
    const qint64 pid = launcher.processId();
    QVERIFY(!windowOf(pid, 20000).isEmpty());

    Fixture::writeFile(layout, "<layout><simplecat id=\"Work\">\n");
    const int before = loads();
    kill(pid_t(pid), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(loads() > before, 20000);
    // The failed load has written its line by now; a second one makes sure.
    kill(pid_t(pid), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(loads() > before + 1, 20000);
    QTest::qWait(200);
    QCOMPARE(launcher.state(), QProcess::Running);
    QVERIFY(!windowOf(pid).isEmpty());

    launcher.terminate();
    QVERIFY(launcher.waitForFinished());
    QCOMPARE(launcher.exitStatus(), QProcess::CrashExit); // SIGTERM, not SIGPIPE
    QFile::remove(layout);
}

void TestVelkLauncher::childrenStartWithDefaultSignals()
{
    // One application with a picture of a colour nothing else has, to be clicked.
    const QRgb colour = qRgb(250, 0, 250);
    QImage icon(48, 48, QImage::Format_RGB32);
    icon.fill(colour);
    const QString data = QString::fromLatin1(Paths::dataDir) + QLatin1Char('/');
    QVERIFY(icon.save(data + "probe.png") && icon.save(data + "home_probe.png"));
    const QString script = QDir::homePath() + QStringLiteral("/probe.sh");
    Fixture::writeScript(script, "#!/bin/sh\n" + recordSignals("/tmp/launched-signals"));
    const QString entry = QDir::homePath() + QStringLiteral("/apps/probe.desktop");
    Fixture::writeFile(
        entry, "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + script.toUtf8() + "\n");
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"),
        "<layout><simplecat id=\"Apps\"><name lang=\"en\">Apps</name></simplecat>\n"
        "<parcel simplecat=\"Apps\" shortcut=\""
            + entry.toUtf8()
            + "\" icon=\"probe.png\" selected_icon=\"probe.png\"><name lang=\"en\">Probe</name></parcel>\n"
              "</layout>\n");
    QFile::remove(QStringLiteral("/tmp/modetool-signals"));

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    QVERIFY(!windowOf(launcher.processId(), 20000).isEmpty());
    QPoint cell;
    QTRY_VERIFY_WITH_TIMEOUT(!(cell = centreOf(colour)).isNull(), 20000);
    XSupport::click(cell);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/tmp/launched-signals")), 20000);

    // The launcher ignores SIGPIPE for itself; neither a started application
    // nor the mode tool it runs may inherit that, or any blocked signal.
    for (const char* file : { "/tmp/launched-signals", "/tmp/modetool-signals" }) {
        const auto [ignored, blocked] = ignoredAndBlocked(Fixture::readFile(QString::fromLatin1(file)));
        QVERIFY2(ignored == noSignals, file);
        QVERIFY2(blocked == noSignals, file);
    }
    launcher.terminate();
    QVERIFY(launcher.waitForFinished());
}

// A FIFO nobody writes to, or a link to /dev/zero, in place of a settings
// file neither blocks nor grows the launcher: it starts as without the file.
void TestVelkLauncher::endlessSettingsFilesAreNotRead_data()
{
    QTest::addColumn<QString>("file"); // in ~/.VelkLauncher
    QTest::addColumn<QByteArray>("kind"); // see Fixture::makeEndlessFile
    QTest::addColumn<QByteArray>("message");
    const QByteArray layout = "Failed to load settings: simpleui.rc does not exist or is not readable.\n";
    const QByteArray favorites = "Failed to read favorite settings.\n";
    QTest::newRow("layout a FIFO") << "simpleui.rc" << QByteArray("<fifo>") << layout;
    QTest::newRow("layout linked to /dev/zero") << "simpleui.rc" << QByteArray("<zero>") << layout;
    QTest::newRow("favourites a FIFO") << "favorites.rc" << QByteArray("<fifo>") << favorites;
    QTest::newRow("favourites linked to /dev/zero") << "favorites.rc" << QByteArray("<zero>") << favorites;
}

void TestVelkLauncher::endlessSettingsFilesAreNotRead()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, message);
    const QString dir = QDir::homePath() + QStringLiteral("/.VelkLauncher/");
    QDir(dir).removeRecursively();
    auto cleanup = qScopeGuard([&] { QDir(dir).removeRecursively(); });
    Fixture::writeFile(dir + QStringLiteral("simpleui.rc"),
        "<layout><simplecat id=\"Favorites\"><name lang=\"en\">Favourites</name></simplecat></layout>\n");
    QFile::remove(dir + file);
    QVERIFY(Fixture::makeEndlessFile(dir + file, kind));

    QProcess launcher;
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    if (file == QLatin1String("simpleui.rc")) {
        QVERIFY(launcher.waitForFinished(20000));
        QCOMPARE(launcher.exitCode(), 255);
    } else {
        QVERIFY(!windowOf(launcher.processId(), 30000).isEmpty());
        QCOMPARE(launcher.state(), QProcess::Running);
        launcher.terminate();
        QVERIFY(launcher.waitForFinished());
    }
    QCOMPARE(launcher.readAllStandardError(), message);
}

void TestVelkLauncher::oddShortcutsNeitherBlockNorGrow_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("fifo without writer") << QByteArray("<fifo>");
    QTest::newRow("link to /dev/zero") << QByteArray("<zero>");
}

// A shortcut that names a FIFO or an endless device on the tab shown first:
// the launcher comes up, keeps serving its event loop and stays small.
void TestVelkLauncher::oddShortcutsNeitherBlockNorGrow()
{
    QFETCH(QByteArray, kind);
    const QString odd = QDir::tempPath() + QStringLiteral("/odd.desktop");
    QFile::remove(odd);
    QVERIFY(Fixture::makeEndlessFile(odd, kind));
    const QString layout = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    QDir(layout).removeRecursively(); // an earlier test leaves a folder there
    Fixture::writeFile(layout,
        "<layout><simplecat id=\"Work\"><name lang=\"en\">Work</name></simplecat>\n"
        "<parcel simplecat=\"Work\" shortcut=\""
            + odd.toUtf8()
            + "\"/>\n"
              "<parcel simplecat=\"Work\" shortcut=\"debian-xterm.desktop\"/></layout>\n");
    QFile::remove(loadLog);
    QFile::remove(QStringLiteral("/tmp/gate")); // no waiting at the start here

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    const qint64 pid = launcher.processId();
    const QString window = windowOf(pid, 30000);
    QVERIFY(!window.isEmpty());
    QTRY_COMPARE(XSupport::atomProperty(window.toULong(), "_NET_WM_WINDOW_TYPE"),
        QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });

    // A reload is served, which reads the tab's entries again: the event loop runs.
    const int before = loads();
    kill(pid_t(pid), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(loads() > before, 20000);
    QCOMPARE(launcher.state(), QProcess::Running);

    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 peakKb = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            peakKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    QVERIFY2(peakKb > 0 && peakKb < 400 * 1024, QByteArray::number(peakKb).constData());

    launcher.terminate();
    QVERIFY(launcher.waitForFinished());
}

void TestVelkLauncher::hostilePicturesNeitherBlockNorCrash_data()
{
    // Where the FIFO or the hostile SVG goes; "@" in the name is the fixture
    // folder, "~" the icon theme folder in the user's home, "%" the data
    // folder (where a cell's picture is read from, even when the layout
    // writes its path as an absolute one).
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("content"); // "<fifo>", or an SVG; "@" in it is the place itself
    const QByteArray fifo = "<fifo>";
    const QByteArray svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"48\" height=\"48\">";
    QTest::newRow("tab icon a FIFO") << "@/tab.png" << fifo;
    QTest::newRow("tab background a FIFO") << "@/background.png" << fifo;
    QTest::newRow("bar background a FIFO") << "@/bar.png" << fifo;
    QTest::newRow("folder bar background a FIFO") << "@/folderbar.png" << fifo;
    QTest::newRow("cell picture a FIFO") << "%/velk-hostile-cell.png" << fifo;
    QTest::newRow("theme picture a FIFO") << "~/48x48/apps/velk-hostile.png" << fifo;
    QTest::newRow("theme SVG a FIFO") << "~/scalable/apps/velk-hostile.svg" << fifo;
    QTest::newRow("theme index a FIFO") << "~/index.theme" << fifo;
    QTest::newRow("theme cache a FIFO") << "~/icon-theme.cache" << fifo;
    QTest::newRow("theme SVG that draws itself")
        << "~/scalable/apps/velk-hostile.svg"
        << svgHead + "<image width=\"48\" height=\"48\" xlink:href=\"@\"/></svg>";
    QTest::newRow("theme SVG naming a FIFO")
        << "~/scalable/apps/velk-hostile.svg"
        << svgHead + "<image width=\"48\" height=\"48\" xlink:href=\"/tmp/hostile/fifo\"/></svg>";
    QTest::newRow("tab icon an SVG that draws itself")
        << "@/tab.png" << svgHead + "<image width=\"48\" height=\"48\" href=\"@\"/></svg>";
}

// A picture of any kind that is a FIFO, or an SVG that would load itself or
// a FIFO: the launcher comes up, serves a reload (which reads every picture
// again) and keeps running.
void TestVelkLauncher::hostilePicturesNeitherBlockNorCrash()
{
    QFETCH(QString, place);
    QFETCH(QByteArray, content);
    const QString fixture = QStringLiteral("/tmp/hostile");
    const QString theme = QDir::homePath() + QStringLiteral("/.icons/hicolor");
    const QString cellPicture = Paths::dataFile(QStringLiteral("velk-hostile-cell.png"));
    QDir(fixture).removeRecursively();
    QDir(QDir::homePath() + QStringLiteral("/.icons")).removeRecursively();
    QFile::remove(cellPicture);
    auto cleanup = qScopeGuard([&] {
        QDir(fixture).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/.icons")).removeRecursively();
        QFile::remove(cellPicture);
    });
    QVERIFY(Fixture::makeEndlessFile(fixture + QStringLiteral("/fifo"), "<fifo>"));
    Fixture::writeFile(theme + QStringLiteral("/index.theme"),
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,scalable/apps\n"
        "[48x48/apps]\nSize=48\nType=Threshold\n[scalable/apps]\nSize=48\nMinSize=1\nMaxSize=512\n"
        "Type=Scalable\n");
    Fixture::writeFile(fixture + QStringLiteral("/app.desktop"),
        "[Desktop Entry]\nName=App\nExec=true\nIcon=velk-hostile\n");

    QString path = place;
    path.replace(QLatin1Char('@'), fixture)
        .replace(QLatin1Char('~'), theme)
        .replace(QLatin1Char('%'), QLatin1String(Paths::dataDir));
    QFile::remove(path);
    if (content == "<fifo>")
        QVERIFY(Fixture::makeEndlessFile(path, content));
    else
        Fixture::writeFile(path, QByteArray(content).replace('@', path.toUtf8()));

    const QByteArray f = fixture.toUtf8();
    const QString layout = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    QDir(layout).removeRecursively();
    Fixture::writeFile(layout,
        "<layout><backgroundimage barBackground=\"" + f + "/bar.png\" folderBarBackground=\"" + f
            + "/folderbar.png\"/>\n<simplecat id=\"Work\" icon=\"" + f + "/tab.png\" background=\"" + f
            + "/background.png\"><name lang=\"en\">Work</name></simplecat>\n"
              "<folder simplecat=\"Work\" id=\"f\"><name lang=\"en\">Folder</name></folder>\n"
              "<parcel simplecat=\"Work\" shortcut=\""
            + f
            + "/app.desktop\"/>\n<parcel simplecat=\"Work\" shortcut=\"debian-xterm.desktop\" "
              "icon=\"velk-hostile-cell.png\"/>\n<parcel simplecat=\"Work/f\" "
              "shortcut=\"debian-xterm.desktop\"/></layout>\n");
    QFile::remove(loadLog);
    QFile::remove(QStringLiteral("/tmp/gate"));

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(QStringLiteral(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    const qint64 pid = launcher.processId();
    QVERIFY(!windowOf(pid, 30000).isEmpty());
    const int before = loads();
    kill(pid_t(pid), SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(loads() > before, 60000);
    // The reload has been shown: the window is there again and answers.
    QVERIFY(!windowOf(pid, 30000).isEmpty());
    QCOMPARE(launcher.state(), QProcess::Running);
    launcher.terminate();
    QVERIFY(launcher.waitForFinished());
}

QTEST_MAIN(TestVelkLauncher)
#include "tst_velklauncher.moc"
