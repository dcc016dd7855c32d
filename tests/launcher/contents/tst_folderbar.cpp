// SPDX-License-Identifier: GPL-2.0-or-later
// The folder bar and the back button as drawn from the skin's pictures: the
// bar fitted to the page, the path written on it, the button stretched to
// its text and placed at the grid's right end.

#include "densepicture.h"
#include "folderbar.h"
#include "pagecomposition.h"

#include <QPainter>
#include <QTest>

namespace {

const QColor barColor(40, 40, 120);
const QColor textColor(255, 255, 0);

// A button picture whose columns tell where they came from: column x has
// red x and alpha 128, so both the source column and the forced opacity show.
QImage numberedButton(int width, int height, qreal ratio = 1)
{
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x, y, 7, 128));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage plain(const QSize& size, const QColor& color, qreal ratio = 1)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.fill(color);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

class TestFolderBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonStretchesUnderItsText_data();
    void buttonStretchesUnderItsText();
    void buttonKeepsSkinPicturesWhileTextFits_data();
    void buttonKeepsSkinPicturesWhileTextFits();
    void buttonSitsAtGridEnd_data();
    void buttonSitsAtGridEnd();
    void barSpansPage_data();
    void barSpansPage();
    void pathWrittenOnBar_data();
    void pathWrittenOnBar();
};

void TestFolderBar::buttonStretchesUnderItsText_data()
{
    QTest::addColumn<int>("sourceWidth");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("wideText") << 60 << 100 << 1.0;
    QTest::newRow("narrowSource") << 44 << 30 << 1.0;
    QTest::newRow("denseScreen") << 60 << 100 << 2.0;
}

void TestFolderBar::buttonStretchesUnderItsText()
{
    QFETCH(int, sourceWidth);
    QFETCH(int, textWidth);
    QFETCH(qreal, ratio);

    const int height = 20;
    const QImage source = numberedButton(sourceWidth, height, ratio);
    const QImage button = FolderBar::stretchButton(source, textWidth, height);
    QCOMPARE(logicalSize(button), QSize(FolderBar::buttonFixedPart + textWidth, height));
    QCOMPARE(button.devicePixelRatio(), ratio);

    const int left = qRound(FolderBar::buttonLeftPart * ratio);
    const int middle = qRound(textWidth * ratio);
    const int right = qRound(FolderBar::buttonRightPart * ratio);
    for (int y : { 0, button.height() - 1 }) {
        for (int x = 0; x < button.width(); ++x) {
            int from = x; // the fixed left part as it is
            if (x >= left + middle)
                from = source.width() - right + (x - left - middle); // the source's last columns
            else if (x >= left)
                from = left; // the first column after the left part, repeated
            QCOMPARE(button.pixel(x, y), qRgb(from, y, 7));
        }
    }
}

void TestFolderBar::buttonKeepsSkinPicturesWhileTextFits_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("expectedWidth");

    // 80 columns leave 36 between the fixed parts.
    QTest::newRow("fits") << 36 << 80;
    QTest::newRow("oneTooWide") << 37 << 81;
    QTest::newRow("muchWider") << 200 << 244;
}

void TestFolderBar::buttonKeepsSkinPicturesWhileTextFits()
{
    QFETCH(int, textWidth);
    QFETCH(int, expectedWidth);

    const QImage normal = numberedButton(80, 24);
    const QImage highlighted = plain(QSize(80, 30), Qt::white);
    const FolderBar::ButtonPictures pictures = FolderBar::buttonPictures(normal, highlighted, textWidth);
    QCOMPARE(logicalSize(pictures.normal), QSize(expectedWidth, 24));
    // Both pictures take the normal one's height.
    QCOMPARE(
        logicalSize(pictures.highlighted), expectedWidth == 80 ? QSize(80, 30) : QSize(expectedWidth, 24));
    if (expectedWidth == 80) {
        QCOMPARE(pictures.normal, normal);
        QCOMPARE(pictures.highlighted, highlighted);
    }
}

