// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel rules of the contents view and its page composer, read back from
// widget geometry and from the real X server.

#include "applicationitem.h"
#include "contentsfixture.h"

#include <QFontMetrics>
#include <QSignalSpy>

using namespace ContentsFixture;

// Builds small catalogues with pictures of known plain colours, shows them in a real ContentsView
// and checks both the widgets' geometry and the pixels that reach the X server. A test fills
// settings, creates the view on it, shows it at a fixed size and picks a tab; only then are there
// cells and a page to measure. Points given to screenShows and onScreen are page coordinates, so
// they hold when the view is scrolled. Tests with a _data partner run once per row, with cleanup
// after each row.
class TestContentsGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cellsFollowWidth_data();
    void cellsFollowWidth();
    void pageGrowsInCornerColor_data();
    void pageGrowsInCornerColor();
    void pageColorIsPageCorner_data();
    void pageColorIsPageCorner();
    void cellShowsPictureAndName();
    void folderBarAndBackButton_data();
    void folderBarAndBackButton();
    void nestedFoldersShowPath();
    void reloadReadsChangedBackgroundAgain();
    void prefetchedBackgroundServesOnlyItsPath_data();
    void prefetchedBackgroundServesOnlyItsPath();

private:
    // The view gets a raw pointer to these settings. Declared first, they are also destroyed last,
    // so the view does not outlive them even if cleanup did not run.
    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
};

void TestContentsGeometry::initTestCase()
{
    // Parks the pointer once for the whole run, so that hovering does not change the colours being
    // sampled. folderBarAndBackButton moves it to the same spot to leave the button, which keeps
    // this true for later tests.
    XSupport::movePointer(QPoint(1020, 760));
}

void TestContentsGeometry::cleanup()
{
    // The view goes first because it was built on the settings' raw pointer.
    view.reset();
    settings.reset();
}

// The grid of a tab: columns and left margin from the width, cells on a
// 155 x 135 pitch, the picture at the cell's left edge, the page behind it.
void TestContentsGeometry::cellsFollowWidth_data()
{
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("leftMargin");
    // Cells are made for the rows in sight and one more, not for every entry. Eight apps in five
    // or six columns are two rows, so all eight exist; with one column the fourth row starts at
    // 415, below a view 400 high, and is the last one made.
    QTest::addColumn<int>("madeCells");

    QTest::newRow("pictureOfViewSizeKeepsDefaultGrid") << QSize(800, 400) << QSize(800, 400) << 5 << 25 << 8;
    // Six cells on a 155 pitch take 5 x 155 + 130 = 905 pixels; the remaining 119 are halved to a
    // margin of 59. At width 800 five cells take 750, which leaves 25 on each side.
    QTest::newRow("stretchedPictureGivesColumnsFromWidth")
        << QSize(1024, 600) << QSize(800, 480) << 6 << 59 << 8;
    QTest::newRow("pictureOfWideViewSizeStillDefaultGrid")
        << QSize(1024, 600) << QSize(1024, 600) << 5 << 25 << 8;
    // Rows at 10, 145 and 280 can be seen, and one more is made.
    QTest::newRow("narrowViewGetsOneColumn") << QSize(100, 400) << QSize(800, 400) << 1 << 0 << 4;
    QTest::newRow("missingPictureStillGetsColumns") << QSize(800, 400) << QSize() << 5 << 25 << 8;
}

