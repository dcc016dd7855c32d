// SPDX-License-Identifier: GPL-2.0-or-later
// The launcher program as the desktop of a real session: the window manager
// keeps it below every program whatever the user clicks on it while the grid
// can be seen, a click on a tab over a grid that programs hide shows the
// desktop, and the login page stays above them all. Each test runs once per
// window manager the harness is given.

#include "fixture.h"
#include "launcherskins.h"
#include "paths.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

const QRgb iconColour = 0xffff00ff;
const QRgb otherIconColour = 0xff00ffff;
const QRgb lastIconColour = 0xffffff00;
const QRgb fillerIconColour = 0xff806040;

QStringList windowsOf(const QStringList& query)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), QStringList { "search" } + query);
    if (!search.waitForFinished(20000))
        return {};
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString windowOf(qint64 pid)
{
    return windowsOf({ "--onlyvisible", "--pid", QString::number(pid) }).value(0);
}

QStringList programWindows()
{
    return windowsOf({ "--onlyvisible", "--class", "xlogo" });
}

// Whether `top` stands above `bottom` as the server stacks their frames, and
// in the stacking order the window manager publishes where it keeps one
// (fluxbox lists its clients in the order they came).
bool stackedAbove(const QString& top, const QString& bottom)
{
    const QList<unsigned long> frames = XSupport::stackingOrder();
    const qsizetype t = frames.indexOf(XSupport::topLevelFrame(top.toULong()));
    const qsizetype b = frames.indexOf(XSupport::topLevelFrame(bottom.toULong()));
    if (t < 0 || b < 0 || t < b)
        return false;
    if (qEnvironmentVariable("VTEST_WM") == QLatin1String("fluxbox"))
        return true;
    const QList<unsigned long> clients = XSupport::windowListProperty(0, "_NET_CLIENT_LIST_STACKING");
    return clients.indexOf(top.toULong()) > clients.indexOf(bottom.toULong())
        && clients.indexOf(bottom.toULong()) >= 0;
}

bool allAbove(const QStringList& programs, const QString& launcher)
{
    for (const QString& program : programs)
        if (!stackedAbove(program, launcher))
            return false;
    return !programs.isEmpty();
}

// The bounding box of the screen's pixels in `colour`.
QRect areaOf(QRgb colour)
{
    const QImage screen = XSupport::grabScreen();
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((line[x] | 0xff000000) == colour)
                area |= QRect(x, y, 1, 1);
    }
    return area;
}

// The centre of the first screen area painted in `colour`.
QPoint findColour(QRgb colour)
{
    const QImage screen = XSupport::grabScreen();
    // The pictures are 48 pixels wide: a coarser grid still meets each of them.
    for (int y = 0; y + 24 < screen.height(); y += 8)
        for (int x = 0; x + 24 < screen.width(); x += 8)
            if (screen.pixel(x, y) == colour && screen.pixel(x + 23, y + 23) == colour)
                return { x + 12, y + 12 };
    return { -1, -1 };
}

// Waits until a picture in `colour` is on the screen; where it is then, or
// (-1, -1). When it never comes, the screen as it was is kept in the build
// tree and the windows are told, for whoever looks into the failure.
QPoint waitForColour(QRgb colour, int timeoutMs = 5000)
{
    QPoint at(-1, -1);
    if (QTest::qWaitFor([&] { return (at = findColour(colour)).x() >= 0; }, timeoutMs))
        return at;
    const QString picture
        = QStringLiteral(VELK_BUILD_DIR "/tests/launcher/shell/session-%1-%2.png")
              .arg(QString::fromLatin1(QTest::currentTestFunction()), QString::number(colour, 16));
    XSupport::grabScreen().save(picture);
    QStringList windows;
    for (const unsigned long frame : XSupport::stackingOrder())
        windows << QString::number(frame);
    qWarning().noquote() << "no" << QString::number(colour, 16) << "on the screen, kept in" << picture
                         << "; frames bottom to top:" << windows.join(QLatin1Char(' '))
                         << "; clients:" << XSupport::windowListProperty(0, "_NET_CLIENT_LIST_STACKING")
                         << "; showing the desktop:" << XSupport::cardinalProperty(0, "_NET_SHOWING_DESKTOP");
    return at;
}

