// SPDX-License-Identifier: GPL-2.0-or-later
#include "applicationitem.h"
#include "fixture.h"
#include "maintabbar.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "xsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <csignal>
#include <memory>

namespace {

// Exercises MainTabBar with real X input, hand-made Qt events and direct calls, then checks its
// geometry, pixels, signals, help launching and accessible tree. initTestCase() first writes
// one-colour skin pictures, help documents and a stub browser, and makeSettings() builds settings
// that point at those pictures. Each test makes its own settings and bar, so what tests share is
// the files on disk. Pixel tests go through onScreen(), which waits until the X server shows what
// the widget paints. Tests that expect nothing to happen mostly send a later click or key as a
// marker and wait for that instead of sleeping.
const QString skinDir = QString::fromLatin1(Paths::dataDir);
const QString helpRoot = QString::fromLatin1(Paths::helpDir).chopped(1); // without its "/"
// A valid folder name, as it holds no slash, that a shell would take apart if it were not quoted.
// Each form leaves its own trace: the $( ) would create pwned1, the semicolon pwned2 and the
// backquotes pwned3.
const QString hostileLang = QStringLiteral("x'y $(touch pwned1);touch pwned2 `touch pwned3`");

// Skin colours, all different so every pixel tells where it came from.
const QRgb barColour = qRgb(20, 40, 90);
const QRgb leftColour = qRgb(200, 30, 30);
const QRgb bodyColour = qRgb(240, 220, 200);
const QRgb body2Colour = qRgb(90, 200, 90);
const QRgb rightColour = qRgb(30, 160, 30);
const QRgb dividerColour = qRgb(250, 250, 0);
const QRgb helpColour = qRgb(0, 200, 220);
const QRgb iconColour = qRgb(255, 0, 255);
const QColor tabText(255, 255, 255);
const QColor selTabText(122, 41, 6);

// The suffix of the name picks the file format. PNG is lossless, so tests can compare colours
// exactly. A failing QVERIFY only leaves this helper; the caller goes on, with the failure
// recorded.
void writePicture(const QString& name, int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(colour));
    QVERIFY(image.save(skinDir + QLatin1Char('/') + name));
}

// Builds one category per label, with the ids c0, c1 and so on, and the skin written by
// initTestCase(). The caller owns the result and may change single fields before handing it to a
// bar.
std::unique_ptr<SimpleSettings> makeSettings(
    const QStringList& labels, const QStringList& icons = {}, const QString& lang = QStringLiteral("en"))
{
    auto settings = std::make_unique<SimpleSettings>();
    for (int i = 0; i < labels.size(); ++i) {
        auto category = std::make_unique<SimpleCategory>();
        category->id = QStringLiteral("c%1").arg(i);
        category->name = labels.at(i);
        // value() gives a null string past the end, so the icon list may be shorter than the
        // labels or left out.
        category->icon = icons.value(i);
        settings->categories.push_back(std::move(category));
    }
    settings->barBackground = skinDir + QStringLiteral("/home_barbg.png");
    settings->selTabLeft = skinDir + QStringLiteral("/home_selleft.png");
    settings->selTabBackground = skinDir + QStringLiteral("/home_selbody.png");
    settings->selTabRight = skinDir + QStringLiteral("/home_selright.png");
    settings->tabDivider = skinDir + QStringLiteral("/home_divider.png");
    settings->tabTextColor = tabText;
    settings->selTabTextColor = selTabText;
    settings->lang = lang;
    settings->mode = QStringLiteral("home");
    return settings;
}

// The font behind the expected label sizes. It has to agree with the one the bar draws with, or
// every width computed from measured() is off.
QFont tabFont()
{
    QFont font(QStringLiteral("Sans"), 11);
    font.setWeight(QFont::Bold);
    return font;
}

// The size one line of text takes in the tab font. The 104 pixel box does not limit it: a single
// line is never wrapped, so a longer label gives a wider rectangle. Passing the bar makes the
// metrics use its resolution.
QSize measured(const QWidget& bar, const QString& text, int h)
{
    return QFontMetrics(tabFont(), &bar)
        .boundingRect(QRect(0, 0, 104, h), Qt::AlignLeft | Qt::TextSingleLine, text)
        .size();
}

bool showAt(QWidget& w, const QRect& geometry)
{
    w.setGeometry(geometry);
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

// What the X server shows of `w`, once it shows what the widget paints.
QImage onScreen(QWidget& w)
{
    // The reference is rendered off screen by the widget itself. Both images are brought to RGB32
    // because images of different formats do not compare equal.
    const QImage painted = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage shot;
    const bool matched = QTest::qWaitFor(
        [&] {
            // A fresh screenshot each time, cut to the widget's place on the screen, since the
            // window may still be moving or waiting to be painted.
            shot = XSupport::grabScreen()
                       .copy(QRect(w.mapToGlobal(QPoint(0, 0)), w.size()))
                       .convertToFormat(QImage::Format_RGB32);
            return shot == painted;
        },
        5000);
    // A timeout only warns. The last screenshot is still returned, so the caller's own pixel
    // checks show what differs.
    if (!matched)
        qWarning("the screen never showed what the widget paints");
    return shot;
}

QRgb at(const QImage& image, int x, int y)
{
    // Drops the alpha byte. qRgb() sets it to 255, which is why callers also mask the expected
    // colour with 0xffffff before an exact comparison.
    return image.pixel(x, y) & 0xffffff;
}

bool near(QRgb a, QRgb b)
{
    // Allows 8 steps per channel for blending at glyph edges and scaled icons. The test colours
    // differ from one another by more than that in at least one channel, so none is taken for
    // another.
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

int countNear(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    // The area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(at(image, x, y), colour) ? 1 : 0;
    return n;
}

// Bounding box of the pixels of `colour` within `area`.
QRect extentOf(const QImage& image, const QRect& area, QRgb colour)
{
    // Starts null and grows by one pixel at a time: hits at (5,2) and (9,4) give QRect(5, 2, 5,
    // 3). With no hit it stays null, which callers test with isEmpty().
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(at(image, x, y), colour))
                box |= QRect(x, y, 1, 1);
    return box;
}

QPoint globalCentre(const QWidget& w, const QRect& r)
{
    return w.mapToGlobal(r.center());
}

// Counts presses of M that reach the watched widget: the bar ignores M, so
// one arriving there shows that every key sent before it has been handled.
class KeyMarker : public QObject {
public:
    int seen = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Installed on the parent window, it sees the key only after the focused child has ignored
        // it and Qt has passed it up. Returning false leaves delivery unchanged.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_M)
            ++seen;
        return false;
    }
};

// Takes the first argument of each recorded signal, in order of emission. Comparing the whole list
// catches missing, extra and misordered tab changes at once.
QStringList labelsOf(const QSignalSpy& spy)
{
    QStringList labels;
    for (const QList<QVariant>& args : spy)
        labels << args.at(0).toString();
    return labels;
}

} // namespace