void TestContentsGeometry::cellsFollowWidth()
{
    QFETCH(QSize, viewSize);
    QFETCH(QSize, pictureSize);
    QFETCH(int, columns);
    QFETCH(int, leftMargin);
    QFETCH(int, madeCells);

    settings = makeSettings();
    // The default QSize() of the last row is not valid, and this turns it into a path where no
    // picture was saved.
    const QString background = pictureSize.isValid()
        ? savePicture(QStringLiteral("bg.png"), solid(pictureSize, pageColor))
        : skinDir() + QStringLiteral("/missing.png");
    addApps(*addTab(*settings, QStringLiteral("Tab"), background)->contents, 8);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, viewSize));
    view->slotTabChanged(QStringLiteral("Tab"));

    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), madeCells);
    for (int n = 0; n < cells.size(); ++n) {
        // Entries fill row by row. With five columns and a margin of 25, entry 6 is in column 1 of
        // row 1, at x 180 and y 145.
        const QRect expected((n % columns) * 155 + leftMargin, (n / columns) * 135 + 10, 130, 130);
        QCOMPARE(cells[n]->applicationItem()->name, QStringLiteral("App %1").arg(n));
        QCOMPARE(cells[n]->geometry(), expected);
    }
    // Choosing a tab highlights its first entry; the check for selectedIconColor on cell 0 below
    // depends on it.
    QCOMPARE(selectedIndex(*view), 0);

    // Every cell stays reachable, even when the grid is wider than the view.
    QVERIFY(view->horizontalScrollBar()->maximum() + view->viewport()->width() >= leftMargin + 130);

    // In the view 100 wide the points sampled at x 120 would lie outside the visible part, so only
    // the geometry is checked there.
    if (viewSize.width() < 155)
        return;
    // Without a picture the page takes the window colour of the view's palette.
    const QColor page = pictureSize.isValid() ? pageColor : view->palette().color(QPalette::Window);
    const QPoint second = cells[1]->pos();
    QVERIFY(screenShows(*view, second + QPoint(10, 40), iconColor));
    QVERIFY(screenShows(*view, cells[0]->pos() + QPoint(10, 40), selectedIconColor));
    // This point is right of the 64 pixel picture and above the name, so the page must show
    // through the cell itself. The next one is in the 25 pixel gap to the left of the cell.
    QVERIFY(screenShows(*view, second + QPoint(120, 10), page));
    QVERIFY(screenShows(*view, second + QPoint(-5, 10), page));
}

// Rows beyond the picture make the page taller; it continues in the colour the
// picture's bottom-left pixel had before scaling.
void TestContentsGeometry::pageGrowsInCornerColor_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("pageHeight");

    // Twelve entries in five columns are three rows and need 10 + 3 x 135 = 415, more than the
    // picture's 400. The page then gets one spare row as well: 415 + 135 = 550. Ten entries need
    // only 280, so the page stays at 400.
    QTest::newRow("threeRowsGrowPage") << QSize(800, 400) << 12 << 550;
    QTest::newRow("fourRowsGrowPage") << QSize(800, 400) << 16 << 685;
    QTest::newRow("twoFullRowsFit") << QSize(800, 400) << 10 << 400;
    QTest::newRow("noEntriesKeepPicture") << QSize(800, 400) << 0 << 400;
    QTest::newRow("scaledPictureGrowsInUnscaledCorner") << QSize(1600, 800) << 12 << 550;
}

void TestContentsGeometry::pageGrowsInCornerColor()
{
    QFETCH(QSize, pictureSize);
    QFETCH(int, entries);
    QFETCH(int, pageHeight);

    const QColor corner(255, 0, 0);
    settings = makeSettings();
    const QString background = savePicture(QStringLiteral("bg.png"), solid(pictureSize, pageColor, corner));
    addApps(*addTab(*settings, QStringLiteral("Tab"), background)->contents, entries);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));

    QCOMPARE(view->widget()->size(), QSize(800, pageHeight));
    // What does not fit the 400 high view is the scroll range, 150 for a page of 550. The range
    // may be updated later than the page size, hence the retry.
    QTRY_COMPARE(view->verticalScrollBar()->maximum(), pageHeight - 400);
    // A page of 400 ends with the picture, so there is no continued part to sample.
    if (pageHeight == 400)
        return;

    const QList<ViewItem*> cells = cellsOf(*view);
    // Scrolled to the end, a page of 550 shows rows 150 to 549 and one of 685 shows 285 to 684.
    // Both include the picture's end near 398 and the continuation at 450.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QVERIFY(screenShows(*view, QPoint(700, 450), corner));
    QVERIFY(screenShows(*view, QPoint(700, pageHeight - 1), corner));
    QVERIFY(screenShows(*view, QPoint(700, 398), pageColor));
    // Cells below the picture show the grown page behind them.
    QVERIFY(screenShows(*view, cells[11]->pos() + QPoint(120, 125), corner));
}