QRgb screenPixel(const QPoint& pos)
{
    return XSupport::grabScreen().pixel(pos);
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void programsStayAboveTheDesktop_data();
    void programsStayAboveTheDesktop();
    void panelLeadsBackToProgramsAndKeepsTheLauncherInReach();

private:
    void writeLayout(int fillers);
    void startLauncher();

    QProcess launcher;
    QString launcherWindow;
    QProcess program;
    QProcess panel;
};

void TestSession::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    QVERIFY(LauncherSkins::write());
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/bin")));
    Fixture::writeScript(QString::fromLocal8Bit(Paths::passwordChecker),
        "#!/bin/sh\nread -r password\n[ \"$password\" = right ]\n");

    const QString home = QDir::homePath();
    QImage icon(48, 48, QImage::Format_RGB32);
    icon.fill(iconColour);
    const QString skins = QString::fromLocal8Bit(Paths::dataDir);
    QVERIFY(icon.save(skins + QStringLiteral("/logo.png")));
    icon.fill(otherIconColour);
    QVERIFY(icon.save(skins + QStringLiteral("/other.png")));
    // A fixed place keeps the program off the spots the test clicks.
    Fixture::writeFile(home + QStringLiteral("/logo.desktop"),
        "[Desktop Entry]\nType=Application\nName=Logo\nExec=xlogo -geometry 200x200+700+450\n");
    icon.fill(lastIconColour);
    QVERIFY(icon.save(skins + QStringLiteral("/last.png")));
    icon.fill(fillerIconColour);
    QVERIFY(icon.save(skins + QStringLiteral("/filler.png")));
}

// The Programs tab holds the logo cell, `fillers` more cells and, with
// fillers, a last cell of its own colour; the Other tab one cell.
void TestSession::writeLayout(int fillers)
{
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray skins = QByteArray(Paths::dataDir);
    const auto parcel = [&](const char* tab, const QByteArray& entry, const char* picture) {
        return "  <parcel simplecat=\"" + QByteArray(tab) + "\" shortcut=\"" + entry + "\" icon=\"" + picture
            + "\" selected_icon=\"" + skins + "/" + picture + "\"><name lang=\"en\">Logo</name></parcel>\n";
    };
    QByteArray xml = "<simpleui>\n"
                     "  <backgroundimage barBackground=\"barbg.png\" selTabLeft=\"selleftbarbg.png\"\n"
                     "    selTabBackground=\"seltabrbg.png\" selTabRight=\"selrightbarbg.png\"\n"
                     "    tabDivider=\"tabdividerbg.png\" iconBackground=\"icon_background.png\"/>\n"
                     "  <simplecat id=\"Programs\"><name lang=\"en\">Programs</name></simplecat>\n"
                     "  <simplecat id=\"Other\"><name lang=\"en\">Other</name></simplecat>\n";
    xml += parcel("Programs", home + "/logo.desktop", "logo.png");
    for (int i = 1; i <= fillers; ++i) {
        // Entries of their own: the catalogue keeps one cell per entry.
        const QByteArray entry = home + "/filler" + QByteArray::number(i) + ".desktop";
        Fixture::writeFile(
            QString::fromUtf8(entry), "[Desktop Entry]\nType=Application\nName=Filler\nExec=xlogo\n");
        xml += parcel("Programs", entry, i == fillers ? "last.png" : "filler.png");
    }
    xml += parcel("Other", home + "/logo.desktop", "other.png");
    Fixture::writeFile(
        QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"), xml + "</simpleui>\n");
}

void TestSession::startLauncher()
{
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(QString::fromLocal8Bit(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!(launcherWindow = windowOf(launcher.processId())).isEmpty(), 20000);
}

void TestSession::cleanup()
{
    for (QProcess* process : { &launcher, &program, &panel }) {
        process->kill();
        process->waitForFinished();
    }
    // The programs the launcher started are no children of the test: their
    // connections to the server are closed, which ends them.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            const QStringList windows = programWindows();
            for (const QString& each : windows)
                QProcess::execute(QStringLiteral("xdotool"), { "windowkill", each });
            return windows.isEmpty();
        }(),
        10000);
    QFile::remove(QDir::homePath() + QStringLiteral("/.VelkLauncher/requireLogin"));
}

