// SPDX-License-Identifier: GPL-2.0-or-later
// The launcher on a high-density screen: the real program on the demo layout
// on a 2048 x 1536 screen under a toolkit scale factor, or Xft.dpi, must cover
// exactly the screen, and at twice the density it must look like the same
// launcher on a 1024 x 768 screen at scale 1, reduced by half. The reference
// runs on a second X server of the test's own.

#include "fixture.h"
#include "pagecomposition.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

namespace {

// settledShot creates this directory, so it has to run before anything else saves here; pressKey
// and the side-by-side picture depend on that.
const QString shotDir = QStringLiteral(VELK_BUILD_DIR "/tests/launcher/shell/scaling");

// Two measures, because each misses what the other catches: a faint tint over the whole picture
// raises the mean without one stray pixel, while a small misplaced icon adds strays and hardly
// moves the mean.
struct Difference {
    double mean = 0; // mean of the largest channel difference per pixel
    double strayShare = 0; // share of pixels that differ by more than a quarter
};

// Pictures of unequal size, or null ones, get the worst possible result, 255 and 1. That fails the
// limits of the caller and keeps the division at the end from meeting zero pixels.
Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    if (a.size() != b.size() || a.isNull())
        return { 255, 1 };
    // The casts below read a scan line as an array of QRgb, which holds only for a format with 32
    // bits per pixel.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0, stray = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // The largest channel counts, not the average, so a change in one colour is not
            // diluted. (10, 20, 30) against (10, 100, 40) gives 80, which is added to the sum and
            // also makes the pixel a stray.
            const int diff = qMax(qAbs(qRed(p[col]) - qRed(q[col])),
                qMax(qAbs(qGreen(p[col]) - qGreen(q[col])), qAbs(qBlue(p[col]) - qBlue(q[col]))));
            sum += diff;
            stray += diff > 64;
        }
    }
    const double pixels = double(x.width()) * x.height();
    d.mean = double(sum) / pixels;
    d.strayShare = double(stray) / pixels;
    return d;
}

// A program icon with wide soft edges, light where it fades out: drawn by the
// launcher on the skin's icon background when highlighted, its edges are the
// pixels a wrong blend shows first. The centre is the one magenta spot of the
// screen, which finds the cell.
QImage softIcon()
{
    QImage icon(72, 72, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const double r = std::hypot(x + 0.5 - 36, y + 0.5 - 36);
            if (r < 14)
                icon.setPixel(x, y, qRgba(255, 0, 255, 255));
            else
                icon.setPixel(x, y, qRgba(250, 235, 120, qBound(0, int((32 - r) * 255 / 18), 255)));
        }
    }
    return icon;
}

const QString dataFolder = QStringLiteral("/opt/morvane/share/VelkLauncher");

// The layout of two programs on the demo's skin: the soft icon's, and the
// favourites editor's with the picture its installed entry names.
QByteArray programIconsLayout(const QString& folder)
{
    const QByteArray demo = Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT));
    const int from = demo.indexOf("<backgroundimage");
    const int to = demo.indexOf("/>", from);
    if (from < 0 || to < 0)
        return {};
    QByteArray layout = "<simpleui>\n" + demo.mid(from, to + 2 - from)
        + "\n<simplecat id=\"Favorites\" icon=\"tab_favorites.png\" background=\"background.png\">"
          "<name lang=\"en\">Favorites</name></simplecat>\n";
    for (const char* program : { "soft", "editor" })
        layout += "<parcel simplecat=\"Favorites\" shortcut=\"" + folder.toUtf8() + "/" + program
            + ".desktop\"/>\n";
    return layout + "</simpleui>\n";
}