// Qt Test runs these slots in the order declared, each _data slot supplying the rows for its test.
// A new test needs only a slot here, but must leave the shared stub browser and help documents as
// it found them.
class TestMainTabBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void tabGeometry_data();
    void tabGeometry();
    void minimumWidthBoundary_data();
    void minimumWidthBoundary();
    void paintsSkinDividersAndHelpArea_data();
    void paintsSkinDividersAndHelpArea();
    void centresIconAndLabelInTab();
    void reloadReplacesSkinPicturesUnlessUnreadable();

    void setCurrentTabComparesLabels();
    void clickSelectsTabUnderPointer();
    void slotNextTabWraps_data();
    void slotNextTabWraps();
    void keys_data();
    void keys();

    void helpRecord_data();
    void helpRecord();
    void helpLockedFor2000ms();
    void helpOpensWithTheDesktopBrowserWithoutTheConfiguredOne_data();
    void helpOpensWithTheDesktopBrowserWithoutTheConfiguredOne();
    void helpTellsWhenTheOpenerFails_data();
    void helpTellsWhenTheOpenerFails();
    void helpAreaClick_data();
    void helpAreaClick();
    void helpToolTip();
    void doubleClicksSwallowed();

    void reloadKeepsCurrentTabByLabel_data();
    void reloadKeepsCurrentTabByLabel();
    void sizeHintHonoursGlobalStrut_data();
    void sizeHintHonoursGlobalStrut();
    void accessibleTabsAndHelpArea();
    void helpNotOfferedBySite();
};

void TestMainTabBar::initTestCase()
{
    qRegisterMetaType<ApplicationItem*>(); // so QSignalSpy can record launch()
    QVERIFY(QDir().mkpath(skinDir));
    // The bar and divider pictures are 32 high, the selected tab's parts 31. That missing row lets
    // the paint test see that the selection starts at row 1 and leaves row 0 to the bar.
    writePicture(QStringLiteral("home_barbg.png"), 1, 32, barColour);
    writePicture(QStringLiteral("home_selleft.png"), 4, 31, leftColour);
    writePicture(QStringLiteral("home_selbody.png"), 1, 31, bodyColour);
    writePicture(QStringLiteral("home_selbody2.png"), 1, 31, body2Colour);
    writePicture(QStringLiteral("home_selright.png"), 4, 31, rightColour);
    writePicture(QStringLiteral("home_divider.png"), 1, 32, dividerColour);
    writePicture(QStringLiteral("help.png"), 16, 16, helpColour);
    // One icon is wider than the 22 pixel limit, one fits both ways, and one is narrow but 40
    // high, which tells a limit on width from a limit on height.
    writePicture(QStringLiteral("icon_wide.png"), 40, 10, iconColour);
    writePicture(QStringLiteral("icon_square.png"), 16, 16, iconColour);
    writePicture(QStringLiteral("icon_tall.png"), 10, 40, iconColour);

    // Help documents and the browser live at fixed system paths: lay them
    // out in this test's private mount namespace only.
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/share/doc")));
    // Only these two languages get a document here. The fallback row of helpRecord() relies on
    // there being none for "fr".
    Fixture::writeFile(helpRoot + QStringLiteral("/de/desktop.html"), "<html>de</html>");
    Fixture::writeFile(
        helpRoot + QLatin1Char('/') + hostileLang + QStringLiteral("/desktop.html"), "<html/>");
    // The stub records how many arguments it got and then each on its own line. A document path
    // split at a blank would show up as a count above 1.
    Fixture::writeScript(QStringLiteral("/opt/firefox/firefox"),
        "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$@\"; } > /tmp/browser-args\n");
}

void TestMainTabBar::cleanup() { }

// ---- geometry and pixels -------------------------------------------------

void TestMainTabBar::tabGeometry_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QList<int>>("iconWidths");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<QRect>>("literal"); // when given, the exact expected rectangles

    // Tabs are 104 wide and start at 3, with one free column between them: 3 to 106, a gap at 107,
    // then 108 to 211, a gap at 212, then 213 to 316.
    QTest::newRow("three short labels")
        << QStringList { "A", "B", "C" } << QStringList {} << QList<int> { 0, 0, 0 } << 32
        << QList<QRect> { QRect(QPoint(3, 0), QPoint(106, 31)), QRect(QPoint(108, 0), QPoint(211, 31)),
               QRect(QPoint(213, 0), QPoint(316, 31)) };
    // An empty last column makes the test compute the rectangles from measured label widths, as
    // these depend on the installed font.
    QTest::newRow("long label widens its tab and moves the rest")
        << QStringList { "Short", "A rather long category label", "X" } << QStringList {}
        << QList<int> { 0, 0, 0 } << 32 << QList<QRect> {};
    QTest::newRow("wide icon drawn at 22, relative name in the data folder")
        << QStringList { "Office programs", "Go" } << QStringList { "icon_wide.png", "icon_wide.png" }
        << QList<int> { 22, 22 } << 32 << QList<QRect> {};
    // The tall icon is 40 high yet counts with its full 10 pixel width: height alone does not
    // shrink it.
    QTest::newRow("narrow icons unscaled, absolute path")
        << QStringList { "Accessories and", "Tall" }
        << QStringList { skinDir + "/icon_square.png", skinDir + "/icon_tall.png" } << QList<int> { 16, 10 }
        << 32 << QList<QRect> {};
    // An icon that cannot be loaded adds nothing to the width, so the tab is sized as if it had
    // only its label.
    QTest::newRow("unloadable icon measures zero")
        << QStringList { "Internet and network" } << QStringList { "missing.png" } << QList<int> { 0 } << 32
        << QList<QRect> {};
    QTest::newRow("taller bar gives taller tabs")
        << QStringList { "A", "B" } << QStringList {} << QList<int> { 0, 0 } << 40
        << QList<QRect> { QRect(3, 0, 104, 40), QRect(108, 0, 104, 40) };
}

void TestMainTabBar::tabGeometry()
{
    QFETCH(QStringList, labels);
    QFETCH(QStringList, icons);
    QFETCH(QList<int>, iconWidths);
    QFETCH(int, height);
    QFETCH(QList<QRect>, literal);

    auto settings = makeSettings(labels, icons);
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(0, 0, 900, height)));
    QCOMPARE(bar.height(), height);
    QCOMPARE(bar.count(), labels.size());

    // Walks the tabs from left to right and carries the expected left edge along, so one wide tab
    // shifts the expectation for all that follow.
    int x = 3;
    bool widened = false;
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(bar.tabText(i), labels.at(i));
        // The width a tab asks for is label plus icon plus 4. A 90 pixel label with a 22 pixel
        // icon asks for 116 and gets it; with no icon it asks for 94 and is raised to 104.
        const int natural = measured(bar, labels.at(i), height).width() + iconWidths.at(i) + 4;
        widened = widened || natural > 104;
        const QRect expected = literal.isEmpty() ? QRect(x, 0, qMax(natural, 104), height) : literal.at(i);
        QCOMPARE(bar.tabGeometry(i), expected);
        // right() is the last column inside the tab, so adding 2 leaves one free: 106 + 2 = 108.
        x = expected.right() + 2;
    }
    // Keeps a computed row honest: with a font so narrow that no tab passes 104, it would test
    // nothing but the minimum.
    if (literal.isEmpty())
        QVERIFY2(widened, "row must contain a tab wider than the minimum");
}

