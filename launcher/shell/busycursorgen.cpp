// Draws the launcher's busy pointer and prints it as the PNG byte array that
// busycursor.cpp embeds. Run it again after changing the picture:
//   velk_busycursor_gen > bytes.txt
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // K black, W white, anything else transparent: a black arrow with a white
    // outline, tip at the top-left corner, and a white hourglass with a black
    // outline and black sand to its right.
    static const char* const rows[19] = {
        "W.....................",
        "WW..........KKKKKKKKKK",
        "WKW.........KWWWWWWWWK",
        "WKKW.........KWWWWWWK.",
        "WKKKW........KWKKKKWK.",
        "WKKKKW........KWKKWK..",
        "WKKKKKW........KWWK...",
        "WKKKKKKW........KK....",
        "WKKKKKKKW.......KK....",
        "WKKKKKKKKW......KK....",
        "WKKKKKKKKKW....KWWK...",
        "WKKKKKWWWWW...KWWWWK..",
        "WKKWKKW......KWWKKWWK.",
        "WKW.WKKW.....KWKKKKWK.",
        "WW..WKKW.....KWKKKKWK.",
        ".....WKKW....KKKKKKKK.",
        "......WW....KWWWWWWWWK",
        "............KKKKKKKKKK",
        "......................",
    };
    QImage image(22, 19, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 22; ++x) {
            if (rows[y][x] == 'K')
                image.setPixel(x, y, 0xff000000);
            else if (rows[y][x] == 'W')
                image.setPixel(x, y, 0xffffffff);
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0); // 0: strongest compression
    for (int i = 0; i < png.size(); ++i)
        std::printf("0x%02x,%s", static_cast<unsigned char>(png.at(i)), (i % 12 == 11) ? "\n" : " ");
    std::printf("\n");
    return 0;
}
