// SPDX-License-Identifier: GPL-2.0-or-later
// The page a level is drawn on and the grid's place on it, worked out from
// the background picture, the view's size and the number of entries.

#include "pagecomposition.h"

#include <QTest>

namespace {

const QColor pageColor(30, 60, 90);
const QColor corner(255, 0, 0);
const QColor barColor(40, 40, 120);

QImage picture(const QSize& size, const QColor& color = pageColor, const QColor& bottomLeft = corner)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    image.setPixelColor(0, size.height() - 1, bottomLeft);
    return image;
}

PageComposition tabPage(const QSize& pictureSize, const QSize& viewSize, int entries, qreal ratio = 1)
{
    const QImage source = pictureSize.isValid() ? picture(pictureSize) : QImage();
    return PageComposition(PageComposition::fit(source, viewSize, Qt::gray, ratio), viewSize, entries);
}

} // namespace

class TestPageComposition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridFollowsViewAndPicture_data();
    void gridFollowsViewAndPicture();
    void pageGrowsBelowPictureInCornerColor_data();
    void pageGrowsBelowPictureInCornerColor();
    void pictureNeverTallerThanView();
    void folderCarriesBarAndGrowsInOldBottomColor_data();
    void folderCarriesBarAndGrowsInOldBottomColor();
};

void TestPageComposition::gridFollowsViewAndPicture_data()
{
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("leftMargin");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<qreal>("ratio"); // device pixels per logical pixel

    QTest::newRow("pictureOfViewSizeKeepsDefaultGrid")
        << QSize(800, 400) << QSize(800, 400) << 5 << 25 << pageColor << 1.0;
    QTest::newRow("stretchedPictureGivesColumnsFromWidth")
        << QSize(1024, 600) << QSize(800, 480) << 6 << 59 << pageColor << 1.0;
    QTest::newRow("pictureOfWideViewSizeStillDefaultGrid")
        << QSize(1024, 600) << QSize(1024, 600) << 5 << 25 << pageColor << 1.0;
    QTest::newRow("narrowViewGetsOneColumn")
        << QSize(100, 400) << QSize(800, 400) << 1 << 0 << pageColor << 1.0;
    QTest::newRow("missingPictureGivesPlainPageAndColumnsFromWidth")
        << QSize(800, 400) << QSize() << 5 << 25 << QColor(Qt::gray) << 1.0;
    // On dense screens the picture gets the screen's pixels; the grid is the same.
    QTest::newRow("doubleDensityPictureOfViewSizeKeepsDefaultGrid")
        << QSize(800, 400) << QSize(800, 400) << 5 << 25 << pageColor << 2.0;
    QTest::newRow("denserStretchedPictureGivesColumnsFromWidth")
        << QSize(1024, 600) << QSize(800, 480) << 6 << 59 << pageColor << 1.5;
    QTest::newRow("doubleDensityMissingPicture")
        << QSize(800, 400) << QSize() << 5 << 25 << QColor(Qt::gray) << 2.0;
}

void TestPageComposition::gridFollowsViewAndPicture()
{
    QFETCH(QSize, viewSize);
    QFETCH(QSize, pictureSize);
    QFETCH(int, columns);
    QFETCH(int, leftMargin);
    QFETCH(QColor, topLeft);
    QFETCH(qreal, ratio);

    const PageComposition page = tabPage(pictureSize, viewSize, 8, ratio);
    QCOMPARE(page.columns(), columns);
    QCOMPARE(page.leftMargin(), leftMargin);
    QCOMPARE(page.topMargin(), 10);
    QCOMPARE(page.picture().size(), (QSizeF(viewSize) * ratio).toSize());
    QCOMPARE(page.picture().devicePixelRatio(), ratio);
    QCOMPARE(page.width(), viewSize.width());
    QCOMPARE(page.picture().deviceIndependentSize(), QSizeF(viewSize));
    QCOMPARE(page.picture().pixelColor(0, 0), topLeft);
    for (int n = 0; n < 8; ++n)
        QCOMPARE(page.cellPosition(n), QPoint((n % columns) * 155 + leftMargin, (n / columns) * 135 + 10));
}

// Rows beyond the picture make the page taller; below the picture it is the
// colour the picture's bottom-left pixel had before scaling, which the root
// window then takes too.
void TestPageComposition::pageGrowsBelowPictureInCornerColor_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<bool>("scaledCorner");

    QTest::newRow("threeRowsGrowPage") << QSize(800, 400) << 12 << 550 << false;
    QTest::newRow("fourRowsGrowPage") << QSize(800, 400) << 16 << 685 << false;
    QTest::newRow("twoFullRowsFit") << QSize(800, 400) << 10 << 400 << false;
    QTest::newRow("noEntriesKeepPicture") << QSize(800, 400) << 0 << 400 << false;
    QTest::newRow("scaledPictureGrowsInUnscaledCorner") << QSize(1600, 800) << 12 << 550 << false;
    QTest::newRow("scaledPictureThatFitsShowsScaledCorner") << QSize(1600, 800) << 3 << 400 << true;
}

