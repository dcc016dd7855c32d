// SPDX-License-Identifier: GPL-2.0-or-later
#include "launchcounts.h"

#include "atomicfile.h"
#include "favorites.h"
#include "recordfield.h"
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// The first line of the file: a file without it is not ours and is not read
// (nor, being replaced on the next launch, kept).
constexpr char header[] = "# VelkLauncher launch counts 1";

using RecordField::decode;
using RecordField::encode;

} // namespace

QString LaunchCounts::filePath()
{
    return favoritesDirPath() + QStringLiteral("/launchcounts");
}

QString LaunchCounts::offSwitchPath()
{
    return favoritesDirPath() + QStringLiteral("/noLaunchCounts");
}

bool LaunchCounts::isCountingOn()
{
    // The marker is looked up on every call, so creating or removing it takes effect without a
    // restart.
    return !QFileInfo::exists(offSwitchPath());
}

void LaunchCounts::load()
{
    // Emptied before the first early return, so a failed or refused read leaves no counts from an
    // earlier load.
    counts.clear();
    uses = 0;
    if (!isCountingOn())
        return;
    const RegularFile::Result file = RegularFile::read(filePath(), maxFileSize);
    if (file.status != RegularFile::Status::Ok)
        return;
    const QList<QByteArray> lines = file.data.split('\n');
    if (lines.isEmpty() || lines.front() != header)
        return;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        // This also drops the empty piece that split leaves after the final line end.
        if (fields.size() != 3)
            continue;
        bool ok = false;
        const int launches = fields[0].toInt(&ok);
        if (!ok || launches <= 0)
            continue;
        Identity identity { decode(fields[1]), decode(fields[2]) };
        if (identity.first.isEmpty() && identity.second.isEmpty())
            continue;
        // Lines are written oldest first.
        counts.insert(std::move(identity), { qMin(launches, maxCount), ++uses });
        // Stopping at the limit means record can exceed it by one entry at most, so removing a
        // single victim there is enough.
        if (counts.size() >= maxEntries)
            break;
    }
}

int LaunchCounts::count(const QString& shortcut, const QString& extraArgs) const
{
    const auto found = counts.constFind({ shortcut, extraArgs });
    return found == counts.constEnd() ? 0 : found->launches;
}

bool LaunchCounts::record(const QString& shortcut, const QString& extraArgs)
{
    if (!isCountingOn()) {
        counts.clear();
        QFile::remove(filePath());
        return false;
    }
    if (shortcut.isEmpty() && extraArgs.isEmpty())
        return false;
    // A program not seen before is inserted here with zero launches. The reference stays valid
    // through the halving below, which inserts nothing.
    Count& entry = counts[{ shortcut, extraArgs }];
    entry.lastUse = ++uses;
    if (++entry.launches > maxCount) {
        // Halving keeps the order among programs and lets habits change.
        for (Count& each : counts)
            each.launches = qMax(1, each.launches / 2);
    }
    if (counts.size() > maxEntries) {
        // The least used program goes, the one unused longest among equals;
        // never the one just started.
        auto victim = counts.end();
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            // Each launch takes a new value of uses, so only the entry just counted matches.
            // Without this test a new program, with its single launch, would often be the one
            // removed.
            if (it->lastUse == uses)
                continue;
            // With launches and last use of 3/5, 1/9 and 1/2, the last one goes: fewest launches,
            // then the older use.
            if (victim == counts.end() || it->launches < victim->launches
                || (it->launches == victim->launches && it->lastUse < victim->lastUse))
                victim = it;
        }
        if (victim != counts.end())
            counts.erase(victim);
    }
    return write();
}

bool LaunchCounts::write() const
{
    // Pointers avoid copying the strings; they hold because the table is not changed while the
    // lines are built.
    std::vector<std::pair<const Identity*, const Count*>> lines;
    lines.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        lines.emplace_back(&it.key(), &it.value());
    // A QHash has no useful order, and load derives recency from line order alone, so the lines
    // must go out by rising lastUse.
    std::sort(lines.begin(), lines.end(),
        [](const auto& a, const auto& b) { return a.second->lastUse < b.second->lastUse; });
    QByteArray text = QByteArray(header) + '\n';
    for (const auto& [identity, count] : lines) {
        text += QByteArray::number(count->launches) + '\t' + encode(identity->first) + '\t'
            + encode(identity->second) + '\n';
    }

    return AtomicFile::write(filePath(), text);
}
