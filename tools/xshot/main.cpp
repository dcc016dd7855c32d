// SPDX-License-Identifier: GPL-2.0-or-later
// Saves the whole X screen as a PNG: velk-xshot FILE. Used by the demo script
// when there is no screen to show the launcher on.
#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velk-xshot FILE.png\n");
        return 2;
    }
    // Every monitor, and whatever of the root window lies between them.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect all = screen->virtualGeometry();
    const QPixmap shot = screen->grabWindow(0, all.x(), all.y(), all.width(), all.height());
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "velk-xshot: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
