// SPDX-License-Identifier: GPL-2.0-or-later
// The launcher program on more than one monitor (RandR 1.5 monitors on one
// Xvfb screen, set with xrandr, under openbox): the grid and tab bar on the
// primary monitor, the tab's background picture on each of the others, and
// the root window only where no monitor shows it, also after monitors are
// added, removed or resized while it runs. Checked on the pixels the X server
// has.

#include "fixture.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

// The screen is 2048 x 768; the monitors are parts of it.
struct Monitor {
    QString name;
    QRect area;
};
using Monitors = QList<Monitor>;

Monitor monitor(const char* name, int x, int y, int width, int height)
{
    return { QString::fromLatin1(name), QRect(x, y, width, height) };
}

bool xrandr(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xrandr"), arguments);
    const bool done = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!done)
        qWarning(
            "xrandr %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), process.readAll().constData());
    return done;
}

// Only the first monitor has the screen's output: an output no monitor
// names is a monitor of its own, as large as the screen.
bool setMonitor(const Monitor& m, bool first)
{
    const QRect& r = m.area;
    const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                 .arg(r.width())
                                 .arg(r.width() * 254 / 960)
                                 .arg(r.height())
                                 .arg(r.height() * 254 / 960)
                                 .arg(r.x())
                                 .arg(r.y());
    return xrandr({ "--setmonitor", m.name, geometry, first ? "screen" : "none" });
}

// Goes from the monitors `from` to `to`: the ones that go or change first
// (a monitor keeps its output while it is replaced), then the new and
// changed ones.
bool changeMonitors(const Monitors& from, const Monitors& to)
{
    const auto same = [](const Monitors& list, int index, const Monitors& other, int otherIndex) {
        return index >= 0 && otherIndex >= 0 && list[index].name == other[otherIndex].name
            && list[index].area == other[otherIndex].area && (index == 0) == (otherIndex == 0);
    };
    const auto indexIn = [](const Monitors& list, const QString& name) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return i;
        return -1;
    };
    for (int i = 0; i < from.size(); ++i) {
        if (!same(from, i, to, indexIn(to, from[i].name)) && !xrandr({ "--delmonitor", from[i].name }))
            return false;
    }
    for (int i = 0; i < to.size(); ++i) {
        if (!same(to, i, from, indexIn(from, to[i].name)) && !setMonitor(to[i], i == 0))
            return false;
    }
    return true;
}

void clearMonitors(const Monitors& set)
{
    for (const Monitor& m : set) {
        QProcess process;
        process.start(QStringLiteral("xrandr"), { "--delmonitor", m.name });
        process.waitForFinished(20000);
    }
}

// `monitors` with the primary one first: the one the server marks so, else
// the first it lists (a replaced monitor goes to the end of its list).
Monitors primaryFirst(Monitors monitors)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), { "--listmonitors" });
    if (!process.waitForFinished(20000))
        return {};
    QString primary;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        bool numbered = false;
        if (words.size() >= 2 && words[0].endsWith(':'))
            words[0].chopped(1).toInt(&numbered);
        if (!numbered)
            continue;
        const QString name = QString::fromLatin1(words[1]).remove(QLatin1Char('+')).remove(QLatin1Char('*'));
        if (primary.isEmpty() || words[1].startsWith('+'))
            primary = name;
    }
    std::stable_partition(
        monitors.begin(), monitors.end(), [&](const Monitor& m) { return m.name == primary; });
    return monitors;
}

// A tab's picture: a horizontal ramp from `left` to `right` over 256 columns,
// its bottom row black (the page's colour below it, and the root window's).
struct Ramp {
    QRgb left;
    QRgb right;

    QImage picture() const
    {
        QImage image(256, 192, QImage::Format_RGB32);
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 191; ++y)
                image.setPixel(x, y, at(x / 255.0));
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, 191, qRgb(0, 0, 0));
        return image;
    }
    QRgb at(double share) const
    {
        const auto mix = [share](int a, int b) { return qRound(a + (b - a) * share); };
        return qRgb(
            mix(qRed(left), qRed(right)), mix(qGreen(left), qGreen(right)), mix(qBlue(left), qBlue(right)));
    }
};

