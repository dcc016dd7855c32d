// How long a tab change takes in the real launcher window, from the request
// to the finished repaint of the window: the tab bar steps to the next tab,
// the contents view rebuilds its grid, and the whole window is painted.
//
//   velk-bench-tabchange [ROUNDS]
//
// Runs on the current X display with the layout the launcher would load.
#include "maintabbar.h"
#include "mainwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    MainWidget window(nullptr, nullptr, {});
    if (!window.readSettings())
        return 2;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    window.initialize();
    auto* tabBar = window.findChild<MainTabBar*>();
    if (!tabBar || tabBar->count() < 2) {
        std::fprintf(stderr, "velk-bench-tabchange: the layout needs at least two tabs\n");
        return 2;
    }
    // Let the first frame settle; every tab once, so the first visit's decoding is not counted.
    for (int i = 0; i < tabBar->count(); ++i) {
        tabBar->slotNextTab(false);
        window.repaint();
        QCoreApplication::processEvents();
    }

    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        tabBar->slotNextTab(false);
        QCoreApplication::processEvents();
        window.repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "tab change with repaint: median %.2f ms, 90th percentile %.2f ms, max %.2f ms over %d changes"
        " (one 60 Hz frame: 16.7 ms)\n",
        times[times.size() / 2], times[times.size() * 9 / 10], times.back(), rounds);
    return 0;
}
