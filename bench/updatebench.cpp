// SPDX-License-Identifier: GPL-2.0-or-later
// GUI-thread cost of what a person does in the launcher while it shows a
// catalogue of many desktop entries, measured inside the launcher's own
// process:
//   velk-bench-update [--runs N] [--entries N] [--action NAME]
// NAME is one of
//   update     a program installed or removed (the default): the reload the
//              catalogue watcher's report starts, until its paint is done;
//   reload     a reload asked for while nothing changed (as SIGUSR1 does);
//   tab        the Tab key, to the next tab;
//   highlight  the Right key, the highlight one cell on;
//   folder     a folder opened (after the double-click wait) and closed;
//   search     the first key of a search, until its results are painted;
//   idle       5.1 s of nothing happening, which hold one of the periodic
//              checks for installed programs;
//   launch     a real click (XTEST) on a program's cell of the Play tab,
//              from the button's release until the X server shows the busy
//              pointer, as another thread sees it (the program is /bin/true;
//              each run waits for the pointer to go back);
//   memory     the resident memory after the first tab change and after
//              1000 (Tab, through every tab), then after the first reload
//              and after 100 (--runs is not used).
// It runs the main window and the catalogue watcher as the launcher's main()
// joins them, on the generated catalogue (bench/benchcatalogue.h) mounted over
// the system's applications folder: the "Play" tab filled by categories, half
// of the "Work" tab in a folder. Each figure is the wall-clock and the GUI
// thread's CPU time from the event to the end of the paint that follows; the
// resident memory is given after the runs. Under valgrind --tool=callgrind
// --collect-atstart=no --separate-threads=yes only the measured stretches are
// counted, the GUI thread in its own file. Must run as root in a private
// mount namespace:
//   tests/harness/vtest --wm --screen 1024x600 -- build/bench/velk-bench-update
// Not a test: nothing here passes or fails.

#include "benchcatalogue.h"
#include "cataloguewatcher.h"
#include "contentsview.h"
#include "mainapp.h"
#include "maintabbar.h"
#include "mainwidget.h"
#include "viewitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;
};

void print(const char* what, Figures figures)
{
    if (figures.wall.empty())
        return;
    const auto line = [](const char* kind, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-10s median %7.2f ms   min %7.2f ms   max %7.2f ms\n", kind, ms[ms.size() / 2],
            ms.front(), ms.back());
    };
    std::printf("%s (%zu runs)\n", what, figures.wall.size());
    line("wall", figures.wall);
    line("thread CPU", figures.cpu);
}

// Paints seen anywhere in the process, and when the last one began.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            last.start();
        return QObject::eventFilter(object, event);
    }
    QElapsedTimer last;
};
PaintWatch* paintWatch = nullptr;

// One measured stretch: started by start(), ended by stop() once the paint
// that followed is done.
class Stretch {
public:
    void start()
    {
        CALLGRIND_TOGGLE_COLLECT;
        wall.start();
        cpu = threadCpuMs();
    }
    void stop(Figures& figures)
    {
        // Up to the start of the last paint, not the quiet time after it.
        const qint64 tail = paintWatch->last.isValid() ? paintWatch->last.nsecsElapsed() : 0;
        figures.wall.push_back(double(wall.nsecsElapsed() - tail) / 1e6);
        figures.cpu.push_back(threadCpuMs() - cpu);
        CALLGRIND_TOGGLE_COLLECT;
    }

private:
    QElapsedTimer wall;
    double cpu = 0;
};

// Runs the event loop until what the event asked to be painted is painted:
// until no paint has begun for 5 ms after the first one (or 200 ms passed
// without any), as the window system's update requests come.
void paintNow()
{
    paintWatch->last.invalidate();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (paintWatch->last.isValid() ? paintWatch->last.elapsed() >= 5 : waited.elapsed() >= 200)
            return;
        timespec pause { 0, 200000 };
        nanosleep(&pause, nullptr);
    }
}