void TestPageComposition::pageGrowsBelowPictureInCornerColor()
{
    QFETCH(QSize, pictureSize);
    QFETCH(int, entries);
    QFETCH(int, pageHeight);
    QFETCH(bool, scaledCorner);

    const PageComposition page = tabPage(pictureSize, QSize(800, 400), entries);
    QCOMPARE(page.height(), pageHeight);
    QCOMPARE(page.picture().height(), 400);
    const QImage whole = page.toImage();
    QCOMPARE(whole.size(), QSize(800, pageHeight));
    QCOMPARE(whole.pixelColor(700, 398), pageColor);
    if (scaledCorner) {
        // Smooth scaling blends the corner with its neighbours.
        const QColor scaled = picture(pictureSize)
                                  .scaled(800, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .pixelColor(0, 399);
        QVERIFY(scaled != corner);
        QCOMPARE(page.bottomLeft(), scaled);
    } else {
        QCOMPARE(page.bottomLeft(), corner);
    }
    if (pageHeight > 400) {
        QCOMPARE(page.fillColor(), corner);
        QCOMPARE(whole.pixelColor(700, 400), corner);
        QCOMPARE(whole.pixelColor(0, pageHeight - 1), corner);
    }
}

void TestPageComposition::pictureNeverTallerThanView()
{
    const PageComposition page = tabPage(QSize(1024, 600), QSize(1024, 570), 10000);
    QCOMPARE(page.columns(), 6);
    QCOMPARE(page.height(), 10 + 1667 * 135 + 135);
    QCOMPARE(page.picture().size(), QSize(1024, 570));
    QCOMPARE(page.cellPosition(9999), QPoint(3 * 155 + 59, 1666 * 135 + 10));
}

// Inside a folder the page keeps the tab's grid, carries the folder bar at
// its top and grows, when the folder needs more rows, in the colour its
// bottom-left pixel had; the outer page is left as it was.
void TestPageComposition::folderCarriesBarAndGrowsInOldBottomColor_data()
{
    QTest::addColumn<int>("tabEntries");
    QTest::addColumn<int>("folderEntries");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<QColor>("fill");

    // 12 entries below a 40 high bar need 10 + 40 + 3 x 135 = 455.
    QTest::newRow("folderGrowsFromPictureCorner") << 2 << 12 << 455 + 135 << corner;
    QTest::newRow("folderFitsOnPicture") << 2 << 5 << 400 << pageColor;
    QTest::newRow("folderFitsOnGrownTabPage") << 16 << 12 << 685 << corner;
    QTest::newRow("folderGrowsGrownTabPage") << 12 << 16 << 10 + 40 + 4 * 135 + 135 << corner;
}

void TestPageComposition::folderCarriesBarAndGrowsInOldBottomColor()
{
    QFETCH(int, tabEntries);
    QFETCH(int, folderEntries);
    QFETCH(int, pageHeight);
    QFETCH(QColor, fill);

    // A picture whose bottom-left pixel the scaling keeps: the folder grows
    // in exactly that colour.
    const PageComposition tab(PageComposition::fit(picture(QSize(800, 400)), QSize(800, 400), Qt::gray),
        QSize(800, 400), tabEntries);
    QImage bar(800, 40, QImage::Format_RGB32);
    bar.fill(barColor);
    const PageComposition folder = PageComposition::folder(tab, bar, folderEntries);

    QCOMPARE(folder.columns(), 5);
    QCOMPARE(folder.leftMargin(), 25);
    QCOMPARE(folder.topMargin(), 50);
    QCOMPARE(folder.cellPosition(5), QPoint(25, 185));
    QCOMPARE(folder.height(), pageHeight);
    QCOMPARE(folder.picture().height(), 400);
    const QImage whole = folder.toImage();
    QCOMPARE(whole.pixelColor(500, 2), barColor);
    QCOMPARE(whole.pixelColor(500, 39), barColor);
    QCOMPARE(whole.pixelColor(500, 40), pageColor);
    QCOMPARE(whole.pixelColor(0, pageHeight - 1), pageHeight > 400 ? fill : corner);
    QCOMPARE(folder.bottomLeft(), pageHeight > 400 ? fill : corner);
    QCOMPARE(tab.toImage().pixelColor(500, 2), pageColor);

    // A folder inside the folder: the bar is drawn once more at the same place.
    const PageComposition inner = PageComposition::folder(folder, bar, folderEntries);
    QCOMPARE(inner.height(), pageHeight);
    QCOMPARE(inner.toImage().pixelColor(500, 2), barColor);
}

QTEST_GUILESS_MAIN(TestPageComposition)
#include "tst_pagecomposition.moc"
