// SPDX-License-Identifier: GPL-2.0-or-later
// The one reader of pictures: what it refuses (endless files, bitmaps beyond
// the pixel bound, SVGs that would load other files), the size it decodes
// at, and a name swapped between a picture and a FIFO while it reads.

#include "fixture.h"
#include "picturefile.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Feeds PictureFile::read files that could hang it, exhaust memory or draw in other files, next to
// ordinary ones that have to come out right. The helpers build PNG and SVG content in memory; a
// test puts it, or a FIFO or link, into a working folder that is emptied before each test and row.
// The judgement rests on the QImage that comes back: a null one means refused, otherwise its size,
// and for SVGs one pixel, is compared. The last test adds a second thread that changes the file
// while the first reads. All of it runs under the QGuiApplication made in main.
QByteArray png(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 220));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The CRC that PNG chunks carry, worked out bit by bit: it starts from all ones, uses the
// reflected polynomial and is inverted at the end. The type IEND with an empty body gives
// 0xae426082.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        // Without the cast a byte above 0x7f could be sign-extended and disturb the upper 24 bits.
        crc ^= uchar(byte);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const QByteArray& type, const QByteArray& body)
{
    QByteArray out;
    const auto be32 = [&out](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xff);
    };
    // The length counts the body alone, while the CRC below covers type and body. An empty IEND
    // thus takes 12 bytes: four of length, four of type, four of CRC.
    be32(quint32(body.size()));
    out += type + body;
    be32(crc32(type + body));
    return out;
}

// A PNG that claims `width` x `height` pixels in a few bytes: what a decoder
// would allocate is known from its header alone.
QByteArray claimedPng(quint32 width, quint32 height)
{
    QByteArray header;
    for (const quint32 v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xff);
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, 0))
        + chunk("IEND", QByteArray());
}

// The 40 x 20 given here is what the drawing test counts on: fitted into 80 x 80 it becomes 80 x
// 40.
const QByteArray svgHead
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"40\" height=\"20\">";

QByteArray svg(const QByteArray& body)
{
    return svgHead + body + "</svg>";
}

QByteArray dataUri(const QByteArray& type, const QByteArray& data)
{
    return "data:" + type + ";base64," + data.toBase64();
}

} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void endlessFilesGiveNoPicture_data();
    void endlessFilesGiveNoPicture();
    void bitmapsWithinThePixelBoundAtTheSizeShown_data();
    void bitmapsWithinThePixelBoundAtTheSizeShown();
    void svgsDrawOnlyWhatTheyHold_data();
    void svgsDrawOnlyWhatTheyHold();
    void aNameSwappedForAFifoNeverBlocks();

private:
    // Set by init() without a slash at the end, so the tests put one before each file name.
    QString dir;
};

void TestPictureFile::init()
{
    dir = QDir::tempPath() + QStringLiteral("/pictures");
    // Rows reuse the same names, and a FIFO or link from the row before would stand in the way of
    // the next file.
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
}

void TestPictureFile::endlessFilesGiveNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    // The same two kinds of file under three suffixes, six rows in all, so that refusing them does
    // not hang on what the name ends in.
    for (const char* name : { "icon.png", "icon.svg", "icon.xpm" }) {
        QTest::newRow(QByteArray(name) + " a FIFO") << name << QByteArray("<fifo>");
        QTest::newRow(QByteArray(name) + " linked to /dev/zero") << name << QByteArray("<zero>");
    }
}

void TestPictureFile::endlessFilesGiveNoPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    const QString path = dir + QLatin1Char('/') + name;
    QVERIFY(Fixture::makeEndlessFile(path, kind));
    // Both ways of calling are tried, with and without a size to fit. A read that waited for a
    // writer, or for the end of /dev/zero, would not come back here.
    QVERIFY(PictureFile::read(path).isNull());
    QVERIFY(PictureFile::read(path, QSize(48, 48)).isNull());
}

