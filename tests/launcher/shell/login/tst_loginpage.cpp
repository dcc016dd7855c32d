// SPDX-License-Identifier: GPL-2.0-or-later
// The login page on a real X server with openbox, on an 800 x 600 screen with
// a 1024 x 768 picture: placement read back from the widgets and from screen
// grabs, real key presses, the window's roles read back from the server, and
// a real login through the project's PAM checker.

#include "fixture.h"
#include "maintabbar.h"
#include "mainwidget.h"
#include "paths.h"
#include "simplesettings.h"
#include "xsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QColor pictureColor(30, 60, 120);
const QColor cornerColor(0, 255, 0);
const QByteArray rightPassword = "letmein";

bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

bool isRed(const QColor& c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

// The rows of `area` holding red message text, as runs [first, last].
QList<std::pair<int, int>> redBands(const QImage& image, const QRect& area)
{
    QList<std::pair<int, int>> bands;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool red = false;
        for (int x = area.left(); x <= area.right() && !red; ++x)
            red = isRed(image.pixelColor(x, y));
        if (!red)
            continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({ y, y });
    }
    return bands;
}

// Bounding box of everything that is not the plain picture inside `area`.
QRect inkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!near(image.pixelColor(x, y), pictureColor))
                box |= QRect(x, y, 1, 1);
    return box;
}

void type(const QByteArray& text)
{
    for (char c : text)
        XSupport::pressKey(QByteArray(1, c).constData());
}

bool run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

class TestLoginPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dockWindowAboveAllWhileLoginIsPending();
    void pageScaledToTheScreen();
    void widgetsPlacedByTheRules();
    void emptyPasswordFailsWithoutRunningTheChecker();
    void wrongPasswordMessageGoesAtTheFirstChange();
    void capsLockWarningFollowsTheKey();
    void pageRepaintsAndTakesNoInputWhileTheCheckRuns();
    void rightPasswordStartsTheLauncher();

private:
    QImage grab() const;
    QRect messageArea() const;
    int checkerRuns() const;

    QTemporaryDir dir;
    MainWidget* widget = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* loginButton = nullptr;
};