void TestMainTabBar::minimumWidthBoundary_data()
{
    QTest::addColumn<int>("natural"); // label + icon + 4
    QTest::addColumn<int>("expected");

    // Rows on both sides of the 104 pixel minimum. 104 itself is left out, as raising it and
    // keeping it give the same width.
    QTest::newRow("102 is raised") << 102 << 104;
    QTest::newRow("103 is raised") << 103 << 104;
    QTest::newRow("105 is kept") << 105 << 105;
}

void TestMainTabBar::minimumWidthBoundary()
{
    QFETCH(int, natural);
    QFETCH(int, expected);

    // A label between 79 and 97 pixels wide, and an icon that makes up the difference.
    QWidget probe;
    QString label;
    for (const char* candidate :
        { "Education", "Accessory", "Internet", "Programs", "Graphics", "Multimedia" }) {
        const int t = measured(probe, QLatin1String(candidate), 32).width();
        // The range makes an icon of 1 to 22 pixels possible in each row: 105 - 4 - 79 is 22, the
        // widest drawn unscaled, and 102 - 4 - 97 is 1, the narrowest there can be.
        if (t >= 79 && t <= 97) {
            label = QLatin1String(candidate);
            break;
        }
    }
    QVERIFY(!label.isEmpty());
    // With a label of 90 pixels the rows 102, 103 and 105 need icons of 8, 9 and 11 pixels. The
    // label differs with the font; the sum does not.
    const int iconWidth = natural - 4 - measured(probe, label, 32).width();
    QVERIFY2(iconWidth >= 1 && iconWidth <= 22, qPrintable(QString::number(iconWidth)));
    const QString icon = QStringLiteral("icon_%1.png").arg(iconWidth);
    // The picture has to be on disk before the bar is built with settings that name it.
    writePicture(icon, iconWidth, 12, iconColour);

    auto settings = makeSettings({ label, "B" }, { icon });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(0, 0, 500, 32)));
    QCOMPARE(bar.tabGeometry(0), QRect(3, 0, expected, 32));
    // The next tab follows after the one-pixel gap: at 108 behind a tab of 104, at 109 behind one
    // of 105.
    QCOMPARE(bar.tabGeometry(1).left(), 3 + expected + 1);
}

void TestMainTabBar::paintsSkinDividersAndHelpArea_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("dividers");

    // The gaps lie at 107, 212 and 317, and those touching the current tab get no divider. With
    // the second tab current that leaves out 107 and 212, so only 317 remains.
    QTest::newRow("first current") << 0 << QList<int> { 212, 317 };
    QTest::newRow("second current") << 1 << QList<int> { 317 };
    QTest::newRow("last current") << 2 << QList<int> { 107 };
}

void TestMainTabBar::paintsSkinDividersAndHelpArea()
{
    QFETCH(int, current);
    QFETCH(QList<int>, dividers);

    auto settings = makeSettings({ "A", "B", "C" });
    MainTabBar bar(settings.get(), nullptr);
    bar.setCurrentTab(current);
    QCOMPARE(bar.currentIndex(), current);
    const int w = 420;
    QVERIFY(showAt(bar, QRect(10, 10, w, 32)));
    const QImage shot = onScreen(bar);

    // Row 0 is above the caps of the selected tab, so a divider missing there was really not
    // painted and is not just covered.
    for (int x : { 107, 212, 317 })
        QVERIFY2((at(shot, x, 0) == (dividerColour & 0xffffff)) == dividers.contains(x),
            qPrintable(QStringLiteral("divider at %1").arg(x)));
    QCOMPARE(at(shot, 1, 0), barColour & 0xffffff); // never one before the first tab

    for (int i = 0; i < 3; ++i) {
        const QRect r = bar.tabGeometry(i);
        // The rows from 3 to 28, where the label's pixels are looked for in either text colour.
        const QRect label(r.left(), 3, r.width(), 26);
        if (i == current) {
            // The left cap still shows in the gap before the tab and in its first column; the body
            // starts one column further in.
            QCOMPARE(at(shot, r.left() - 1, 5), leftColour & 0xffffff);
            QCOMPARE(at(shot, r.left(), 5), leftColour & 0xffffff);
            QCOMPARE(at(shot, r.left() + 1, 5), bodyColour & 0xffffff);
            QCOMPARE(at(shot, r.right() - 1, 5), bodyColour & 0xffffff);
            // The right cap is drawn last and covers the gap and beyond.
            for (int x = r.right(); x <= r.right() + 3; ++x)
                QCOMPARE(at(shot, x, 5), rightColour & 0xffffff);
            QCOMPARE(at(shot, r.left() + 10, 0), barColour & 0xffffff); // caps start one row down
            // More than 10 pixels near the colour prove a label was drawn without fixing the shape
            // of its glyphs. The check after it makes sure the other text colour is not used as
            // well.
            QVERIFY(countNear(shot, label, selTabText.rgb()) > 10);
            QCOMPARE(countNear(shot, label, tabText.rgb()), 0);
        } else {
            // Row 2 of the selected tab would show the body picture. Here it has to be plain bar
            // background.
            QCOMPARE(at(shot, r.left() + 10, 2), barColour & 0xffffff);
            QVERIFY(countNear(shot, label, tabText.rgb()) > 10);
            QCOMPARE(countNear(shot, label, selTabText.rgb()), 0);
        }
    }

    const QSize help = measured(bar, QStringLiteral("Help"), 32);
    // The area is built from the right. In a bar of 420 it ends at column 417; a word 30 wide, a
    // gap of 3 and the 16 pixel picture then put its left edge at 368 and the picture at 401.
    const int helpRight = w - 3;
    const int helpLeft = helpRight - 16 - help.width() - 3;
    QCOMPARE(bar.helpArea(), QRect(QPoint(helpLeft, 0), QPoint(helpRight, 31)));
    const int picture = helpLeft + help.width() + 3;
    // The picture is centred in 32 rows, so it fills rows 8 to 23 and, in that example, columns
    // 401 to 416. These probes hit two opposite corners and the pixels just outside.
    QCOMPARE(at(shot, picture, 8), helpColour & 0xffffff);
    QCOMPARE(at(shot, w - 4, 23), helpColour & 0xffffff);
    QCOMPARE(at(shot, w - 3, 8), barColour & 0xffffff);
    QCOMPARE(at(shot, picture - 1, 8), barColour & 0xffffff);
    QCOMPARE(at(shot, picture, 7), barColour & 0xffffff);
    // The search starts at 300 because tab labels may use the same colour. The third tab ends at
    // 316, but its single centred letter sits near 264.
    const QRect word = extentOf(shot, QRect(300, 0, w - 300, 32), tabText.rgb());
    QVERIFY(!word.isEmpty());
    QVERIFY(word.left() >= helpLeft && word.right() < helpLeft + help.width());
}