// How much of the editor's icon, whose centre is about `centre` on `dense`,
// is not its twice-as-large picture pixel for pixel, at the best of the
// places around; opaque pixels only, the rest shows the page through.
double editorIconMismatch(const QImage& dense, const QImage& picture, const QPoint& centre)
{
    double best = 1;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const QPoint origin = centre - QPoint(picture.width() / 2, picture.height() / 2) + QPoint(dx, dy);
            qint64 opaque = 0, wrong = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb want = picture.pixel(x, y);
                    if (qAlpha(want) != 255 || !dense.rect().contains(origin + QPoint(x, y)))
                        continue;
                    const QRgb seen = dense.pixel(origin + QPoint(x, y));
                    ++opaque;
                    wrong += qAbs(qRed(seen) - qRed(want)) > 24 || qAbs(qGreen(seen) - qGreen(want)) > 24
                        || qAbs(qBlue(seen) - qBlue(want)) > 24;
                }
            }
            if (opaque > 0)
                best = qMin(best, double(wrong) / opaque);
        }
    }
    return best;
}

// Pixels of `dense` in the area `normal` shows at `area` that no mix of the
// scale-1 pixels around them can give: a colour beyond each channel's range
// there (sharper edges stay inside it, fringes do not).
QStringList fringes(const QImage& normal, const QImage& dense, const QRect& area)
{
    QStringList found;
    for (int y = area.top() * 2; y <= area.bottom() * 2 + 1; ++y) {
        for (int x = area.left() * 2; x <= area.right() * 2 + 1; ++x) {
            const QRgb seen = dense.pixel(x, y);
            int beyond = 0;
            for (int channel = 0; channel < 3; ++channel) {
                const auto part = [channel](QRgb c) {
                    return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
                };
                int low = 255, high = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int v = part(normal.pixel(x / 2 + dx, y / 2 + dy));
                        low = qMin(low, v);
                        high = qMax(high, v);
                    }
                }
                beyond = qMax(beyond, qMax(low - part(seen), part(seen) - high));
            }
            if (beyond > 48)
                found << QStringLiteral("%1,%2 #%3")
                             .arg(x)
                             .arg(y)
                             .arg(seen & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return found;
}

// Where the soft icon's cell shows it: around its magenta centre, most of its
// soft edge and none of the cell's name or "new" mark.
QRect softIconArea(const QImage& shot)
{
    QRect centre;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) > 230 && qGreen(c) < 30 && qBlue(c) > 230)
                centre |= QRect(x, y, 1, 1);
        }
    return centre.isEmpty() ? QRect()
                            : centre.adjusted(-16, -16, 16, 16) & shot.rect().adjusted(1, 1, -1, -1);
}

// Runs an X client on `display` and returns what it printed.
QByteArray runOn(const QString& display, const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // A scale factor set for the test itself must not reach the tools, whose pictures and numbers
    // are taken as plain screen pixels.
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    // A program that does not start, runs longer than 30 seconds or exits with an error looks to
    // the caller like one that printed nothing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

QImage shotOf(const QString& display, const QString& file)
{
    // With the old file gone, a failed shot loads as a null image instead of passing off the
    // previous picture as the current one.
    QFile::remove(file);
    runOn(display, QStringLiteral(VELK_XSHOT), { file });
    return QImage(file);
}

// The whole screen of `display` once the picture has stopped changing. A
// blinking text cursor never stops: a picture seen before, one or two shots
// back, counts as settled too.
QImage settledShot(const QString& display, const QString& name)
{
    QDir().mkpath(shotDir);
    const QString file = shotDir + QLatin1Char('/') + name + QStringLiteral(".png");
    QImage last, beforeLast;
    // The waits alone add up to 7.5 seconds before this gives up with a null image, which then
    // fails the size checks of the caller.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QImage shot = shotOf(display, file);
        // Two null images compare equal, so without the first condition two failed shots would
        // count as a settled screen. With a blinking cursor the shots may run A, B, A: the third
        // equals beforeLast and is returned.
        if (!shot.isNull() && (shot == last || shot == beforeLast))
            return shot;
        beforeLast = last;
        last = shot;
        QTest::qWait(150);
    }
    return {};
}