void TestSession::programsStayAboveTheDesktop_data()
{
    QTest::addColumn<bool>("login");
    QTest::newRow("desktop from the start") << false;
    QTest::newRow("desktop after the login page") << true;
}

void TestSession::programsStayAboveTheDesktop()
{
    QFETCH(bool, login);
    if (login)
        Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/requireLogin"), "");

    writeLayout(0);
    startLauncher();
    const QString window = launcherWindow;
    QVERIFY(!window.isEmpty());
    const unsigned long id = window.toULong();

    if (login) {
        // The type is in place before the map: the window manager never had
        // it as a normal window.
        QCOMPARE(
            XSupport::atomProperty(id, "_NET_WM_WINDOW_TYPE"), QStringList { "_NET_WM_WINDOW_TYPE_DOCK" });
        program.start(QStringLiteral("xlogo"), { "-geometry", "200x200+40+500" });
        QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
        const QString early = programWindows().value(0);
        // The login page stays above a program that appears after it.
        QTRY_VERIFY(stackedAbove(window, early));
        XSupport::click(QPoint(100, 600));
        QVERIFY(XSupport::waitUntilPointerFree());
        QVERIFY(stackedAbove(window, early));

        for (const char* key : { "r", "i", "g", "h", "t", "Return" })
            XSupport::pressKey(key);
        QTRY_COMPARE_WITH_TIMEOUT(XSupport::atomProperty(id, "_NET_WM_WINDOW_TYPE"),
            QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" }, 20000);
        QTRY_VERIFY(stackedAbove(early, window));
        const QStringList states = XSupport::atomProperty(id, "_NET_WM_STATE");
        QVERIFY2(!states.contains("_NET_WM_STATE_ABOVE") && !states.contains("_NET_WM_STATE_FULLSCREEN"),
            qPrintable(states.join(' ')));
    } else {
        QCOMPARE(
            XSupport::atomProperty(id, "_NET_WM_WINDOW_TYPE"), QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });
    }

    // A program started from the launcher's own cell.
    QPoint cell;
    QVERIFY((cell = waitForColour(iconColour, 20000)).x() >= 0);
    const qsizetype before = programWindows().size();
    XSupport::click(cell);
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), before + 1, 20000);
    QTRY_VERIFY(allAbove(programWindows(), window));

    // Whatever the user clicks on the desktop leaves the programs above it:
    // they lie beside the grid, which the user sees.
    const QPoint otherTab(120, 5);
    const QRgb unselected = screenPixel(otherTab);
    const struct {
        const char* what;
        QPoint where;
    } clicks[] = {
        { "page", QPoint(300, 650) },
        { "tab bar", QPoint(500, 20) },
        { "other tab", otherTab },
        { "page again", QPoint(300, 650) },
    };
    for (const auto& click : clicks) {
        XSupport::click(click.where);
        QVERIFY(XSupport::waitUntilPointerFree());
        if (click.where == otherTab) // the click reached the launcher: the tab changed
            QTRY_VERIFY_WITH_TIMEOUT(screenPixel(otherTab) != unselected, 10000);
        QVERIFY2(allAbove(programWindows(), window), click.what);
    }
    // The other tab's grid is on screen.
    QVERIFY(waitForColour(otherIconColour).x() >= 0);
    QVERIFY(allAbove(programWindows(), window));
    QCOMPARE(launcher.state(), QProcess::Running);
}