void TestMainTabBar::centresIconAndLabelInTab()
{
    auto settings = makeSettings({ "First", "Games" }, { QString(), "icon_wide.png" });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(10, 60, 400, 32)));
    const QImage shot = onScreen(bar);

    const QRect r = bar.tabGeometry(1);
    const QSize text = measured(bar, QStringLiteral("Games"), 32);
    // Icon, a gap of 3 and label are centred as one group. In a tab 104 wide with a label of 50
    // the group is 75, so the icon starts (104 - 75) / 2 = 14 pixels in.
    const int iconLeft = r.left() + (r.width() - (22 + 3 + text.width())) / 2;
    const int iconTop = (32 - 10) / 2;
    // The picture is 40 by 10 and is expected at 22 by 10: only its width is reduced, the height
    // stays.
    QCOMPARE(extentOf(shot, r, iconColour), QRect(iconLeft, iconTop, 22, 10));

    const QRect labelRect(iconLeft + 22 + 3, (32 - text.height()) / 2, text.width(), text.height());
    const QRect ink = extentOf(shot, r, tabText.rgb());
    QVERIFY(!ink.isEmpty());
    // The painted glyphs need not fill the measured rectangle, so they are only required to lie
    // inside it.
    QVERIFY2(labelRect.contains(ink),
        qPrintable(
            QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
}

void TestMainTabBar::reloadReplacesSkinPicturesUnlessUnreadable()
{
    auto first = makeSettings({ "A", "B" });
    MainTabBar bar(first.get(), nullptr);
    QVERIFY(showAt(bar, QRect(10, 110, 400, 32)));
    // Ten pixels into the current tab and, below, at row 2: past the left cap and above the label,
    // where the body picture shows alone.
    const int x = bar.tabGeometry(0).left() + 10;
    QCOMPARE(at(onScreen(bar), x, 2), bodyColour & 0xffffff);

    auto second = makeSettings({ "A", "B" });
    second->selTabBackground = skinDir + QStringLiteral("/home_selbody2.png");
    bar.reload(second.get());
    QCOMPARE(at(onScreen(bar), x, 2), body2Colour & 0xffffff);

    auto third = makeSettings({ "A", "B" });
    // Asks for a picture that does not exist. The one from the previous reload has to stay,
    // neither the first one nor an empty background.
    third->selTabBackground = skinDir + QStringLiteral("/no_such_picture.png");
    bar.reload(third.get());
    QCOMPARE(at(onScreen(bar), x, 2), body2Colour & 0xffffff);
}

// ---- selecting and stepping ----------------------------------------------

void TestMainTabBar::setCurrentTabComparesLabels()
{
    // The label "A" occurs twice, so a comparison by index and one by label give different
    // results.
    auto settings = makeSettings({ "A", "B", "A", "C" });
    MainTabBar bar(settings.get(), nullptr);
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);
    QCOMPARE(bar.currentIndex(), 0);

    bar.setCurrentTab(2); // same label as the current one
    QCOMPARE(bar.currentIndex(), 0);
    QCOMPARE(changed.count(), 0);

    bar.setCurrentTab(1);
    QCOMPARE(bar.currentIndex(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("B"));

    bar.setCurrentTab(1);
    QCOMPARE(changed.count(), 1);

    // The same call that did nothing at first now selects index 2, because the current label is
    // "B" and no longer "A".
    bar.setCurrentTab(2);
    QCOMPARE(bar.currentIndex(), 2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("A"));
}

void TestMainTabBar::clickSelectsTabUnderPointer()
{
    auto settings = makeSettings({ "A", "B", "C" });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(10, 160, 420, 32)));
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);

    // Nothing is checked right after this click and the next. Events arrive in order, so once the
    // third has selected "C", a count of 1 proves that neither of them selected anything.
    XSupport::click(globalCentre(bar, bar.tabGeometry(1)), 3); // right button: nothing
    XSupport::click(bar.mapToGlobal(QPoint(107, 16))); // the gap between two tabs
    XSupport::click(globalCentre(bar, bar.tabGeometry(2)));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("C"));
    QCOMPARE(bar.currentIndex(), 2);

    // Arrow keys go through the same label rule.
    bar.activateWindow();
    // The X server sends keys to the active window, so pressing one earlier could lose it.
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.setFocus();
    XSupport::pressKey("Left");
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("B"));
}

void TestMainTabBar::slotNextTabWraps_data()
{
    QTest::addColumn<int>("tabCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("backTab");
    QTest::addColumn<int>("expected");

    // Stepping past either end goes on at the other: from index 2 of 3 forward to 0, from 0
    // backward to 2. With a single tab the step ends where it began, which must stay silent.
    QTest::newRow("forward from the last wraps to the first") << 3 << 2 << false << 0;
    QTest::newRow("backward from the first wraps to the last") << 3 << 0 << true << 2;
    QTest::newRow("forward in the middle") << 3 << 1 << false << 2;
    QTest::newRow("backward in the middle") << 3 << 1 << true << 0;
    QTest::newRow("single tab emits nothing") << 1 << 0 << false << 0;
    QTest::newRow("no tabs, nothing happens") << 0 << -1 << true << -1;
}

void TestMainTabBar::slotNextTabWraps()
{
    QFETCH(int, tabCount);
    QFETCH(int, start);
    QFETCH(bool, backTab);
    QFETCH(int, expected);

    QStringList labels;
    for (int i = 0; i < tabCount; ++i)
        labels << QStringLiteral("T%1").arg(i);
    auto settings = makeSettings(labels);
    MainTabBar bar(settings.get(), nullptr);
    // A start of -1 stands for a bar without tabs, where there is nothing to select.
    if (start >= 0)
        bar.setCurrentTab(start);
    QCOMPARE(bar.currentIndex(), start);
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);

    bar.slotNextTab(backTab);
    QCOMPARE(bar.currentIndex(), expected);
    // An unchanged index also has to mean no signal; a change gives exactly one, carrying the new
    // label.
    if (expected == start) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), labels.at(expected));
    }
}

void TestMainTabBar::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("modifiers");
    QTest::addColumn<int>("expected"); // current index afterwards; starts at 1
    QTest::addColumn<int>("launches");

    // The middle tab is current at the start, so a step forward ends at 2, one back at 0, and a
    // key left alone stays at 1.
    QTest::newRow("Tab steps forward") << "Tab" << QStringList {} << 2 << 0;
    QTest::newRow("Shift+Tab steps back") << "Tab" << QStringList { "Shift_L" } << 0 << 0;
    QTest::newRow("Control+Tab left alone") << "Tab" << QStringList { "Control_L" } << 1 << 0;
    QTest::newRow("Alt+Tab left alone") << "Tab" << QStringList { "Alt_L" } << 1 << 0;
    QTest::newRow("F1 starts help") << "F1" << QStringList {} << 1 << 1;
    QTest::newRow("Shift+F1 starts help") << "F1" << QStringList { "Shift_L" } << 1 << 1;
    QTest::newRow("Alt+F1 does not") << "F1" << QStringList { "Alt_L" } << 1 << 0;
    QTest::newRow("Control+F1 does not") << "F1" << QStringList { "Control_L" } << 1 << 0;
}