// Presses `key` on `display` and waits until the screen shows its effect.
bool pressKey(const QString& display, const QString& key)
{
    const QString file = shotDir + QStringLiteral("/before.png");
    // The screen must be at rest before the key goes out, or drawing left over from an earlier
    // step would be taken for the effect of this key.
    const QImage before = settledShot(display, QStringLiteral("before"));
    runOn(display, QStringLiteral("xdotool"), { "key", key });
    const bool changed = QTest::qWaitFor([&] { return shotOf(display, file) != before; }, 10000);
    QFile::remove(file);
    return changed;
}

// The launcher's window on `display` as the X server has it.
QRect windowGeometry(const QString& display, qint64 pid)
{
    // The --sync option makes xdotool wait until a window turns up, so this call also serves as
    // the wait for the launcher to appear. The time limit in runOn ends the wait, and the id is
    // then empty.
    const QByteArray ids = runOn(display, QStringLiteral("xdotool"),
        { "search", "--sync", "--onlyvisible", "--pid", QString::number(pid), "--name", "^VelkLauncher$" });
    // xdotool prints one id per line and the first is used; value(0) yields an empty string for an
    // empty list.
    const QString id = QString::fromLatin1(ids).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
    if (id.isEmpty())
        return {};
    const QByteArray info = runOn(display, QStringLiteral("xwininfo"), { "-id", id });
    QRect rect;
    for (const QByteArray& raw : info.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int colon = line.indexOf(':');
        // Lines without a number after the colon give 0 here, which does no harm because the value
        // is used only under the four labels below. Moving an edge keeps the size and setting a
        // size keeps the corner, so the order of the lines does not matter.
        const int value = line.mid(colon + 1).trimmed().toInt();
        if (line.startsWith("Absolute upper-left X:"))
            rect.moveLeft(value);
        else if (line.startsWith("Absolute upper-left Y:"))
            rect.moveTop(value);
        else if (line.startsWith("Width:"))
            rect.setWidth(value);
        else if (line.startsWith("Height:"))
            rect.setHeight(value);
    }
    return rect;
}

class Launcher {
public:
    // An empty scale removes the variable rather than leaving it alone, so an inherited factor
    // cannot override the Xft.dpi of a row or enlarge the reference.
    Launcher(const QString& display, const QByteArray& scale)
        : display(display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        if (scale.isEmpty())
            env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        else
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(VELKLAUNCHER), {});
    }
    ~Launcher()
    {
        // Asks the program to quit and waits for it; if it is still running after that, the
        // destructor of QProcess kills it.
        process.terminate();
        process.waitForFinished();
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    qint64 pid() const { return process.processId(); }
    bool keys(const QStringList& keys)
    {
        // Keys sent before the window has the input focus are lost: a slow
        // build (the sanitizers) shows the window a while before that.
        const QByteArray window = runOn(display, QStringLiteral("xdotool"),
            { "search", "--sync", "--onlyvisible", "--pid", QString::number(pid()), "--name",
                "^VelkLauncher$" })
                                      .split('\n')
                                      .value(0)
                                      .trimmed();
        if (window.isEmpty()
            || !QTest::qWaitFor(
                [&] {
                    return runOn(display, QStringLiteral("xdotool"), { "getwindowfocus" }).trimmed()
                        == window;
                },
                20000))
            return false;
        for (const QString& key : keys)
            if (!pressKey(display, key))
                return false;
        return true;
    }

private:
    QString display;
    QProcess process;
};

} // namespace

class TestScaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void coversTheScreen_data();
    void coversTheScreen();
    void doubleDensityLooksTheSame_data();
    void doubleDensityLooksTheSame();

private:
    // Acts on the screen named by DISPLAY, never on the reference server, which stays at its own
    // density.
    void setDpi(const QByteArray& dpi);

    QProcess referenceServer;
    // Display name of the second server, such as ":1"; empty until initTestCase has read the
    // number.
    QString reference;
};