// A connection of its own to the display, for real clicks and the pointer
// the server shows (defined at the end, away from the toolkit's names);
// null without XTEST or XFIXES.
struct PointerProbe;
PointerProbe* openPointerProbe();
// The left button pressed or let go at `at` of the screen.
void click(PointerProbe* probe, QPoint at, bool press);
// The launcher's busy pointer is the only one of its size. `watching`: asked
// on the connection of the thread that watches for it.
bool busyPointerShown(PointerProbe* probe, bool watching);

void pressKey(QWidget* fallback, int key, const QString& text = QString())
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

bool prepareLayout(const BenchCatalogue& catalogue)
{
    // The second half of the catalogue comes by its category, as an installed
    // program does, instead of being named in the layout; every other entry of
    // the first half lies in a folder.
    const QString layout = catalogue.home() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    QFile file(layout);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text;
    int work = 0;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.contains("simplecat=\"Play\""))
            continue;
        if (line.contains("simplecat=\"Work\"") && work++ % 2 == 1)
            line.replace("simplecat=\"Work\"", "simplecat=\"Work/bench\"");
        line.replace("<simplecat id=\"Play\"", "<simplecat id=\"Play\" categories=\"Utility\"");
        // An element may name a folder that comes later.
        if (line == "</simpleui>")
            text += "  <folder simplecat=\"Work\" id=\"bench\"><name lang=\"en\">Bench</name></folder>\n";
        text += line + '\n';
    }
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    int entries = 4000;
    QByteArray action = "update";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[i + 1]));
        else if (qstrcmp(argv[i], "--entries") == 0)
            entries = std::max(2, atoi(argv[i + 1]));
        else if (qstrcmp(argv[i], "--action") == 0)
            action = argv[i + 1];
    }
    QTemporaryDir work;
    const BenchCatalogue catalogue(work.path(), entries);
    if (!work.isValid() || !catalogue.generate() || !prepareLayout(catalogue))
        return 1;
    // In a mount namespace of its own, so that the folder is the system's
    // again once the run ends (its catalogue is gone then), for the next run.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount(QFile::encodeName(catalogue.applicationsDir()).constData(), "/usr/share/applications",
               nullptr, MS_BIND, nullptr)
            != 0) {
        std::perror("velk-bench-update: mount");
        return 1;
    }
    qputenv("HOME", QFile::encodeName(catalogue.home()));
    qputenv("XDG_DATA_DIRS", "/usr/share");
    qunsetenv("XDG_DATA_HOME");

    MainApp app(argc, argv);
    // A connection of its own for the real clicks and the pointer shown.
    PointerProbe* probe = openPointerProbe();
    PaintWatch watch;
    paintWatch = &watch;
    app.installEventFilter(&watch);
    MainWidget window(nullptr, nullptr, {});
    if (!window.readSettings())
        return 1;
    window.setGeometry(app.primaryScreen()->geometry());
    window.show();
    window.initialize();
    MainTabBar* bar = window.mainTabBar();
    ContentsView* view = window.mainContentsView();
    const auto showTab = [bar](const QString& label) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == label)
                bar->setCurrentIndex(i);
        }
    };

    CatalogueWatcher watcher;
    Figures first;
    Figures second;
    const char* firstName = "installed";
    const char* secondName = "removed";
    Stretch stretch;
    int step = 0;
    std::function<void()> next;
    const auto again = [&](int ms) {
        if (++step == 2 * runs)
            QCoreApplication::exit(0); // quit() would ask the window, which stays
        else
            QTimer::singleShot(ms, &app, next);
    };
    // The window tells when a reload is in place.
    bool reloading = false;
    QObject::connect(&window, &MainWidget::reloaded, &app, [&] {
        if (!std::exchange(reloading, false))
            return;
        paintNow();
        stretch.stop(step % 2 == 0 ? first : second);
        again(200);
    });
    const auto reload = [&] {
        stretch.start();
        reloading = true;
        window.reload();
    };

    const QString entry = QStringLiteral("/usr/share/applications/velkbench-new.desktop");
    // For --action memory.
    int changes = 0;
    int reloads = 0;
    double afterFirstTab = 0;
    double afterTabs = 0;
    double afterFirstReload = 0;
    std::function<void()> tabs;
    std::function<void()> reloadAgain;
    if (action == "update") {
        showTab(QStringLiteral("Play"));
        next = [&] {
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
        QObject::connect(&watcher, &CatalogueWatcher::changed, &window, reload);
    } else if (action == "reload") {
        firstName = secondName = "reload";
        showTab(QStringLiteral("Play"));
        next = reload;
    } else if (action == "tab" || action == "highlight") {
        firstName = secondName = action == "tab" ? "tab change" : "highlight moved";
        next = [&] {
            stretch.start();
            if (action == "tab")
                pressKey(view, Qt::Key_Tab);
            else
                pressKey(view, step % 20 < 10 ? Qt::Key_Right : Qt::Key_Left);
            paintNow();
            stretch.stop(step % 2 == 0 ? first : second);
            again(50);
        };
    } else if (action == "folder") {
        firstName = "folder opened";
        secondName = "folder closed";
        showTab(QStringLiteral("Work"));
        next = [&] {
            stretch.start();
            if (step % 2 == 0)
                view->openFolderPath({ QStringLiteral("bench") });
            else
                view->slotTabChanged(QStringLiteral("Work"));
            paintNow();
            stretch.stop(step % 2 == 0 ? first : second);
            again(50);
        };
    } else if (action == "search") {
        firstName = "first key of a search";
        secondName = "search closed (Escape)";
        next = [&] {
            stretch.start();
            if (step % 2 == 0)
                pressKey(view, Qt::Key_4, QStringLiteral("4"));
            else
                pressKey(view, Qt::Key_Escape);
            paintNow();
            stretch.stop(step % 2 == 0 ? first : second);
            again(100);
        };
    } else if (action == "idle") {
        firstName = secondName = "5.1 s idle";
        showTab(QStringLiteral("Play"));
        next = [&] {
            paintWatch->last.invalidate();
            stretch.start();
            QTimer::singleShot(5100, &app, [&] {
                stretch.stop(step % 2 == 0 ? first : second);
                again(0);
            });
        };
    } else if (action == "launch") {
        firstName = secondName = "click to busy pointer on screen";
        if (!probe) {
            std::fprintf(stderr, "velk-bench-update: no XFIXES or XTEST on the display\n");
            return 1;
        }
        QObject::connect(&window, &MainWidget::launch, &app, &MainApp::slotLaunch);
        showTab(QStringLiteral("Play"));
        next = [&] {
            // Another program each time (a cell just started is locked for a
            // while), never the folder that comes first.
            ViewItem* cell = view->cellAt(1 + step % 6);
            if (!cell) {
                app.exit(1);
                return;
            }
            const QPoint at = cell->mapToGlobal(cell->rect().center());
            click(probe, at, true);
            // The press first, as a person's finger comes down before it lifts.
            QElapsedTimer pressed;
            pressed.start();
            while (pressed.elapsed() < 30)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            // The pointer on the server is watched from another thread, so that
            // the launcher's own work after the click does not delay seeing it.
            std::atomic<qint64> seen { -1 };
            QElapsedTimer clock;
            std::thread watch([&] {
                QElapsedTimer waited;
                waited.start();
                while (!busyPointerShown(probe, true) && waited.elapsed() < 2000) { }
                seen = clock.nsecsElapsed();
            });
            const double cpu = threadCpuMs();
            clock.start();
            click(probe, at, false);
            while (seen < 0)
                QApplication::processEvents(QEventLoop::AllEvents, 1);
            watch.join();
            Figures& figures = step % 2 == 0 ? first : second;
            figures.wall.push_back(double(seen) / 1e6);
            figures.cpu.push_back(threadCpuMs() - cpu);
            // The pointer goes back when the start times out (no window comes).
            QElapsedTimer back;
            back.start();
            while (busyPointerShown(probe, false) && back.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            again(300);
        };
    } else if (action == "memory") {
        // Kept apart from the timed actions: nothing is timed here.
        tabs = [&] {
            pressKey(view, Qt::Key_Tab);
            paintNow();
            ++changes;
            if (changes == 1)
                afterFirstTab = residentMiB();
            if (changes < 1000) {
                QTimer::singleShot(0, &app, tabs);
                return;
            }
            afterTabs = residentMiB();
            QTimer::singleShot(300, &app, reloadAgain);
        };
        QObject::connect(&window, &MainWidget::reloaded, &app, [&] {
            if (action != "memory")
                return;
            paintNow();
            ++reloads;
            if (reloads == 1) {
                // Measured as after the last: once the catalogue before is freed.
                QTimer::singleShot(500, &app, [&] {
                    afterFirstReload = residentMiB();
                    reloadAgain();
                });
                return;
            }
            if (reloads % 25 == 0)
                std::fprintf(stderr, "after %d reloads: %.1f MiB\n", reloads, residentMiB());
            if (reloads < 100) {
                QTimer::singleShot(50, &app, reloadAgain);
                return;
            }
            // What the freeing thread of the last reload gives back is given back.
            QTimer::singleShot(500, &app, [&] {
                std::printf("memory, %d entries, 1024x600\n", entries);
                std::printf("tab changes: %.1f MiB after the first, %.1f MiB after 1000 (%+.1f MiB)\n",
                    afterFirstTab, afterTabs, afterTabs - afterFirstTab);
                const double afterReloads = residentMiB();
                std::printf("reloads: %.1f MiB after the first, %.1f MiB after 100 (%+.1f MiB)\n",
                    afterFirstReload, afterReloads, afterReloads - afterFirstReload);
                std::fflush(stdout);
                std::_Exit(0);
            });
        });
        reloadAgain = [&] { window.reload(); };
        next = tabs;
    } else {
        std::fprintf(stderr, "velk-bench-update: unknown action %s\n", action.constData());
        return 2;
    }
    // The first composition, pictures and search index out of the way first.
    const double startMiB = residentMiB();
    QTimer::singleShot(1500, &app, [&] {
        if (action != "update")
            next();
        else
            QTimer::singleShot(0, &app, next);
    });
    if (app.exec() != 0)
        return 1;
    std::printf("%s, %d entries, 1024x600\n", action.constData(), entries);
    if (first.wall.empty() || qstrcmp(firstName, secondName) != 0) {
        print(firstName, first);
        print(secondName, second);
    } else {
        first.wall.insert(first.wall.end(), second.wall.begin(), second.wall.end());
        first.cpu.insert(first.cpu.end(), second.cpu.begin(), second.cpu.end());
        print(firstName, first);
    }
    std::printf("resident memory: %.1f MiB after start, %.1f MiB after the runs\n", startMiB, residentMiB());
    return 0;
}

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace {

struct PointerProbe {
    Display* display = nullptr;
    Display* watch = nullptr;
};

PointerProbe* openPointerProbe()
{
    Display* display = XOpenDisplay(nullptr);
    Display* watch = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!display || !watch || !XFixesQueryExtension(display, &event, &error)
        || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return nullptr;
    return new PointerProbe { display, watch };
}

void click(PointerProbe* probe, QPoint at, bool press)
{
    if (press)
        XTestFakeMotionEvent(probe->display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(probe->display, 1, press ? True : False, CurrentTime);
    XSync(probe->display, False);
}

bool busyPointerShown(PointerProbe* probe, bool watching)
{
    XFixesCursorImage* image = XFixesGetCursorImage(watching ? probe->watch : probe->display);
    if (!image)
        return false;
    const bool busy = image->width == 22 && image->height == 19;
    XFree(image);
    return busy;
}

} // namespace