void TestMainTabBar::keys()
{
    QFETCH(QString, key);
    QFETCH(QStringList, modifiers);
    QFETCH(int, expected);
    QFETCH(int, launches);

    // A second focusable widget, so a Tab that slipped through would move the focus.
    QWidget window;
    auto settings = makeSettings({ "A", "B", "C" });
    // The window is the parent and deletes the bar, which is therefore created with new and not as
    // a local.
    auto* bar = new MainTabBar(settings.get(), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    bar->setCurrentTab(1);
    QVERIFY(showAt(window, QRect(10, 210, 420, 80)));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->setFocus();
    QTRY_VERIFY(bar->hasFocus());
    QSignalSpy changed(bar, &MainTabBar::tabChanged);
    QSignalSpy launched(bar, &MainTabBar::launch);

    KeyMarker marker;
    window.installEventFilter(&marker);
    XSupport::movePointer(window.mapToGlobal(QPoint(200, 60)));
    XSupport::pressKey(key.toLatin1().constData(), modifiers);
    // The key under test goes out first. Once this M has arrived, the other key has been handled
    // too, so "nothing happened" can be checked without a delay. Had the focus moved to the line
    // edit, it would have typed the M and the window would never see it.
    XSupport::pressKey("m");
    QTRY_COMPARE(marker.seen, 1);

    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->currentIndex(), expected);
    QCOMPARE(changed.count(), expected == 1 ? 0 : 1);
    QCOMPARE(launched.count(), launches);
}

// ---- help -----------------------------------------------------------------

void TestMainTabBar::helpRecord_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("document");

    QTest::newRow("document of the language") << "de" << helpRoot + "/de/desktop.html";
    // No document exists for this language, so the path switches to "en" as a whole.
    QTest::newRow("missing language falls back to en") << "fr" << helpRoot + "/en/desktop.html";
    QTest::newRow("shell syntax in the language stays one argument")
        << hostileLang << helpRoot + QLatin1Char('/') + hostileLang + "/desktop.html";
}

void TestMainTabBar::helpRecord()
{
    QFETCH(QString, lang);
    QFETCH(QString, document);

    auto settings = makeSettings({ "A" }, {}, lang);
    MainTabBar bar(settings.get(), nullptr);
    // Neither the language of a later reload nor anything else changes the record.
    auto other = makeSettings({ "B" }, {}, QStringLiteral("de"));
    bar.reload(other.get());
    QSignalSpy launched(&bar, &MainTabBar::launch);
    bar.slotLaunchHelp();
    QCOMPARE(launched.count(), 1);
    // The pointer belongs to the bar's side and is not deleted here; helpLockedFor2000ms() shows
    // that later launches send the same one.
    auto* item = launched.at(0).at(0).value<ApplicationItem*>();
    QVERIFY(item);

    QCOMPARE(item->icon, skinDir + QStringLiteral("/help.png"));
    QCOMPARE(item->selectedIcon, QString());
    QCOMPARE(item->startupWMClass, QString());
    QCOMPARE(item->name, QStringLiteral("Help"));
    QCOMPARE(item->desc, QStringLiteral("On-line help"));
    QCOMPARE(item->isFolder, false);
    QCOMPARE(item->folderId, QString());
    QCOMPARE(item->startupNotify, false);
    // With a quote in the path the command has to be escaped, and the test does not prescribe how.
    // It fixes only the program and lets the shell run below judge the rest.
    if (!document.contains(QLatin1Char('\'')))
        QCOMPARE(item->exec, QStringLiteral("/opt/firefox/firefox ") + document);
    QVERIFY(item->exec.startsWith(QStringLiteral("/opt/firefox/firefox ")));

    // The command goes through the shell: the browser must get exactly the document.
    QFile::remove(QStringLiteral("/tmp/browser-args"));
    QProcess shell;
    // The pwned files have relative names, so the shell must run in the folder where they are
    // looked for afterwards.
    shell.setWorkingDirectory(QStringLiteral("/tmp"));
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), item->exec });
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 0);
    const QStringList args = QString::fromUtf8(Fixture::readFile(QStringLiteral("/tmp/browser-args")))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The stub's first line is the argument count, so "1" followed by the path means the document
    // came through whole.
    QCOMPARE(args, (QStringList { QStringLiteral("1"), document }));
    for (const char* name : { "pwned1", "pwned2", "pwned3" })
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/") + QLatin1String(name)));
}

void TestMainTabBar::helpLockedFor2000ms()
{
    auto settings = makeSettings({ "A" });
    MainTabBar bar(settings.get(), nullptr);
    QSignalSpy launched(&bar, &MainTabBar::launch);
    QElapsedTimer clock;
    clock.start();
    // Three requests in a row: the first gets through and the other two fall into the lock.
    bar.slotLaunchHelp();
    bar.slotLaunchHelp();
    bar.slotLaunchHelp();
    QCOMPARE(launched.count(), 1);

    // Keep asking; the second request that gets through marks the end of the lock.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Each poll sends another request. If a refused one restarted the lock, none would get
            // through before the wait ends.
            bar.slotLaunchHelp();
            return launched.count() == 2;
        },
        5000));
    // The clock started before the first request, so it cannot show less than the lock lasted. The
    // 5 ms below 2000 are slack for the timer.
    QVERIFY2(clock.elapsed() >= 1995, qPrintable(QString::number(clock.elapsed())));
    // Both launches carry the same pointer: the record is made once and reused.
    QCOMPARE(launched.at(0).at(0).value<ApplicationItem*>(), launched.at(1).at(0).value<ApplicationItem*>());
}

void TestMainTabBar::helpOpensWithTheDesktopBrowserWithoutTheConfiguredOne_data()
{
    QTest::addColumn<QStringList>("openers"); // stubs on PATH
    QTest::addColumn<QString>("used"); // the one that gets the page; empty: none
    QTest::addColumn<QString>("folder"); // the folder on PATH that holds them
    // Both openers are there, and the page must go to xdg-open alone.
    QTest::newRow("xdg-open first") << QStringList { "xdg-open", "x-www-browser" } << "xdg-open"
                                    << "bin";
    QTest::newRow("Debian's default browser") << QStringList { "x-www-browser" } << "x-www-browser"
                                              << "bin";
    QTest::newRow("no browser at all: the user is told") << QStringList {} << QString() << "bin";
    QTest::newRow("a folder with a blank") << QStringList { "xdg-open" } << "xdg-open"
                                           << "my bin";
    // The folder's name is full of shell syntax. An opener started through a shell without quoting
    // would create a file called pwned.
    QTest::newRow("a folder named like a command") << QStringList { "xdg-open" } << "xdg-open"
                                                   << "b$(touch pwned);touch pwned;'it's'";
}

