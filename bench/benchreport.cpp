// SPDX-License-Identifier: GPL-2.0-or-later
#include "benchreport.h"

#include <algorithm>
#include <cmath>

// Collects the samples of a benchmark run and turns them into a Markdown report and SVG plots.
// Subjects and samples are stored apart and joined by the subject's key: the subject list decides
// which rows appear and in what order, while samples under a key with no subject are not shown.
// Medians, minima and maxima come from stats(), worked out afresh on each call, so samples can
// still be added between two outputs. The comparisons find their partner by family and entry
// count. Values are printed as they were added, so times must arrive in milliseconds and memory in
// MiB.
void BenchReport::addSubject(const Subject& subject)
{
    subjects.append(subject);
}

// Both lookups create what is missing, so samples may be added before their subject is. Values
// stay in order of arrival; stats() sorts its own copy.
void BenchReport::add(const QString& key, Figure figure, double value)
{
    samples[key][figure].push_back(value);
}

// Reads through value(), which returns an empty default for an unknown key or figure instead of
// inserting one. The result then has n = 0, which callers must test, because its zero median looks
// like a real measurement.
BenchReport::Stats BenchReport::stats(const QString& key, Figure figure) const
{
    Stats s;
    std::vector<double> values = samples.value(key).value(figure);
    // front() and back() below are undefined on an empty vector.
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.n = values.size();
    s.min = values.front();
    s.max = values.back();
    // With an odd count this is the middle element. With an even one the two around the middle are
    // averaged: for 10, 12, 14, 20 mid is 2 and the median is (12 + 14) / 2 = 13.
    const size_t mid = values.size() / 2;
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

// Returns the first match, or null when that program was not measured at that size. The pointer
// leads into the subjects list, so it must not be kept across addSubject().
const BenchReport::Subject* BenchReport::find(const QString& family, int entries) const
{
    for (const Subject& s : subjects) {
        // The bare window shows no catalogue, so its entry count is not compared and callers pass
        // 0.
        if (s.family == family && (family == QLatin1String("bare") || s.entries == entries))
            return &s;
    }
    return nullptr;
}

// Gives for example "12.3 ms (11.0–14.2)", or a dash when there are no samples.
QString BenchReport::cell(const QString& key, Figure figure, const char* unit, int decimals) const
{
    const Stats s = stats(key, figure);
    if (!s.n)
        return QStringLiteral("–");
    // arg() fills the lowest remaining number first, so the unit, numbered %4, is passed last
    // although it is printed right after the median.
    return QStringLiteral("%1 %4 (%2–%3)")
        .arg(s.median, 0, 'f', decimals)
        .arg(s.min, 0, 'f', decimals)
        .arg(s.max, 0, 'f', decimals)
        .arg(QLatin1String(unit));
}

// Divides the medians: 150 against 120 gives "1.25x". A subject compared with itself gets a dash,
// which keeps a meaningless 1.00x out of the baseline's own row, and a median of zero or less is
// not divided by.
QString BenchReport::ratio(const QString& key, const QString& other, Figure figure) const
{
    const Stats a = stats(key, figure);
    const Stats b = stats(other, figure);
    if (!a.n || !b.n || b.median <= 0 || key == other)
        return QStringLiteral("–");
    return QStringLiteral("%1x").arg(a.median / b.median, 0, 'f', 2);
}

// Builds the table of goals. A negative number stands for "not measured" throughout, so a missing
// subject or figure passes through the helpers below and ends up as such a row instead of failing.
QString BenchReport::goals() const
{
    QString out;
    // Takes a null subject as well, so the results of find() can be passed in unchecked.
    const auto median
        = [&](const Subject* s, Figure f) { return s && stats(s->key, f).n ? stats(s->key, f).median : -1; };
    // The verdict depends on value and limit alone; the text in `shown` is formatted by the caller
    // and has to be made from the same value.
    const auto line = [&](const QString& goal, double value, double limit, const QString& shown) {
        const bool known = value >= 0 && limit > 0;
        out += QStringLiteral("| %1 | %2 | %3 |\n")
                   .arg(goal, shown,
                       !known               ? QStringLiteral("not measured")
                           : value <= limit ? QStringLiteral("met")
                                            : QStringLiteral("**not met**"));
    };
    const Subject* bare = find(QStringLiteral("bare"), 0);
    const Subject* v100 = find(QStringLiteral("velk"), 100);
    const Subject* v4000 = find(QStringLiteral("velk"), 4000);
    const Subject* v10000 = find(QStringLiteral("velk"), 10000);
    const Subject* r4000 = find(QStringLiteral("rofi"), 4000);
    // Ratio of two medians, or -1 when either is missing: 108 over 100 gives 1.08, which meets a
    // limit of 1.1, while a missing divisor arrives as -1 and fails b > 0.
    const auto x = [](double a, double b) { return b > 0 && a >= 0 ? a / b : -1; };
    const auto shownRatio
        = [](double r) { return r < 0 ? QStringLiteral("–") : QStringLiteral("%1x").arg(r, 0, 'f', 2); };

    out += QStringLiteral("| goal | measured | |\n|---|---|---|\n");
    double r = x(median(v100, FirstFrame), median(bare, FirstFrame));
    line(QStringLiteral("first frame, 100 entries ≤ 1.1x bare Qt"), r, 1.1, shownRatio(r));
    r = x(median(v4000, FirstFrame), median(r4000, FirstFrame));
    line(QStringLiteral("first frame, 4000 entries ≤ 0.4x rofi"), r, 0.4, shownRatio(r));
    r = x(median(v10000, FirstFrame), median(v100, FirstFrame));
    line(QStringLiteral("first frame, 10000 entries < 1.5x 100 entries"), r, 1.5, shownRatio(r));
    // The slower of the two keys decides. If one of them was not measured its -1 loses to the
    // other, so the row is empty when both are missing.
    const double search = std::max(median(v10000, SearchFirstKey), median(v10000, SearchNextKey));
    line(QStringLiteral("key press to results painted, 10000 entries ≤ 16 ms median (one 60 Hz frame)"),
        search, 16,
        search < 0 ? QStringLiteral("–") : QStringLiteral("worst key %1 ms").arg(search, 0, 'f', 1));
    // Both goals must hold at every size, so the slowest size is judged and named in the row.
    for (const Figure f : { TabChange, Reload }) {
        double worst = -1;
        QString where;
        for (const Subject& s : subjects) {
            const Stats st = stats(s.key, f);
            // Without the check of st.n a size with no samples would enter with a median of 0 and
            // turn "not measured" into "met". On a tie the size added first is named.
            if (s.family == QLatin1String("velk") && st.n && st.median > worst) {
                worst = st.median;
                where = QString::number(s.entries);
            }
        }
        line(f == TabChange ? QStringLiteral("tab change < 16 ms median, every size")
                            : QStringLiteral("reload < 16 ms median, every size"),
            worst, 16,
            worst < 0 ? QStringLiteral("–")
                      : QStringLiteral("worst %1 ms (%2 entries)").arg(worst, 0, 'f', 1).arg(where));
    }
    r = x(median(v100, PeakMemory), median(bare, PeakMemory));
    line(QStringLiteral("peak memory, 100 entries ≤ 1.2x bare Qt"), r, 1.2, shownRatio(r));
    r = x(median(v10000, PeakMemory), median(bare, PeakMemory));
    line(QStringLiteral("peak memory, 10000 entries ≤ 1.5x bare Qt"), r, 1.5, shownRatio(r));
    // The largest growth of one size counts, not an average, so that one growing size cannot hide
    // behind steady ones.
    double growth = -1;
    QString where;
    for (const Subject& s : subjects) {
        if (s.family != QLatin1String("velk"))
            continue;
        const double settled = stats(s.key, SettledMemory).median;
        // The higher of the two later readings is compared with the settled one: settled 60.0,
        // after tabs 60.4 and after reloads 60.7 give a growth of 0.7 MiB, within the limit of 1.
        const double after
            = std::max(stats(s.key, AfterTabsMemory).median, stats(s.key, AfterReloadsMemory).median);
        if (stats(s.key, AfterReloadsMemory).n && after - settled > growth) {
            growth = after - settled;
            where = QString::number(s.entries);
        }
    }
    line(QStringLiteral("no memory growth over 100 tab changes and 100 reloads (≤ 1 MiB)"), growth, 1.0,
        growth < -0.5 ? QStringLiteral("–")
                      : QStringLiteral("largest %1 MiB (%2 entries)").arg(growth, 0, 'f', 1).arg(where));
    return out;
}

// Joins the sections in the order they are read. Plots and notes are left out when there are none,
// heading included. The text holds signs such as ÷ and ≤, hence UTF-8.
QByteArray BenchReport::markdown() const
{
    QString out = QStringLiteral("# VelkLauncher beside its peers\n\n");
    out += setup + QStringLiteral("\n\n");
    out += QStringLiteral("Each figure: median (min–max). Ratios compare medians.\n\n");

    // One bare window serves as the yardstick for all rows; without it their "÷ bare Qt" columns
    // hold dashes.
    const Subject* bare = find(QStringLiteral("bare"), 0);
    out += QStringLiteral("## Time\n\n| | first complete frame | ÷ bare Qt | ÷ rofi | tab change | reload "
                          "| search, first key | search, next key |\n"
                          "|---|---|---|---|---|---|---|---|\n");
    for (const Subject& s : subjects) {
        // Looked up per row, so each program is compared with rofi at the same number of entries.
        // In rofi's own row ratio() sees equal keys and gives a dash.
        const Subject* rofi = find(QStringLiteral("rofi"), s.entries);
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |\n")
                   .arg(s.title, cell(s.key, FirstFrame, "ms", 1),
                       bare ? ratio(s.key, bare->key, FirstFrame) : QStringLiteral("–"),
                       rofi && s.family != QLatin1String("bare") ? ratio(s.key, rofi->key, FirstFrame)
                                                                 : QStringLiteral("–"),
                       cell(s.key, TabChange, "ms", 1), cell(s.key, Reload, "ms", 1),
                       cell(s.key, SearchFirstKey, "ms", 1), cell(s.key, SearchNextKey, "ms", 1));
    }
    out += QStringLiteral(
        "\n## Memory (resident, MiB)\n\n| | peak | ÷ bare Qt | ÷ rofi | settled | after 100 tab changes "
        "| after 100 more reloads |\n|---|---|---|---|---|---|---|\n");
    // The unit is left empty because the section's heading already names MiB.
    for (const Subject& s : subjects) {
        const Subject* rofi = find(QStringLiteral("rofi"), s.entries);
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                   .arg(s.title, cell(s.key, PeakMemory, "", 1),
                       bare ? ratio(s.key, bare->key, PeakMemory) : QStringLiteral("–"),
                       rofi && s.family != QLatin1String("bare") ? ratio(s.key, rofi->key, PeakMemory)
                                                                 : QStringLiteral("–"),
                       cell(s.key, SettledMemory, "", 1), cell(s.key, AfterTabsMemory, "", 1),
                       cell(s.key, AfterReloadsMemory, "", 1));
    }
    if (!plotPrefix.isEmpty()) {
        out += QStringLiteral("\n## Growth with the catalogue\n\n");
        // Only links are written here. The caller has to save the output of svgPlot() under the
        // same names: the prefix "report" makes "report-first-frame.svg".
        for (const auto& [figure, name] : plottedFigures())
            out += QStringLiteral("![%1](%2-%1.svg)\n").arg(name, plotPrefix);
    }
    out += QStringLiteral("\n## Goals\n\n") + goals();
    if (!notes.isEmpty()) {
        out += QStringLiteral("\n## Notes\n\n");
        for (const QString& note : notes)
            out += QStringLiteral("- ") + note + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// The names are part of the plots' file names and also the alternative texts in the report, so
// changing one changes the links markdown() writes.
QList<std::pair<BenchReport::Figure, QString>> BenchReport::plottedFigures()
{
    return { { FirstFrame, QStringLiteral("first-frame") }, { TabChange, QStringLiteral("tab-change") },
        { Reload, QStringLiteral("reload") }, { SearchFirstKey, QStringLiteral("search-first-key") } };
}

// Works in two passes: the medians are collected first to find the ranges of both axes, then axes,
// lines and legend are drawn to that scale. A plot with nothing to show is still a complete SVG
// document.
QByteArray BenchReport::svgPlot(Figure figure, const QString& title) const
{
    // Entries on a logarithmic axis (100 to 10000 spread evenly), milliseconds on a linear one.
    const int width = 480, height = 300, left = 56, right = 120, top = 30, bottom = 40;
    struct Line {
        QString family;
        QString colour;
        std::vector<std::pair<int, double>> points;
    };
    // A family that is not listed here is left out of the plot, both its points and its influence
    // on the axes.
    std::vector<Line> lines { { QStringLiteral("velk"), QStringLiteral("#c0392b"), {} },
        { QStringLiteral("rofi"), QStringLiteral("#2471a3"), {} },
        { QStringLiteral("appfinder"), QStringLiteral("#229954"), {} } };
    double bareLevel = -1;
    int least = 0, most = 0;
    double highest = 0;
    for (const Subject& s : subjects) {
        const Stats st = stats(s.key, figure);
        if (!st.n)
            continue;
        if (s.family == QLatin1String("bare")) {
            bareLevel = st.median;
            // The bare window counts towards the top of the time axis, so its level line stays
            // inside the plot, but it has no place on the entries axis.
            highest = std::max(highest, st.median);
            continue;
        }
        for (Line& line : lines) {
            // Zero entries have no logarithm, and `least` uses 0 to mean that no point was seen
            // yet.
            if (line.family == s.family && s.entries > 0) {
                line.points.push_back({ s.entries, st.median });
                least = least ? std::min(least, s.entries) : s.entries;
                most = std::max(most, s.entries);
                highest = std::max(highest, st.median);
            }
        }
    }
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "font-family=\"sans-serif\" font-size=\"11\">\n"
                                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n")
                      .arg(width)
                      .arg(height);
    // arg() does not treat a doubled percent sign as an escape, so it is reduced here. This comes
    // before the title is added, which keeps the title's own text untouched.
    svg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    svg += QStringLiteral("<text x=\"%1\" y=\"18\" font-size=\"13\">%2</text>\n")
               .arg(left)
               .arg(title.toHtmlEscaped());
    const double plotW = width - left - right, plotH = height - top - bottom;
    // Also taken when the bare window alone was measured, as `least` is then still 0. Past this
    // point px() and py() can divide by least and ceiling.
    if (highest <= 0 || least <= 0) {
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\">not measured</text>\n</svg>\n")
                   .arg(left)
                   .arg(top + 20);
        return svg.toUtf8();
    }
    // A round top for the time axis.
    double step = 1;
    // Looks for a step that needs at most five intervals. For 180 ms the step goes 1, 10, 20, 40,
    // where 180 / 40 = 4.5 ends the loop, and the ceiling becomes 5 * 40 = 200.
    while (highest / step > 5)
        step *= highest / step > 25 ? 10 : 2;
    const double ceiling = std::ceil(highest / step) * step;
    const double span = most > least ? std::log10(double(most) / least) : 1;
    // From 100 to 10000 the span is 2, so 1000 entries land at 1 / 2 of the width: 56 + 0.5 * 304
    // = 208. With a single size there is no span and the point goes in the middle.
    const auto px = [&](int entries) {
        return left + (most > least ? std::log10(double(entries) / least) / span : 0.5) * plotW;
    };
    // SVG counts y downwards, so the time is taken off the bottom edge: 0 ms is at 260 and the
    // ceiling at 30.
    const auto py = [&](double ms) { return top + plotH - ms / ceiling * plotH; };
    svg += QStringLiteral("<g stroke=\"#888\"><line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\"/>"
                          "<line x1=\"%1\" y1=\"%3\" x2=\"%4\" y2=\"%3\"/></g>\n")
               .arg(left)
               .arg(top)
               .arg(top + plotH)
               .arg(left + plotW);
    // The extra half step keeps the topmost label in without admitting another one above it.
    for (double v = 0; v <= ceiling + step / 2; v += step)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3 ms</text>\n")
                   .arg(left - 4)
                   .arg(py(v) + 4, 0, 'f', 1)
                   .arg(v);
    // Programs measured at the same size share one label, which would otherwise be printed on top
    // of itself.
    std::vector<int> sizes;
    for (const Line& line : lines)
        for (const auto& point : line.points)
            if (std::find(sizes.begin(), sizes.end(), point.first) == sizes.end())
                sizes.push_back(point.first);
    for (const int n : sizes)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(px(n), 0, 'f', 1)
                   .arg(top + plotH + 16)
                   .arg(n);
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">entries</text>\n")
               .arg(left + plotW / 2, 0, 'f', 1)
               .arg(height - 6);
    int legend = 0;
    // Each call takes the next legend row, 16 pixels lower (40, 56, 72), so the order of the calls
    // is the order of the legend. The rows use the margin kept free on the right.
    const auto label = [&](const QString& colour, const QString& text, bool dashed) {
        const double y = top + 10 + 16 * legend++;
        svg += QStringLiteral(
            "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"%4\" stroke-width=\"2\"%5/>"
            "<text x=\"%6\" y=\"%7\">%8</text>\n")
                   .arg(left + plotW + 10)
                   .arg(y, 0, 'f', 1)
                   .arg(left + plotW + 28)
                   .arg(colour, dashed ? QStringLiteral(" stroke-dasharray=\"4 3\"") : QString())
                   .arg(left + plotW + 32)
                   .arg(y + 4, 0, 'f', 1)
                   .arg(text);
    };
    if (bareLevel >= 0) {
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#555\" "
                              "stroke-dasharray=\"4 3\"/>\n")
                   .arg(left)
                   .arg(py(bareLevel), 0, 'f', 1)
                   .arg(left + plotW);
        label(QStringLiteral("#555"), QStringLiteral("bare Qt"), true);
    }
    for (Line& line : lines) {
        if (line.points.empty())
            continue;
        // Subjects may have been added in any order, and a polyline joins its points as they come;
        // unsorted it would run back and forth.
        std::sort(line.points.begin(), line.points.end());
        QString path;
        for (const auto& [n, ms] : line.points) {
            path += QStringLiteral("%1,%2 ").arg(px(n), 0, 'f', 1).arg(py(ms), 0, 'f', 1);
            svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"%3\"/>\n")
                       .arg(px(n), 0, 'f', 1)
                       .arg(py(ms), 0, 'f', 1)
                       .arg(line.colour);
        }
        svg += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\"/>\n")
                   .arg(path.trimmed(), line.colour);
        label(line.colour,
            line.family == QLatin1String("velk")       ? QStringLiteral("VelkLauncher")
                : line.family == QLatin1String("rofi") ? QStringLiteral("rofi")
                                                       : QStringLiteral("xfce4-appfinder"),
            false);
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}