void TestScaling::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    const QString data = QStringLiteral("/opt/morvane/share/VelkLauncher");
    QVERIFY(QDir().mkpath(data));
    const QDir skins(QStringLiteral(VELK_SKINS_DIR));
    for (const QString& file :
        skins.entryList({ QStringLiteral("*.png"), QStringLiteral("*.jpg") }, QDir::Files))
        QVERIFY(QFile::copy(skins.filePath(file), data + QLatin1Char('/') + file));
    Fixture::writeScript(QStringLiteral("/opt/morvane/bin/uistyle"), "#!/bin/sh\necho home\n");
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"),
        Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT)));

    referenceServer.start(QStringLiteral("Xvfb"),
        { "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset" });
    QVERIFY(referenceServer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(referenceServer.canReadLine(), 20000);
    reference = QLatin1Char(':') + QString::fromLatin1(referenceServer.readLine().trimmed());
    QVERIFY(reference.size() > 1);
}

void TestScaling::cleanupTestCase()
{
    referenceServer.terminate();
    referenceServer.waitForFinished();
}

void TestScaling::setDpi(const QByteArray& dpi)
{
    QProcess xrdb;
    // Without a value the resource property is removed as a whole; otherwise one line is merged
    // into it.
    xrdb.start(QStringLiteral("xrdb"), { dpi.isEmpty() ? "-remove" : "-merge" });
    QVERIFY(xrdb.waitForStarted());
    if (!dpi.isEmpty())
        xrdb.write("Xft.dpi: " + dpi + "\n");
    // xrdb reads its input to the end before it acts on a merge, so with the channel left open it
    // would not finish.
    xrdb.closeWriteChannel();
    QVERIFY(xrdb.waitForFinished());
    QCOMPARE(xrdb.exitCode(), 0);
}

void TestScaling::coversTheScreen_data()
{
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<QByteArray>("dpi");

    // A row sets the factor or the density, not both. At 1.25 the width is 2048 / 1.25 = 1638.4
    // logical pixels, so rounding could leave a gap at the edge. Against the usual 96 dpi, 144
    // stands for a factor of 1.5 and 192 for 2.
    QTest::newRow("scale 1") << QByteArray() << QByteArray();
    QTest::newRow("scale 1.25") << QByteArray("1.25") << QByteArray();
    QTest::newRow("scale 1.5") << QByteArray("1.5") << QByteArray();
    QTest::newRow("scale 2") << QByteArray("2") << QByteArray();
    QTest::newRow("Xft.dpi 144") << QByteArray() << QByteArray("144");
    QTest::newRow("Xft.dpi 192") << QByteArray() << QByteArray("192");
}

void TestScaling::coversTheScreen()
{
    QFETCH(QByteArray, scale);
    QFETCH(QByteArray, dpi);

    // Rows without a density clear it here, so a row that failed before its own clean-up does not
    // affect them.
    setDpi(dpi);
    const QString display = qEnvironmentVariable("DISPLAY");
    Launcher launcher(display, scale);
    // The geometry is asked for repeatedly, since the window may be found before it has its final
    // size. xwininfo reports screen pixels, so the expected rectangle is the same for all the
    // scales.
    QTRY_COMPARE_WITH_TIMEOUT(windowGeometry(display, launcher.pid()), QRect(0, 0, 2048, 1536), 20000);
    setDpi({});
}

void TestScaling::doubleDensityLooksTheSame_data()
{
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<QByteArray>("dpi");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("login");
    // Two programs' own icons: the first one, highlighted on the skin's icon
    // background, is checked for colour fringes; the favourites editor's,
    // from its picture for twice the density, must be that picture.
    QTest::addColumn<bool>("programIcons");

    const QStringList tools { "Tab" };
    const QStringList folder { "Tab", "Tab", "Return" };
    QTest::newRow("scale 2, tab") << QByteArray("2") << QByteArray() << tools << false << false;
    QTest::newRow("scale 2, folder") << QByteArray("2") << QByteArray() << folder << false << false;
    QTest::newRow("Xft.dpi 192, folder") << QByteArray() << QByteArray("192") << folder << false << false;
    QTest::newRow("scale 2, login page") << QByteArray("2") << QByteArray() << QStringList() << true << false;
    QTest::newRow("scale 2, program icons")
        << QByteArray("2") << QByteArray() << QStringList() << false << true;
    QTest::newRow("Xft.dpi 192, program icons")
        << QByteArray() << QByteArray("192") << QStringList() << false << true;
}