void TestMainTabBar::helpOpensWithTheDesktopBrowserWithoutTheConfiguredOne()
{
    QFETCH(QStringList, openers);
    QFETCH(QString, used);
    QFETCH(QString, folder);
    const QString configured = QStringLiteral("/opt/firefox/firefox");
    // The configured browser is away for this test only.
    struct PutBack {
        QString path;
        // Reads the stub before it is removed. It depends on the member order: path is initialised
        // first and is already set when this line runs.
        QByteArray content = Fixture::readFile(path);
        // Runs on every way out, also when a QVERIFY returns early, so later tests find the
        // browser again. The first line is cut off before the rest goes to writeScript(). Without
        // a newline indexOf() gives -1 and mid(0) keeps everything.
        ~PutBack() { Fixture::writeScript(path, content.mid(content.indexOf('\n') + 1)); }
    } putBack { configured };
    QVERIFY(QFile::remove(configured));
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QDir bin(top.filePath(folder));
    const QByteArray record = top.filePath("record").toUtf8();
    // Each stub records its own path and then its arguments, so the file tells which opener ran as
    // well as what it was given.
    for (const QString& opener : openers)
        Fixture::writeScript(bin.filePath(opener), "printf '%s\\n' \"$0\" \"$@\" > " + record + "\n");
    // PATH is this one folder, so an opener installed on the machine cannot be found in place of
    // the stubs.
    Fixture::EnvGuard path("PATH", bin.path().toUtf8());

    auto settings = makeSettings({ "A" }, {}, QStringLiteral("de"));
    MainTabBar bar(settings.get(), nullptr);
    QSignalSpy launched(&bar, &MainTabBar::launch);
    bar.slotLaunchHelp();
    // Counts the visible boxes with exactly this message. The text goes through translate(), so
    // the comparison holds in a translated run too.
    const auto messages = [] {
        int shown = 0;
        for (QWidget* each : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(each); box && box->isVisible()
                && box->text()
                    == QCoreApplication::translate(
                        "HelpLauncher", "The help cannot be shown: no web browser is installed."))
                ++shown;
        return shown;
    };
    if (used.isEmpty()) {
        QCOMPARE(launched.count(), 0);
        // No signal and one box: the user is told, and nothing is passed on to be launched.
        QTRY_COMPARE(messages(), 1);
    } else {
        // The opener is started and watched by the help itself, not sent
        // down the launch path: it gets the page as its one argument.
        QCOMPARE(launched.count(), 0);
        const QByteArray expected
            = (bin.filePath(used) + QLatin1Char('\n') + helpRoot + QStringLiteral("/de/desktop.html\n"))
                  .toUtf8();
        // The opener runs as a process of its own and writes its record later, hence the retry.
        QTRY_COMPARE(Fixture::readFile(top.filePath("record")), expected);
        // The relative name is looked up in this process's working folder, which a child process
        // inherits by default.
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        QCOMPARE(messages(), 0);
    }
}

void TestMainTabBar::helpTellsWhenTheOpenerFails_data()
{
    QTest::addColumn<QByteArray>("opener"); // what the stub does after noting its pid
    QTest::addColumn<bool>("told");
    // A plain failure code and a death by signal both count as failures, though a process that was
    // killed has no exit code of its own to report.
    QTest::newRow("no method available") << QByteArray("exit 3") << true;
    QTest::newRow("ended by a signal") << QByteArray("kill -9 $$") << true;
    QTest::newRow("the page shown") << QByteArray("exit 0") << false;
    // Runs as long as the browser it started: never waited for, nothing told.
    QTest::newRow("staying with its browser") << QByteArray("exec /bin/sleep 30") << false;
}

void TestMainTabBar::helpTellsWhenTheOpenerFails()
{
    QFETCH(QByteArray, opener);
    QFETCH(bool, told);
    const QString configured = QStringLiteral("/opt/firefox/firefox");
    struct PutBack {
        // Works as in the previous test: the content is read before the file is removed and
        // written back when the test is left in any way.
        QString path;
        QByteArray content = Fixture::readFile(path);
        ~PutBack() { Fixture::writeScript(path, content.mid(content.indexOf('\n') + 1)); }
    } putBack { configured };
    QVERIFY(QFile::remove(configured));
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QByteArray pidFile = top.filePath("pid").toUtf8();
    // Only the shell's own commands: PATH holds nothing but the stub.
    Fixture::writeScript(top.filePath("bin/xdg-open"), "echo $$ > " + pidFile + "\n" + opener + "\n");
    Fixture::EnvGuard path("PATH", QFile::encodeName(top.filePath("bin")));

    const auto shown = [] {
        for (QWidget* each : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(each); box && box->isVisible())
                return true;
        return false;
    };
    // Boxes opened by earlier rows or tests may still be visible, and shown() accepts a box with
    // any text. Hiding them leaves only what this row brings up.
    for (QWidget* each : QApplication::topLevelWidgets())
        each->hide();
    auto settings = makeSettings({ "A" });
    MainTabBar bar(settings.get(), nullptr);
    bar.slotLaunchHelp();
    long pid = 0;
    // The shell creates the file before it writes the number. A missing or still empty file reads
    // as 0, so the retry goes on until there is a real pid.
    QTRY_VERIFY((pid = QFile::exists(QString::fromUtf8(pidFile))
                        ? Fixture::readFile(QString::fromUtf8(pidFile)).trimmed().toLong()
                        : 0)
        > 0);
    QVERIFY(pid > 0);
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    // exec replaces the shell without changing its pid, so the noted number is that of the
    // sleeping process.
    if (opener.startsWith("exec /bin/sleep")) {
        // Started and left running: the request returned long before.
        QVERIFY(QFile::exists(proc) && !XSupport::isZombie(pid));
        // Nothing marks the absence of a message, so this allows a wrong one 300 ms to appear.
        QTest::qWait(300);
        QVERIFY(!shown());
        ::kill(pid_t(pid), SIGKILL);
        return;
    }
    // Once it has ended it is reaped, and only a failure is told.
    QTRY_VERIFY(!QFile::exists(proc));
    // The /proc entry is gone only after the parent has collected the exit status, so the opener's
    // result is known by now.
    QCOMPARE(shown(), told);
}

void TestMainTabBar::helpAreaClick_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where"); // help area edge to click at
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("help");

    // The two helping rows click at opposite corners, as both borders belong to the area: in a bar
    // 32 high the rows run from 0 to 31. One pixel further left is outside.
    QTest::newRow("left edge, top row") << 1 << "left" << 0 << true;
    QTest::newRow("right edge, bottom row") << 1 << "right" << 31 << true;
    QTest::newRow("one pixel left of the area") << 1 << "outside" << 16 << false;
    QTest::newRow("right button") << 3 << "left" << 16 << false;
    QTest::newRow("middle button") << 2 << "left" << 16 << false;
}

