// SPDX-License-Identifier: GPL-2.0-or-later
// The yardstick: a plain Qt window over the whole screen with 40 text
// labels, the least a launcher's first picture needs (a window, fonts, text).
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 40; ++i)
        grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i + 1)), i / 8, i % 8);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    return app.exec();
}