void TestScaling::doubleDensityLooksTheSame()
{
    QFETCH(QByteArray, scale);
    QFETCH(QByteArray, dpi);
    QFETCH(QStringList, keys);
    QFETCH(bool, login);
    QFETCH(bool, programIcons);

    const QString layout = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    if (programIcons) {
        const QString folder = QDir::homePath() + QStringLiteral("/programs");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(softIcon().save(folder + QStringLiteral("/soft.png")));
        const auto entry = [&folder](const char* name, const QString& icon) {
            Fixture::writeFile(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".desktop"),
                "[Desktop Entry]\nType=Application\nName=" + QByteArray(name)
                    + "\nExec=/bin/true\nIcon=" + icon.toUtf8() + "\n");
        };
        entry("soft", folder + QStringLiteral("/soft.png"));
        entry("editor", dataFolder + QStringLiteral("/add_remove_favorites_norm.png"));
        const QByteArray text = programIconsLayout(folder);
        QVERIFY(!text.isEmpty());
        Fixture::writeFile(layout, text);
    }
    const auto restoreLayout = qScopeGuard([&] {
        if (programIcons)
            Fixture::writeFile(layout, Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT)));
    });
    const QString marker = QDir::homePath() + QStringLiteral("/.VelkLauncher/requireLogin");
    if (login)
        Fixture::writeFile(marker, {});
    const auto removeMarker = qScopeGuard([&] { QFile::remove(marker); });
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));
    QImage normal;
    {
        Launcher launcher(reference, {});
        QVERIFY(!windowGeometry(reference, launcher.pid()).isEmpty());
        QVERIFY(launcher.keys(keys));
        normal = settledShot(reference, tag + QStringLiteral("-scale1"));
    }
    QCOMPARE(normal.size(), QSize(1024, 768));

    setDpi(dpi);
    const QString display = qEnvironmentVariable("DISPLAY");
    QImage dense;
    {
        Launcher launcher(display, scale);
        QVERIFY(!windowGeometry(display, launcher.pid()).isEmpty());
        QVERIFY(launcher.keys(keys));
        dense = settledShot(display, tag + QStringLiteral("-scale2"));
    }
    setDpi({});
    QCOMPARE(dense.size(), QSize(2048, 1536));

    const QImage reduced = dense.scaled(normal.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Both side by side, for a person to look at.
    QImage pair(normal.width() * 3, normal.height() * 2, QImage::Format_RGB32);
    pair.fill(Qt::white);
    {
        QPainter painter(&pair);
        painter.drawImage(0, normal.height() / 2, normal);
        painter.drawImage(normal.width(), 0, dense);
    }
    pair.save(shotDir + QLatin1Char('/') + tag + QStringLiteral("-side-by-side.png"));

    if (programIcons) {
        // The first cell is highlighted from the start.
        const QRect icon = softIconArea(normal);
        QVERIFY(!icon.isEmpty());
        const QStringList wrong = fringes(normal, dense, icon);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QLatin1String("; "))));
        // The editor's cell is the next one in the row.
        const QImage picture(dataFolder + QStringLiteral("/add_remove_favorites_norm@2x.png"));
        QVERIFY(!picture.isNull());
        const double mismatch = editorIconMismatch(
            dense, picture, (icon.center() + QPoint(PageComposition::columnPitch, 0)) * 2);
        QVERIFY2(mismatch < 0.01, qPrintable(QString::number(mismatch)));
    }

    const Difference d = compare(reduced, normal);
    qInfo("mean difference %.2f, stray pixels %.3f %%", d.mean, d.strayShare * 100);
    // Text is hinted for each size and never agrees to the pixel; pictures,
    // placement and colours must.
    QVERIFY2(d.mean < 2, qPrintable(QString::number(d.mean)));
    QVERIFY2(d.strayShare < 0.005, qPrintable(QString::number(d.strayShare)));
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