void TestPictureFile::bitmapsWithinThePixelBoundAtTheSizeShown_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("fitInto");
    QTest::addColumn<QSize>("decoded"); // empty: refused

    // 25 million pixels, about 100 MB at four bytes each, and still within the bound, as the row
    // that decodes it at its own size shows.
    const QByteArray large = png(QSize(5000, 5000));
    QTest::newRow("a large picture shown small is decoded small") << large << QSize(72, 72) << QSize(72, 72);
    // The width decides: 72 / 400 is 0.18, and 100 rows times 0.18 are 18.
    QTest::newRow("proportions kept") << png(QSize(400, 100)) << QSize(72, 72) << QSize(72, 18);
    QTest::newRow("a small picture is not blown up") << png(QSize(32, 32)) << QSize(72, 72) << QSize(32, 32);
    QTest::newRow("its own size without a place") << large << QSize() << QSize(5000, 5000);
    // 900 million pixels would take about 3.6 GB at four bytes each, however small the place they
    // are shown in.
    QTest::newRow("30000 x 30000: refused from its header")
        << claimedPng(30000, 30000) << QSize(72, 72) << QSize();
    // The division rounds down, so adding one row always passes the bound, even if maxPixels is no
    // multiple of 10000. Were it 100000000, this would claim 10001 rows.
    QTest::newRow("one row beyond the bound")
        << claimedPng(10000, quint32(PictureFile::maxPixels / 10000 + 1)) << QSize() << QSize();
    QTest::newRow("not a picture") << QByteArray("just text") << QSize(72, 72) << QSize();
}

void TestPictureFile::bitmapsWithinThePixelBoundAtTheSizeShown()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, fitInto);
    QFETCH(QSize, decoded);
    const QString path = dir + QStringLiteral("/picture.png");
    Fixture::writeFile(path, file);
    const QImage image = PictureFile::read(path, fitInto);
    // An empty size stands for refusal, and the default QSize() counts as empty, so the size is
    // compared only where a picture is due.
    QCOMPARE(image.isNull(), decoded.isEmpty());
    if (!decoded.isEmpty())
        QCOMPARE(image.size(), decoded);
}

void TestPictureFile::svgsDrawOnlyWhatTheyHold_data()
{
    QTest::addColumn<QByteArray>("document"); // "@" is the SVG's own path, "#" a FIFO beside it
    QTest::addColumn<bool>("drawn");

    // The fill #1478dc is 20, 120, 220 in decimal, the colour png() uses as well, so one pixel
    // check serves shapes and inline bitmaps.
    const QByteArray rect = "<rect width=\"40\" height=\"20\" fill=\"#1478dc\"/>";
    QTest::newRow("shapes only") << svg(rect) << true;
    QTest::newRow("an inline bitmap") << svg(
        "<image width=\"40\" height=\"20\" xlink:href=\"" + dataUri("image/png", png(QSize(4, 2))) + "\"/>")
                                      << true;
    QTest::newRow("itself") << svg("<image width=\"40\" height=\"20\" xlink:href=\"@\"/>") << false;
    QTest::newRow("itself, SVG 2 href") << svg("<image width=\"40\" height=\"20\" href=\"@\"/>") << false;
    // The rectangle could be drawn by itself, but one reference to another file has to refuse the
    // whole document.
    QTest::newRow("a FIFO") << svg(rect + "<image width=\"40\" height=\"20\" xlink:href=\"#\"/>") << false;
    QTest::newRow("a bitmap file") << svg("<image width=\"40\" height=\"20\" xlink:href=\"/etc/hostname\"/>")
                                   << false;
    // This is the name the test gives the document, so resolved against its folder it would lead
    // back to itself.
    QTest::newRow("a relative name") << svg("<image width=\"40\" height=\"20\" xlink:href=\"picture.svg\"/>")
                                     << false;
    QTest::newRow("an inline SVG that names itself") << svg("<image width=\"40\" height=\"20\" xlink:href=\""
        + dataUri("image/svg+xml", svg("<image xlink:href=\"@\"/>")) + "\"/>")
                                                     << false;
    // The image element comes into being only where &i; is expanded; among the elements written
    // after the DOCTYPE there is none to be seen.
    QTest::newRow("an image hidden in an entity")
        << "<!DOCTYPE svg [<!ENTITY i \"<image width='40' height='20' xlink:href='@'/>\">]>" + svg("&i;")
        << false;
    // These bytes open a gzip stream, as a compressed SVG does. The length is given because they
    // include zeros.
    QTest::newRow("compressed") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8) + svg(rect) << false;
}