// The colour each composed page reports, which the desktop behind the windows
// takes: the page's bottom-left pixel.
void TestContentsGeometry::pageColorIsPageCorner_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QColor>("corner");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("expected");

    const QColor red(255, 0, 0);
    // Repeats the smooth scaling to the view's size to learn what the red corner becomes once it
    // is mixed with its neighbours.
    QImage scaled = solid(QSize(1600, 800), pageColor, red)
                        .scaled(800, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColor blended = scaled.pixelColor(0, 399);
    // If scaling left the corner pure red, the last two rows would expect the same colour and
    // could not tell the scaled corner from the unscaled one.
    QVERIFY(blended != red);

    QTest::newRow("grownPage") << QSize(800, 400) << QColor(10, 20, 30) << 12 << "#0a141e";
    QTest::newRow("pictureOfViewSize") << QSize(800, 400) << QColor(200, 100, 50) << 3 << "#c86432";
    // Three entries fit, so the bottom-left pixel belongs to the scaled picture and is blended.
    // With twelve entries that pixel lies in the continued part, which is filled with the
    // picture's colour from before scaling.
    QTest::newRow("scaledPictureUsesScaledCorner") << QSize(1600, 800) << red << 3 << blended.name();
    QTest::newRow("grownScaledPictureUsesPictureCorner") << QSize(1600, 800) << red << 12 << "#ff0000";
}

void TestContentsGeometry::pageColorIsPageCorner()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QColor, corner);
    QFETCH(int, entries);
    QFETCH(QString, expected);

    settings = makeSettings();
    const QString background = savePicture(QStringLiteral("bg.png"), solid(pictureSize, pageColor, corner));
    addApps(*addTab(*settings, QStringLiteral("Tab"), background)->contents, entries);
    // A second tab to switch to, so that the first can be chosen again and has to report its
    // colour a second time.
    addApps(*addTab(*settings, QStringLiteral("Plain"),
                savePicture(QStringLiteral("plain.png"), solid(QSize(800, 400), pageColor)))
                 ->contents,
        1);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));

    QSignalSpy composed(view.get(), &ContentsView::pageComposed);
    // Takes the newest report off the spy, or gives an empty string if there is none, which fails
    // the comparison. The callers do not wait, so pageComposed must be emitted before
    // slotTabChanged returns.
    const auto reported = [&composed] {
        return composed.isEmpty() ? QString() : composed.takeLast().at(0).value<QColor>().name();
    };
    view->slotTabChanged(QStringLiteral("Tab"));
    QCOMPARE(reported(), expected);
    QCOMPARE(view->pageColor().name(), expected);
    view->slotTabChanged(QStringLiteral("Plain"));
    QCOMPARE(reported(), pageColor.name());
    // Going back to a page already shown must still report its colour, or whoever follows the
    // signal would keep the colour of the Plain tab.
    view->slotTabChanged(QStringLiteral("Tab"));
    QCOMPARE(reported(), expected);
}

