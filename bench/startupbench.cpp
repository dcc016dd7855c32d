// Measures, from outside, how long a program takes from exec to its first
// complete frame on the X server, and how much memory it holds once settled.
//
//   velk-bench-startup [--runs N] -- PROGRAM [ARGS...]
//
// A first run, left to settle, gives the reference picture of the screen;
// every timed run then polls the server's frame buffer until it shows that
// picture again. The same method applied to bench/barewindow gives the
// yardstick the launcher is compared with.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Frame {
    std::vector<char> pixels;
};

Frame grab(Display* dpy)
{
    const int screen = DefaultScreen(dpy);
    XImage* image = XGetImage(dpy, RootWindow(dpy, screen), 0, 0, DisplayWidth(dpy, screen),
        DisplayHeight(dpy, screen), AllPlanes, ZPixmap);
    Frame frame;
    if (image) {
        frame.pixels.assign(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
    }
    return frame;
}

long kib(const QByteArray& text, const char* key)
{
    const int at = text.indexOf(key);
    if (at < 0)
        return -1;
    return std::strtol(text.constData() + at + std::strlen(key), nullptr, 10);
}

void stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 10;
    if (args.size() > 1 && args[0] == QLatin1String("--runs")) {
        runs = args[1].toInt();
        args = args.mid(2);
    }
    if (!args.isEmpty() && args[0] == QLatin1String("--"))
        args.removeFirst();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: velk-bench-startup [--runs N] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "velk-bench-startup: no X display\n");
        return 2;
    }
    const QString program = args.takeFirst();

    const Frame empty = grab(dpy);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "velk-bench-startup: cannot start %s\n", qPrintable(program));
        return 2;
    }
    QThread::msleep(3000);
    const Frame reference = grab(dpy);
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process.processId()));
    rollup.open(QIODevice::ReadOnly);
    const QByteArray memory = rollup.readAll();
    stop(process);
    if (reference.pixels == empty.pixels)
        std::fprintf(stderr, "velk-bench-startup: warning: the program shows nothing\n");

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Wait for the screen to be empty again before the next start.
        for (int t = 0; t < 2000 && grab(dpy).pixels != empty.pixels; ++t)
            QThread::msleep(1);
        QElapsedTimer clock;
        clock.start();
        process.start(program, args);
        bool seen = false;
        while (clock.elapsed() < 10000) {
            if (grab(dpy).pixels == reference.pixels) {
                seen = true;
                break;
            }
            QThread::usleep(500);
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        stop(process);
        if (!seen) {
            std::fprintf(stderr, "velk-bench-startup: run %d never reached its settled frame\n", i + 1);
            continue;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    if (times.empty())
        return 1;
    std::printf("program: %s\n", qPrintable(program));
    std::printf("first complete frame: median %.1f ms, min %.1f ms, max %.1f ms over %zu runs\n",
        times[times.size() / 2], times.front(), times.back(), times.size());
    std::printf("memory once settled: Rss %ld KiB, Pss %ld KiB\n", kib(memory, "Rss:"), kib(memory, "Pss:"));
    XCloseDisplay(dpy);
    return 0;
}
