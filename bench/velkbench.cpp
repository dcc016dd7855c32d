// SPDX-License-Identifier: GPL-2.0-or-later
// Measures VelkLauncher beside a bare Qt window and beside two other
// launchers, all on the same generated desktop entries, in one interleaved
// run, and writes a Markdown report.
//
//   velk-bench --launcher PATH --bare PATH [--rofi PATH] [--appfinder PATH]
//              [--runs N] [--sessions N] [--sizes 100,400,...] [--work DIR]
//              [--setup TEXT] [--shots DIR] --out FILE
//
// Every figure is taken from outside the program, the same way for all of
// them: the time from exec to the moment the X server's screen shows the
// program's settled picture (found once beforehand by letting it settle),
// and the process's peak and current resident memory. For the launcher also
// the time from a real Tab key press to the next tab's settled picture, and
// 100 reloads asked for by SIGUSR1 (timed inside the launcher by
// velk-bench-update, since a reload that keeps everything in place shows
// nothing new), for the memory after them, per session. For
// the launcher and the peers that search as they are typed into, the time
// from a real key press to the results' picture: the first key of a search
// ("4", which a third of the generated names hold) and the next ("2"), over
// 30 searches per session.
//
// It must run as root in a private mount namespace (bench/run.sh does that):
// each size's folder of desktop entries is mounted over the system's one.
#include "benchcatalogue.h"
#include "benchreport.h"
#include "screenprobe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QThread>

#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int tabChanges = 100;
constexpr int reloads = 100;
constexpr int searches = 30;
const char* const systemApplications = "/usr/share/applications";

struct Subject {
    BenchReport::Subject info;
    QStringList argv;
    QStringList env; // NAME=value, over the driver's own environment
    bool interactive = false;
    // Typing searches (and two BackSpaces go back to the first picture).
    bool searchable = false;
    // The settled pictures: the first tab, the second tab, the first tab
    // with the highlight moved one cell to the right; the results of the
    // first key of a search and of the next.
    ScreenProbe::Frame first, second, moved, found, narrowed;
    // Where a text cursor blinks in the results, left out of comparisons.
    QRect foundCursor, narrowedCursor;
    bool usable = false;
};

class Runner {
public:
    Runner(ScreenProbe& probe, BenchReport& report, const QString& shots)
        : probe(probe)
        , report(report)
        , shots(shots)
    {
    }

    bool mountCatalogue(int entries, const QString& dir);
    void warmUp(Subject& subject);
    void timedRun(Subject& subject, bool session);

private:
    void warmUpSearch(Subject& subject, pid_t pid);
    bool timedSearches(Subject& subject, pid_t pid);

private:
    pid_t start(const Subject& subject);
    void stop(pid_t pid);
    void emptyScreen();
    void note(const Subject& subject, const QString& text);

    ScreenProbe& probe;
    BenchReport& report;
    int mounted = -1;
    ScreenProbe::Frame blank;
    // Every tab change and reload on standard error as well.
    const bool trace = !qEnvironmentVariableIsEmpty("VELK_BENCH_TRACE");
    QString shots; // where the settled pictures are saved, if anywhere
};

double ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Resident memory of a process in MiB: "VmHWM" (peak) or "VmRSS" (now).
double memory(pid_t pid, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = status.readAll();
    const int at = text.indexOf(key);
    if (at < 0)
        return -1;
    return std::strtol(text.constData() + at + std::strlen(key) + 1, nullptr, 10) / 1024.0;
}

bool Runner::mountCatalogue(int entries, const QString& dir)
{
    if (mounted == entries)
        return true;
    if (mounted >= 0)
        umount2(systemApplications, MNT_DETACH);
    mounted = -1;
    if (mount(QFile::encodeName(dir).constData(), systemApplications, nullptr, MS_BIND, nullptr) != 0) {
        std::perror("velk-bench: mount");
        return false;
    }
    mounted = entries;
    return true;
}