const Ramp workRamp { qRgb(255, 0, 0), qRgb(0, 0, 255) };
const Ramp playRamp { qRgb(0, 255, 0), qRgb(0, 0, 255) };

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

QString hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// What is wrong with the screen for these monitors, or nothing: `ramp`
// stretched over each monitor's width (on the first below the tab bar, which
// is at its top and shows no ramp), and black where no monitor is.
QString mismatch(const QImage& shot, const Monitors& monitors, const Ramp& ramp)
{
    QStringList faults;
    for (const Monitor& m : monitors) {
        const QRect& r = m.area;
        for (const double share : { 0.1, 0.35, 0.65, 0.9 }) {
            const int x = r.x() + int(r.width() * share);
            const int y = r.y() + int(r.height() * 0.6);
            const QRgb want = ramp.at((x - r.x() + 0.5) / r.width() * 256 / 255.0 - 0.5 / 255);
            const QRgb seen = shot.pixel(x, y);
            if (!near(seen, want))
                faults << QStringLiteral("%1 at %2,%3: %4, not %5")
                              .arg(m.name)
                              .arg(x)
                              .arg(y)
                              .arg(hex(seen), hex(want));
        }
        const QPoint top(r.center().x(), r.y() + 8);
        const bool barSeen = !near(shot.pixel(top), ramp.at(0.5));
        if (barSeen != (&m == &monitors.first()))
            faults << QStringLiteral("%1: the tab bar %2").arg(m.name, barSeen ? "is there" : "is missing");
    }
    // The corners of the screen and a grid of points between: black unless a
    // monitor shows them.
    for (int x = 4; x < shot.width(); x += 128) {
        for (int y = 4; y < shot.height(); y += 128) {
            const bool shown = std::any_of(monitors.begin(), monitors.end(),
                [&](const Monitor& m) { return m.area.adjusted(-8, -8, 8, 8).contains(x, y); });
            if (!shown && shot.pixel(x, y) != qRgb(0, 0, 0))
                faults
                    << QStringLiteral("no monitor at %1,%2 but %3").arg(x).arg(y).arg(hex(shot.pixel(x, y)));
        }
    }
    return faults.join(QStringLiteral("; "));
}

QList<QRect> windowsOf(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid) });
    QList<QRect> areas;
    if (!search.waitForFinished(20000))
        return areas;
    for (const QString& id :
        QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        areas << XSupport::frameGeometry(id.toULong());
    std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    });
    return areas;
}

QList<QRect> areasOf(const Monitors& monitors)
{
    QList<QRect> areas;
    for (const Monitor& m : monitors)
        areas << m.area;
    std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    });
    return areas;
}

class Launcher {
public:
    Launcher()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(VELKLAUNCHER), {});
    }
    ~Launcher()
    {
        process.terminate();
        process.waitForFinished();
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    qint64 pid() const { return process.processId(); }
    // Changes the monitors while the launcher is stopped, so that it learns
    // of the whole change at once, as it may from a script's xrandr calls: a
    // monitor replaced by one of the same name is then one notice, which the
    // toolkit alone takes for no change.
    bool changeMonitorsAtOnce(const Monitors& from, const Monitors& to)
    {
        ::kill(pid_t(pid()), SIGSTOP);
        const bool done = changeMonitors(from, to);
        ::kill(pid_t(pid()), SIGCONT);
        return done;
    }

private:
    QProcess process;
};

} // namespace

class TestMonitors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyMonitorIsCovered_data();
    void everyMonitorIsCovered();
    void otherMonitorsShowTheTabsPicture();
    void coveredBeforeTheDesktopAndInAKiosk_data();
    void coveredBeforeTheDesktopAndInAKiosk();
    void theLockFollowsTheMonitors_data();
    void theLockFollowsTheMonitors();

private:
    Monitors shown;
};