void TestSession::panelLeadsBackToProgramsAndKeepsTheLauncherInReach()
{
    // The launcher follows the work area the window manager publishes; fluxbox
    // publishes none that can be used (a single 0).
    if (qEnvironmentVariable("VTEST_WM") == QLatin1String("fluxbox"))
        QSKIP("the window manager publishes no work area");
    writeLayout(40);
    startLauncher();
    const unsigned long id = launcherWindow.toULong();
    const int screenBottom = XSupport::grabScreen().height();

    // Without a panel the grid reaches the bottom of the screen.
    QRect last;
    QVERIFY(waitForColour(iconColour, 20000).x() >= 0);
    // Pressed until it is seen: the launcher may not have the focus yet.
    QTRY_VERIFY_WITH_TIMEOUT(
        (XSupport::pressKey("End"), (last = areaOf(lastIconColour)).height() == 48), 20000);
    const int gapBelow = screenBottom - last.bottom();

    panel.start(
        QStringLiteral("tint2"), { "-c", Fixture::sourceDir() + QStringLiteral("/data/xsession/tint2rc") });
    QString panelWindow;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(panelWindow = windowsOf({ "--onlyvisible", "--class", "tint2" }).value(0)).isEmpty(), 20000);
    const QRect strip = XSupport::frameGeometry(panelWindow.toULong());
    QCOMPARE(strip.bottom(), screenBottom - 1);
    QVERIFY(strip.height() > 0 && strip.height() < 100);

    // With it, the grid ends above the panel as it ended at the screen's edge.
    XSupport::pressKey("Home");
    QTRY_COMPARE_WITH_TIMEOUT(
        (XSupport::pressKey("End"), strip.top() - areaOf(lastIconColour).bottom()), gapBelow, 10000);
    QCOMPARE(areaOf(lastIconColour).height(), 48);

    // A maximised program leaves the tab bar free.
    program.start(QStringLiteral("xlogo"), {});
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, 20000);
    const QString logo = programWindows().value(0);
    XSupport::requestWmState(
        logo.toULong(), true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    QTRY_VERIFY(
        XSupport::atomProperty(logo.toULong(), "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_VERT"));
    QRect maximised;
    QTRY_VERIFY((maximised = XSupport::frameGeometry(logo.toULong())).width() > 1000);
    const QRect tabs = areaOf(LauncherSkins::barColour);
    QVERIFY(!tabs.isEmpty());
    QVERIFY2(
        maximised.top() > tabs.bottom(), qPrintable(QStringLiteral("program at %1").arg(maximised.top())));
    QVERIFY(maximised.bottom() < strip.top());
    QVERIFY(stackedAbove(logo, launcherWindow));
    // It hides the whole grid, and the user who clicks a tab wants to see
    // that tab: the tab changes and the desktop shows (the program steps
    // aside, where programs beside a grid in sight stay above it, as above).
    const QPoint otherTab(120, 5);
    const QRgb unselected = screenPixel(otherTab);
    XSupport::click(otherTab);
    QTRY_VERIFY(screenPixel(otherTab) != unselected);
    QTRY_COMPARE(XSupport::cardinalProperty(0, "_NET_SHOWING_DESKTOP"), QList<unsigned long> { 1 });
    QTRY_VERIFY(programWindows().isEmpty());
    QVERIFY(waitForColour(otherIconColour).x() >= 0);
    QVERIFY(!XSupport::atomProperty(id, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"));
    // The task list brings the program back, above the launcher.
    const QPoint taskButton(strip.left() + 60, strip.center().y());
    XSupport::click(taskButton);
    QTRY_COMPARE_WITH_TIMEOUT(programWindows(), QStringList { logo }, 10000);
    QVERIFY(stackedAbove(logo, launcherWindow));

    // A minimised program comes back through its button in the task list.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), { "windowminimize", logo }), 0);
    QTRY_VERIFY(programWindows().isEmpty());
    XSupport::click(taskButton);
    QTRY_COMPARE_WITH_TIMEOUT(programWindows(), QStringList { logo }, 10000);
    QVERIFY(stackedAbove(logo, launcherWindow));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
