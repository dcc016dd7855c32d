// SPDX-License-Identifier: GPL-2.0-or-later
// The launcher program as the desktop of a real session: the window manager
// keeps it below every program whatever the user clicks on it, while the
// login page stays above them all. Each test runs once per window manager
// the harness is given.

#include "fixture.h"
#include "launcherskins.h"
#include "paths.h"
#include "wmready.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

const QRgb iconColour = 0xffff00ff;
const QRgb otherIconColour = 0xff00ffff;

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

// Whether `top` stands above `bottom` as the server stacks their frames.
// (Not every window manager keeps _NET_CLIENT_LIST_STACKING in stacking order.)
bool stackedAbove(const QString& top, const QString& bottom)
{
    const QList<unsigned long> stack = XSupport::stackingOrder();
    const qsizetype t = stack.indexOf(XSupport::topLevelFrame(top.toULong()));
    const qsizetype b = stack.indexOf(XSupport::topLevelFrame(bottom.toULong()));
    return t >= 0 && b >= 0 && t > b;
}

bool allAbove(const QStringList& programs, const QString& launcher)
{
    for (const QString& program : programs)
        if (!stackedAbove(program, launcher))
            return false;
    return !programs.isEmpty();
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

QRgb screenPixel(const QPoint& pos)
{
    return XSupport::grabScreen().pixel(pos);
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void programsStayAboveTheDesktop_data();
    void programsStayAboveTheDesktop();

private:
    QProcess launcher;
    QProcess program;
};

void TestSession::initTestCase()
{
    QVERIFY(waitForWindowManager());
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
    Fixture::writeFile(home + QStringLiteral("/.VelkLauncher/simpleui.rc"),
        "<simpleui>\n"
        "  <backgroundimage barBackground=\"barbg.png\" selTabLeft=\"selleftbarbg.png\"\n"
        "    selTabBackground=\"seltabrbg.png\" selTabRight=\"selrightbarbg.png\"\n"
        "    tabDivider=\"tabdividerbg.png\" iconBackground=\"icon_background.png\"/>\n"
        "  <simplecat id=\"Programs\"><name lang=\"en\">Programs</name></simplecat>\n"
        "  <simplecat id=\"Other\"><name lang=\"en\">Other</name></simplecat>\n"
        "  <parcel simplecat=\"Programs\" shortcut=\""
            + home.toUtf8()
            + "/logo.desktop\" icon=\"logo.png\"\n"
              "    selected_icon=\""
            + skins.toUtf8()
            + "/logo.png\"><name lang=\"en\">Logo</name></parcel>\n"
              "  <parcel simplecat=\"Other\" shortcut=\""
            + home.toUtf8()
            + "/logo.desktop\" icon=\"other.png\"\n"
              "    selected_icon=\""
            + skins.toUtf8()
            + "/other.png\"><name lang=\"en\">Logo</name></parcel>\n"
              "</simpleui>\n");
}

void TestSession::cleanup()
{
    for (QProcess* process : { &launcher, &program }) {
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

    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(QString::fromLocal8Bit(VELKLAUNCHER), {});
    QVERIFY(launcher.waitForStarted());
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = windowOf(launcher.processId())).isEmpty(), 20000);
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
    QTRY_VERIFY_WITH_TIMEOUT((cell = findColour(iconColour)).x() >= 0, 20000);
    const qsizetype before = programWindows().size();
    XSupport::click(cell);
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), before + 1, 20000);
    QTRY_VERIFY(allAbove(programWindows(), window));

    // Whatever the user clicks on the desktop leaves the programs above it.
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
    QTRY_VERIFY(findColour(otherIconColour).x() >= 0);
    QVERIFY(allAbove(programWindows(), window));
    QCOMPARE(launcher.state(), QProcess::Running);
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