void TestMonitors::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    const QString data = QStringLiteral("/opt/morvane/share/VelkLauncher");
    QVERIFY(QDir().mkpath(data));
    const QDir skins(QStringLiteral(VELK_SKINS_DIR));
    for (const QString& file : skins.entryList({ QStringLiteral("*.png") }, QDir::Files))
        QVERIFY(QFile::copy(skins.filePath(file), data + QLatin1Char('/') + file));
    Fixture::writeScript(QStringLiteral("/opt/morvane/bin/uistyle"), "#!/bin/sh\necho home\n");

    const QString pictures = QDir::homePath() + QStringLiteral("/pictures");
    QVERIFY(QDir().mkpath(pictures));
    QVERIFY(workRamp.picture().save(pictures + QStringLiteral("/work.png")));
    QVERIFY(playRamp.picture().save(pictures + QStringLiteral("/play.png")));
    QByteArray layout = "<layout>\n";
    for (const char* tab : { "work", "play" })
        layout += QByteArray("  <simplecat id=\"") + tab + "\" background=\"" + pictures.toUtf8() + "/" + tab
            + ".png\"><name lang=\"en\">" + tab + "</name></simplecat>\n  <parcel simplecat=\"" + tab
            + "\" extraargs=\"/bin/sh\"><name lang=\"en\">Shell</name></parcel>\n";
    Fixture::writeFile(
        QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"), layout + "</layout>\n");
}

void TestMonitors::cleanup()
{
    clearMonitors(shown);
    shown.clear();
}

void TestMonitors::everyMonitorIsCovered_data()
{
    QTest::addColumn<Monitors>("atStart");
    QTest::addColumn<Monitors>("later");

    const Monitor left = monitor("left", 0, 0, 1024, 768);
    const Monitor right = monitor("right", 1024, 0, 1024, 768);
    const Monitors both { left, right };
    QTest::newRow("two at the start") << both << both;
    QTest::newRow("one added") << Monitors { left } << both;
    QTest::newRow("one removed") << both << Monitors { left };
    QTest::newRow("the other one resized")
        << both << Monitors { left, monitor("right", 1024, 100, 800, 600) };
    // Replaced, it is the last one the server lists: the other one is primary.
    QTest::newRow("the primary one replaced by a smaller one")
        << both << Monitors { monitor("left", 0, 0, 800, 600), right };
    QTest::newRow("the primary one removed") << both << Monitors { right };
    QTest::newRow("three") << Monitors { left }
                           << Monitors { monitor("left", 0, 0, 640, 480), monitor("middle", 640, 0, 640, 768),
                                  monitor("right", 1280, 200, 768, 568) };
}

void TestMonitors::everyMonitorIsCovered()
{
    QFETCH(Monitors, atStart);
    QFETCH(Monitors, later);

    QVERIFY(changeMonitors({}, atStart));
    shown = atStart;
    Launcher launcher;
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(launcher.pid()), areasOf(atStart), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(XSupport::grabRoot(), atStart, workRamp), QString(), 20000);

    QVERIFY(launcher.changeMonitorsAtOnce(atStart, later));
    shown = later;
    shown.append(atStart);
    later = primaryFirst(later);
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(launcher.pid()), areasOf(later), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(XSupport::grabRoot(), later, workRamp), QString(), 20000);
}

void TestMonitors::otherMonitorsShowTheTabsPicture()
{
    const Monitors both { monitor("left", 0, 0, 1024, 768), monitor("right", 1024, 0, 1024, 768) };
    QVERIFY(changeMonitors({}, both));
    shown = both;
    Launcher launcher;
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(XSupport::grabRoot(), both, workRamp), QString(), 20000);
    // A click on the other monitor leaves the keyboard with the grid.
    XSupport::click(QPoint(1536, 400));
    XSupport::pressKey("Tab");
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(XSupport::grabRoot(), both, playRamp), QString(), 20000);
}

void TestMonitors::coveredBeforeTheDesktopAndInAKiosk_data()
{
    QTest::addColumn<bool>("kiosk"); // else the login page before the desktop
    QTest::newRow("login page") << false;
    QTest::newRow("kiosk") << true;
}

