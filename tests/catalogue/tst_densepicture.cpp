// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures for dense screens: which file a picture is taken from, and the
// size and ratio it comes back with.

#include "densepicture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives each source file a flat colour of its own, so that one pixel of the loaded picture tells
// which file it came from, even after scaling. Each data row names the files that lie beside a 40
// x 20 icon.png; the test writes them to a fresh folder, loads the picture for a ratio, then
// checks size, ratio and colour.
const QRgb plain = qRgb(200, 30, 30);
const QRgb twice = qRgb(30, 200, 30);
const QRgb thrice = qRgb(30, 30, 200);

// The format follows from the suffix of the path. PNG keeps colours exactly, which the pixel
// comparison relies on.
bool save(const QString& path, const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

} // namespace

class TestDensePicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takesTheBestSource_data();
    void takesTheBestSource();
    void missingFileGivesNullPicture();
    void translucentPictureTakesPaintRight_data();
    void translucentPictureTakesPaintRight();
};

void TestDensePicture::takesTheBestSource_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QStringList>("files"); // beside icon.png (40 x 20): "@2x", "@2x-wrong-size", "@3x"
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<uint>("colour");

    const QStringList none;
    QTest::newRow("ratio 1 keeps the file") << 1.0 << QStringList { "@2x" } << QSize(40, 20) << uint(plain);
    QTest::newRow("ratio 2 takes @2x") << 2.0 << QStringList { "@2x" } << QSize(80, 40) << uint(twice);
    QTest::newRow("ratio 2 without @2x scales the file") << 2.0 << none << QSize(80, 40) << uint(plain);
    // 40 x 20 times 1.5 is 60 x 30, reduced from the 80 x 40 file rather than enlarged from the
    // small one.
    QTest::newRow("ratio 1.5 takes @2x, reduced")
        << 1.5 << QStringList { "@2x" } << QSize(60, 30) << uint(twice);
    // With both files there, the smaller one that still covers 1.25 is used, not the largest.
    QTest::newRow("ratio 1.25 takes @2x, reduced")
        << 1.25 << QStringList { "@2x", "@3x" } << QSize(50, 25) << uint(twice);
    QTest::newRow("ratio 3 takes @3x first")
        << 3.0 << QStringList { "@2x", "@3x" } << QSize(120, 60) << uint(thrice);
    // Enlarging 80 x 40 to 120 x 60 is preferred to enlarging the 40 x 20 file.
    QTest::newRow("ratio 3 without @3x takes @2x")
        << 3.0 << QStringList { "@2x" } << QSize(120, 60) << uint(twice);
    // The file is 70 x 40 where twice the size would be 80 x 40, so it is passed over and icon.png
    // is scaled instead.
    QTest::newRow("@2x of another size is not the same picture")
        << 2.0 << QStringList { "@2x-wrong-size" } << QSize(80, 40) << uint(plain);
}

void TestDensePicture::takesTheBestSource()
{
    QFETCH(qreal, ratio);
    QFETCH(QStringList, files);
    QFETCH(QSize, pixels);
    QFETCH(uint, colour);

    // A new folder for each row, so files from an earlier row cannot be picked up.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    QVERIFY(save(path, QSize(40, 20), plain));
    for (const QString& file : files) {
        if (file == QLatin1String("@2x"))
            QVERIFY(save(dir.filePath(QStringLiteral("icon@2x.png")), QSize(80, 40), twice));
        else if (file == QLatin1String("@3x"))
            QVERIFY(save(dir.filePath(QStringLiteral("icon@3x.png")), QSize(120, 60), thrice));
        else
            QVERIFY(save(dir.filePath(QStringLiteral("icon@2x.png")), QSize(70, 40), twice));
    }

    const QImage picture = loadDensePicture(path, ratio);
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // Drawn at the file's own size whatever the density.
    QCOMPARE(logicalSize(picture), QSize(40, 20));
    // The centre lies away from the edges, where scaling could blend the colour.
    QCOMPARE(picture.pixel(pixels.width() / 2, pixels.height() / 2), QRgb(colour));
}

void TestDensePicture::missingFileGivesNullPicture()
{
    // Checked with and without a dense ratio, as a ratio of 1 does not look for other files.
    QVERIFY(loadDensePicture(QDir::tempPath() + QStringLiteral("/none.png"), 2).isNull());
    QVERIFY(loadDensePicture(QDir::tempPath() + QStringLiteral("/none.png"), 1).isNull());
}

void TestDensePicture::translucentPictureTakesPaintRight_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("as it is") << 1.0;
    QTest::newRow("scaled to twice the size") << 2.0;
    QTest::newRow("scaled to 1.5 times the size") << 1.5;
}

// A half-transparent picture (such as the skin's icon background) that an
// icon is then painted on: the blend must be the one a picture made in
// premultiplied pixels gives, whatever scaling the density asked for.
void TestDensePicture::translucentPictureTakesPaintRight()
{
    QFETCH(qreal, ratio);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("background.png"));
    QImage file(130, 130, QImage::Format_ARGB32);
    file.fill(qRgba(255, 255, 255, 170));
    QVERIFY(file.save(path));

    // The soft edge of an icon: a dark colour, a quarter opaque.
    QImage icon(260, 260, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(0xa4, 0xdc, 0xec, 0x40));
    icon.setDevicePixelRatio(2);

    QImage reference(loadDensePicture(path, ratio).size(), QImage::Format_ARGB32_Premultiplied);
    reference.setDevicePixelRatio(ratio);
    reference.fill(QColor(255, 255, 255, 170));
    // Premultiplied in place, as a pixmap made from it is.
    QImage picture = loadDensePicture(path, ratio);
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (QImage* target : { &reference, &picture }) {
        QPainter painter(target);
        painter.drawImage(QPointF(0, 0), icon);
    }
    const QPoint middle(reference.width() / 2, reference.height() / 2);
    QCOMPARE(QString::number(picture.pixel(middle), 16), QString::number(reference.pixel(middle), 16));
    QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
}

QTEST_GUILESS_MAIN(TestDensePicture)
#include "tst_densepicture.moc"