void TestFolderBar::buttonSitsAtGridEnd_data()
{
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QSize>("buttonSize");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<QPoint>("expected");

    // Five columns from 25: the grid ends at 800, the button 25 before it.
    QTest::newRow("defaultGrid") << QSize(800, 400) << QSize(120, 30) << 40 << QPoint(655, 5);
    // Six columns from 59 on a wider view.
    QTest::newRow("wideView") << QSize(1024, 600) << QSize(200, 30) << 40 << QPoint(764, 5);
    QTest::newRow("buttonTallerThanBar") << QSize(800, 400) << QSize(120, 50) << 40 << QPoint(655, -5);
}

void TestFolderBar::buttonSitsAtGridEnd()
{
    QFETCH(QSize, viewSize);
    QFETCH(QSize, buttonSize);
    QFETCH(int, barHeight);
    QFETCH(QPoint, expected);

    const PageComposition page(
        PageComposition::fit(plain(QSize(800, 480), barColor), viewSize, Qt::gray), viewSize, 3);
    QCOMPARE(FolderBar::buttonPosition(page, buttonSize, barHeight), expected);
}

void TestFolderBar::barSpansPage_data()
{
    QTest::addColumn<QSize>("barSize");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("narrowBarWidened") << QSize(300, 40) << 800 << 1.0;
    QTest::newRow("wideBarNarrowed") << QSize(1600, 40) << 800 << 1.0;
    QTest::newRow("alreadySpans") << QSize(800, 40) << 800 << 1.0;
    QTest::newRow("denseScreen") << QSize(300, 40) << 800 << 2.0;
}

void TestFolderBar::barSpansPage()
{
    QFETCH(QSize, barSize);
    QFETCH(int, pageWidth);
    QFETCH(qreal, ratio);

    const QImage bar = plain(barSize, barColor, ratio);
    const QImage fitted = FolderBar::fitted(bar, pageWidth, ratio);
    QCOMPARE(logicalSize(fitted), QSize(pageWidth, barSize.height()));
    QCOMPARE(fitted.size(), (QSizeF(pageWidth, barSize.height()) * ratio).toSize());
    QCOMPARE(fitted.pixelColor(fitted.width() - 1, fitted.height() - 1), barColor);
    if (barSize.width() == pageWidth)
        QCOMPARE(fitted, bar);
    // No bar picture stays no bar picture.
    QVERIFY(FolderBar::fitted(QImage(), pageWidth, ratio).isNull());
}

void TestFolderBar::pathWrittenOnBar_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("oneFolder") << QStringLiteral("Games");
    QTest::newRow("nested") << QStringLiteral("Games/Cards/Patience");
    QTest::newRow("empty") << QString();
}

void TestFolderBar::pathWrittenOnBar()
{
    QFETCH(QString, path);

    const QSize page(800, 400);
    const QSize bar(800, 40);
    QImage picture = plain(page, barColor);
    const QImage written = FolderBar::withPath(picture, path, textColor, bar).toImage();
    QCOMPARE(written.size(), picture.size());

    // Where the text went: only on the bar, from the inset on, about centred.
    QRect ink;
    for (int y = 0; y < written.height(); ++y) {
        for (int x = 0; x < written.width(); ++x) {
            if (written.pixelColor(x, y) != barColor)
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (path.isEmpty()) {
        QVERIFY(ink.isNull());
        return;
    }
    QVERIFY(!ink.isNull());
    QVERIFY2(ink.left() >= FolderBar::pathInset && ink.left() <= FolderBar::pathInset + 3,
        qPrintable(QString::number(ink.left())));
    QVERIFY(ink.top() > 0 && ink.bottom() < bar.height());
    QVERIFY(qAbs((ink.top() + ink.bottom()) / 2 - bar.height() / 2) <= 4);
    // And no further right than the text is wide.
    const QFontMetrics metrics(FolderBar::font());
    QVERIFY(ink.right() <= FolderBar::pathInset + metrics.horizontalAdvance(path) + 2);
    // The text has the colour given: some pixel is the full colour.
    bool full = false;
    for (int y = ink.top(); y <= ink.bottom() && !full; ++y) {
        for (int x = ink.left(); x <= ink.right() && !full; ++x)
            full = written.pixelColor(x, y) == textColor;
    }
    QVERIFY(full);
}

QTEST_MAIN(TestFolderBar)
#include "tst_folderbar.moc"