void TestContentsGeometry::cellShowsPictureAndName()
{
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"),
        savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor)));
    addApp(*tab->contents, QStringLiteral("Mail"));
    addApp(*tab->contents, QStringLiteral("Web"));
    addApp(*tab->contents, QStringLiteral("Alpha Beta Gamma Delta Epsilon"));
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 3);

    // The picture sits at the left edge, centred vertically: 64 high in a 130 cell starts at 33.
    const QPoint web = cells[1]->pos();
    // The edges are checked from both sides: rows 33 and 96 and column 63 still belong to the
    // picture, while rows 32 and 97 and column 64 already show the page.
    QVERIFY(screenShows(*view, web + QPoint(0, 33), iconColor));
    QVERIFY(screenShows(*view, web + QPoint(0, 96), iconColor));
    QVERIFY(screenShows(*view, web + QPoint(63, 40), iconColor));
    QVERIFY(screenShows(*view, web + QPoint(0, 32), pageColor));
    QVERIFY(screenShows(*view, web + QPoint(0, 97), pageColor));
    QVERIFY(screenShows(*view, web + QPoint(64, 40), pageColor));

    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);
    const int flags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter;

    // Name below the picture from y 90, centred, in the highlighted or the normal colour.
    const QImage screen = XSupport::grabScreen();
    // Starts inside out, so the first matching pixel sets all four sides. A right of -1 afterwards
    // means that no pixel matched.
    struct Extent {
        int left = 10000, right = -1, top = 10000, bottom = -1;
    };
    // Finds the box around the pixels of exactly this colour within one cell, all from the one
    // grabbed image. Blended pixels at the edges of letters do not count, so the box can be
    // slightly smaller than the text.
    const auto textExtent = [&](const ViewItem* cell, const QColor& color) {
        Extent e;
        const QPoint origin = onScreen(*view, cell->pos());
        for (int y = 0; y < 130; ++y) {
            for (int x = 0; x < 130; ++x) {
                if (screen.pixelColor(origin + QPoint(x, y)) != color)
                    continue;
                e.left = qMin(e.left, x);
                e.right = qMax(e.right, x);
                e.top = qMin(e.top, y);
                e.bottom = qMax(e.bottom, y);
            }
        }
        return e;
    };
    // Cell 0 is the highlighted one and cell 1 is not; each must show its own text colour and no
    // pixel of the other's.
    for (int n = 0; n < 2; ++n) {
        const QColor color = n == 0 ? selItemText : itemText;
        const QColor other = n == 0 ? itemText : selItemText;
        const Extent e = textExtent(cells[n], color);
        QVERIFY2(e.right >= 0, "name not drawn in its colour");
        QCOMPARE(textExtent(cells[n], other).right, -1);
        const QRect bounds
            = metrics.boundingRect(QRect(0, 0, 130, 130), flags, cells[n]->applicationItem()->name);
        QVERIFY(e.top >= 90 && e.top <= 90 + metrics.ascent() / 2);
        QVERIFY(e.bottom < 90 + bounds.height());
        // 65 is the middle of a 130 wide cell. Text from 50 to 80 gives (50 + 80 + 1) / 2 = 65;
        // two pixels of play allow for the shapes of the letters.
        QVERIFY(qAbs((e.left + e.right + 1) / 2 - 65) <= 2);
    }
    // A long name wraps within the cell: several lines, none wider than the cell.
    const Extent wrapped = textExtent(cells[2], itemText);
    QVERIFY(wrapped.bottom - wrapped.top > metrics.height());
    QVERIFY(wrapped.left >= 0 && wrapped.right < 130);
}

// Inside a folder: the bar across the page with the folder path, cells below
// it, and the back button right-aligned in the bar, stretched for long texts.
void TestContentsGeometry::folderBarAndBackButton_data()
{
    QTest::addColumn<QString>("tabLabel");
    QTest::addColumn<bool>("stretched");

    QTest::newRow("shortTextKeepsPicture") << "A" << false;
    QTest::newRow("longTextStretchesPicture") << "Remarkably Long Category" << true;
}