void TestMainTabBar::helpAreaClick()
{
    QFETCH(int, button);
    QFETCH(QString, where);
    QFETCH(int, y);
    QFETCH(bool, help);

    // Four tabs run under the help area of a 420 pixel bar.
    auto settings = makeSettings({ "A", "B", "C", "D" });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(10, 300, 420, 32)));
    QTRY_VERIFY(bar.helpArea().isValid());
    const QRect area = bar.helpArea();
    // The fourth tab starts at 318 and runs to 421, beyond the bar. The pixel just left of the
    // help area is therefore still on "D", which lets the outside click select that tab without
    // opening help.
    QVERIFY(bar.tabGeometry(3).contains(area.left() - 1, 0));
    QSignalSpy launched(&bar, &MainTabBar::launch);
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);

    const int x = where == QLatin1String("left") ? area.left()
        : where == QLatin1String("right")        ? area.right()
                                                 : area.left() - 1;
    XSupport::click(bar.mapToGlobal(QPoint(x, y)), button);
    XSupport::click(globalCentre(bar, bar.tabGeometry(1))); // marks the end of the row's click
    // value() is used because count() - 1 is -1 until the first signal arrives; it then gives an
    // empty string and the retry goes on.
    QTRY_COMPARE(labelsOf(changed).value(changed.count() - 1), QStringLiteral("B"));
    // Either way a left press reaches the tab handling and selects the tab below.
    QCOMPARE(labelsOf(changed), (button == 1 ? QStringList { "D", "B" } : QStringList { "B" }));
    QCOMPARE(launched.count(), help ? 1 : 0);
}

void TestMainTabBar::helpToolTip()
{
    auto settings = makeSettings({ "A" });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(bar.helpArea().isNull()); // nothing to hit before the first paint
    QVERIFY(showAt(bar, QRect(10, 350, 420, 32)));
    QTRY_VERIFY(bar.helpArea().isValid());

    const QPoint inside = bar.helpArea().center();
    // The event is sent directly, which avoids having to rest the pointer for the tooltip delay.
    QHelpEvent overHelp(QEvent::ToolTip, inside, bar.mapToGlobal(inside));
    QApplication::sendEvent(&bar, &overHelp);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Access on-line help"));

    const QPoint onTab = bar.tabGeometry(0).center();
    QHelpEvent overTab(QEvent::ToolTip, onTab, bar.mapToGlobal(onTab));
    QApplication::sendEvent(&bar, &overTab);
    // Qt hides a tooltip with a short delay, so its disappearance is waited for.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestMainTabBar::doubleClicksSwallowed()
{
    auto settings = makeSettings({ "A", "B", "C" });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(10, 400, 420, 32)));
    QTRY_VERIFY(bar.helpArea().isValid());
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);
    QSignalSpy launched(&bar, &MainTabBar::launch);
    QSignalSpy doubleClicked(&bar, &QTabBar::tabBarDoubleClicked);

    // Neither place may react: the last tab is not the current one, and the help area would launch
    // if this counted as a press.
    for (const QPoint& pos : { bar.tabGeometry(2).center(), bar.helpArea().center() }) {
        QMouseEvent event(QEvent::MouseButtonDblClick, pos, bar.mapToGlobal(pos), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }
    QCOMPARE(bar.currentIndex(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(launched.count(), 0);
    QCOMPARE(doubleClicked.count(), 0);

    // A real double click: its first press selects, the rest changes nothing.
    XSupport::doubleClick(globalCentre(bar, bar.tabGeometry(1)));
    // Marks the end of the double click. Anything it had triggered beyond the first selection
    // would stand between "B" and "C" in the list.
    XSupport::click(globalCentre(bar, bar.tabGeometry(2)));
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(labelsOf(changed), (QStringList { "B", "C" }));
}

// ---- reload and size -------------------------------------------------------

void TestMainTabBar::reloadKeepsCurrentTabByLabel_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("expected");

    // The label decides, not the index: "B" moves from 1 to 2 and stays current. When it is gone
    // the first tab takes over, and with no tabs left the index is -1.
    QTest::newRow("label still there, at another index")
        << QStringList { "A", "B", "C" } << 1 << QStringList { "X", "Y", "B" } << 2;
    QTest::newRow("label gone: first tab")
        << QStringList { "A", "B", "C" } << 1 << QStringList { "X", "Y" } << 0;
    QTest::newRow("label twice: lowest index")
        << QStringList { "A", "B" } << 1 << QStringList { "Z", "B", "B" } << 1;
    QTest::newRow("no categories left") << QStringList { "A", "B" } << 1 << QStringList {} << -1;
    QTest::newRow("from an empty bar") << QStringList {} << -1 << QStringList { "A", "B" } << 0;
}

void TestMainTabBar::reloadKeepsCurrentTabByLabel()
{
    QFETCH(QStringList, before);
    QFETCH(int, current);
    QFETCH(QStringList, after);
    QFETCH(int, expected);

    auto first = makeSettings(before);
    MainTabBar bar(first.get(), nullptr);
    if (current >= 0)
        bar.setCurrentTab(current);
    QCOMPARE(bar.currentIndex(), current);
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);

    auto second = makeSettings(after);
    // Returns the label of the tab that is current after the reload, or a null string when there
    // is none.
    const QString label = bar.reload(second.get());
    first.reset(); // the bar must not need the old catalogue any more

    // A reload stays silent even when another tab becomes current, as in the row where "B" is
    // gone. The caller has to use the returned label to learn of it.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bar.count(), after.size());
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(bar.tabText(i), after.at(i));
    QCOMPARE(bar.currentIndex(), expected);
    if (expected < 0)
        QVERIFY(label.isNull());
    else
        QCOMPARE(label, after.at(expected));
    QCOMPARE(bar.tabGeometry(0).isNull(), after.isEmpty());
    // The index after the last tab gives a null rectangle, also in an empty bar, where that index
    // is 0.
    QVERIFY(bar.tabGeometry(after.size()).isNull());
    if (!after.isEmpty())
        QCOMPARE(bar.tabGeometry(0).left(), 3);

    // Still fully working on the new tabs.
    bar.slotNextTab(false);
    // Works out whether the next tab has another label. In Z, B, B with index 1 current the step
    // leads to the second "B", so no signal is due. Checking the size first keeps an empty list
    // away from the modulo and at().
    const bool differs = after.size() > 1 && after.at((expected + 1) % after.size()) != after.at(expected);
    QCOMPARE(changed.count(), differs ? 1 : 0);
    QVERIFY(showAt(bar, QRect(10, 450, 420, 32)));
    QTRY_VERIFY(bar.helpArea().isValid());
}

void TestMainTabBar::sizeHintHonoursGlobalStrut_data()
{
    QTest::addColumn<QSize>("strut");
    QTest::addColumn<QSize>("expected");

    // The strut is a minimum for each direction by itself: 120x20 raises only the width and gives
    // 120x32, 50x48 raises only the height and gives 100x48. A default QSize is invalid and is not
    // set at all.
    QTest::newRow("no strut") << QSize() << QSize(100, 32);
    QTest::newRow("wider strut") << QSize(120, 20) << QSize(120, 32);
    QTest::newRow("taller strut") << QSize(50, 48) << QSize(100, 48);
}

