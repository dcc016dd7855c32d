// SPDX-License-Identifier: GPL-2.0-or-later
#include "benchreport.h"

#include <algorithm>

void BenchReport::addSubject(const Subject& subject)
{
    subjects.append(subject);
}

void BenchReport::add(const QString& key, Figure figure, double value)
{
    samples[key][figure].push_back(value);
}

BenchReport::Stats BenchReport::stats(const QString& key, Figure figure) const
{
    Stats s;
    std::vector<double> values = samples.value(key).value(figure);
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.n = values.size();
    s.min = values.front();
    s.max = values.back();
    const size_t mid = values.size() / 2;
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

const BenchReport::Subject* BenchReport::find(const QString& family, int entries) const
{
    for (const Subject& s : subjects) {
        if (s.family == family && (family == QLatin1String("bare") || s.entries == entries))
            return &s;
    }
    return nullptr;
}

QString BenchReport::cell(const QString& key, Figure figure, const char* unit, int decimals) const
{
    const Stats s = stats(key, figure);
    if (!s.n)
        return QStringLiteral("–");
    return QStringLiteral("%1 %4 (%2–%3)")
        .arg(s.median, 0, 'f', decimals)
        .arg(s.min, 0, 'f', decimals)
        .arg(s.max, 0, 'f', decimals)
        .arg(QLatin1String(unit));
}

QString BenchReport::ratio(const QString& key, const QString& other, Figure figure) const
{
    const Stats a = stats(key, figure);
    const Stats b = stats(other, figure);
    if (!a.n || !b.n || b.median <= 0 || key == other)
        return QStringLiteral("–");
    return QStringLiteral("%1x").arg(a.median / b.median, 0, 'f', 2);
}

QString BenchReport::goals() const
{
    QString out;
    const auto median
        = [&](const Subject* s, Figure f) { return s && stats(s->key, f).n ? stats(s->key, f).median : -1; };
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
    const double search = std::max(median(v10000, SearchFirstKey), median(v10000, SearchNextKey));
    line(QStringLiteral("key press to results painted, 10000 entries ≤ 16 ms median (one 60 Hz frame)"),
        search, 16,
        search < 0 ? QStringLiteral("–") : QStringLiteral("worst key %1 ms").arg(search, 0, 'f', 1));
    for (const Figure f : { TabChange, Reload }) {
        double worst = -1;
        QString where;
        for (const Subject& s : subjects) {
            const Stats st = stats(s.key, f);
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
    double growth = -1;
    QString where;
    for (const Subject& s : subjects) {
        if (s.family != QLatin1String("velk"))
            continue;
        const double settled = stats(s.key, SettledMemory).median;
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

QByteArray BenchReport::markdown() const
{
    QString out = QStringLiteral("# VelkLauncher beside its peers\n\n");
    out += setup + QStringLiteral("\n\n");
    out += QStringLiteral("Each figure: median (min–max). Ratios compare medians.\n\n");

    const Subject* bare = find(QStringLiteral("bare"), 0);
    out += QStringLiteral("## Time\n\n| | first complete frame | ÷ bare Qt | ÷ rofi | tab change | reload "
                          "| search, first key | search, next key |\n"
                          "|---|---|---|---|---|---|---|---|\n");
    for (const Subject& s : subjects) {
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
    out += QStringLiteral("\n## Goals\n\n") + goals();
    if (!notes.isEmpty()) {
        out += QStringLiteral("\n## Notes\n\n");
        for (const QString& note : notes)
            out += QStringLiteral("- ") + note + QLatin1Char('\n');
    }
    return out.toUtf8();
}
