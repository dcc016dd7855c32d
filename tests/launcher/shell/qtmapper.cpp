// SPDX-License-Identifier: GPL-2.0-or-later
// A plain Qt program: Qt ends the startup sequence named in
// DESKTOP_STARTUP_ID by itself when the first window is mapped.
// Usage: qtmapper LIFETIME_MS
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(120, 80);
    window.show();
    QTimer::singleShot(argc > 1 ? atoi(argv[1]) : 5000, &app, &QApplication::quit);
    return app.exec();
}