void TestPictureFile::svgsDrawOnlyWhatTheyHold()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, drawn);
    const QString path = dir + QStringLiteral("/picture.svg");
    const QString fifo = dir + QStringLiteral("/fifo");
    QVERIFY(Fixture::makeEndlessFile(fifo, "<fifo>"));
    // The mark for the FIFO is replaced together with its quotes, so the # in a colour such as
    // #1478dc is left alone.
    Fixture::writeFile(
        path, document.replace('@', path.toUtf8()).replace("\"#\"", '"' + fifo.toUtf8() + '"'));
    const QImage image = PictureFile::read(path, QSize(80, 80));
    QCOMPARE(image.isNull(), !drawn);
    if (drawn) {
        // Unlike the small bitmap above, which keeps its 32 x 32, an SVG is enlarged to fill the
        // place: 40 x 20 doubles to 80 x 40.
        QCOMPARE(image.size(), QSize(80, 40));
        // The pixel in the middle, with alpha forced to opaque because qRgb gives an opaque
        // colour.
        QCOMPARE(image.pixel(40, 20) | 0xff000000u, qRgb(20, 120, 220));
    }
}

// The name is flipped between a picture and a FIFO as fast as the system
// allows while it is read again and again: every read gives the picture or
// nothing, and none waits for a writer.
void TestPictureFile::aNameSwappedForAFifoNeverBlocks()
{
    // The picture and the FIFO stay where they are; what changes is icon.png, a link that points
    // to one or the other.
    const QString picture = dir + QStringLiteral("/real.png");
    const QString fifo = dir + QStringLiteral("/fifo");
    const QString name = dir + QStringLiteral("/icon.png");
    Fixture::writeFile(picture, png(QSize(48, 48)));
    QVERIFY(Fixture::makeEndlessFile(fifo, "<fifo>"));
    std::atomic<bool> done { false };
    std::atomic<int> flips { 0 };
    // The thread works on locals of this function, and destroying a std::thread that was not
    // joined ends the program. So no check that returns early may stand between here and the join.
    std::thread flipper([&] {
        const QByteArray to = QFile::encodeName(name);
        const QByteArray part = to + ".part";
        // symlink() cannot replace an existing name, so the link is made as .part and renamed over
        // the real one. rename() swaps in one step, so after the first flip the name is never
        // missing. The unlink clears a .part that a failed rename left behind.
        for (bool real = true; !done; real = !real) {
            ::unlink(part.constData());
            if (::symlink(QFile::encodeName(real ? picture : fifo).constData(), part.constData()) == 0
                && std::rename(part.constData(), to.constData()) == 0)
                ++flips;
        }
    });
    // Until many swaps happened and both kinds of file were read.
    int pictures = 0;
    int none = 0;
    QElapsedTimer clock;
    clock.start();
    // The time limit ends the loop if one of the two kinds never turns up; the check after the
    // join then fails and shows the counts.
    while ((flips < 2000 || pictures == 0 || none == 0) && clock.elapsed() < 60000) {
        const QImage image = PictureFile::read(name, QSize(48, 48));
        if (!image.isNull() && image.size() != QSize(48, 48))
            break;
        ++(image.isNull() ? none : pictures);
    }
    done = true;
    flipper.join();
    QVERIFY2(flips >= 2000 && pictures > 0 && none > 0,
        qPrintable(
            QStringLiteral("%1 swaps, %2 pictures, %3 refused").arg(int(flips)).arg(pictures).arg(none)));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestPictureFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturefile.moc"