void TestLoginPage::initTestCase()
{
    QVERIFY(dir.isValid());
    const QString home = qEnvironmentVariable("HOME");
    Fixture::writeFile(home + "/.VelkLauncher/simpleui.rc",
        "<simpleui><simplecat id=\"Main\"><name>Main</name></simplecat></simpleui>\n");
    Fixture::writeFile(home + "/.VelkLauncher/requireLogin", "");

    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(pictureColor);
    QPainter(&picture).fillRect(QRect(960, 704, 64, 64), cornerColor);
    QDir().mkpath(QString::fromLocal8Bit(Paths::dataDir));
    QVERIFY(picture.save(QStringLiteral("%1/login_page.jpg").arg(Paths::dataDir), "JPG", 100));

    // A fake checker first, so every run is seen; the real one comes for the login.
    QVERIFY(Fixture::overlayWritable(QString::fromLocal8Bit(Paths::passwordChecker).section('/', 0, -2)));
    Fixture::writeScript(QString::fromLocal8Bit(Paths::passwordChecker),
        QStringLiteral("echo run >>'%1'\n[ \"$(cat)\" = never ]\n").arg(dir.filePath("runs")).toUtf8());

    widget = new MainWidget;
    QVERIFY(widget->readSettings());
    widget->currentSettings()->userName = QStringLiteral("Ada Lovelace");
    widget->currentSettings()->selItemTextColor = Qt::white;
    widget->resize(800, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    widget->initialize();
    edit = widget->findChild<QLineEdit*>();
    loginButton = widget->findChild<QPushButton*>(QStringLiteral("login button"));
    QVERIFY(edit && loginButton);
    QTRY_VERIFY(edit->hasFocus());
    QTRY_COMPARE(widget->mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
}

void TestLoginPage::cleanupTestCase()
{
    delete widget;
}

QImage TestLoginPage::grab() const
{
    QTest::qWait(50); // let the repaint reach the server
    return XSupport::grabScreen();
}

QRect TestLoginPage::messageArea() const
{
    // From 40 below the button's top to the bottom, right of the field's left edge.
    return QRect(QPoint(edit->x(), loginButton->y() + 40), QPoint(799, 599));
}

int TestLoginPage::checkerRuns() const
{
    return Fixture::readFile(dir.filePath("runs")).count("run");
}

void TestLoginPage::dockWindowAboveAllWhileLoginIsPending()
{
    QVERIFY(QFile::exists(QString::fromLocal8Bit(Paths::doingLoginMarker)));
    // Only the page, the field and the button show until the login succeeds.
    QVERIFY(!widget->mainTabBar()->isVisible());
    const unsigned long window = widget->winId();
    QCOMPARE(
        XSupport::atomProperty(window, "_NET_WM_WINDOW_TYPE"), QStringList { "_NET_WM_WINDOW_TYPE_DOCK" });
    for (const char* state : { "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE",
             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" })
        QTRY_VERIFY2(XSupport::atomProperty(window, "_NET_WM_STATE").contains(state), state);
}

void TestLoginPage::pageScaledToTheScreen()
{
    const QImage screen = grab();
    // The picture's corner mark lands in the screen's corner only when scaled.
    QVERIFY(near(screen.pixelColor(795, 595), cornerColor, 60));
    QVERIFY(near(screen.pixelColor(700, 500), pictureColor));
    // Greeting and name: nothing drawn left of or above the scaled anchor (347, 167).
    const QRect ink = inkBox(screen, QRect(0, 0, 800, edit->y() - 12));
    QVERIFY2(ink.left() >= 347 && ink.left() <= 349, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.top() >= 167 && ink.top() <= 173, qPrintable(QString::number(ink.top())));
}

void TestLoginPage::widgetsPlacedByTheRules()
{
    QCOMPARE(edit->size(), QSize(153, 20));
    QCOMPARE(loginButton->size(), QSize(80, 25));
    QCOMPARE(loginButton->x() - edit->x(), 73);
    QVERIFY(loginButton->y() >= edit->y() + 20 + 15);
    // "Password:" starts at the anchor's x and ends 5 pixels before the field.
    const QImage screen = grab();
    const QRect label = inkBox(screen, QRect(0, edit->y(), edit->x(), 20));
    QVERIFY2(label.left() >= 347 && label.left() <= 349, qPrintable(QString::number(label.left())));
    QVERIFY2(label.right() >= edit->x() - 9 && label.right() < edit->x() - 5,
        qPrintable(QString::number(label.right())));
    QVERIFY(redBands(screen, messageArea()).isEmpty());
}

void TestLoginPage::emptyPasswordFailsWithoutRunningTheChecker()
{
    QElapsedTimer timer;
    timer.start();
    XSupport::pressKey("Return");
    QTRY_COMPARE(redBands(grab(), messageArea()).size(), 1);
    QCOMPARE(redBands(grab(), messageArea()).first().first >= loginButton->y() + 40, true);
    QCOMPARE(checkerRuns(), 0);
    // Gone after three seconds, not before.
    QTRY_VERIFY_WITH_TIMEOUT(redBands(grab(), messageArea()).isEmpty(), 6000);
    QVERIFY2(timer.elapsed() >= 2900, qPrintable(QString::number(timer.elapsed())));
}

void TestLoginPage::wrongPasswordMessageGoesAtTheFirstChange()
{
    type("wrong");
    QTRY_COMPARE(edit->text(), QStringLiteral("wrong"));
    XSupport::pressKey("Return");
    QTRY_COMPARE(checkerRuns(), 1);
    QTRY_COMPARE(redBands(grab(), messageArea()).size(), 1);
    // Emptying the field is part of the failure: it keeps the message.
    QVERIFY(edit->text().isEmpty());
    QVERIFY(edit->hasFocus());
    QTest::qWait(300);
    QCOMPARE(redBands(grab(), messageArea()).size(), 1);
    type("x");
    QTRY_VERIFY_WITH_TIMEOUT(redBands(grab(), messageArea()).isEmpty(), 1500);
    XSupport::pressKey("BackSpace");
    QTRY_VERIFY(edit->text().isEmpty());
}

void TestLoginPage::capsLockWarningFollowsTheKey()
{
    XSupport::pressKey("Caps_Lock");
    QTRY_COMPARE(redBands(grab(), messageArea()).size(), 1);
    const int warningTop = redBands(grab(), messageArea()).first().first;
    // With a failure on screen the warning stands below the failure message.
    XSupport::pressKey("Return");
    QTRY_COMPARE(redBands(grab(), messageArea()).size(), 2);
    const auto both = redBands(grab(), messageArea());
    QCOMPARE(both.first().first, warningTop);
    QVERIFY(both.last().first > both.first().second + 10);
    XSupport::pressKey("Caps_Lock");
    QTRY_COMPARE(redBands(grab(), messageArea()).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(redBands(grab(), messageArea()).isEmpty(), 6000);
    QCOMPARE(checkerRuns(), 1);
}

void TestLoginPage::pageRepaintsAndTakesNoInputWhileTheCheckRuns()
{
    // A checker that answers only when the test lets it.
    const QString gate = dir.filePath("gate");
    QVERIFY(mkfifo(QFile::encodeName(gate).constData(), 0600) == 0);
    Fixture::writeScript(QString::fromLocal8Bit(Paths::passwordChecker),
        QStringLiteral("echo run >>'%1'\ncat >/dev/null\nread x <'%2'\nexit 1\n")
            .arg(dir.filePath("runs"), gate)
            .toUtf8());
    type("slow");
    QTRY_COMPARE(edit->text(), QStringLiteral("slow"));
    XSupport::pressKey("Return");
    QTRY_COMPARE(checkerRuns(), 2);

    // Something covers part of the page and goes: the page paints itself again.
    QWidget cover(nullptr, Qt::ToolTip);
    QPalette black = cover.palette();
    black.setColor(QPalette::Window, Qt::black);
    cover.setPalette(black);
    cover.setAutoFillBackground(true);
    cover.setGeometry(650, 450, 100, 80);
    cover.show();
    QTRY_VERIFY(grab().pixelColor(700, 490) == QColor(Qt::black));
    cover.hide();
    QTRY_VERIFY(near(grab().pixelColor(700, 490), pictureColor));

    // Keys and clicks meanwhile are not taken: no second check, no change to the field.
    type("x");
    XSupport::click(loginButton->mapToGlobal(loginButton->rect().center()));
    QTest::qWait(300);
    QCOMPARE(edit->text(), QStringLiteral("slow"));
    QCOMPARE(checkerRuns(), 2);

    QFile release(gate);
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.write("go\n");
    release.close();
    QTRY_COMPARE(redBands(grab(), messageArea()).size(), 1);
    QVERIFY(edit->text().isEmpty());
    QTRY_VERIFY(edit->hasFocus());
    QTRY_VERIFY_WITH_TIMEOUT(redBands(grab(), messageArea()).isEmpty(), 6000);
    QCOMPARE(checkerRuns(), 2);
}

void TestLoginPage::rightPasswordStartsTheLauncher()
{
    if (geteuid() != 0)
        QSKIP("setting a password needs root in the test's namespace");
    // The real checker and a real password of the user running the launcher,
    // on an overlay of /etc that only this namespace sees.
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/etc")));
    Fixture::writeFile(QStringLiteral("/etc/pam.d/" VELK_PAM_SERVICE),
        Fixture::readFile(Fixture::sourceDir() + "/data/pam/velk-kcheckpass"));
    QVERIFY(run("chpasswd", {}, "root:" + rightPassword + '\n'));
    const QString checker = QString::fromLocal8Bit(Paths::passwordChecker);
    QFile::remove(checker);
    QVERIFY(QFile::copy(QStringLiteral(KCHECKPASS_BUILT), checker));

    type(rightPassword);
    QTRY_COMPARE(edit->text().size(), rightPassword.size());
    XSupport::pressKey("Return");

    const unsigned long window = widget->winId();
    QTRY_COMPARE(
        XSupport::atomProperty(window, "_NET_WM_WINDOW_TYPE"), QStringList { "_NET_WM_WINDOW_TYPE_DESKTOP" });
    QTRY_VERIFY(XSupport::atomProperty(window, "_NET_WM_STATE").contains("_NET_WM_STATE_BELOW"));
    const QStringList states = XSupport::atomProperty(window, "_NET_WM_STATE");
    QVERIFY(!states.contains("_NET_WM_STATE_FULLSCREEN"));
    QVERIFY(!states.contains("_NET_WM_STATE_ABOVE"));
    QVERIFY(widget->mainTabBar()->isVisible());
    QVERIFY(!QFile::exists(QString::fromLocal8Bit(Paths::doingLoginMarker)));

    // Nothing of the secret stays, and the button cannot start a second check.
    QVERIFY(!edit->isVisible());
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!loginButton->isVisible());
    Fixture::writeScript(
        checker, QStringLiteral("echo run >>'%1'\nexit 0\n").arg(dir.filePath("runs")).toUtf8());
    const int runs = checkerRuns();
    loginButton->click();
    QCOMPARE(checkerRuns(), runs);
}

QTEST_MAIN(TestLoginPage)
#include "tst_loginpage.moc"