void TestContentsGeometry::folderBarAndBackButton()
{
    QFETCH(QString, tabLabel);
    QFETCH(bool, stretched);

    settings = makeSettings();
    auto* tab = addTab(
        *settings, tabLabel, savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor)));
    // The folder is added first, so it is the highlighted cell and Return opens it.
    addApps(*addFolder(*tab->contents, QStringLiteral("games"), QStringLiteral("Games"))->contents, 2);
    addApps(*tab->contents, 2);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(tabLabel);
    QCOMPARE(cellsOf(*view).size(), 3);
    UpArrowViewItem* button = backButton(*view);
    QVERIFY(button && !button->isVisible());

    QTest::keyClick(view.get(), Qt::Key_Return);
    QTRY_VERIFY(button->isVisible());
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 2);
    // Cells start 40 lower than on a tab, at 10 + 40 = 50, to clear the bar.
    QCOMPARE(cells[0]->geometry(), QRect(25, 50, 130, 130));
    QCOMPARE(cells[1]->geometry(), QRect(180, 50, 130, 130));

    const QString label = QStringLiteral("Back to %1 tab").arg(tabLabel);
    QCOMPARE(button->label(), label);
    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    const int textWidth = QFontMetrics(font)
                              .boundingRect(QRect(0, 0, 800, 30), Qt::AlignLeft | Qt::TextSingleLine, label)
                              .width();
    // The unstretched button is 150 wide and keeps 44 of that clear of the text, which leaves 106.
    // This checks that the label really falls on the intended side of that limit with the fonts of
    // this machine.
    QCOMPARE(150 - 44 < textWidth, stretched);
    const int width = stretched ? textWidth + 44 : 150;
    // The button's right edge is at 800 - 25 = 775, where the fifth column's cells end too (25 + 4
    // x 155 + 130). Unstretched it starts at 625. It is 30 high at y 5, centred in the bar of 40.
    QCOMPARE(button->geometry(), QRect(5 * 155 + 25 - width - 25, 5, width, 30));

    const QPoint b = button->pos();
    QVERIFY(screenShows(*view, QPoint(500, 2), barColor));
    QVERIFY(screenShows(*view, QPoint(500, 37), barColor));
    QVERIFY(screenShows(*view, b + QPoint(5, 2), normalButton.left));
    QVERIFY(screenShows(*view, b + QPoint(width - 3, 2), normalButton.right));
    if (stretched) {
        // The stretched part begins at 38 and is as wide as the text, so its first and last
        // columns are sampled. In the unstretched button the picture's own middle must still be
        // found at 100.
        QVERIFY(screenShows(*view, b + QPoint(38, 2), normalButton.stretch));
        QVERIFY(screenShows(*view, b + QPoint(38 + textWidth - 1, 2), normalButton.stretch));
    } else {
        QVERIFY(screenShows(*view, b + QPoint(38, 2), normalButton.stretch));
        QVERIFY(screenShows(*view, b + QPoint(100, 2), normalButton.middle));
    }

    // The pointer over the button lights it up; leaving puts it back.
    XSupport::movePointer(onScreen(*view, b + QPoint(width / 2, 15)));
    QVERIFY(screenShows(*view, b + QPoint(5, 2), highButton.left));
    QVERIFY(screenShows(*view, b + QPoint(width - 3, 2), highButton.right));
    XSupport::movePointer(QPoint(1020, 760));
    QVERIFY(screenShows(*view, b + QPoint(5, 2), normalButton.left));
}

