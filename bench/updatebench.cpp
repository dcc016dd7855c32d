// SPDX-License-Identifier: GPL-2.0-or-later
// GUI-thread time of the update that follows installing or removing one
// program while the launcher shows a catalogue of 4000 desktop entries:
//   velk-bench-update [--runs N] [--entries N]
// Runs in the launcher's own process: the main window and the catalogue
// watcher as the launcher's main() joins them, on the generated catalogue
// (bench/benchcatalogue.h) mounted over the system's applications folder, its
// "Play" tab filled by categories. Each run puts one desktop entry in place as
// dpkg does (written beside, then renamed) and takes it away again; what is
// timed is the window's reload the watcher's report starts, from its start to
// the end of the paint that follows, in wall-clock and in the GUI thread's
// CPU time. Must run as root in a private mount namespace:
//   tests/harness/vtest --wm --screen 1024x600 -- build/bench/velk-bench-update
// Not a test: nothing here passes or fails.

#include "benchcatalogue.h"
#include "cataloguewatcher.h"
#include "mainapp.h"
#include "maintabbar.h"
#include "mainwidget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/mount.h>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;
};

void print(const char* what, Figures figures)
{
    const auto line = [](const char* kind, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-10s median %7.2f ms   min %7.2f ms   max %7.2f ms\n", kind, ms[ms.size() / 2],
            ms.front(), ms.back());
    };
    std::printf("%s (%zu runs)\n", what, figures.wall.size());
    line("wall", figures.wall);
    line("thread CPU", figures.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    int entries = 4000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[i + 1]));
        else if (qstrcmp(argv[i], "--entries") == 0)
            entries = std::max(2, atoi(argv[i + 1]));
    }
    QTemporaryDir work;
    const BenchCatalogue catalogue(work.path(), entries);
    if (!work.isValid() || !catalogue.generate())
        return 1;
    if (mount(QFile::encodeName(catalogue.applicationsDir()).constData(), "/usr/share/applications", nullptr,
            MS_BIND, nullptr)
        != 0) {
        std::perror("velk-bench-update: mount");
        return 1;
    }
    // The second half of the catalogue comes by its category, as an installed
    // program does, instead of being named in the layout.
    const QString layout = catalogue.home() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    QFile file(layout);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray text;
    for (QByteArray line : file.readAll().split('\n')) {
        if (!line.contains("simplecat=\"Play\""))
            text += line.replace("<simplecat id=\"Play\"", "<simplecat id=\"Play\" categories=\"Utility\"")
                + '\n';
    }
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return 1;
    file.close();
    qputenv("HOME", QFile::encodeName(catalogue.home()));
    qputenv("XDG_DATA_DIRS", "/usr/share");
    qunsetenv("XDG_DATA_HOME");

    MainApp app(argc, argv);
    MainWidget window(nullptr, nullptr, {});
    if (!window.readSettings())
        return 1;
    window.setGeometry(app.primaryScreen()->geometry());
    window.show();
    window.initialize();
    MainTabBar* bar = window.mainTabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == QStringLiteral("Play"))
            bar->setCurrentIndex(i);
    }

    CatalogueWatcher watcher;
    Figures installs;
    Figures removals;
    int step = 0;
    const QString entry = QStringLiteral("/usr/share/applications/velkbench-new.desktop");
    const auto change = [&] {
        if (step % 2 == 0) {
            QFile out(entry + QStringLiteral(".dpkg-new"));
            if (!out.open(QIODevice::WriteOnly)
                || out.write("[Desktop Entry]\nType=Application\nName=Bench New\nExec=/bin/true\n"
                             "Categories=Utility;\n")
                    < 0)
                app.exit(1);
            out.close();
            QFile::rename(entry + QStringLiteral(".dpkg-new"), entry);
        } else {
            QFile::remove(entry);
        }
    };
    QObject::connect(&watcher, &CatalogueWatcher::changed, &window, [&] {
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        window.reload();
        window.repaint();
        Figures& figures = step % 2 == 0 ? installs : removals;
        figures.wall.push_back(double(wall.nsecsElapsed()) / 1e6);
        figures.cpu.push_back(threadCpuMs() - cpu);
        if (++step == 2 * runs)
            QCoreApplication::exit(0); // quit() would ask the window, which stays
        else
            QTimer::singleShot(200, &app, change);
    });
    // The first composition and pictures out of the way first.
    QTimer::singleShot(1000, &app, change);
    if (app.exec() != 0)
        return 1;
    std::printf("Update after one program, %d entries, 1024x600\n", entries);
    print("installed", installs);
    print("removed", removals);
    return 0;
}
