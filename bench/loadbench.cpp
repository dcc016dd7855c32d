// SPDX-License-Identifier: GPL-2.0-or-later
// Time and peak memory of loading the largest layouts the loader has to
// cope with, through the launcher's own path (loadSettingsFrom without
// diagnostics), each in a fresh process so that its peak is its own:
//   velk-bench-load [--runs N]     generates the layouts in a temporary folder
//   velk-bench-load --one FILE N   one layout, N loads (used by the above)
// Not a test: nothing here passes or fails.

#include "layoutloader.h"
#include "simplesettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Measures how long the launcher's layout loader takes on oversized input and how much memory it
// needs. The parent process builds one layout after another, writes it to a file and starts its
// own executable on it with --one. That child runs loadOne(), which repeats the load and prints a
// single line of four fields. The parent reads the line back, converts the units and prints a
// table row, so the output of loadOne() and the parsing in main() have to change together.
struct Layout {
    const char* name;
    // A function rather than the finished bytes, so that a layout of several megabytes exists just
    // while its turn lasts.
    std::function<QByteArray()> make;
};

QByteArray repeated(int count, const std::function<QByteArray(int)>& piece)
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += piece(i);
    return data;
}

QByteArray tabsAndEntries(int tabs, int entries, bool named)
{
    return "<r>\n" + repeated(tabs, [named](int i) {
        const QByteArray id = QByteArray::number(i);
        return named ? "<simplecat id=\"t" + id + "\"><name lang=\"en\">T" + id + "</name></simplecat>\n"
                     : "<simplecat id=\"t" + id + "\"/>\n";
    }) + repeated(entries, [tabs](int i) {
        // Multiplying by a prime scatters neighbouring entries over distant tabs: with 20000 tabs,
        // entries 1, 2 and 3 land on tabs 7919, 15838 and 3757. 7919 divides neither tab count
        // used below, so the entries spread evenly. The product must fit an int, which holds up to
        // about 271000 entries.
        return "<parcel simplecat=\"t" + QByteArray::number(i * 7919 % tabs) + "\" shortcut=\"e"
            + QByteArray::number(i) + ".desktop\"/>\n";
    }) + "</r>\n";
}

// Each row strains one dimension: tabs, entries, folders, attributes or sheer size. The last is
// 2097150 elements of 4 bytes plus 7 bytes of root tags, 8388607 in all, one byte short of 8 MiB.
const Layout layouts[] = {
    { "20000 tabs, 100000 entries", [] { return tabsAndEntries(20000, 100000, true); } },
    { "50000 tabs, 120000 entries", [] { return tabsAndEntries(50000, 120000, false); } },
    { "100000 tabs", [] { return tabsAndEntries(100000, 0, false); } },
    { "100000 folders, parent missing",
        [] {
            // The tab exists, but no element declares the "missing" that stands before the slash
            // in all the folder ids.
            return "<r>\n<simplecat id=\"T\"/>\n" + repeated(100000, [](int i) {
                return "<folder simplecat=\"T\" id=\"missing/f" + QByteArray::number(i) + "\"/>\n";
            }) + "</r>\n";
        } },
    { "45000 attributes on one element",
        [] {
            return "<r><simplecat id=\"T\" "
                + repeated(45000, [](int i) { return " a" + QByteArray::number(i) + "=\"1\""; }) + "/></r>\n";
        } },
    { "8 MiB of <a/>",
        [] { return "<r>" + QByteArray("<a/>").repeated((8 * 1024 * 1024 - 8) / 4) + "</r>"; } },
};

// runs must be at least 1, since the first and the middle time are read without a check. The
// result printed is that of the last load.
int loadOne(const QString& file, int runs)
{
    std::vector<qint64> times;
    bool loaded = false;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        {
            // The inner block ends before the time is taken, so tearing down the settings is part
            // of the figure.
            SimpleSettings settings;
            loaded = loadSettingsFrom(&settings, file);
        }
        times.push_back(timer.nsecsElapsed() / 1000);
    }
    std::sort(times.begin(), times.end());
    // The peak of this process image alone: getrusage's would include the
    // parent's, which the child was forked from.
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        // The line reads like "VmHWM:  20480 kB"; what follows the six characters of the label is
        // trimmed and cut at the blank, leaving 20480. Without the file the peak stays 0.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    // Times are in microseconds, the peak in KiB. For an even number of runs the median is the
    // upper of the two middle times.
    std::printf(
        "%s %lld %lld %lld\n", loaded ? "accepted" : "refused", times.front(), times[times.size() / 2], peak);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--one"))
        return loadOne(args.at(2), args.at(3).toInt());
    const int runs = args.size() == 3 && args.at(1) == QLatin1String("--runs") ? args.at(2).toInt() : 5;

    QTemporaryDir dir;
    std::printf(
        "| layout | size | result | min ms | median ms | peak RSS MiB |\n|---|---|---|---|---|---|\n");
    for (const Layout& layout : layouts) {
        const QString file = dir.filePath(QStringLiteral("simpleui.rc"));
        const QByteArray data = layout.make();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return 1;
        // Closing flushes the buffered rest to disk; otherwise the child could read a truncated
        // layout.
        out.close();
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(app.applicationFilePath(), { QStringLiteral("--one"), file, QString::number(runs) });
        if (!child.waitForFinished(-1))
            return 1;
        // A child that died before printing leaves empty output, which splits into one field
        // instead of four and ends the run.
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 4)
            return 1;
        std::printf("| %s | %.1f MB | %s | %.1f | %.1f | %.1f |\n", layout.name, data.size() / 1e6,
            fields[0].constData(), fields[1].toDouble() / 1000, fields[2].toDouble() / 1000,
            fields[3].toDouble() / 1024);
    }
    return 0;
}