pid_t Runner::start(const Subject& subject)
{
    std::vector<QByteArray> args;
    for (const QString& a : subject.argv)
        args.push_back(QFile::encodeName(a));
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = name == "DBUS_SESSION_BUS_ADDRESS=" || name == "VELK_BENCH_BUS=";
        for (const QString& over : subject.env)
            replaced = replaced || over.toLocal8Bit().startsWith(name);
        if (!replaced)
            env.push_back(entry);
    }
    for (const QString& over : subject.env)
        env.push_back(over.toLocal8Bit());
    std::vector<char*> argp, envp;
    for (QByteArray& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argp[0], nullptr, nullptr, argp.data(), envp.data()) != 0)
        return -1;
    return pid;
}

void Runner::stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        QThread::msleep(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void Runner::emptyScreen()
{
    probe.clearRoot();
    probe.parkPointer();
    if (blank.empty()) {
        blank = probe.waitStable(300, 3000);
        return;
    }
    // The previous program's windows are gone once the screen is blank again.
    if (!probe.waitFor(blank, 3000))
        blank = probe.waitStable(300, 3000);
}

void Runner::note(const Subject& subject, const QString& text)
{
    std::fprintf(stderr, "velk-bench: %s: %s\n", qPrintable(subject.info.title), qPrintable(text));
    report.addNote(subject.info.title + QStringLiteral(": ") + text);
}

void Runner::warmUp(Subject& subject)
{
    emptyScreen();
    const pid_t pid = start(subject);
    if (pid < 0) {
        note(subject, QStringLiteral("cannot be started"));
        return;
    }
    std::vector<double> changes;
    QElapsedTimer clock;
    clock.start();
    // Settled means unchanged for 1.5 s after the first change.
    probe.waitChange(blank, 60000);
    changes.push_back(ms(clock));
    subject.first = probe.waitStable(1500, 60000, &changes);
    QString times;
    for (size_t i = 0; i < changes.size(); ++i)
        times += QStringLiteral(" %1").arg(i ? changes[i] + changes[0] : changes[0], 0, 'f', 1);
    std::fprintf(stderr, "velk-bench: %s: the picture changed at (ms):%s\n", qPrintable(subject.info.title),
        qPrintable(times));
    if (!shots.isEmpty()) {
        const QImage picture(reinterpret_cast<const uchar*>(subject.first.data()), probe.frameWidth(),
            probe.frameHeight(), QImage::Format_RGB32);
        picture.save(QStringLiteral("%1/%2.png").arg(shots, subject.info.key));
    }
    subject.usable = subject.first != blank;
    if (!subject.usable)
        note(subject, QStringLiteral("shows nothing"));
    if (subject.usable && (subject.interactive || subject.searchable)) {
        probe.focusWindowOf(pid, 5000);
        const ScreenProbe::Frame focused = probe.waitStable(500, 5000);
        if (focused != subject.first) {
            note(subject, QStringLiteral("the keyboard focus changes the picture; key figures skipped"));
            subject.interactive = false;
            subject.searchable = false;
        }
    }
    if (subject.usable && subject.searchable)
        warmUpSearch(subject, pid);
    if (subject.usable && subject.interactive) {
        // Each key first changes the picture (however long that takes), which
        // then settles.
        const auto afterKey = [&](unsigned long key, const ScreenProbe::Frame& before) {
            probe.pressKey(key);
            probe.waitChange(before, 30000);
            // Long enough for a slow change that paints the tab bar well before the grid.
            return probe.waitStable(2500, 60000);
        };
        subject.second = afterKey(XK_Tab, subject.first);
        const ScreenProbe::Frame back = afterKey(XK_Tab, subject.second);
        subject.moved = afterKey(XK_Right, back);
        if (back != subject.first || subject.second == subject.first || subject.moved == subject.first) {
            note(subject,
                QStringLiteral(
                    "tab changes or key presses do not give stable pictures; key figures skipped"));
            subject.interactive = false;
        }
    }
    stop(pid);
}

void Runner::warmUpSearch(Subject& subject, pid_t pid)
{
    Q_UNUSED(pid);
    // Settled means unchanged for a while, or, for a line whose text cursor
    // blinks, changing only where the cursor is: that part is then left out
    // of every comparison.
    const auto afterKey = [&](unsigned long key, const ScreenProbe::Frame& before, QRect* cursor) {
        probe.pressKey(key);
        probe.waitChange(before, 30000);
        const ScreenProbe::Frame settled = probe.waitStable(300, 60000);
        if (probe.waitChange(settled, 1500)) {
            const ScreenProbe::Frame other = probe.grab();
            const QRect blink = probe.difference(settled, other);
            if (blink.width() <= 8 && blink.height() <= 60)
                *cursor = blink.adjusted(-1, -1, 1, 1);
        }
        return settled;
    };
    subject.found = afterKey(XK_4, subject.first, &subject.foundCursor);
    subject.narrowed = afterKey(XK_2, subject.found, &subject.narrowedCursor);
    if (!shots.isEmpty()) {
        for (const auto& [frame, name] :
            { std::pair { &subject.found, "search" }, std::pair { &subject.narrowed, "search-next" } }) {
            const QImage picture(reinterpret_cast<const uchar*>(frame->data()), probe.frameWidth(),
                probe.frameHeight(), QImage::Format_RGB32);
            picture.save(QStringLiteral("%1/%2-%3.png").arg(shots, subject.info.key, QLatin1String(name)));
        }
    }
    probe.pressKey(XK_BackSpace);
    probe.pressKey(XK_BackSpace);
    const bool back = probe.waitFor(subject.first, 10000);
    if (!back || subject.found == subject.first || subject.narrowed == subject.found) {
        note(subject,
            QStringLiteral("typing does not give stable results (%1); search figures skipped")
                .arg(!back ? QStringLiteral("BackSpace does not go back")
                           : QStringLiteral("a key changes nothing")));
        subject.searchable = false;
    }
}

bool Runner::timedSearches(Subject& subject, pid_t pid)
{
    const QString& key = subject.info.key;
    probe.focusWindowOf(pid, 5000);
    bool ok = probe.waitFor(subject.first, 5000);
    QElapsedTimer clock;
    for (int i = 1; ok && i <= searches; ++i) {
        clock.restart();
        probe.pressKey(XK_4);
        ok = probe.waitFor(subject.found, 30000, subject.foundCursor);
        if (ok)
            report.add(key, BenchReport::SearchFirstKey, ms(clock));
        clock.restart();
        probe.pressKey(XK_2);
        ok = ok && probe.waitFor(subject.narrowed, 30000, subject.narrowedCursor);
        if (ok)
            report.add(key, BenchReport::SearchNextKey, ms(clock));
        if (ok && trace)
            std::fprintf(stderr, "velk-bench: %s: search %d: %.2f ms\n", qPrintable(key), i, ms(clock));
        probe.pressKey(XK_BackSpace);
        probe.pressKey(XK_BackSpace);
        ok = ok && probe.waitFor(subject.first, 30000);
    }
    if (!ok)
        note(subject, QStringLiteral("a search lost its way (a picture never came); rest of it skipped"));
    return ok;
}

void Runner::timedRun(Subject& subject, bool session)
{
    if (!subject.usable)
        return;
    const QString& key = subject.info.key;
    emptyScreen();
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = start(subject);
    if (pid < 0 || !probe.waitFor(subject.first, 60000)) {
        note(subject, QStringLiteral("a run never reached its settled picture"));
        stop(pid);
        return;
    }
    report.add(key, BenchReport::FirstFrame, ms(clock));
    probe.waitStable(500, 10000);
    report.add(key, BenchReport::PeakMemory, memory(pid, "VmHWM:"));
    report.add(key, BenchReport::SettledMemory, memory(pid, "VmRSS:"));

    if (session && subject.interactive) {
        probe.focusWindowOf(pid, 5000);
        bool ok = probe.waitFor(subject.first, 5000);
        for (int i = 1; ok && i <= tabChanges; ++i) {
            clock.restart();
            probe.pressKey(XK_Tab);
            ok = probe.waitFor(i % 2 ? subject.second : subject.first, 30000);
            if (ok)
                report.add(key, BenchReport::TabChange, ms(clock));
            if (!ok && !shots.isEmpty()) {
                // What came instead, beside what was waited for, for whoever looks.
                const ScreenProbe::Frame now = probe.grab();
                const ScreenProbe::Frame& wanted = i % 2 ? subject.second : subject.first;
                for (const auto& [frame, name] :
                    { std::pair { &now, "lost" }, std::pair { &wanted, "wanted" } })
                    QImage(reinterpret_cast<const uchar*>(frame->data()), probe.frameWidth(),
                        probe.frameHeight(), QImage::Format_RGB32)
                        .save(QStringLiteral("%1/%2-tab-%3.png").arg(shots, key, QLatin1String(name)));
                const QRect where = probe.difference(now, wanted);
                std::fprintf(stderr, "velk-bench: %s: tab change %d differs at %d,%d %dx%d\n",
                    qPrintable(key), i, where.x(), where.y(), where.width(), where.height());
            }
            if (ok && trace)
                std::fprintf(
                    stderr, "velk-bench: %s: tab change %d: %.2f ms\n", qPrintable(key), i, ms(clock));
        }
        if (ok) {
            QThread::msleep(300);
            report.add(key, BenchReport::AfterTabsMemory, memory(pid, "VmRSS:"));
        }
        // A reload keeps the tab, folder and highlight and shows nothing new
        // when nothing changed, so its end cannot be seen on the screen: it
        // is timed inside the launcher (velk-bench-update); here the
        // reloads are only made, for the memory after them.
        for (int i = 1; ok && i <= reloads; ++i) {
            kill(pid, SIGUSR1);
            QThread::msleep(250);
            ok = probe.waitFor(subject.first, 30000);
        }
        if (ok) {
            QThread::msleep(300);
            report.add(key, BenchReport::AfterReloadsMemory, memory(pid, "VmRSS:"));
        } else {
            note(
                subject, QStringLiteral("a session lost its way (a picture never came); rest of it skipped"));
        }
        if (ok && subject.searchable)
            timedSearches(subject, pid);
    } else if (session && subject.searchable) {
        timedSearches(subject, pid);
    }
    stop(pid);
}

QString option(const QStringList& args, const QString& name, const QString& fallback = QString())
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString launcher = option(args, QStringLiteral("--launcher"));
    const QString bare = option(args, QStringLiteral("--bare"));
    const QString rofi = option(args, QStringLiteral("--rofi"));
    const QString appfinder = option(args, QStringLiteral("--appfinder"));
    const QString out = option(args, QStringLiteral("--out"));
    const QString work = option(args, QStringLiteral("--work"), QStringLiteral("/tmp/velkbench"));
    const int runs = qMax(1, option(args, QStringLiteral("--runs"), QStringLiteral("15")).toInt());
    const int sessions
        = qBound(0, option(args, QStringLiteral("--sessions"), QStringLiteral("3")).toInt(), runs);
    QList<int> sizes;
    for (const QString& s :
        option(args, QStringLiteral("--sizes"), QStringLiteral("100,400,4000,10000")).split(QLatin1Char(',')))
        sizes.append(s.toInt());
    if (launcher.isEmpty() || bare.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr,
            "usage: velk-bench --launcher PATH --bare PATH [--rofi PATH] [--appfinder PATH] "
            "[--runs N] [--sessions N] [--sizes LIST] [--work DIR] [--setup TEXT] [--shots DIR] --out "
            "FILE\n");
        return 2;
    }
    ScreenProbe probe;
    if (!probe.isOpen()) {
        std::fprintf(stderr, "velk-bench: no X display\n");
        return 2;
    }

    BenchReport report;
    std::vector<Subject> subjects;
    std::vector<int> sizeOf;
    const auto add = [&](const QString& key, const QString& title, const QString& family, int entries,
                         const QStringList& argv, const QStringList& env, bool interactive) {
        Subject s;
        s.info = { key, title, family, entries };
        s.argv = argv;
        s.env = env;
        s.interactive = interactive;
        s.searchable = family != QLatin1String("bare");
        subjects.push_back(s);
        report.addSubject(s.info);
    };
    add(QStringLiteral("bare"), QStringLiteral("bare Qt 6 window (40 labels)"), QStringLiteral("bare"), 0,
        { bare }, {}, false);
    for (const int n : sizes) {
        BenchCatalogue catalogue(work, n);
        std::fprintf(stderr, "velk-bench: generating %d entries\n", n);
        if (!catalogue.generate())
            return 1;
        const QString home = catalogue.home();
        const QStringList env { QStringLiteral("HOME=") + home,
            QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
            QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
            QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share") };
        // The peers' text cursors would blink and their settled picture would
        // come and go; with the blink off they settle like everything else.
        QDir().mkpath(home + QStringLiteral("/.config/gtk-3.0"));
        QFile gtk(home + QStringLiteral("/.config/gtk-3.0/settings.ini"));
        if (gtk.open(QIODevice::WriteOnly))
            gtk.write("[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n");
        gtk.close();
        const QString suffix = QStringLiteral(", %1 entries").arg(n);
        if (!rofi.isEmpty())
            add(QStringLiteral("rofi-%1").arg(n), QStringLiteral("rofi drun") + suffix,
                QStringLiteral("rofi"), n,
                { rofi, QStringLiteral("-show"), QStringLiteral("drun"), QStringLiteral("-show-icons"),
                    QStringLiteral("-theme-str"), QStringLiteral("entry { blink: false; }") },
                env, false);
        add(QStringLiteral("velk-%1").arg(n), QStringLiteral("VelkLauncher") + suffix, QStringLiteral("velk"),
            n, { launcher }, env, true);
        if (!appfinder.isEmpty()) {
            QStringList bus = env;
            const QByteArray address = qgetenv("VELK_BENCH_BUS");
            if (!address.isEmpty())
                bus << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + QString::fromLocal8Bit(address);
            add(QStringLiteral("appfinder-%1").arg(n), QStringLiteral("xfce4-appfinder") + suffix,
                QStringLiteral("appfinder"), n, { appfinder }, bus, false);
        }
    }

    const QString shots = option(args, QStringLiteral("--shots"));
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    Runner runner(probe, report, shots);
    const auto mountFor = [&](const Subject& s) {
        return s.info.entries <= 0
            || runner.mountCatalogue(s.info.entries, BenchCatalogue(work, s.info.entries).applicationsDir());
    };
    for (Subject& s : subjects) {
        std::fprintf(stderr, "velk-bench: settling %s\n", qPrintable(s.info.title));
        if (!mountFor(s))
            return 1;
        runner.warmUp(s);
    }
    // Interleaved: every round runs every subject once, so a slow moment of
    // the machine touches all of them alike.
    for (int round = 0; round < runs; ++round) {
        std::fprintf(stderr, "velk-bench: round %d of %d\n", round + 1, runs);
        for (Subject& s : subjects) {
            if (!mountFor(s))
                return 1;
            runner.timedRun(s, round >= runs - sessions);
        }
    }

    report.setSetup(
        QStringLiteral("%1\n\n%2 interleaved rounds (every subject once per round); tab change, reload and "
                       "the memory after them from the last %3 rounds (%4 tab changes and %5 reloads each). "
                       "Run at %6.")
            .arg(option(args, QStringLiteral("--setup")))
            .arg(runs)
            .arg(sessions)
            .arg(tabChanges)
            .arg(reloads)
            .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
    // The plots lie beside the report, named after it.
    const QFileInfo outInfo(out);
    const QString plotPrefix = outInfo.completeBaseName();
    report.setPlotPrefix(plotPrefix);
    const auto save = [](const QString& path, const QByteArray& data) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
            std::fprintf(stderr, "velk-bench: cannot write %s\n", qPrintable(path));
            return false;
        }
        return true;
    };
    const QStringList plotTitles { QStringLiteral("First complete frame"), QStringLiteral("Tab change"),
        QStringLiteral("Reload (SIGUSR1)"), QStringLiteral("Search, first key") };
    int plot = 0;
    for (const auto& [figure, name] : BenchReport::plottedFigures()) {
        if (!save(outInfo.dir().filePath(QStringLiteral("%1-%2.svg").arg(plotPrefix, name)),
                report.svgPlot(figure, plotTitles.value(plot++))))
            return 1;
    }
    const QByteArray text = report.markdown();
    if (!save(out, text))
        return 1;
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