// The login page and a kiosk's program have the primary monitor; the others
// are covered too (plain, as the launcher's window is), and follow.
void TestMonitors::coveredBeforeTheDesktopAndInAKiosk()
{
    QFETCH(bool, kiosk);
    const QString marker = QDir::homePath() + QStringLiteral("/.VelkLauncher/requireLogin");
    const QString pidFile = QDir::homePath() + QStringLiteral("/kiosk.pid");
    if (kiosk) {
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/share/applications")));
        Fixture::writeScript(QDir::homePath() + QStringLiteral("/kiosk"),
            "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 600\n");
        Fixture::writeFile(QStringLiteral("/usr/share/applications/velk-kiosk-test.desktop"),
            "[Desktop Entry]\nType=Application\nName=Kiosk\nExec=" + QDir::homePath().toUtf8() + "/kiosk\n");
        QVERIFY(Fixture::writeSiteConfig(
            QStringLiteral("/etc/velk/site.conf"), "[everyone]\nkiosk = velk-kiosk-test.desktop\n"));
    } else {
        Fixture::writeFile(marker, {});
    }
    const auto undo = qScopeGuard([&] {
        QFile::remove(marker);
        if (kiosk)
            Fixture::writeSiteConfig(QStringLiteral("/etc/velk/site.conf"), {});
    });
    const Monitors both { monitor("left", 0, 0, 1024, 768), monitor("right", 1024, 0, 1024, 768) };
    QVERIFY(changeMonitors({}, both));
    shown = both;
    {
        Launcher launcher;
        QTRY_COMPARE_WITH_TIMEOUT(windowsOf(launcher.pid()), areasOf(both), 20000);
        const Monitors later { both.first(), monitor("right", 1024, 0, 800, 600) };
        QVERIFY(changeMonitors(both, later));
        QTRY_COMPARE_WITH_TIMEOUT(windowsOf(launcher.pid()), areasOf(later), 20000);
    }
    if (kiosk) {
        // The program, which the launcher's end left behind.
        const long pid = Fixture::readFile(pidFile).trimmed().toLong();
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }
}

void TestMonitors::theLockFollowsTheMonitors_data()
{
    QTest::addColumn<Monitors>("later");
    const Monitor left = monitor("left", 0, 0, 1024, 768);
    const Monitor right = monitor("right", 1024, 0, 1024, 768);
    QTest::newRow("one added") << Monitors { left, right, monitor("third", 1024, 0, 512, 384) };
    QTest::newRow("one resized") << Monitors { left, monitor("right", 1024, 100, 800, 600) };
    QTest::newRow("the primary one removed") << Monitors { right };
}

// While the screen is locked no monitor shows the desktop, also one plugged
// in or changed meanwhile: each is covered by the lock page or a plain cover.
void TestMonitors::theLockFollowsTheMonitors()
{
    QFETCH(Monitors, later);
    const Monitors both { monitor("left", 0, 0, 1024, 768), monitor("right", 1024, 0, 1024, 768) };
    QVERIFY(changeMonitors({}, both));
    shown = both;
    Launcher launcher;
    QTRY_COMPARE_WITH_TIMEOUT(mismatch(XSupport::grabRoot(), both, workRamp), QString(), 20000);
    // The usual lock key.
    XSupport::pressKey("XF86ScreenSaver");
    const auto desktopSeen = [](const Monitors& monitors) {
        const QImage shot = XSupport::grabRoot();
        QStringList seen;
        for (const Monitor& m : monitors) {
            for (const double share : { 0.1, 0.35, 0.65, 0.9 }) {
                const QPoint at(
                    m.area.x() + int(m.area.width() * share), m.area.y() + int(m.area.height() * 0.6));
                if (near(shot.pixel(at),
                        workRamp.at((at.x() - m.area.x() + 0.5) / m.area.width() * 256 / 255.0)))
                    seen << m.name;
            }
        }
        seen.removeDuplicates();
        return seen;
    };
    // Each monitor has the launcher's own window (or the backdrop) and the
    // lock's above it.
    const auto lockWindows = [&launcher](const Monitors& monitors) {
        const QList<QRect> windows = windowsOf(launcher.pid());
        QStringList bare;
        for (const Monitor& m : monitors)
            if (windows.count(m.area) < 2)
                bare << m.name;
        return bare;
    };
    QTRY_COMPARE_WITH_TIMEOUT(lockWindows(both), QStringList(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(desktopSeen(both), QStringList(), 20000);

    QVERIFY(launcher.changeMonitorsAtOnce(both, later));
    shown = later;
    shown.append(both);
    QTRY_COMPARE_WITH_TIMEOUT(lockWindows(later), QStringList(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(desktopSeen(later), QStringList(), 20000);
}

QTEST_MAIN(TestMonitors)
#include "tst_monitors.moc"