void TestContentsGeometry::nestedFoldersShowPath()
{
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Fun"),
        savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor)));
    auto* outer = addFolder(*tab->contents, QStringLiteral("outer"), QStringLiteral("Outer"));
    addApps(*addFolder(*outer->contents, QStringLiteral("inner"), QStringLiteral("Inner"))->contents, 12);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Fun"));

    QTest::keyClick(view.get(), Qt::Key_Return);
    QTRY_COMPARE(cellsOf(*view).size(), 1);
    // The tab itself also has a single cell, so the count above does not prove that the folder was
    // entered. The visible back button does, and the next Return must not be sent before that.
    QTRY_VERIFY(backButton(*view)->isVisible());
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTRY_COMPARE(cellsOf(*view).size(), 12);

    // 12 entries below a 40 high bar need 10 + 40 + 3 x 135 = 455: the page grows by a spare row.
    QCOMPARE(view->widget()->height(), 455 + 135);
    // Entry 5 opens the second row: 50 + 135 = 185.
    QCOMPARE(cellsOf(*view)[5]->pos(), QPoint(25, 185));

    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    const QRect bounds = QFontMetrics(font).boundingRect(
        QRect(0, 0, 800, 40), Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("Outer/Inner"));
    const int top = (40 - bounds.height()) / 2;
    QVERIFY(screenShows(*view, QPoint(500, 2), barColor));
    // Declared outside the lambda because the checks after the wait read the last measurement.
    int left = 10000, right = -1, high = 10000, low = -1;
    // The bar may be on the screen a frame before the whole path is: measured
    // again until the path's right end is where the text ends.
    const auto measure = [&] {
        const QImage screen = XSupport::grabScreen();
        // Cleared for each new grab, so that an earlier, incomplete frame adds nothing to the
        // result.
        left = 10000, right = -1, high = 10000, low = -1;
        for (int y = 0; y < 40; ++y) {
            // The search ends where the back button starts, which keeps the button's own label out
            // of the measured path.
            for (int x = 0; x < backButton(*view)->x(); ++x) {
                if (screen.pixelColor(onScreen(*view, QPoint(x, y))) != selItemText)
                    continue;
                left = qMin(left, x);
                right = qMax(right, x);
                high = qMin(high, y);
                low = qMax(low, y);
            }
        }
        return right > 3 + bounds.width() - 6;
    };
    // The result is deliberately not checked: after a timeout the last measurement remains, and
    // the checks below then fail on the value that is off.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(measure, 5000);
    QVERIFY2(right >= 0, "folder path not drawn");
    QVERIFY(left >= 3 && left <= 5);
    QVERIFY(right < 3 + bounds.width() && right > 3 + bounds.width() - 6);
    QVERIFY(high >= top && low < top + bounds.height());
}

// Fitted backgrounds outlive a reload only while their files stay as they were.
void TestContentsGeometry::reloadReadsChangedBackgroundAgain()
{
    settings = makeSettings();
    const QString background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
    addApps(*addTab(*settings, QStringLiteral("Tab"), background)->contents, 2);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    // Seeing the old colour on the screen first makes sure that the picture was read and fitted
    // before its file changes.
    QVERIFY(screenShows(*view, QPoint(700, 300), pageColor));

    const QColor green(0, 120, 0);
    savePicture(QStringLiteral("bg.png"), solid(QSize(1600, 800), green));
    // The new catalogue has the same tab and the same background path; only the file's content
    // differs. The picture must therefore be recognised as changed by its file, not by its name.
    auto next = makeSettings();
    addApps(*addTab(*next, QStringLiteral("Tab"), background)->contents, 2);
    settings = std::move(next);
    view->reload(settings.get(), QStringLiteral("Tab"));
    QVERIFY(screenShows(*view, QPoint(700, 300), green));
}

// The first tab's picture may be read ahead on a worker thread; the page
// shows it only where it is the tab's own.
void TestContentsGeometry::prefetchedBackgroundServesOnlyItsPath_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("tabsOwnPicture") << true;
    QTest::newRow("otherPicture") << false;
}

void TestContentsGeometry::prefetchedBackgroundServesOnlyItsPath()
{
    QFETCH(bool, sameFile);

    // Both rows expect pageColor. If the prefetched picture were used without comparing its path,
    // this colour would appear in the second row.
    const QColor other(0, 90, 160);
    settings = makeSettings();
    const QString background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
    const QString elsewhere = savePicture(QStringLiteral("other.png"), solid(QSize(800, 400), other));
    addApps(*addTab(*settings, QStringLiteral("Tab"), background)->contents, 2);
    auto backgrounds = std::make_unique<BackgroundCache>();
    backgrounds->prefetch(sameFile ? background : elsewhere);
    // The cache passes to the view here, so prefetch has to be called on it before this line.
    view = std::make_unique<ContentsView>(settings.get(), nullptr, std::move(backgrounds));
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    QVERIFY(screenShows(*view, QPoint(700, 300), pageColor));
}

QTEST_MAIN(TestContentsGeometry)
#include "tst_contentsgeometry.moc"