void TestMainTabBar::sizeHintHonoursGlobalStrut()
{
    QFETCH(QSize, strut);
    QFETCH(QSize, expected);

    // Nine tabs of at least 104 pixels need more than 936, far above the hinted 100, so the hint
    // cannot come from the tabs.
    auto settings = makeSettings({ "A rather long category label", "B", "C", "D", "E", "F", "G", "H", "I" });
    MainTabBar bar(settings.get(), nullptr);
    if (strut.isValid())
        bar.setStrut(strut);
    QCOMPARE(bar.sizeHint(), expected);

    // In a layout the bar takes the hinted height and never forces the window wider.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inLayout = new MainTabBar(settings.get(), &window);
    if (strut.isValid())
        inLayout->setStrut(strut);
    layout->addWidget(inLayout);
    layout->addStretch();
    QVERIFY(showAt(window, QRect(10, 500, 400, 100)));
    // The tabs do not fit into 400 pixels. The window must keep its width all the same, with the
    // surplus tabs running past the edge.
    QCOMPARE(window.width(), 400);
    QCOMPARE(inLayout->height(), expected.height());
}

// What assistive technology is told: the tabs by label where the bar drew
// them, the current one selected, then the help area; pressing either works
// as a click does, and a reload keeps the tree in step.
void TestMainTabBar::accessibleTabsAndHelpArea()
{
    auto settings = makeSettings({ "Work", "Play", "Tools" });
    MainTabBar bar(settings.get(), nullptr);
    QVERIFY(showAt(bar, QRect(10, 300, 500, 32)));
    QTRY_VERIFY(bar.helpArea().isValid());
    QSignalSpy changed(&bar, &MainTabBar::tabChanged);
    QSignalSpy launched(&bar, &MainTabBar::launch);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bar);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    // Three tabs and the help area, which comes last at index 3.
    QCOMPARE(list->childCount(), 4);
    const QStringList labels { "Work", "Play", "Tools" };
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab = list->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), labels.at(i));
        QCOMPARE(
            tab->rect(), QRect(bar.mapToGlobal(bar.tabGeometry(i).topLeft()), bar.tabGeometry(i).size()));
        QCOMPARE(tab->state().selected, i == 0);
        QCOMPARE(list->indexOfChild(tab), i);
        QCOMPARE(list->child(i), tab); // the same object every time
        // childAt() and rect() both work in screen coordinates, so the centre of a tab must lead
        // back to the same object.
        QCOMPARE(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    QAccessibleInterface* help = list->child(3);
    QCOMPARE(help->role(), QAccessible::Button);
    QCOMPARE(help->text(QAccessible::Name), QStringLiteral("Help"));
    QCOMPARE(help->text(QAccessible::Description), QStringLiteral("Access on-line help"));
    QCOMPARE(help->rect(), QRect(bar.mapToGlobal(bar.helpArea().topLeft()), bar.helpArea().size()));

    // Pressing through the accessible interface takes effect at once, so signals and states are
    // checked without waiting.
    list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(labelsOf(changed), QStringList { "Tools" });
    QVERIFY(list->child(2)->state().selected);
    QVERIFY(!list->child(0)->state().selected);
    help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(launched.count(), 1);

    // Fewer tabs after a reload: the help area follows them, a tab gone is gone.
    auto fewer = makeSettings({ "Tools" });
    bar.reload(fewer.get());
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Tools"));
    // The help area moves from index 3 to 1 but stays the same object, so a pointer held since
    // before the reload remains valid.
    QCOMPARE(list->child(1), help);
    QCOMPARE(list->indexOfChild(help), 1);
    QVERIFY(list->child(2) == nullptr);
}

// Where the site's administrator takes help away, nothing of it is there: no
// area painted, no click, key, tooltip or accessible button that opens it;
// the tabs' strip reaches the bar's end. A reload that allows it again
// brings it back.
void TestMainTabBar::helpNotOfferedBySite()
{
    QWidget window;
    auto settings = makeSettings({ "A", "B" });
    // Set before the bar is built, so that the bar never offers help, not even in its first paint.
    settings->site.help = false;
    auto* bar = new MainTabBar(settings.get(), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    QVERIFY(showAt(window, QRect(10, 300, 420, 32)));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->setFocus();
    QTRY_VERIFY(bar->hasFocus());
    const QImage shot = onScreen(*bar);
    const int w = bar->width();
    QVERIFY(!bar->helpOffered());
    QVERIFY(bar->helpArea().isNull());
    // With no help area its left edge is the width of the bar, so the tabs may use all of it.
    QCOMPARE(bar->helpAreaLeft(), w);
    // Where the word and the picture would be: the bar's own background.
    QCOMPARE(countNear(shot, QRect(w - 120, 0, 120, 32), helpColour), 0);
    // The searched strip begins at 300 in a bar of 420. The two short tabs end at 211, so their
    // labels are not counted.
    QCOMPARE(countNear(shot, QRect(w - 120, 3, 120, 26), tabText.rgb()), 0);

    QSignalSpy launched(bar, &MainTabBar::launch);
    KeyMarker marker;
    window.installEventFilter(&marker);
    XSupport::click(bar->mapToGlobal(QPoint(w - 10, 16)));
    XSupport::movePointer(bar->mapToGlobal(QPoint(w / 2, 16)));
    XSupport::pressKey("F1");
    // The click and F1 came before this key, so its arrival shows that both have been handled
    // without a launch.
    XSupport::pressKey("m");
    QTRY_COMPARE(marker.seen, 1);
    bar->slotLaunchHelp(); // as the grid asks for it on its own F1
    QCOMPARE(launched.count(), 0);

    const QPoint end(w - 10, 16);
    QHelpEvent overEnd(QEvent::ToolTip, end, bar->mapToGlobal(end));
    QApplication::sendEvent(bar, &overEnd);
    QVERIFY(!QToolTip::isVisible());

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(list);
    QCOMPARE(list->childCount(), 2);
    QVERIFY(list->child(2) == nullptr);
    for (int i = 0; i < list->childCount(); ++i)
        QCOMPARE(list->child(i)->role(), QAccessible::PageTab);

    auto allowed = makeSettings({ "A", "B" });
    bar->reload(allowed.get());
    // The area is set while painting, so the reload shows its effect only after the next paint.
    QTRY_VERIFY(bar->helpArea().isValid());
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(2)->role(), QAccessible::Button);
    // The requests refused above must not have started the 2000 ms lock, which could still swallow
    // this one.
    bar->slotLaunchHelp();
    QCOMPARE(launched.count(), 1);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Fixes the font resolution, so 11 point text has the same size in pixels on any screen. It
    // has to be set before the tests measure a label, as the range of 79 to 97 pixels in
    // minimumWidthBoundary() depends on it.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainTabBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_maintabbar.moc"
